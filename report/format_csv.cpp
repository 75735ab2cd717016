// The report as CSV: one row of every result for each guy, and one for each
// guy gone since the previous inspection.
#include "csv.h"
#include "field.h"
#include "formats.h"
#include "in_order.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>

namespace {

// The rows a thread makes at a time: a few hundred microseconds of work,
// some hundred kilobytes of text.
constexpr std::size_t rows_a_block = 64;

// The header row: each column's name as a field.
void write_names(std::ostream& out, const CsvDialect& dialect, const Section& s, std::string& line)
{
    line.clear();
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
        if (i > 0)
            line += dialect.separator;
        append_csv_field(line, s.columns[i].name, dialect.separator);
    }
    out << line << dialect.line_end;
}

// Printable ASCII, which `escaped` gives back as it is.
bool plain_text(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A field of the value in the dialect, added to the line: a number with
// its decimal mark, a text escaped as every format shows one, its line
// feeds kept in its quotes. A number and a plain text go straight into the
// line; only the rest (a marker, a text to escape, a label that a
// spreadsheet would take for a formula) is made as a text of its own.
void append_cell(std::string& line, const CsvDialect& dialect, const DocColumn& c, const Value& v)
{
    if (v.kind == Value::field && v.number.is_number()) {
        char text[fixed_size];
        const std::size_t length = fixed_to(text, v.number.value,
                                            c.own_decimals ? v.number.places : c.decimals);
        if (dialect.decimal_mark != '.')
            std::replace(text, text + length, '.', dialect.decimal_mark);
        // Digits, a sign and the decimal mark (or nan, inf): a field in
        // quotes only where that mark is the separator.
        if (dialect.decimal_mark != dialect.separator)
            line.append(text, length);
        else
            append_csv_field(line, std::string_view(text, length), dialect.separator);
        return;
    }
    if (v.kind == Value::field) {
        append_csv_field(line, csv_cell(c, v), dialect.separator);
        return;
    }
    const bool formula_like = v.kind == Value::label && !v.words.empty() &&
                              std::string_view("=+-@").find(v.words.front()) != std::string_view::npos;
    if (!formula_like && plain_text(v.words)) {
        append_csv_field(line, v.words, dialect.separator);
        return;
    }
    append_csv_field(line, escaped(csv_cell(c, v), true), dialect.separator);
}

}  // namespace

Result<> write_csv(std::ostream& out, const Document& d)
{
    const CsvDialect& dialect = d.heading.csv_dialect;
    if (dialect.byte_order_mark)
        out << "\xEF\xBB\xBF";
    const Section& s = d.csv_records;
    std::string line;
    write_names(out, dialect, s, line);
    // The rows made into text in blocks on the report's threads, written
    // in order.
    blocks_in_order(
        d.settings.workers, s.row_count, rows_a_block,
        [&](std::size_t from, std::size_t to, std::string& text) {
            s.rows_between(from, to, [&](const CellRow& row) {
                for (std::size_t i = 0; i < s.columns.size(); ++i) {
                    if (i > 0)
                        text += dialect.separator;
                    append_cell(text, dialect, s.columns[i], row[i].value);
                }
                text += dialect.line_end;
            });
        },
        [&](const std::string& text) { out << text; });
    return {};
}

Result<> write_csv_file(const std::string& path, const Section& s)
{
    std::string text;
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
        if (i > 0)
            text += ',';
        text += s.columns[i].name;
    }
    text += '\n';
    s.rows([&](const CellRow& row) {
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            if (i > 0)
                text += ',';
            text += csv_field(cell_text(s.columns[i], row[i].value));
        }
        text += '\n';
    });
    return write_text_file(path, text);
}

Result<> write_text_file(const std::string& path, const std::string& text)
{
    const std::filesystem::path target(path);
    const std::filesystem::path temporary = target.string() + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return Refusal{"cannot write " + escaped(path) + ": " + std::strerror(errno)};
        out << text;
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return Refusal{"cannot write " + escaped(path)};
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return Refusal{"cannot write " + escaped(path) + ": " + ec.message()};
    }
    return {};
}
