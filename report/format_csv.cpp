// The report as CSV: one row of every result for each guy, and one for each
// guy gone since the previous inspection.
#include "csv.h"
#include "formats.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>

namespace {

// A row of the CSV columns, each field the value `of` gives for the
// column at its place.
template <class F>
void write_row(std::ostream& out, const CsvDialect& dialect, std::size_t columns, std::string& line, F of)
{
    line.clear();
    for (std::size_t i = 0; i < columns; ++i) {
        if (i > 0)
            line += dialect.separator;
        line += csv_field(of(i), dialect.separator);
    }
    out << line << dialect.line_end;
}

// A field of the value in the dialect: a number with its decimal mark, a
// text escaped as every format shows one, its line feeds kept in its quotes.
std::string dialect_cell(const CsvDialect& dialect, const DocColumn& c, const Value& v)
{
    if (v.kind != Value::field)
        return escaped(csv_cell(c, v), true);
    std::string text = csv_cell(c, v);
    if (dialect.decimal_mark != '.' && v.number.is_number())
        std::replace(text.begin(), text.end(), '.', dialect.decimal_mark);
    return text;
}

}  // namespace

Result<> write_csv(std::ostream& out, const Document& d)
{
    const CsvDialect& dialect = d.heading.csv_dialect;
    if (dialect.byte_order_mark)
        out << "\xEF\xBB\xBF";
    const Section& s = d.csv_records;
    std::string line;
    write_row(out, dialect, s.columns.size(), line, [&](std::size_t i) { return s.columns[i].name; });
    s.rows([&](const CellRow& row) {
        write_row(out, dialect, s.columns.size(), line,
                  [&](std::size_t i) { return dialect_cell(dialect, s.columns[i], row[i].value); });
    });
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
    // Written beside its place and moved there whole, so that a failure
    // never leaves half a file.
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
