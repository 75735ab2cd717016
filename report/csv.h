// Records of a CSV text: fields separated by commas, semicolons or tabs (the
// separator of the header row, or of an Excel "sep=;" line before it), a
// field in double quotes may hold separators, line breaks and "" for a quote.
// A record over several lines is taken only when it splits into the header's
// number of fields; otherwise its first line is refused alone and the lines
// after it are read again, so that one stray quote never swallows the file.
// Every line is scanned a fixed number of times however the quotes run, so
// that the time is linear in the text; a record runs to max_line_bytes.
#pragma once

#include "refusal.h"

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
    int line = 0;                     // 1-based number of its first line in the text
    std::vector<std::string> fields;  // each trimmed of blanks and tabs
    std::string error;                // why the line cannot be split; empty if it can
    // From a workbook: what each cell holds (cell_kind), one a field; empty
    // for a CSV record, whose fields are all text.
    std::string kinds;
};

// What a workbook's cell holds, in CsvRecord::kinds.
namespace cell_kind {
constexpr char empty = ' ';
constexpr char number = 'n';  // the field is the number as stored, as to_chars writes it
constexpr char text = 's';
constexpr char date = 'd';   // a number formatted as a date or time
constexpr char error = 'e';  // a formula's error, such as #DIV/0!
constexpr char boolean = 'b';
}  // namespace cell_kind

// The letters of a workbook's column, such as B or XFD (from 0), and the
// name of its cell, such as B7 (row from 1), as messages name a cell.
std::string column_letters(int column);
std::string cell_name(int column, int row);

// Longer lines (and records) are refused by their number, without being kept.
constexpr std::size_t max_line_bytes = 1 << 20;

// Lines of a text handed over whole, each of them a record for certain, so
// that the lines of a large file can be split on many threads: complete
// lines after the header that hold no quote (a record over several lines
// starts only at a quote). PlainRecords gives their records as next() would.
constexpr std::size_t most_plain_lines = 512;
struct PlainLines {
    std::string text;    // the lines, each with its line end as the text has it
    int first_line = 0;  // the number of the first
};

// Lines read from a stream a block at a time, so that only the line being
// split is ever held.
class CsvStreamReader {
public:
    // Skips a UTF-8 byte order mark at the start; reads UTF-16 (either byte
    // order, with its byte order mark) as UTF-8; takes CR, LF and CRLF line
    // ends alike. `start` is what was already read of the input.
    explicit CsvStreamReader(std::istream& in, std::string start = {});

    // The next line that is not blank nor only separators; false at the end
    // of the input or when it cannot be read (then read_error() says why).
    // The first line sets the separator.
    bool next(CsvRecord& record);

    // Instead of next(): the lines up to the last line end before a quote
    // or the end of the block read, most_plain_lines of them at most, when
    // there are such lines and nothing read ahead for a quoted field waits;
    // false (having read nothing) when next() must read the next record.
    bool plain_lines(PlainLines& lines);

    const std::string& read_error() const { return error_; }
    char separator() const { return separator_; }
    // Whether the file began with a byte order mark (UTF-8 or UTF-16).
    bool byte_order_mark() const { return byte_order_mark_; }
    // The end of its header's last line: "\n", "\r\n" or "\r" ("\n" before one).
    const char* line_end() const { return line_end_ != nullptr ? line_end_ : cr_pending_ ? "\r" : "\n"; }

private:
    struct Line {
        int number = 0;
        std::string text;
        bool too_long = false;
    };
    // The next line, from those to read again or from the input.
    bool next_line(Line& line);
    bool input_line(Line& line);
    // A line "sep=X" before the header: true when it is one.
    bool separator_line(std::string_view line, CsvRecord& record);
    void split(std::string_view text, int line_number, CsvRecord& record);
    bool fill();
    bool fill_utf16();
    // Reads up to `room` bytes of the input into `into`: how many came, or
    // nothing on a read error, which it keeps and which ends the input.
    std::optional<std::size_t> read_input(char* into, std::size_t room);

    std::istream& in_;
    std::vector<char> block_;
    std::size_t pos_ = 0, end_ = 0;
    bool at_start_ = true, at_end_ = false;
    bool skipping_ = false;  // the rest of a line already refused as too long
    bool after_cr_ = false;  // the last line ended with CR: a LF next is its end too
    // The end of the header's last line, once known; a CR waits for what
    // comes after it.
    void saw_end(char c);
    const char* line_end_ = nullptr;
    bool cr_pending_ = false;
    bool byte_order_mark_ = false;
    int line_ = 0;
    std::string start_;
    std::size_t start_pos_ = 0;
    // The lines read ahead for a quoted field, to read again if its record is
    // not taken: their texts, each followed by a line break. Each line is
    // scanned as it would go on inside the quotes when it comes, and again
    // when it is read again, so that each record that starts inside them is
    // judged by sums over its lines, not by reading them all once more.
    struct Inside {
        bool closes = false;  // the line leaves the quotes
        std::size_t separators = 0;
        bool broken = false;  // text after a closing quote, or not the file's text (UTF-16)
    };
    Inside inside_quotes(std::string_view text) const;
    // Reads lines ahead of one of `first_size` bytes that ends inside quotes,
    // up to the line that closes them, or as far as its record may run; false
    // on a read error.
    bool read_ahead(std::size_t first_size);
    void push_ahead(const Line& line);
    std::string ahead_;
    std::size_t ahead_from_ = 0;  // where the text of the first starts
    std::size_t ahead_lines_ = 0;
    int ahead_number_ = 0;  // of the first
    // Only the last can end the scan of a record: none is read after it.
    bool last_closes_ = false, last_too_long_ = false;
    // Over them all: their separators, the lines broken, their bytes as
    // joined (each line and its break).
    std::size_t ahead_separators_ = 0, ahead_broken_ = 0;
    std::size_t ahead_bytes() const { return ahead_.size() - ahead_from_; }
    int header_fields_ = -1;
    std::string error_;
    char separator_ = ',';
    bool separator_set_ = false, header_read_ = false;
    const char* encoding_ = "UTF-8";
    // UTF-16: the bytes read and not yet turned into UTF-8.
    bool utf16_ = false, big_endian_ = false;
    std::vector<char> raw_;
    std::size_t raw_end_ = 0;
    unsigned high_surrogate_ = 0;
};

// The header of a file read beside the site file (gauge charts, makeups, the
// mast's sightings): its first record, or why it has none; `needs` says in
// the message of an empty file what each of its rows is.
Result<CsvRecord> header_record(CsvStreamReader& reader, std::string_view needs);

// The records of plain lines in order, as next() gives them: a blank line,
// or one of separators alone, is no record.
class PlainRecords {
public:
    PlainRecords(const PlainLines& lines, char separator)
        : lines_(lines), line_(lines.first_line), separator_(separator)
    {}

    bool next(CsvRecord& record);

private:
    const PlainLines& lines_;
    std::size_t at_ = 0;
    int line_;
    char separator_;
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
CsvRecord split_csv_line(std::string_view line, int line_number, char separator = ',');

// The same into a record whose fields keep their storage from line to line.
void split_csv_line(std::string_view line, int line_number, CsvRecord& record, char separator = ',');

// The separator of a header row: the one of comma, semicolon and tab that it
// holds most of outside quotes; a comma when it holds none.
char separator_of(std::string_view header);

// The separator as messages name it: "commas", "semicolons", "tabs".
const char* separator_name(char separator);

// A field as CSV writes it: in quotes when it holds a comma, a quote or a
// line end.
std::string csv_field(std::string_view text, char separator = ',');
// The same, added to the end of `out`.
void append_csv_field(std::string& out, std::string_view text, char separator = ',');

// How a CSV file is written: its separator, its decimal mark, a byte order
// mark or none, its line ends. By default, RFC 4180's commas and points in
// UTF-8 without a byte order mark, with line feeds.
struct CsvDialect {
    char separator = ',';
    char decimal_mark = '.';
    bool byte_order_mark = false;
    const char* line_end = "\n";
};
