// Records of a CSV text: fields separated by commas, a field in double quotes
// may hold commas and "" for a quote. Every record is one line, so that one
// bad line never swallows the lines after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
    int line = 0;                     // 1-based line number in the text
    std::vector<std::string> fields;  // each trimmed of blanks and tabs
    std::string error;                // why the line cannot be split; empty if it can
};

class CsvReader {
public:
    // Skips a UTF-8 byte order mark at the start; takes LF and CRLF line ends.
    explicit CsvReader(std::string text);

    // The next line that is not blank; false at the end of the text.
    bool next(CsvRecord& record);

private:
    std::string text_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

// The record of one line, without its line end.
CsvRecord split_csv_line(std::string_view line, int line_number);

// A field as CSV writes it: in quotes when it holds a comma, a quote or a
// line end.
std::string csv_field(std::string_view text);
