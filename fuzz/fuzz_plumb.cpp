// libFuzzer over the plumb file: any bytes as the theodolite readings of a
// mast beside a fixed small site, the report written in every format with
// the mast's elevations in a CSV file of their own, and each checked as a
// terminal, a spreadsheet and a JSON reader would take it.
#include "report_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string failure = check_plumb_bytes(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "plumb check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
