// Records of a CSV text: fields separated by commas, a field in double quotes
// may hold commas and "" for a quote. Every record is one line, so that one
// bad line never swallows the lines after it.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
    int line = 0;                     // 1-based line number in the text
    std::vector<std::string> fields;  // each trimmed of blanks and tabs
    std::string error;                // why the line cannot be split; empty if it can
};

// Longer lines are refused by their number, without being kept.
constexpr std::size_t max_line_bytes = 1 << 20;

// Lines read from a stream a block at a time, so that only the line being
// split is ever held.
class CsvStreamReader {
public:
    // Skips a UTF-8 byte order mark at the start; takes LF and CRLF line ends.
    explicit CsvStreamReader(std::istream& in);

    // The next line that is not blank; false at the end of the input or when
    // it cannot be read (then read_error() says why).
    bool next(CsvRecord& record);

    const std::string& read_error() const { return error_; }

private:
    bool fill();

    std::istream& in_;
    std::vector<char> block_;
    std::size_t pos_ = 0, end_ = 0;
    bool at_start_ = true, at_end_ = false;
    bool skipping_ = false;  // the rest of a line already refused as too long
    int line_ = 0;
    std::string text_;
    std::string error_;
};

// The same over a whole text in memory.
class CsvReader {
public:
    explicit CsvReader(std::string text);

    bool next(CsvRecord& record) { return reader_.next(record); }

private:
    std::string text_;
    struct Buffer : std::streambuf {
        explicit Buffer(std::string& s) { setg(s.data(), s.data(), s.data() + s.size()); }
    } buffer_;
    std::istream in_;
    CsvStreamReader reader_;
};

// The record of one line, without its line end.
CsvRecord split_csv_line(std::string_view line, int line_number);

// The same into a record whose fields keep their storage from line to line.
void split_csv_line(std::string_view line, int line_number, CsvRecord& record);

// A field as CSV writes it: in quotes when it holds a comma, a quote or a
// line end.
std::string csv_field(std::string_view text);
