// A million random keys through the whole worksheet: every invariant holds
// after every key, every overlay and entry field is reached, and memory stays
// flat once the program has warmed up.
#include "worksheet_keys.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include <malloc.h>
#include <unistd.h>

namespace {

constexpr long soak_keys = 1'000'000;
constexpr long warm_up_keys = 100'000;
// What the state at the two looks may differ by (a queue's block, a string).
constexpr long heap_tolerance = 4 * 1024;
constexpr long rss_tolerance = 256 * 1024;

struct MemoryUse {
    long resident = 0;  // pages of the process in memory
    long heap = 0;      // bytes allocated and not yet freed
};

long resident_bytes()
{
    long size = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

MemoryUse memory_use() { return {resident_bytes(), static_cast<long>(mallinfo2().uordblks)}; }

// A typist who mostly presses what each screen asks for, now and then any
// code at all, and names few files so that saves overwrite each other.
class Typist {
public:
    std::vector<std::uint8_t> operator()(const Worksheet& ws)
    {
        const Console& con = ws.con;
        switch (showing(con, ws)) {
        case Showing::pages:
            return one_of(8) == 0 ? plain(key::esc) : pick(page_keys);
        case Showing::table:
            return one_of(6) == 0 ? pick(answer_ends) : plain(static_cast<std::uint8_t>('0' + one_of(10)));
        case Showing::popup:
            return any_key();
        case Showing::worksheet:
            break;
        }
        if (asking_file_name(con)) {
            if (con.wherex() < 30 && one_of(2) == 0)
                return plain(static_cast<std::uint8_t>('A' + one_of(3)));
            return one_of(8) == 0 ? plain(key::enter) : plain(key::esc);
        }
        if (asking_to_quit(con))
            return one_of(10) == 0 ? plain('y') : any_key();
        if (one_of(50) == 0) {
            std::vector<std::uint8_t> together;
            for (int i = 0; i < 3; ++i)
                for (const std::uint8_t code : any_key())
                    together.push_back(code);
            return together;
        }
        return any_key();
    }

private:
    using Key = std::vector<std::uint8_t>;

    int one_of(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    static Key plain(std::uint8_t code) { return {code}; }
    static Key extended(std::uint8_t scan) { return {0, scan}; }
    Key pick(const std::vector<Key>& keys)
    {
        return keys[static_cast<std::size_t>(one_of(static_cast<int>(keys.size())))];
    }

    Key any_key()
    {
        const int roll = one_of(100);
        if (roll < 24)
            return extended(one_of(2) ? key::up : key::down);
        if (roll < 28)
            return extended(static_cast<std::uint8_t>(one_of(256)));
        if (roll < 58)
            return plain(static_cast<std::uint8_t>("0123456789.-e"[one_of(13)]));
        if (roll < 66)
            return plain(key::enter);
        if (roll < 70)
            return plain(key::backspace);
        if (roll < 73)
            return plain(one_of(2) ? '?' : '/');
        if (roll < 85)
            return plain(static_cast<std::uint8_t>("GgSsIiVvQqCx"[one_of(12)]));
        if (roll < 88)
            return plain(key::esc);
        const auto code = static_cast<std::uint8_t>(one_of(256));
        return code == 0 ? extended(static_cast<std::uint8_t>(one_of(256))) : plain(code);
    }

    std::mt19937 random_{1993};
    const std::vector<Key> page_keys = {plain(key::enter),
                                        extended(key::down),
                                        extended(key::page_down),
                                        extended(key::up),
                                        extended(key::page_up),
                                        extended(key::home),
                                        extended(key::end),
                                        plain('5'),
                                        plain('='),
                                        plain('0'),
                                        plain('P')};
    const std::vector<Key> answer_ends = {plain(key::enter),     plain(key::enter), plain(key::esc),
                                          plain(key::backspace), plain(' '),        plain('x')};
};

TEST(Soak, AMillionKeysHoldEveryInvariantInFlatMemory)
{
    ScratchDir scratch;
    Typist typist;
    long given = 0;
    MemoryUse warm, last;
    std::set<Showing> overlays;
    std::set<int> entry_rows;
    bool saved = false, asked_to_quit = false;
    auto next_key = [&](const Worksheet& ws) {
        if (given == warm_up_keys)
            warm = memory_use();
        if (given++ == soak_keys) {
            last = memory_use();
            return std::vector<std::uint8_t>{};
        }
        return typist(ws);
    };
    auto look = [&](const Worksheet& ws) {
        overlays.insert(showing(ws.con, ws));
        saved = saved || asking_file_name(ws.con);
        asked_to_quit = asked_to_quit || asking_to_quit(ws.con);
        // An entry in progress: the row's label copied onto the command line.
        if (ws.line != 2 && ws.con.wherey() == 25 && ws.con.wherex() >= 18 &&
            ws.con.row_text(25).compare(0, 15, ws.con.row_text(ws.line + 1), 0, 15) == 0)
            entry_rows.insert(ws.line);
    };
    ScriptDevice device;
    device.record_pauses = false;
    device.save_dir = scratch.path();
    const RunReport report = run_worksheet(next_key, device, look);

    EXPECT_EQ(report.failure, "") << "after " << report.keys << " keys, on the screen\n" << report.screen;
    EXPECT_EQ(report.keys, soak_keys);
    EXPECT_GT(report.sessions, 1);
    EXPECT_EQ(overlays.size(), 4u) << "not every overlay was reached";
    EXPECT_EQ(entry_rows.size(), 9u) << "not every entry field was reached";
    EXPECT_TRUE(saved && asked_to_quit);
    EXPECT_GT(report.saves, 0);
#ifndef KALVORIN_ASAN
    // AddressSanitizer keeps freed memory aside, and finds leaks itself.
    EXPECT_LE(last.heap - warm.heap, heap_tolerance)
        << "the heap grew from " << warm.heap << " to " << last.heap;
    EXPECT_LE(last.resident - warm.resident, rss_tolerance)
        << "resident memory grew from " << warm.resident << " to " << last.resident;
#endif
}

}  // namespace
