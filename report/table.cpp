#include "table.h"

#include "text.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* gap = "  ";

std::string padded(const std::string& text, std::size_t width, bool right)
{
    const std::size_t w = display_width(text);
    const std::string fill(width > w ? width - w : 0, ' ');
    return right ? fill + text : text + fill;
}

std::vector<std::size_t> widths_of(const Table& table)
{
    std::vector<std::size_t> widths;
    for (const TableColumn& c : table.columns)
        widths.push_back(std::max(display_width(c.title), c.width));
    if (table.widths) {
        const std::vector<std::size_t> cells = table.widths();
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], cells[i]);
        return widths;
    }
    table.rows([&](const TableRow& row) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], display_width(row[i]));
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

}  // namespace

void write_text_table(std::ostream& out, const Table& table)
{
    const std::vector<std::size_t> widths = widths_of(table);
    out << table.title << "\n\n";
    std::string titles, rules;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const std::string sep = i == 0 ? "" : gap;
        titles += sep + padded(table.columns[i].title, widths[i], table.columns[i].numeric);
        rules += sep + std::string(widths[i], '-');
    }
    write_line(out, titles);
    write_line(out, rules);
    std::string line;
    table.rows([&](const TableRow& row) {
        line.clear();
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            if (i > 0)
                line += gap;
            pad(line, i < row.size() ? row[i] : "", widths[i], table.columns[i].numeric);
        }
        write_line(out, line);
    });
    for (const std::string& note : table.notes)
        out << note << '\n';
    out << '\n';
}

std::string markdown_text(const std::string& text)
{
    static const auto marks = [] {
        std::array<bool, 256> m{};
        for (const char c : std::string_view("\\|*_`<>[]#"))
            m[static_cast<unsigned char>(c)] = true;
        return m;
    }();
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            out += ' ';
            continue;
        }
        if (marks[static_cast<unsigned char>(c)])
            out += '\\';
        out += c;
    }
    return out;
}

void write_markdown_table(std::ostream& out, const Table& table)
{
    out << "## " << markdown_text(table.title) << "\n\n";
    std::string titles = "|", rules = "|";
    for (const TableColumn& c : table.columns) {
        titles += ' ';
        titles += markdown_text(c.title);
        titles += " |";
        rules += c.numeric ? " ---: |" : " --- |";
    }
    out << titles << '\n' << rules << '\n';
    table.rows([&](const TableRow& row) {
        std::string line = "|";
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            line += ' ';
            line += markdown_text(i < row.size() ? row[i] : "");
            line += " |";
        }
        out << line << '\n';
    });
    if (!table.notes.empty())
        out << '\n';
    for (const std::string& note : table.notes)
        out << markdown_text(note) << "\n\n";
    if (table.notes.empty())
        out << '\n';
}
