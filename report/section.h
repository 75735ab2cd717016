// The parts of the report's document that every format writes alike: a
// section, a titled table of typed values whose columns are column records,
// its rows made as they are written, and the notes under it.
#pragma once

#include "columns.h"
#include "readings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A column of a section's table, in the units of the report.
struct DocColumn {
    std::string name = {};   // as the CSV report names it
    std::string title = {};  // in the tables
    std::string unit = {};   // of its numbers; empty for a count or words
    int decimals = 0;
    bool words = false;     // text, left-aligned; otherwise numbers, right-aligned
    std::size_t width = 0;  // its least width in a text table, so that reports line up alike
    // The text tables write ": " or "= " before its numbers (Cell::mark),
    // right-aligned at this width.
    bool marked = false;
    std::size_t number_width = 0;
    // A text table too wide for a terminal cuts a label of this column with
    // "…" (`cut`), or lists the long words of this column whole under the
    // table, the cell naming its note (`listed`).
    bool cut = false;
    bool listed = false;
    // Its numbers have their own decimals (Field::places), not `decimals`;
    // a table prints each so rounded with zeros after it to at least
    // `least_decimals`, so that a column reads to one number of decimals.
    bool own_decimals = false;
    int least_decimals = 0;
    // A record's member: its key, and the object of the record that holds
    // it with the members beside it of the same group (empty: the record).
    std::string key = {};
    std::string group = {};
};

// One value of a section's table.
struct Cell {
    Value value;
    char mark = 0;                                  // ':' the value entered, '=' the one derived from it
    std::optional<Verdict> verdict = std::nullopt;  // of a verdict column: its colour
    bool moved = false;                             // a guy moved since the previous inspection
    // A record's member that is more than one value (a list, an object),
    // whole as JSON; empty for any other.
    std::string json = {};
};

// One thing to do, as the list at the head of the report gives it: what it
// is of (a guy's label as the file gives it, "mast at 150.0 ft", "level at
// 290.00 ft"), what was found, and what to do about it in a rigger's words.
struct ToDo {
    std::string label;
    std::string found;
    std::string action = {};          // empty when there is nothing to add to the finding
    Verdict verdict = Verdict::none;  // its colour
    const char* verdict_word = "";    // "HIGH", "LOW", "CHECK", "UNSURE", "outside"
};

using CellRow = std::vector<Cell>;
using CellSink = std::function<void(const CellRow&)>;

// A titled table of typed values and the notes under it. Its rows are made
// as they are written, never all kept: `rows` passes each in turn to its
// sink, as often as a writer asks (a site may have a million readings).
struct Section {
    std::string name;  // short, as a workbook names a sheet
    std::string title;
    std::vector<DocColumn> columns;
    std::function<void(const CellSink&)> rows;
    // The same rows by their places, for a writer that makes them in
    // blocks on many threads (blocks_in_order): how many there are, and
    // those from `from` up to `to` passed to the sink in turn, each call
    // making its own, so that calls may run at once. Empty for a section
    // whose rows are made only in one pass.
    std::size_t row_count = 0;
    std::function<void(std::size_t from, std::size_t to, const CellSink&)> rows_between = {};
    // The widest text of each column, when the section can tell without
    // making its rows.
    std::function<std::vector<std::size_t>()> widths = {};
    std::vector<std::string> notes = {};
    // Its first note explains the marks ':' and '=' before numbers, which
    // only the text tables write: a workbook's sheet leaves it out.
    bool marks_note = false;
};

// The section without the columns that no row fills (a level column when
// the file names no levels, the net pulls without azimuths); a table of no
// rows keeps them all. Its rows are made once more to tell.
void drop_empty_columns(Section& s);

// The text of a value in its column: its number with the column's decimals,
// its marker or its words; nothing for none.
std::string cell_text(const DocColumn& c, const Value& v);

// The same as a member of a JSON record: numbers bare, markers and words
// as strings, null for none.
std::string json_text(const DocColumn& c, const Value& v);

// The same as a CSV field before quoting: a label that a spreadsheet would
// take for a formula begins with a single quote.
std::string csv_cell(const DocColumn& c, const Value& v);

// The same as the tables print it: a marked column's mark before its
// number, the numbers right-aligned after it.
std::string table_text(const DocColumn& c, const Cell& cell);

// A value of a quantity in the report's units with its unit: "60.0 F".
std::string quantity_text(double us, Quantity q, int decimals, Units units);

// A file's name without its folders.
std::string file_name_of(const std::string& source);

// A refused row's message as standard error shows it: FILE:LINE: COLUMN: reason.
std::string message_of(const std::string& source, const Problem& p);

// A column of a table from its record (a guy's, a level's or a balance's),
// the record of the report's units.
template <class View, class Id>
DocColumn doc_column(const ColumnRecord<View, Id>& c)
{
    const bool cut = c.narrow == Narrow::cut;
    return {.name = c.name,
            .title = c.title != nullptr ? c.title : c.name,
            .unit = c.unit,
            .decimals = c.decimals,
            .words = c.words,
            .width = c.width,
            // A label is cut; the report's own words, too long, are listed.
            .cut = cut,
            .listed = c.words && c.narrow == Narrow::by_kind,
            .own_decimals = c.own_decimals};
}
