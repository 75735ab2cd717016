// The report as text for a terminal: aligned tables of 80 columns.
#include "characters.h"
#include "formats.h"
#include "text.h"

#include <algorithm>

namespace {

constexpr const char* gap = "  ";

// Words filled into lines of 80 columns, the lines after the first
// indented; a word longer than a line stands alone.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t first_indent = 0)
{
    constexpr std::size_t width = 80;
    std::string out, word;
    std::size_t column = first_indent;
    bool line_empty = true;
    const auto put = [&] {
        if (word.empty())
            return;
        const std::size_t w = display_width(word);
        if (!line_empty && column + 1 + w > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += w;
        line_empty = false;
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ')
            put();
        else
            word += c;
    }
    put();
    return out;
}

std::vector<std::size_t> widths_of(const Section& s)
{
    std::vector<std::size_t> widths;
    for (const DocColumn& c : s.columns)
        widths.push_back(std::max(display_width(c.title), c.width));
    if (s.widths) {
        const std::vector<std::size_t> cells = s.widths();
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], cells[i]);
        return widths;
    }
    s.rows([&](const CellRow& row) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], display_width(table_text(s.columns[i], row[i])));
    });
    return widths;
}

void pad(std::string& line, const std::string& text, std::size_t width, bool right)
{
    const std::size_t w = display_width(text);
    const std::size_t fill = width > w ? width - w : 0;
    if (right)
        line.append(fill, ' ');
    line += text;
    if (!right)
        line.append(fill, ' ');
}

// A line without the blanks that padding left at its end.
void write_line(std::ostream& out, std::string& line)
{
    line.erase(line.find_last_not_of(' ') + 1);
    line += '\n';
    out << line;
}

void write_section(std::ostream& out, const Section& s)
{
    const std::vector<std::size_t> widths = widths_of(s);
    out << s.title << "\n\n";
    std::string titles, rules;
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
        if (i > 0) {
            titles += gap;
            rules += gap;
        }
        pad(titles, s.columns[i].title, widths[i], !s.columns[i].words);
        rules.append(widths[i], '-');
    }
    write_line(out, titles);
    write_line(out, rules);
    std::string line;
    s.rows([&](const CellRow& row) {
        line.clear();
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            if (i > 0)
                line += gap;
            pad(line, i < row.size() ? table_text(s.columns[i], row[i]) : "", widths[i], !s.columns[i].words);
        }
        write_line(out, line);
    });
    for (const std::string& note : s.notes)
        out << note << '\n';
    out << '\n';
}

void write_verdicts(std::ostream& out, const Document& d)
{
    out << d.verdicts_title() << '\n';
    const std::size_t width = d.label_width();
    d.each_outside([&](const std::string& label, const std::string& methods) {
        const std::size_t at = 2 + width + 2;
        out << "  " << label << std::string(width - display_width(label) + 2, ' ')
            << wrapped(methods, std::min<std::size_t>(at, 40), at) << '\n';
    });
    if (d.any_unjudged()) {
        out << Document::unjudged_title;
        bool first = true;
        d.each_unjudged([&](const std::string& label) {
            out << (first ? "" : ", ") << label;
            first = false;
        });
        out << ".\n";
    }
    if (d.negative())
        out << Document::negative_note << '\n';
}

}  // namespace

Result<> write_text(std::ostream& out, const Document& d)
{
    out << "Site report: " << d.heading.source << "\n";
    for (const auto& [name, value] : d.title_items)
        out << wrapped(std::string(name) + ": " + visible_text(value), 2) << "\n";
    out << wrapped(d.band_line, 0) << "\n" << d.count_line << "\n\n";
    if (d.site.guys.empty())
        return {};
    for (const Section& s : d.sections)
        write_section(out, s);
    out << "Assumptions\n\n";
    for (const Assumption& a : d.assumptions)
        if (!a.charts_only)
            out << "  " << wrapped(a.text, 4, 2) << '\n';
    out << '\n';
    write_verdicts(out, d);
    if (!d.left_out_line.empty())
        out << d.left_out_line << '\n';
    return {};
}
