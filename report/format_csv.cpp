// The report as CSV: one row of every result for each guy, and one for each
// guy gone since the previous inspection.
#include "csv.h"
#include "formats.h"

#include <span>

namespace {

// A row of the CSV columns, each field the value `of` gives.
template <class F>
void write_row(std::ostream& out, const Document& d, std::string& line, F of)
{
    line.clear();
    bool first = true;
    for (const OutputColumn& c : std::span(d.columns(), out_count))
        if (c.shown & in_csv) {
            if (!first)
                line += ',';
            first = false;
            line += of(c);
        }
    out << line << '\n';
}

}  // namespace

Result<> write_csv(std::ostream& out, const Document& d)
{
    std::string line;
    write_row(out, d, line, [](const OutputColumn& c) { return std::string(c.name); });
    d.each_guy([&](const GuyView& view) {
        write_row(out, d, line, [&](const OutputColumn& c) { return csv_field(csv_cell(c, value_of(c, view))); });
    });
    d.each_gone([&](const GoneView& gone) {
        write_row(out, d, line, [&](const OutputColumn& c) {
            return csv_field(csv_cell(c, c.gone != nullptr ? c.gone(gone) : Value{}));
        });
    });
    return {};
}
