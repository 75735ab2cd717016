// The report as Markdown: a heading and a table for each section.
#include "formats.h"
#include "text.h"

#include <array>

namespace {

// Text that Markdown shows as written: escaped, its marks escaped (the
// overflow markers are starred), and a line break, which would end a table's
// row, as <br>: a note written over two lines shows two lines in its cell.
std::string markdown_text(const std::string& raw)
{
    const std::string text = escaped(raw, true);
    static const auto marks = [] {
        std::array<bool, 256> m{};
        for (const char c : std::string_view("\\|*_`<>[]#"))
            m[static_cast<unsigned char>(c)] = true;
        return m;
    }();
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            out += "<br>";
            continue;
        }
        if (marks[static_cast<unsigned char>(c)])
            out += '\\';
        out += c;
    }
    return out;
}

void write_section(std::ostream& out, const Section& s)
{
    out << "## " << markdown_text(s.title) << "\n\n";
    std::string titles = "|", rules = "|";
    for (const DocColumn& c : s.columns) {
        titles += ' ';
        titles += markdown_text(c.title);
        titles += " |";
        rules += c.words ? " --- |" : " ---: |";
    }
    out << titles << '\n' << rules << '\n';
    s.rows([&](const CellRow& row) {
        std::string line = "|";
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            line += ' ';
            line += markdown_text(i < row.size() ? table_text(s.columns[i], row[i]) : "");
            line += " |";
        }
        out << line << '\n';
    });
    if (!s.notes.empty())
        out << '\n';
    for (const std::string& note : s.notes)
        out << markdown_text(note) << "\n\n";
    if (s.notes.empty())
        out << '\n';
}

void write_verdicts(std::ostream& out, const Document& d)
{
    out << "## What to do\n\n" << d.verdicts_title() << "\n\n";
    // The label and the methods, without the padding of the terminal.
    d.each_to_do([&](const ToDo& item) {
        out << "- **" << markdown_text(item.label) << "**: " << markdown_text(item.found);
        out << '\n';
        if (!item.action.empty())
            out << "  - " << markdown_text(item.action) << '\n';
    });
    if (d.any_outside())
        out << '\n';
    if (d.any_unjudged()) {
        out << markdown_text(Document::unjudged_title);
        bool first = true;
        d.each_unjudged([&](const std::string& label) {
            out << (first ? "" : ", ") << markdown_text(label);
            first = false;
        });
        out << ".\n\n";
    }
    if (d.negative())
        out << markdown_text(Document::negative_note) << "\n\n";
    if (!d.warning_lines.empty()) {
        out << markdown_text(Document::warnings_title) << "\n\n";
        for (const std::string& w : d.warning_lines)
            out << "- " << markdown_text(w) << '\n';
        out << '\n';
    }
}

}  // namespace

Result<> write_markdown(std::ostream& out, const Document& d)
{
    out << "# Site report: " << markdown_text(d.title) << "\n\n";
    for (const auto& [name, value] : d.title_items)
        out << "- " << name << ": " << markdown_text(value) << "\n";
    out << "- Readings: " << markdown_text(d.heading.source) << "\n\n";
    out << markdown_text(d.band_line) << "\n" << markdown_text(d.count_line) << "\n\n";
    if (d.guy_count == 0)
        return {};
    // What needs doing first, then the tables for whoever wants them.
    write_verdicts(out, d);
    if (!d.left_out_line.empty())
        out << markdown_text(d.left_out_line) << "\n\n";
    for (const Section& s : d.sections)
        write_section(out, s);
    out << "## Assumptions\n\n";
    for (const Assumption& a : d.assumptions)
        if (!a.charts_only)
            out << "- " << markdown_text(a.text) << '\n';
    if (!d.glossary.empty()) {
        out << "\n## Words used in this report\n\n";
        for (const auto& [term, meaning, tables_only] : d.glossary)
            out << "- **" << markdown_text(term) << "**: " << markdown_text(meaning) << '\n';
    }
    return {};
}
