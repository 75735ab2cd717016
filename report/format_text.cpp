// The report as text for a terminal: aligned tables of 80 columns.
#include "characters.h"
#include "formats.h"
#include "text.h"

#include <algorithm>

namespace {

constexpr std::size_t terminal_width = 80;

// Words filled into lines of 80 columns, the lines after the first
// indented; a word longer than a line stands alone.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t first_indent = 0)
{
    constexpr std::size_t width = terminal_width;
    std::string out, word;
    std::size_t column = first_indent;
    bool line_empty = true;
    const auto put = [&] {
        if (word.empty())
            return;
        const std::size_t w = display_columns(word);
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

// A cell's text as the terminal is given it: escaped, as every text of the
// report that may have come from a file, its line feeds kept for a listed one.
std::string shown_text(const DocColumn& c, const Cell& cell)
{
    std::string text = table_text(c, cell);
    return c.words ? escaped(text, true) : text;
}

// A cell of a listed column that goes under the table whatever its width.
bool always_listed(const DocColumn& c, const std::string& text)
{
    return c.listed && text.find('\n') != std::string::npos;
}

// A title over two lines: its last word (the unit, mostly) under the rest.
std::pair<std::string, std::string> title_lines(const std::string& title)
{
    const std::size_t space = title.rfind(' ');
    if (space == std::string::npos)
        return {"", title};
    return {title.substr(0, space), title.substr(space + 1)};
}

std::size_t title_width(const DocColumn& c, bool two_lines)
{
    if (!two_lines)
        return display_columns(c.title);
    const auto [top, bottom] = title_lines(c.title);
    return std::max(display_columns(top), display_columns(bottom));
}

std::vector<std::size_t> widths_of(const Section& s, bool two_lines)
{
    std::vector<std::size_t> widths;
    for (const DocColumn& c : s.columns)
        widths.push_back(std::max(title_width(c, two_lines), c.width));
    if (s.widths) {
        const std::vector<std::size_t> cells = s.widths();
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], cells[i]);
        return widths;
    }
    s.rows([&](const CellRow& row) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            const std::string text = shown_text(s.columns[i], row[i]);
            if (!always_listed(s.columns[i], text))
                widths[i] = std::max(widths[i], display_columns(text));
        }
    });
    return widths;
}

std::size_t table_width(const std::vector<std::size_t>& widths, std::size_t gap_width = 2)
{
    std::size_t total = 0;
    for (const std::size_t w : widths)
        total += w;
    return widths.empty() ? 0 : total + (widths.size() - 1) * gap_width;
}

// The widths of the columns within a terminal's 80: the listed columns give
// up their long words first, then the labels are cut, each down to the
// width of its title or its least width; numbers are never cut.
std::vector<std::size_t> fitted_widths(const Section& s, bool two_lines)
{
    std::vector<std::size_t> widths = widths_of(s, two_lines);
    for (const bool listed : {true, false})
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            const DocColumn& c = s.columns[i];
            const std::size_t total = table_width(widths);
            if ((listed ? !c.listed : !c.cut) || total <= terminal_width)
                continue;
            const std::size_t least = std::max(title_width(c, two_lines), c.width);
            const std::size_t over = total - terminal_width;
            widths[i] = std::max(least, widths[i] > over ? widths[i] - over : 0);
        }
    return widths;
}

// The text cut to `width` columns, its last "…".
std::string cut_to(const std::string& text, std::size_t width)
{
    if (display_columns(text) <= width || width == 0)
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0u) == 0x80u)
            ++n;
        if (display_columns(out + text.substr(i, n)) + 1 > width)
            break;
        out += text.substr(i, n);
        i += n;
    }
    return out + "\u2026";
}

void pad(std::string& line, const std::string& text, std::size_t width, bool right)
{
    const std::size_t w = display_columns(text);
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

// Words of the report under a table: escaped, filled into lines of 80 when
// longer, each line feed of the text kept.
void write_note(std::ostream& out, const std::string& words, std::size_t indent, std::size_t first = 0)
{
    const std::string note = escaped(words, true);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(note.find('\n', start), note.size());
        const std::string line = note.substr(start, end - start);
        out << (start == 0 ? "" : std::string(indent, ' '))
            << (display_columns(line) + (start == 0 ? first : indent) > terminal_width
                    ? wrapped(line, indent, start == 0 ? first : indent)
                    : line)
            << '\n';
        if (end == note.size())
            break;
        start = end + 1;
    }
}

// "[3]": the mark of a listed cell and of its words under the table.
std::string note_mark(std::size_t n)
{
    std::string mark(1, '[');
    mark += std::to_string(n);
    mark += ']';
    return mark;
}

void write_section(std::ostream& out, const Section& s)
{
    std::vector<std::size_t> widths = fitted_widths(s, false);
    // Titles too wide for a terminal stand over two lines, their units under
    // them; then numbers too wide at two blanks apart stand one apart, when
    // that makes the table fit.
    bool two_lines = false;
    if (table_width(widths) > terminal_width) {
        std::vector<std::size_t> narrower = fitted_widths(s, true);
        if (table_width(narrower) < table_width(widths)) {
            widths = std::move(narrower);
            two_lines = true;
        }
    }
    const bool narrow = table_width(widths) > terminal_width && table_width(widths, 1) <= terminal_width;
    const std::string gap(narrow ? 1 : 2, ' ');
    out << escaped(s.title) << "\n\n";
    std::string tops, titles, rules;
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
        if (i > 0) {
            tops += gap;
            titles += gap;
            rules += gap;
        }
        const bool right = !s.columns[i].words;
        if (two_lines) {
            const auto [top, bottom] = title_lines(s.columns[i].title);
            pad(tops, top, widths[i], right);
            pad(titles, bottom, widths[i], right);
        } else {
            pad(titles, s.columns[i].title, widths[i], right);
        }
        rules.append(widths[i], '-');
    }
    if (two_lines)
        write_line(out, tops);
    write_line(out, titles);
    write_line(out, rules);
    std::string line;
    std::vector<std::string> listed;  // the long words, by their number less one
    s.rows([&](const CellRow& row) {
        line.clear();
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            if (i > 0)
                line += gap;
            const DocColumn& c = s.columns[i];
            std::string text = i < row.size() ? shown_text(c, row[i]) : "";
            if (c.listed && (always_listed(c, text) || display_columns(text) > widths[i])) {
                listed.push_back(std::move(text));
                text = note_mark(listed.size());
            } else if (c.cut) {
                text = cut_to(text, widths[i]);
            }
            pad(line, text, widths[i], !c.words);
        }
        write_line(out, line);
    });
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const std::string mark = note_mark(k + 1);
        out << mark << ' ';
        write_note(out, listed[k], 4, mark.size() + 1);
    }
    for (const std::string& note : s.notes)
        write_note(out, note, 2);
    out << '\n';
}

void write_verdicts(std::ostream& out, const Document& d)
{
    out << d.verdicts_title() << '\n';
    const std::size_t width = d.label_width();
    d.each_to_do([&](const ToDo& item) {
        // The guys' labels in a column, what was found beside them and what
        // to do under it; an elevation of the mast or a level, longer than
        // the labels, stands on a line of its own above them.
        const std::string label = escaped(item.label);
        const std::size_t indent = std::min<std::size_t>(2 + width + 2, 40);
        out << "  " << label;
        if (2 + display_columns(label) + 2 > indent)
            out << '\n' << std::string(indent, ' ');
        else
            out << std::string(indent - 2 - display_columns(label), ' ');
        out << wrapped(escaped(item.found), indent, indent) << '\n';
        if (!item.action.empty())
            out << std::string(indent, ' ') << wrapped(escaped(item.action), indent, indent) << '\n';
    });
    if (d.any_unjudged()) {
        out << Document::unjudged_title;
        bool first = true;
        d.each_unjudged([&](const std::string& label) {
            out << (first ? "" : ", ") << escaped(label);
            first = false;
        });
        out << ".\n";
    }
    if (d.negative())
        out << Document::negative_note << '\n';
    if (!d.warning_lines.empty()) {
        out << Document::warnings_title << '\n';
        for (const std::string& w : d.warning_lines) {
            out << "  ";
            write_note(out, w, 4, 2);
        }
    }
}

}  // namespace

Result<> write_text(std::ostream& out, const Document& d)
{
    out << "Site report: " << escaped(d.title) << "\n";
    for (const auto& [name, value] : d.title_items)
        out << wrapped(std::string(name) + ": " + escaped(value), 2) << "\n";
    out << wrapped("Readings: " + escaped(d.heading.source), 2) << "\n";
    out << wrapped(d.band_line, 0) << "\n" << wrapped(d.count_line, 0) << "\n\n";
    if (d.guy_count == 0)
        return {};
    // What needs doing first, then the tables for whoever wants them.
    write_verdicts(out, d);
    if (!d.left_out_line.empty())
        out << d.left_out_line << '\n';
    out << '\n';
    for (const Section& s : d.sections)
        write_section(out, s);
    out << "Assumptions\n\n";
    for (const Assumption& a : d.assumptions)
        if (!a.charts_only)
            out << "  " << wrapped(escaped(a.text), 4, 2) << '\n';
    if (!d.glossary.empty()) {
        out << "\nWords used in this report\n\n";
        for (const auto& [term, meaning, tables_only] : d.glossary)
            out << "  " << wrapped(escaped(term + ": " + meaning), 4, 2) << '\n';
    }
    return {};
}
