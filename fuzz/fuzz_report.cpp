// libFuzzer over the site report: any bytes as a site file, read and
// written in every format, and checked as a terminal, a spreadsheet and a
// JSON reader would take the output.
#include "report_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string failure = check_report_bytes(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "report check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
