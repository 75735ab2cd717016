// libFuzzer over the file of gauge charts: any bytes as the charts of a fixed
// small site's gauge readings, and the charts they give checked to rise
// through their points and to read back as written.
#include "report_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string failure = check_gauges_bytes(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "gauges check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
