#include "csv.h"

#include <cerrno>
#include <cstring>
#include <limits>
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
    split_csv_line(line, line_number, record);
    return record;
}

void split_csv_line(std::string_view line, int line_number, CsvRecord& record)
{
    record.line = line_number;
    record.error.clear();
    std::size_t count = 0;
    const auto next_field = [&]() -> std::string& {
        if (count == record.fields.size())
            record.fields.emplace_back();
        std::string& field = record.fields[count++];
        field.clear();
        return field;
    };
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && is_blank(line[pos]))
            ++pos;
        std::string& field = next_field();
        if (pos < line.size() && line[pos] == '"') {
            if (!quoted_field(line, pos, field, record.error)) {
                record.fields.resize(count - 1);
                return;
            }
            const std::string_view t = trimmed(field);
            if (t.size() != field.size())
                field = std::string(t);
        } else {
            const std::size_t comma = line.find(',', pos);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            field.assign(trimmed(line.substr(pos, end - pos)));
            pos = end;
        }
        if (pos >= line.size()) {
            record.fields.resize(count);
            return;
        }
        ++pos;  // the comma
    }
}

CsvStreamReader::CsvStreamReader(std::istream& in) : in_(in), block_(1 << 16) {}

bool CsvStreamReader::fill()
{
    if (at_end_)
        return false;
    pos_ = end_ = 0;
    try {
        errno = 0;
        in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
        end_ = static_cast<std::size_t>(in_.gcount());
    } catch (const std::exception&) {
        in_.setstate(std::ios::badbit);
    }
    if (in_.bad()) {
        error_ = errno != 0 ? std::strerror(errno) : "the input cannot be read";
        at_end_ = true;
        return false;
    }
    if (end_ == 0) {
        at_end_ = true;
        return false;
    }
    return true;
}

bool CsvStreamReader::next(CsvRecord& record)
{
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    for (;;) {
        // The rest of a line already refused as too long.
        while (skipping_) {
            if (pos_ == end_ && !fill())
                return false;
            const char* from = block_.data() + pos_;
            const void* feed = std::memchr(from, '\n', end_ - pos_);
            pos_ = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - block_.data()) + 1
                        : end_;
            skipping_ = feed == nullptr;
        }
        // A line: the bytes up to its line feed, or to the end of the input.
        text_.clear();
        bool ended = false, too_long = false;
        for (;;) {
            if (pos_ == end_ && !fill()) {
                if (!error_.empty())
                    return false;
                ended = true;
                break;
            }
            const char* from = block_.data() + pos_;
            const void* feed = std::memchr(from, '\n', end_ - pos_);
            const std::size_t n =
                feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - from) : end_ - pos_;
            if (text_.size() + n > max_line_bytes) {
                // Refused at once, so that an endless line ends at the limit.
                too_long = true;
                pos_ += feed ? n + 1 : n;
                skipping_ = feed == nullptr;
                break;
            }
            text_.append(from, n);
            pos_ += feed ? n + 1 : n;
            if (feed)
                break;
        }
        if (ended && text_.empty())
            return false;
        if (line_ == std::numeric_limits<int>::max()) {
            error_ = "more than " + std::to_string(line_) + " lines";
            return false;
        }
        ++line_;
        const bool first = at_start_;
        at_start_ = false;
        if (too_long) {
            record.line = line_;
            record.fields.clear();
            record.error = "the line is longer than " + std::to_string(max_line_bytes) + " bytes";
            return true;
        }
        std::string_view line = text_;
        if (first && line.starts_with(byte_order_mark))
            line.remove_prefix(byte_order_mark.size());
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (blank_line(line))
            continue;
        split_csv_line(line, line_, record);
        return true;
    }
}

CsvReader::CsvReader(std::string text)
    : text_(std::move(text)), buffer_(text_), in_(&buffer_), reader_(in_)
{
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
