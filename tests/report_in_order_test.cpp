// Blocks of text made on many threads and written in order: the same text
// as made on one thread, whatever the threads, the counts and the blocks;
// never more blocks held than the bound; a failure thrown once the threads
// stop.
#include "in_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// An item's text, unlike its neighbours' and of a length of its own.
std::string item_text(std::size_t i) { return std::to_string(i) + std::string(i % 7, '.') + "\n"; }

std::string all_items(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += item_text(i);
    return text;
}

TEST(BlocksInOrder, TheTextOfOneThreadWhateverTheThreadsAndBlocks)
{
    const struct {
        unsigned workers;
        std::size_t count, block;
    } cases[] = {
        {1, 0, 64},    {4, 0, 64},  {1, 1000, 64}, {4, 1000, 64},  {4, 1, 64},
        {4, 64, 64},   {4, 65, 64}, {8, 1000, 1},  {3, 999, 10},   {16, 5000, 7},
        {2, 100, 100}, {4, 100, 0}, {0, 3000, 5},  {15, 200, 200}, {15, 201, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("workers " + std::to_string(c.workers) + ", count " + std::to_string(c.count) +
                     ", block " + std::to_string(c.block));
        std::mutex seen_mutex;
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        std::string written;
        std::size_t writes = 0;
        blocks_in_order(
            c.workers, c.count, c.block,
            [&](std::size_t from, std::size_t to, std::string& text) {
                EXPECT_TRUE(text.empty()) << "a block's text starts empty";
                for (std::size_t i = from; i < to; ++i)
                    text += item_text(i);
                const std::lock_guard<std::mutex> lock(seen_mutex);
                ranges.emplace_back(from, to);
            },
            [&](const std::string& text) {
                written += text;
                ++writes;
            });
        EXPECT_EQ(written, all_items(c.count));
        // Every item in exactly one block, each block of the size asked
        // (a block of none is one item) but the last.
        const std::size_t block = std::max<std::size_t>(c.block, 1);
        std::sort(ranges.begin(), ranges.end());
        ASSERT_EQ(ranges.size(), (c.count + block - 1) / block);
        EXPECT_EQ(writes, ranges.size());
        for (std::size_t b = 0; b < ranges.size(); ++b) {
            EXPECT_EQ(ranges[b].first, b * block);
            EXPECT_EQ(ranges[b].second, std::min(c.count, (b + 1) * block));
        }
    }
}

TEST(BlocksInOrder, WrittenOnTheCallersThreadAndMadeOnAsManyAsAsked)
{
    for (const unsigned workers : {1u, 2u, 4u}) {
        SCOPED_TRACE(workers);
        const std::thread::id caller = std::this_thread::get_id();
        std::mutex m;
        std::set<std::thread::id> makers;
        blocks_in_order(
            workers, 4000, 4,
            [&](std::size_t from, std::size_t to, std::string& text) {
                // Work enough that the threads overlap.
                volatile unsigned sum = 0;
                for (std::size_t i = from; i < to * 200; ++i)
                    sum = sum + static_cast<unsigned>(i);
                text = std::to_string(from);
                const std::lock_guard<std::mutex> lock(m);
                makers.insert(std::this_thread::get_id());
            },
            [&](const std::string&) { EXPECT_EQ(std::this_thread::get_id(), caller); });
        EXPECT_LE(makers.size(), workers);
        if (workers == 1) {
            EXPECT_EQ(makers, std::set<std::thread::id>{caller});
        }
    }
}

TEST(BlocksInOrder, HoldsNoMoreThanFourBlocksAThreadWhileTheWriterIsSlow)
{
    for (const unsigned workers : {2u, 4u, 8u}) {
        SCOPED_TRACE(workers);
        std::atomic<long> made{0}, written{0}, most_held{0};
        blocks_in_order(
            workers, 3000, 1,
            [&](std::size_t from, std::size_t, std::string& text) {
                text = std::to_string(from);
                const long held = ++made - written.load();
                long most = most_held.load();
                while (held > most && !most_held.compare_exchange_weak(most, held)) {
                }
            },
            [&](const std::string&) {
                // The writer falls behind, so that the makers run ahead.
                for (int i = 0; i < 20; ++i)
                    std::this_thread::yield();
                ++written;
            });
        EXPECT_EQ(made.load(), 3000);
        EXPECT_EQ(written.load(), 3000);
        EXPECT_LE(most_held.load(), 4 * static_cast<long>(workers));
        EXPECT_GE(most_held.load(), 1);
    }
}

TEST(BlocksInOrder, AFailureIsThrownOnceTheThreadsStopAndNothingAfterItIsWritten)
{
    for (const unsigned workers : {1u, 3u, 8u}) {
        for (const bool in_write : {false, true}) {
            SCOPED_TRACE(std::to_string(workers) + (in_write ? " threads, the writer fails" : " threads"));
            std::string written;
            const auto run = [&] {
                blocks_in_order(
                    workers, 10000, 10,
                    [&](std::size_t from, std::size_t to, std::string& text) {
                        if (!in_write && from == 5000)
                            throw std::runtime_error("block 500");
                        for (std::size_t i = from; i < to; ++i)
                            text += item_text(i);
                    },
                    [&](const std::string& text) {
                        if (in_write && text.rfind("5000", 0) == 0)
                            throw std::runtime_error("block 500");
                        written += text;
                    });
            };
            EXPECT_THROW(run(), std::runtime_error);
            // Blocks before the failed one, in order, and none after it: all
            // of them when the writer failed, those written by then when a
            // block could not be made.
            if (in_write) {
                EXPECT_EQ(written, all_items(5000));
            } else {
                EXPECT_EQ(all_items(5000).rfind(written, 0), 0u);
            }
        }
    }
}

}  // namespace
