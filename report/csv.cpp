#include "csv.h"

#include "text.h"
#include "trim.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Blanks around a field are not part of it; a tab is one unless it separates.
bool is_blank(char c, char separator = ',') { return c == ' ' || (c == '\t' && separator != '\t'); }

// The blanks of is_blank, for trimmed().
constexpr std::string_view blanks(char separator = ',') { return separator == '\t' ? " " : " \t"; }

bool blank_line(std::string_view line) { return trimmed(line, blanks()).empty(); }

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

constexpr const char* not_closed = "a quoted field is not closed on its line";

// Reads a quoted field that starts at line[pos] == '"'; pos ends on the
// comma after it or at the end. Returns false with the reason on a bad field.
bool quoted_field(std::string_view line, std::size_t& pos, std::string& field, std::string& error,
                  char separator)
{
    ++pos;
    for (;;) {
        if (pos >= line.size()) {
            error = not_closed;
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
            const std::string_view t = trimmed(field, blanks());
            if (t.size() != field.size())
                field = std::string(t);
        } else {
            // Up to the separator, less the blanks at its end, in one pass:
            // most fields are a few characters.
            std::size_t end = pos, kept = pos;
            for (; end < line.size() && line[end] != separator; ++end)
                if (!is_blank(line[end], separator))
                    kept = end + 1;
            field.assign(line.data() + pos, kept - pos);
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

CsvStreamReader::CsvStreamReader(std::istream& in, std::string start)
    : in_(in), block_(1 << 16), start_(std::move(start))
{}

std::optional<std::size_t> CsvStreamReader::read_input(char* into, std::size_t room)
{
    std::size_t got = 0;
    if (start_pos_ < start_.size()) {
        got = std::min(room, start_.size() - start_pos_);
        std::memcpy(into, start_.data() + start_pos_, got);
        start_pos_ += got;
        return got;
    }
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
    const bool first_block = at_start_;
    at_start_ = false;
    if (first_block && end_ >= 2) {
        const auto b0 = static_cast<unsigned char>(block_[0]), b1 = static_cast<unsigned char>(block_[1]);
        const bool le = (b0 == 0xFF && b1 == 0xFE) || (b0 != 0 && b1 == 0);
        const bool be = (b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 != 0);
        if (le || be) {
            utf16_ = true;
            big_endian_ = be;
            encoding_ = be ? "UTF-16BE" : "UTF-16LE";
            const std::size_t skip = (b0 == 0xFF || b0 == 0xFE) ? 2 : 0;
            byte_order_mark_ = skip > 0;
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

namespace {

// Where a scan of a record stands, as split_csv_line reads it: at the start
// of a field, in one without quotes, in quotes, just after a quote in quotes
// (the end of the field or the first of "") or after a field's closing quote.
// It counts the separators outside quotes and sees the text after a closing
// quote that split_csv_line refuses, and goes on after it as before, so that
// where its quotes close does not depend on it.
class QuoteScan {
public:
    // A scan from the start of a record, or from inside a quoted field (the
    // line after a line break in quotes).
    explicit QuoteScan(char separator, bool in_quotes = false)
        : separator_(separator), state_(in_quotes ? quoted : field_start)
    {}

    void feed(std::string_view text)
    {
        for (const char c : text)
            feed(c);
    }

    bool in_quotes() const { return state_ == quoted; }
    std::size_t separators() const { return separators_; }
    bool broken() const { return broken_; }

private:
    enum State { field_start, plain, quoted, quote_in_quotes, after_quotes };

    void feed(char c)
    {
        switch (state_) {
        case field_start:
            if (c == '"')
                state_ = quoted;
            else if (c == separator_)
                ++separators_;
            else if (!is_blank(c, separator_))
                state_ = plain;
            break;
        case quoted:
            if (c == '"')
                state_ = quote_in_quotes;
            break;
        case quote_in_quotes:
            if (c == '"') {
                state_ = quoted;
                break;
            }
            state_ = after_quotes;
            [[fallthrough]];
        case after_quotes:
            if (c == separator_) {
                state_ = field_start;
                ++separators_;
            } else if (!is_blank(c, separator_)) {
                broken_ = true;
            }
            break;
        case plain:
            if (c == separator_) {
                state_ = field_start;
                ++separators_;
            }
            break;
        }
    }

    char separator_;
    State state_;
    std::size_t separators_ = 0;
    bool broken_ = false;
};

bool has_byte(std::string_view text, char byte) { return text.find(byte) != std::string_view::npos; }

}  // namespace

void CsvStreamReader::saw_end(char c)
{
    // Each line's end until the header's is known: a quoted cell of the
    // header may break its line otherwise than the rows are ended.
    if (header_read_)
        return;
    line_end_ = nullptr;
    cr_pending_ = false;
    if (c == '\n')
        line_end_ = "\n";
    else
        cr_pending_ = true;
}

bool CsvStreamReader::input_line(Line& line)
{
    // The rest of a line already refused as too long.
    while (skipping_) {
        if (pos_ == end_ && !fill())
            return false;
        const char* from = block_.data() + pos_;
        const char* to = block_.data() + end_;
        const char* stop = std::find_if(from, to, [](char c) { return c == '\n' || c == '\r'; });
        pos_ = static_cast<std::size_t>(stop - block_.data());
        if (stop != to) {
            after_cr_ = *stop == '\r';
            saw_end(*stop);
            ++pos_;
            skipping_ = false;
        }
    }
    // A line: the bytes up to its CR, LF or CRLF, or to the end of the input.
    line.text.clear();
    line.too_long = false;
    bool ended = false;
    for (;;) {
        if (pos_ == end_ && !fill()) {
            if (!error_.empty())
                return false;
            ended = true;
            break;
        }
        if (after_cr_) {
            after_cr_ = false;
            if (cr_pending_) {
                cr_pending_ = false;
                line_end_ = block_[pos_] == '\n' ? "\r\n" : "\r";
            }
            if (block_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const char* from = block_.data() + pos_;
        const char* to = block_.data() + end_;
        const char* stop = std::find_if(from, to, [](char c) { return c == '\n' || c == '\r'; });
        const std::size_t n = static_cast<std::size_t>(stop - from);
        const bool found = stop != to;
        if (line.text.size() + n > max_line_bytes) {
            // Refused at once, so that an endless line ends at the limit.
            line.too_long = true;
            pos_ += found ? n + 1 : n;
            if (found) {
                after_cr_ = *stop == '\r';
                saw_end(*stop);
            }
            skipping_ = !found;
            break;
        }
        line.text.append(from, n);
        pos_ += found ? n + 1 : n;
        if (found) {
            after_cr_ = *stop == '\r';
            saw_end(*stop);
            break;
        }
    }
    if (ended && line.text.empty())
        return false;
    if (line_ == std::numeric_limits<int>::max()) {
        error_ = "more than " + std::to_string(line_) + " lines";
        return false;
    }
    line.number = ++line_;
    return true;
}

CsvStreamReader::Inside CsvStreamReader::inside_quotes(std::string_view text) const
{
    QuoteScan scan(separator_, true);
    scan.feed(text);
    return {!scan.in_quotes(), scan.separators(), scan.broken() || (utf16_ && has_byte(text, '\xFF'))};
}

bool CsvStreamReader::next_line(Line& line)
{
    if (ahead_lines_ == 0)
        return input_line(line);
    const std::size_t end = ahead_.find('\n', ahead_from_);
    line.number = ahead_number_++;
    --ahead_lines_;
    line.too_long = ahead_lines_ == 0 && last_too_long_;
    line.text.assign(ahead_, ahead_from_, end - ahead_from_);
    if (!line.too_long) {
        const Inside in = inside_quotes(line.text);
        ahead_separators_ -= in.separators;
        ahead_broken_ -= in.broken ? 1 : 0;
    }
    ahead_from_ = end + 1;
    // The text read again goes once it is half of what is held.
    if (ahead_lines_ == 0) {
        ahead_.clear();
        ahead_from_ = 0;
    } else if (ahead_from_ > ahead_.size() / 2) {
        ahead_.erase(0, ahead_from_);
        ahead_from_ = 0;
    }
    return true;
}

void CsvStreamReader::push_ahead(const Line& line)
{
    if (ahead_lines_++ == 0)
        ahead_number_ = line.number;
    last_too_long_ = line.too_long;
    last_closes_ = false;
    if (!line.too_long) {
        ahead_ += line.text;
        const Inside in = inside_quotes(line.text);
        last_closes_ = in.closes;
        ahead_separators_ += in.separators;
        ahead_broken_ += in.broken ? 1 : 0;
    }
    ahead_ += '\n';
}

bool CsvStreamReader::read_ahead(std::size_t first_size)
{
    // The lines a scan of the record would read: up to one that closes the
    // quotes or is too long, or that takes the record past the longest line.
    Line line;
    while (ahead_lines_ == 0 ||
           (!last_closes_ && !last_too_long_ && first_size + ahead_bytes() <= max_line_bytes)) {
        if (!input_line(line))
            break;
        push_ahead(line);
    }
    return error_.empty();
}

bool CsvStreamReader::separator_line(std::string_view line, CsvRecord& record)
{
    std::string_view t = trimmed(line, blanks());
    // A spreadsheet may quote it, or add the separators of its other columns.
    if (t.size() >= 2 && t.front() == '"') {
        const std::size_t close = t.find('"', 1);
        if (close != std::string_view::npos &&
            trimmed(t.substr(close + 1), blanks()).find_first_not_of(",;\t") == std::string_view::npos)
            t = t.substr(1, close - 1);
    }
    if (t.size() < 5 || !(t[0] == 's' || t[0] == 'S') || !(t[1] == 'e' || t[1] == 'E') ||
        !(t[2] == 'p' || t[2] == 'P') || t[3] != '=')
        return false;
    const char named = t[4];
    const std::string_view rest = t.substr(5);
    if (trimmed(rest, blanks()).find_first_not_of(",;\t") != std::string_view::npos)
        return false;
    if (named == ',' || named == ';' || named == '\t') {
        separator_ = named;
        separator_set_ = true;
        return true;
    }
    record.error = "the line \"sep=" + escaped(std::string_view(&named, 1)) +
                   "\" names a separator the report does not read; separate the columns by commas, "
                   "semicolons or tabs";
    return true;
}

void CsvStreamReader::split(std::string_view text, int line_number, CsvRecord& record)
{
    split_csv_line(text, line_number, record, separator_);
    // A lone surrogate or an odd byte was read as 0xFF, which UTF-8 never holds.
    if (utf16_ && record.error.empty() && has_byte(text, '\xFF')) {
        record.fields.clear();
        record.error = std::string("the line is broken ") + encoding_ +
                       ": it holds a lone surrogate or an odd byte; save the file again as "
                       "Unicode text or CSV UTF-8";
    }
}

bool CsvStreamReader::next(CsvRecord& record)
{
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    record.kinds.clear();
    for (;;) {
        Line first;
        if (!next_line(first))
            return false;
        if (first.too_long) {
            record.line = first.number;
            record.fields.clear();
            record.error = "the line is longer than " + std::to_string(max_line_bytes) + " bytes";
            if (!header_read_)
                header_read_ = separator_set_ = true;
            return true;
        }
        std::string_view line = first.text;
        if (first.number == 1 && line.starts_with(byte_order_mark)) {
            line.remove_prefix(byte_order_mark.size());
            byte_order_mark_ = true;
        }
        if (blank_line(line))
            continue;
        const bool header = !header_read_;
        if (header && !separator_set_) {
            record.error.clear();
            if (separator_line(line, record)) {
                if (record.error.empty())
                    continue;
                record.line = first.number;
                record.fields.clear();
                header_read_ = separator_set_ = true;
                return true;
            }
            separator_ = separator_of(line);
            separator_set_ = true;
        }
        QuoteScan scan(separator_);
        scan.feed(line);
        bool taken = false;
        if (scan.in_quotes()) {
            // A quoted field goes on over the line breaks until its quote.
            if (!read_ahead(line.size()))
                return false;
            const bool closed = ahead_lines_ > 0 && last_closes_ && !last_too_long_ &&
                                line.size() + ahead_bytes() <= max_line_bytes;
            // Whether the lines up to the quote split into the record's
            // fields, from what the scan of each line found: only then are
            // they joined and split.
            const bool broken = scan.broken() || ahead_broken_ > 0 || (utf16_ && has_byte(line, '\xFF'));
            const std::size_t fields = scan.separators() + ahead_separators_ + 1;
            if (closed && !broken && (header || fields == static_cast<std::size_t>(header_fields_))) {
                std::string joined;
                joined.reserve(line.size() + ahead_bytes());
                joined.append(line);
                joined += '\n';
                joined.append(ahead_, ahead_from_, ahead_bytes() - 1);
                split(joined, first.number, record);
                taken = record.error.empty() &&
                        (header || static_cast<int>(record.fields.size()) == header_fields_);
                if (taken) {
                    ahead_.clear();
                    ahead_from_ = ahead_lines_ = ahead_separators_ = ahead_broken_ = 0;
                }
            }
        }
        if (!taken) {
            split(line, first.number, record);
            // A field whose quote the longest record does not reach names it.
            if (scan.in_quotes() && !last_too_long_ && line.size() + ahead_bytes() > max_line_bytes &&
                record.error == not_closed)
                record.error += ", nor within the " + std::to_string(max_line_bytes) +
                                " bytes a record may run to";
        }
        if (header) {
            header_read_ = true;
            header_fields_ = static_cast<int>(record.fields.size());
        } else if (only_separators(record)) {
            continue;
        }
        return true;
    }
}

bool CsvStreamReader::plain_lines(PlainLines& lines)
{
    // The header and the first line end read, in UTF-8, no line being
    // skipped nor read again.
    if (!header_read_ || utf16_ || skipping_ || ahead_lines_ > 0 || cr_pending_ || line_end_ == nullptr ||
        !error_.empty())
        return false;
    for (bool read_more = true;; read_more = false) {
        if (after_cr_ && pos_ < end_) {
            after_cr_ = false;
            if (block_[pos_] == '\n')
                ++pos_;
        }
        const char* from = block_.data() + pos_;
        const std::size_t rest = end_ - pos_;
        const void* quote = std::memchr(from, '"', rest);
        std::size_t limit = quote != nullptr
                                ? static_cast<std::size_t>(static_cast<const char*>(quote) - from)
                                : rest;
        while (limit > 0 && from[limit - 1] != '\n' && from[limit - 1] != '\r')
            --limit;
        if (limit > 0 && !after_cr_) {
            // Each LF, CR or CRLF ends one line; so many lines at most, so
            // that what their rows come to is held a few blocks at a time.
            std::size_t ends = 0;
            if (std::memchr(from, '\r', limit) == nullptr) {
                const char* end = from;
                while (ends < most_plain_lines && end < from + limit) {
                    end = static_cast<const char*>(
                              std::memchr(end, '\n', static_cast<std::size_t>(from + limit - end))) +
                          1;
                    ++ends;
                }
                limit = static_cast<std::size_t>(end - from);
            } else {
                std::size_t i = 0;
                for (; i < limit && ends < most_plain_lines; ++i)
                    ends += from[i] == '\n' ? (i > 0 && from[i - 1] == '\r' ? 0 : 1) : from[i] == '\r';
                // A CR that ends the last line takes its LF along.
                limit = i < limit && from[i - 1] == '\r' && from[i] == '\n' ? i + 1 : i;
            }
            if (ends > static_cast<std::size_t>(std::numeric_limits<int>::max() - line_))
                return false;
            lines.text.assign(from, limit);
            lines.first_line = line_ + 1;
            line_ += static_cast<int>(ends);
            pos_ += limit;
            after_cr_ = from[limit - 1] == '\r';
            return true;
        }
        // A quote in the next line, or no line end in what is left of the
        // block: what is left goes to the front, and the block is filled
        // after it, once.
        if (quote != nullptr || !read_more || at_end_ || rest >= block_.size() / 2)
            return false;
        std::memmove(block_.data(), from, rest);
        pos_ = 0;
        end_ = rest;
        const auto got = read_input(block_.data() + rest, block_.size() - rest);
        if (!got)
            return false;
        if (*got == 0) {
            at_end_ = true;
            return false;
        }
        end_ += *got;
    }
}

bool PlainRecords::next(CsvRecord& record)
{
    const std::string& text = lines_.text;
    record.kinds.clear();
    while (at_ < text.size()) {
        std::size_t end = at_;
        while (text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view line(text.data() + at_, end - at_);
        const int number = line_++;
        at_ = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        if (blank_line(line))
            continue;
        split_csv_line(line, number, record, separator_);
        if (!only_separators(record))
            return true;
    }
    return false;
}

CsvReader::CsvReader(std::string text) : text_(std::move(text)), buffer_(text_), in_(&buffer_), reader_(in_)
{}

std::string column_letters(int column)
{
    std::string letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::string cell_name(int column, int row) { return column_letters(column) + std::to_string(row); }

std::string csv_field(std::string_view text, char separator)
{
    std::string field;
    append_csv_field(field, text, separator);
    return field;
}

void append_csv_field(std::string& out, std::string_view text, char separator)
{
    // A byte at a time: most fields are a few bytes, shorter than a search
    // for each special apart would take to start.
    if (std::none_of(text.begin(), text.end(),
                     [separator](char c) { return c == separator || c == '"' || c == '\r' || c == '\n'; })) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

Result<CsvRecord> header_record(CsvStreamReader& reader, std::string_view needs)
{
    CsvRecord record;
    if (!reader.next(record)) {
        if (!reader.read_error().empty())
            return Refusal{reader.read_error()};
        return Refusal{"the file is empty: it needs a header and a row for " + std::string(needs)};
    }
    if (!record.error.empty())
        return Refusal{"line " + std::to_string(record.line) + ": " + record.error};
    return record;
}
