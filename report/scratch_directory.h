// A directory of the report's own in the temporary directory, for a file a
// library can only write by name (the workbook), gone with all it holds
// however the report ends: when it goes out of scope (the workbook written
// out, a failure, an exception), and on every signal that ends the process,
// which then ends as the signal asks. One at a time.
#pragma once

#include <string>

class ScratchDirectory {
public:
    // $TMPDIR/kalvorin-report-XXXXXX (/tmp without TMPDIR).
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory, or "" when it could not be made, and then why.
    const std::string& path() const { return path_; }
    const std::string& why() const { return why_; }

private:
    std::string path_;
    std::string why_;
    bool guards_ = false;  // its handlers stand for the signals' own
};
