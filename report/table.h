// A titled table of text cells, written aligned for a terminal or as
// Markdown.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct TableColumn {
    std::string title;
    bool numeric = false;  // right-aligned
    std::size_t width = 0;  // the least width, so that tables line up alike
};

using TableRow = std::vector<std::string>;
using RowSink = std::function<void(const TableRow&)>;

// The rows are made as they are written, never all kept: `rows` passes each
// in turn to its sink, once for the widths of the columns and once to write.
struct Table {
    std::string title;
    std::vector<TableColumn> columns;
    std::function<void(const RowSink&)> rows;
    // The widest cell of each column, when the table can tell without
    // making its rows; otherwise the rows are made twice.
    std::function<std::vector<std::size_t>()> widths;
    std::vector<std::string> notes;  // lines under the table
};

void write_text_table(std::ostream& out, const Table& table);
void write_markdown_table(std::ostream& out, const Table& table);

// Text that Markdown shows as written: its marks escaped (the overflow
// markers are starred) and no line breaks.
std::string markdown_text(const std::string& text);
