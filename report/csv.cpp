#include "csv.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Blanks around a field are not part of it; a tab is one unless it separates.
bool is_blank(char c, char separator = ',') { return c == ' ' || (c == '\t' && separator != '\t'); }

std::string_view trimmed(std::string_view s, char separator = ',')
{
    while (!s.empty() && is_blank(s.front(), separator))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back(), separator))
        s.remove_suffix(1);
    return s;
}

bool blank_line(std::string_view line) { return trimmed(line).empty(); }

// A row a spreadsheet writes for an empty line: nothing but separators.
bool only_separators(const CsvRecord& record)
{
    if (!record.error.empty())
        return false;
    for (const std::string& f : record.fields)
        if (!f.empty())
            return false;
    return true;
}

// Reads a quoted field that starts at line[pos] == '"'; pos ends on the
// comma after it or at the end. Returns false with the reason on a bad field.
bool quoted_field(std::string_view line, std::size_t& pos, std::string& field, std::string& error,
                  char separator)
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
    while (pos < line.size() && is_blank(line[pos], separator))
        ++pos;
    if (pos < line.size() && line[pos] != separator) {
        error = "text after the closing quote of a field";
        return false;
    }
    return true;
}

}  // namespace

CsvRecord split_csv_line(std::string_view line, int line_number, char separator)
{
    CsvRecord record;
    split_csv_line(line, line_number, record, separator);
    return record;
}

void split_csv_line(std::string_view line, int line_number, CsvRecord& record, char separator)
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
        while (pos < line.size() && is_blank(line[pos], separator))
            ++pos;
        std::string& field = next_field();
        if (pos < line.size() && line[pos] == '"') {
            if (!quoted_field(line, pos, field, record.error, separator)) {
                record.fields.resize(count - 1);
                return;
            }
            const std::string_view t = trimmed(field);
            if (t.size() != field.size())
                field = std::string(t);
        } else {
            const std::size_t comma = line.find(separator, pos);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            field.assign(trimmed(line.substr(pos, end - pos), separator));
            pos = end;
        }
        if (pos >= line.size()) {
            record.fields.resize(count);
            return;
        }
        ++pos;  // the separator
    }
}

char separator_of(std::string_view header)
{
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : header) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == '\t')
            ++tabs;
    }
    if (semicolons > commas && semicolons >= tabs)
        return ';';
    if (tabs > commas && tabs > semicolons)
        return '\t';
    return ',';
}

const char* separator_name(char separator)
{
    switch (separator) {
    case ';':
        return "semicolons";
    case '\t':
        return "tabs";
    default:
        break;
    }
    return "commas";
}

CsvStreamReader::CsvStreamReader(std::istream& in) : in_(in), block_(1 << 16) {}

std::optional<std::size_t> CsvStreamReader::read_input(char* into, std::size_t room)
{
    std::size_t got = 0;
    try {
        errno = 0;
        in_.read(into, static_cast<std::streamsize>(room));
        got = static_cast<std::size_t>(in_.gcount());
    } catch (const std::exception&) {
        in_.setstate(std::ios::badbit);
    }
    if (in_.bad()) {
        error_ = errno != 0 ? std::strerror(errno) : "the input cannot be read";
        at_end_ = true;
        return std::nullopt;
    }
    return got;
}

bool CsvStreamReader::fill()
{
    if (at_end_)
        return false;
    if (utf16_)
        return fill_utf16();
    pos_ = end_ = 0;
    const auto got = read_input(block_.data(), block_.size());
    if (!got)
        return false;
    end_ = *got;
    if (end_ == 0) {
        at_end_ = true;
        return false;
    }
    // What a spreadsheet's "Unicode text" writes: UTF-16 with its byte order
    // mark, or without one, which its first characters, all ASCII, show by
    // their zero bytes.
    if (at_start_ && line_ == 0 && end_ >= 2) {
        const auto b0 = static_cast<unsigned char>(block_[0]), b1 = static_cast<unsigned char>(block_[1]);
        const bool le = (b0 == 0xFF && b1 == 0xFE) || (b0 != 0 && b1 == 0);
        const bool be = (b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 != 0);
        if (le || be) {
            utf16_ = true;
            big_endian_ = be;
            const std::size_t skip = (b0 == 0xFF || b0 == 0xFE) ? 2 : 0;
            raw_.assign(block_.begin() + static_cast<std::ptrdiff_t>(skip),
                        block_.begin() + static_cast<std::ptrdiff_t>(end_));
            raw_end_ = raw_.size();
            raw_.resize(block_.size());
            return fill_utf16();
        }
    }
    return true;
}

// Turns the UTF-16 read so far into UTF-8 in the block, reading more when
// none is left; a lone surrogate becomes a byte that is not UTF-8, so that
// a label holding it is refused rather than changed.
bool CsvStreamReader::fill_utf16()
{
    pos_ = end_ = 0;
    for (;;) {
        std::size_t i = 0;
        // Each unit gives at most three bytes, a pair four.
        while (i + 1 < raw_end_ && end_ + 4 <= block_.size()) {
            const auto a = static_cast<unsigned char>(raw_[i]), b = static_cast<unsigned char>(raw_[i + 1]);
            const unsigned unit = big_endian_ ? (a << 8 | b) : (b << 8 | a);
            i += 2;
            unsigned cp = unit;
            if (unit >= 0xD800 && unit < 0xDC00) {
                if (high_surrogate_ != 0)
                    block_[end_++] = '\xFF';
                high_surrogate_ = unit;
                continue;
            }
            if (unit >= 0xDC00 && unit < 0xE000) {
                if (high_surrogate_ == 0) {
                    block_[end_++] = '\xFF';
                    continue;
                }
                cp = 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (unit - 0xDC00);
            } else if (high_surrogate_ != 0) {
                block_[end_++] = '\xFF';
            }
            high_surrogate_ = 0;
            if (cp < 0x80) {
                block_[end_++] = static_cast<char>(cp);
            } else if (cp < 0x800) {
                block_[end_++] = static_cast<char>(0xC0 | cp >> 6);
                block_[end_++] = static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                block_[end_++] = static_cast<char>(0xE0 | cp >> 12);
                block_[end_++] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
                block_[end_++] = static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                block_[end_++] = static_cast<char>(0xF0 | cp >> 18);
                block_[end_++] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
                block_[end_++] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
                block_[end_++] = static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        std::copy(raw_.begin() + static_cast<std::ptrdiff_t>(i),
                  raw_.begin() + static_cast<std::ptrdiff_t>(raw_end_), raw_.begin());
        raw_end_ -= i;
        if (end_ > 0)
            return true;
        const auto read = read_input(raw_.data() + raw_end_, raw_.size() - raw_end_);
        if (!read)
            return false;
        const std::size_t got = *read;
        if (got == 0) {
            // An odd byte or a surrogate left at the end is not text.
            if (raw_end_ > 0 || high_surrogate_ != 0) {
                raw_end_ = 0;
                high_surrogate_ = 0;
                block_[end_++] = '\xFF';
                return true;
            }
            at_end_ = true;
            return false;
        }
        raw_end_ += got;
    }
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
        const bool header = !separator_set_;
        if (header) {
            separator_ = separator_of(line);
            separator_set_ = true;
        }
        split_csv_line(line, line_, record, separator_);
        if (!header && only_separators(record))
            continue;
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
