// Every seed of the report fuzzer and everything it has found, replayed
// through the same checks it makes.
#include "report_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ReportFuzzFinds : public ::testing::TestWithParam<const char*> {};

TEST_P(ReportFuzzFinds, RunClean)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KALVORIN_FUZZ_DIR) / GetParam()))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(check_report_input(input), "") << file.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzzer, ReportFuzzFinds, ::testing::Values("report_seeds", "report_regressions"));

}  // namespace
