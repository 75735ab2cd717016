// A titled table of text cells, written aligned for a terminal or as
// Markdown.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct TableColumn {
    std::string title;
    bool numeric = false;  // right-aligned
};

struct Table {
    std::string title;
    std::vector<TableColumn> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> notes;  // lines under the table
};

void write_text_table(std::ostream& out, const Table& table);
void write_markdown_table(std::ostream& out, const Table& table);

// Text that Markdown shows as written: its marks escaped (the overflow
// markers are starred) and no line breaks.
std::string markdown_text(const std::string& text);
