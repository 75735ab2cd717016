#include "showing.h"

#include <algorithm>

namespace {

constexpr int rows = console_rows;
constexpr int cols = console_cols;

const char* const table_question = "   SELECT TYPE of GUY WIRE <1 ... 19>:";
const char* const quit_question = "DO YOU REALLY WANT TO QUIT <Y>es or <N>o? < >";
const char* const save_prompt = "SAVE TO <DR:FILENAME.EXT>: ";
constexpr int cells_per_image_line = cols / 2;  // an 80-byte line of data_info

bool row_starts_with(const Console& con, int row, const char* text)
{
    const Cell* cells = &con.cells()[static_cast<std::size_t>((row - 1) * cols)];
    for (int c = 0; text[c] != '\0'; ++c)
        if (c == cols || cells[c].ch != static_cast<std::uint8_t>(text[c]))
            return false;
    return true;
}

}  // namespace

const char* name_of(Showing s)
{
    switch (s) {
    case Showing::worksheet:
        return "worksheet";
    case Showing::popup:
        return "item pop-up";
    case Showing::table:
        return "guy line table";
    case Showing::pages:
        return "information pages";
    }
    return "?";
}

Showing showing(const Console& con, const Worksheet& ws)
{
    if (row_starts_with(con, rows, pages_status))
        return Showing::pages;
    if (row_starts_with(con, rows, table_question))
        return Showing::table;
    // The selected row's pop-up, by its first line in data_info.
    if (const InputRow* row = input_row_at(ws.line)) {
        const Cell* image = &ws.data_info[static_cast<std::size_t>(row->popup_line * cells_per_image_line)];
        if (std::equal(image, image + 3 * cols, &con.cells()[(rows - 3) * cols]))
            return Showing::popup;
    }
    return Showing::worksheet;
}

bool asking_file_name(const Console& con) { return row_starts_with(con, rows, save_prompt); }
bool asking_to_quit(const Console& con) { return row_starts_with(con, rows, quit_question); }
