#include "in_order.h"

#include "site.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Built where the report has threads; the page's report writes its blocks
// one after another (in_order.h).
namespace {

// The blocks being made and waiting to be written: block b in slot
// b % slots, which its maker takes only once the block that held it before
// is written.
class Blocks {
public:
    Blocks(std::size_t blocks, std::size_t slots,
           const std::function<void(std::size_t, std::string&)>& make_block,
           const std::function<void(const std::string&)>& write)
        : blocks_(blocks), texts_(slots), made_(slots, none), make_block_(make_block), write_(write)
    {}

    // A thread's part: blocks taken in turn while there is room for them.
    void make()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            room_.wait(lock, [&] { return stop_ || next_ >= blocks_ || next_ < written_ + texts_.size(); });
            if (stop_ || next_ >= blocks_)
                return;
            if (!make_next(lock))
                return;
        }
    }

    // This thread's part: each block written in turn, the next free one
    // made here while the one to write is still being made.
    void write_all()
    {
        for (std::size_t w = 0; w < blocks_; ++w) {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!stop_ && made_[w % texts_.size()] != w) {
                if (next_ < blocks_ && next_ < written_ + texts_.size()) {
                    if (!make_next(lock))
                        return;
                } else {
                    ready_.wait(lock);
                }
            }
            if (stop_)
                return;
            lock.unlock();
            try {
                write_(texts_[w % texts_.size()]);
            } catch (...) {
                lock.lock();
                fail(lock);
                return;
            }
            lock.lock();
            written_ = w + 1;
            room_.notify_one();
        }
    }

    void finish()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        room_.notify_all();
        ready_.notify_all();
    }
    std::exception_ptr failed() const { return failed_; }

private:
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    // Makes the next block, the lock let go meanwhile; false when it failed.
    bool make_next(std::unique_lock<std::mutex>& lock)
    {
        const std::size_t b = next_++;
        lock.unlock();
        try {
            make_block_(b, texts_[b % texts_.size()]);
        } catch (...) {
            lock.lock();
            fail(lock);
            return false;
        }
        lock.lock();
        made_[b % texts_.size()] = b;
        ready_.notify_one();
        return true;
    }
    void fail(std::unique_lock<std::mutex>&)
    {
        if (!failed_)
            failed_ = std::current_exception();
        stop_ = true;
        room_.notify_all();
        ready_.notify_all();
    }

    const std::size_t blocks_;
    std::vector<std::string> texts_;
    std::vector<std::size_t> made_;  // the block each slot holds, made
    const std::function<void(std::size_t, std::string&)>& make_block_;
    const std::function<void(const std::string&)>& write_;
    std::mutex mutex_;
    std::condition_variable room_, ready_;
    std::size_t next_ = 0, written_ = 0;
    bool stop_ = false;
    std::exception_ptr failed_;
};

}  // namespace

void blocks_in_order(unsigned workers, std::size_t count, std::size_t block,
                     const std::function<void(std::size_t, std::size_t, std::string&)>& make,
                     const std::function<void(const std::string&)>& write)
{
    block = std::max<std::size_t>(block, 1);
    const std::size_t blocks = (count + block - 1) / block;
    const std::function<void(std::size_t, std::string&)> make_block = [&](std::size_t b, std::string& text) {
        text.clear();
        make(b * block, std::min(count, (b + 1) * block), text);
    };
    const std::size_t threads = std::min<std::size_t>(thread_count(workers), blocks);
    if (threads > 1) {
        Blocks in_turn(blocks, 4 * threads, make_block, write);
        std::vector<std::thread> makers;
        makers.reserve(threads - 1);
        try {
            for (std::size_t t = 1; t < threads; ++t)
                makers.emplace_back([&] { in_turn.make(); });
        } catch (const std::system_error&) {
            // No thread more (a bound on the process's memory): those
            // started and this one make the rest.
        }
        in_turn.write_all();
        in_turn.finish();
        for (std::thread& t : makers)
            t.join();
        if (in_turn.failed())
            std::rethrow_exception(in_turn.failed());
        return;
    }
    std::string text;
    for (std::size_t b = 0; b < blocks; ++b) {
        make_block(b, text);
        write(text);
    }
}
