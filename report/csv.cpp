#include "csv.h"

#include <utility>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool blank_line(std::string_view line) { return trimmed(line).empty(); }

// Reads a quoted field that starts at line[pos] == '"'; pos ends on the
// comma after it or at the end. Returns false with the reason on a bad field.
bool quoted_field(std::string_view line, std::size_t& pos, std::string& field, std::string& error)
{
    ++pos;
    for (;;) {
        if (pos >= line.size()) {
            error = "a quoted field is not closed on its line";
            return false;
        }
        const char c = line[pos++];
        if (c != '"') {
            field += c;
        } else if (pos < line.size() && line[pos] == '"') {
            field += '"';
            ++pos;
        } else {
            break;
        }
    }
    while (pos < line.size() && is_blank(line[pos]))
        ++pos;
    if (pos < line.size() && line[pos] != ',') {
        error = "text after the closing quote of a field";
        return false;
    }
    return true;
}

}  // namespace

CsvRecord split_csv_line(std::string_view line, int line_number)
{
    CsvRecord record;
    record.line = line_number;
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && is_blank(line[pos]))
            ++pos;
        std::string field;
        if (pos < line.size() && line[pos] == '"') {
            if (!quoted_field(line, pos, field, record.error))
                return record;
            field = std::string(trimmed(field));
        } else {
            const std::size_t comma = line.find(',', pos);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            field = std::string(trimmed(line.substr(pos, end - pos)));
            pos = end;
        }
        record.fields.push_back(std::move(field));
        if (pos >= line.size())
            return record;
        ++pos;  // the comma
    }
}

CsvReader::CsvReader(std::string text) : text_(std::move(text))
{
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text_.starts_with(byte_order_mark))
        pos_ = byte_order_mark.size();
}

bool CsvReader::next(CsvRecord& record)
{
    while (pos_ < text_.size()) {
        const std::size_t newline = text_.find('\n', pos_);
        const std::size_t end = newline == std::string::npos ? text_.size() : newline;
        std::string_view line = std::string_view(text_).substr(pos_, end - pos_);
        pos_ = newline == std::string::npos ? text_.size() : newline + 1;
        ++line_;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (blank_line(line))
            continue;
        record = split_csv_line(line, line_);
        return true;
    }
    return false;
}

std::string csv_field(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}
