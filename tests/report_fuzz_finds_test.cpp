// Every seed of the report's fuzzers (of site files, of workbooks and of
// plumb files) and everything they have found, replayed through the same
// checks they make.
#include "report_check.h"
#include "workbook_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files of a folder of fuzz/, in order, each with its bytes.
std::vector<std::pair<fs::path, std::string>> inputs_in(const char* folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KALVORIN_FUZZ_DIR) / folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::pair<fs::path, std::string>> inputs;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        inputs.emplace_back(
            file, std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    return inputs;
}

class ReportFuzzFinds : public ::testing::TestWithParam<const char*> {};

TEST_P(ReportFuzzFinds, RunClean)
{
    const auto inputs = inputs_in(GetParam());
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, input] : inputs)
        EXPECT_EQ(check_report_input(input), "") << file.filename();
}

INSTANTIATE_TEST_SUITE_P(Fuzzer, ReportFuzzFinds, ::testing::Values("report_seeds", "report_regressions"));

// A workbook fuzzer's input is the text of its parts, made into a workbook.
class WorkbookFuzzFinds : public ::testing::TestWithParam<const char*> {};

TEST_P(WorkbookFuzzFinds, RunClean)
{
    const auto inputs = inputs_in(GetParam());
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, input] : inputs) {
        const WorkbookParts parts = workbook_parts(input);
        EXPECT_FALSE(parts.empty()) << file.filename();
        EXPECT_EQ(check_report_input(zip_of_parts(parts)), "") << file.filename();
    }
}

// The text of parts reads back as the same parts, whatever their bytes hold
// but a line that begins "@@ " (line breaks, marks elsewhere, nothing); what
// comes before the first mark is none.
TEST(WorkbookParts, TheTextOfPartsReadsBackAsThem)
{
    const WorkbookParts parts = {{"xl/workbook.xml", "<a>\n@@not a mark\n @@ nor this\n</a>\n"},
                                 {"empty", ""},
                                 {"xl/worksheets/sheet1.xml", "\n\nx @@ y"},
                                 {"last", "no line break at the end"}};
    EXPECT_EQ(workbook_parts(parts_text(parts)), parts);
    EXPECT_EQ(workbook_parts("before\n@@ a\nA"), (WorkbookParts{{"a", "A"}}));
    EXPECT_EQ(workbook_parts("@@ a"), (WorkbookParts{{"a", ""}}));
    EXPECT_TRUE(workbook_parts("no mark at all").empty());
}

INSTANTIATE_TEST_SUITE_P(Fuzzer, WorkbookFuzzFinds,
                         ::testing::Values("workbook_seeds", "workbook_regressions"));
// The plumb file's fuzzer: each as the plumb file beside its fixed site.
class PlumbFuzzFinds : public ::testing::TestWithParam<const char*> {};

TEST_P(PlumbFuzzFinds, RunClean)
{
    const auto inputs = inputs_in(GetParam());
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, input] : inputs)
        EXPECT_EQ(check_plumb_input(input), "") << file.filename();
}

INSTANTIATE_TEST_SUITE_P(Fuzzer, PlumbFuzzFinds, ::testing::Values("plumb_seeds", "plumb_regressions"));

// The gauge charts' fuzzer: each as the file of charts beside its fixed site.
class GaugesFuzzFinds : public ::testing::TestWithParam<const char*> {};

TEST_P(GaugesFuzzFinds, RunClean)
{
    const auto inputs = inputs_in(GetParam());
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, input] : inputs)
        EXPECT_EQ(check_gauges_input(input), "") << file.filename();
}

INSTANTIATE_TEST_SUITE_P(Fuzzer, GaugesFuzzFinds, ::testing::Values("gauges_seeds"));

}  // namespace
