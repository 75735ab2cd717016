// What several tests of the built commands share: a folder of a test's own
// in the temporary directory, and whether the build runs under
// AddressSanitizer (whose shadow memory no `ulimit -v` bound allows).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#define KALVORIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALVORIN_ASAN 1
#endif
#endif

// Removed with everything in it when the test ends; its path is empty when
// it could not be made.
class TempFolder {
public:
    explicit TempFolder(const std::string& name = "kalvorin-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes the text as the file of that name in the folder; its path.
    std::string write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path p = path_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
