// Every seed of the fuzzer and everything it has found, replayed through the
// same checks it makes.
#include "worksheet_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> key_files(const fs::path& dir)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzFinds : public ::testing::TestWithParam<const char*> {
protected:
    ScratchDir scratch;
};

TEST_P(FuzzFinds, RunClean)
{
    const std::vector<fs::path> files = key_files(fs::path(KALVORIN_FUZZ_DIR) / GetParam());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::vector<std::uint8_t> keys = bytes_of(file);
        const RunReport report = run_key_bytes(keys.data(), keys.size(), scratch);
        EXPECT_EQ(report.failure, "") << file.filename() << " after " << report.keys << " keys";
        EXPECT_GT(report.keys, 0) << file.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzzer, FuzzFinds, ::testing::Values("seeds", "regressions"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
