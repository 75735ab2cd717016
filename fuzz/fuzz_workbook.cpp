// libFuzzer over the site report's workbooks: the input is the text of a
// workbook's parts (fuzz/workbook_parts.h), so that the fuzzer changes the
// XML of each part and their names, not the bytes of a zip archive; the
// archive made of them is read as a site file and written in every format,
// and checked as the report fuzzer checks a file.
#include "report_check.h"
#include "workbook_parts.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string zip = zip_of_parts(
        workbook_parts(std::string_view(reinterpret_cast<const char*>(data), size)));
    const std::string failure = check_report_input(zip);
    if (!failure.empty()) {
        std::fprintf(stderr, "workbook check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
