// Text made in blocks on many threads and written in order: a writer of a
// million records makes each block of them into a text of its own on the
// report's threads, and this thread writes the texts in the records' order,
// so that the output is the same bytes on one thread or many.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Makes the items from 0 to `count` in blocks of `block` items, each block
// by `make(from, to, text)` into a text of its own (empty when it is
// called), on `workers` threads (Settings::workers: 0 is one for each
// processor the report may run on), and passes each text to `write` on
// this thread, block after block in order. `make` must read nothing that
// another call changes. At most four blocks for each thread are made and
// not yet written, so that the texts held are bounded whatever the count.
// Where a thread cannot be started, fewer make the blocks; an exception of
// `make` or `write` is thrown here once every thread has stopped, and no
// block after the one that failed is written.
#ifndef __EMSCRIPTEN__
void blocks_in_order(unsigned workers, std::size_t count, std::size_t block,
                     const std::function<void(std::size_t, std::size_t, std::string&)>& make,
                     const std::function<void(const std::string&)>& write);
#else
// The page's report has no threads: the blocks one after another, here.
template <class Make, class Write>
void blocks_in_order(unsigned, std::size_t count, std::size_t block, const Make& make, const Write& write)
{
    if (block == 0)
        block = 1;
    std::string text;
    for (std::size_t from = 0; from < count; from += block) {
        text.clear();
        make(from, from + block < count ? from + block : count, text);
        write(text);
    }
}
#endif
