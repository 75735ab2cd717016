// The guy tension worksheet: its data items, its screens and the routines of
// the one screen the user works in. Everything the worksheet knows lives in
// one Worksheet, so each test starts from a clean one.
#pragma once

#include "../console/toolkit.h"
#include "calc_core.h"
#include "input_layout.h"
#include "texts.h"
#include "wire_type.h"

#include <array>
#include <cstdint>

// The nine pop-ups as cell images: 54 lines of 40 cells, 6 lines a pop-up.
constexpr int data_info_cells = data_info_count * data_info_rows * console_cols;
using DataInfoImages = std::array<Cell, data_info_cells>;
static_assert(data_info_count == item_count, "a pop-up for each input row");

// The row of the Function Menu, where the bar stands between entries.
constexpr std::int16_t function_menu_line = 2;

struct Worksheet {
    explicit Worksheet(Console& console);

    Console& con;

    // The data items, in decimal feet, degrees, pounds, pounds per foot and
    // seconds; 0 means not given.
    double guy_dist = 0;
    double guy_hght = 0;
    double guy_chord = 0;
    double guy_angl = 0;
    char guy_type[21] = {};
    double guy_brk = 0;
    double guy_wght = 0;
    double tguy_wght = 0;
    double intr_angl = 0;
    double intr_dist = 0;
    double intr_tens = 0;
    double pulse_tx = 0;
    double pulses = 0;
    double pulse_tens = 0;

    std::int16_t line = function_menu_line;  // selected 0-based row, or an input row
    std::int16_t re_calc = 0;                // an input changed since the last calculation
    Cell* vid_base = nullptr;                // screen memory

    CellBuffer page_1{};         // the worksheet image, patched at start-up
    DataInfoImages data_info{};  // the item pop-ups, patched at start-up
    CellBuffer wire_menu{};      // the guy line table screen, built at start-up
    CellBuffer scrn_buff{};      // the one saved screen of the overlays

    // The last column a result wider than its field reached on each row (0:
    // none), so that the next write of the field wipes what it left behind.
    std::array<std::uint8_t, console_rows> spilled_to{};
};

static_assert(guy_type_length + 1 == sizeof(Worksheet::guy_type),
              "a type of the guy line table fills guy_type exactly");

// The number an input row fills; null for the text of the type.
constexpr double Worksheet::*number_item(Item item)
{
    switch (item) {
    case Item::guy_dist:
        return &Worksheet::guy_dist;
    case Item::guy_hght:
        return &Worksheet::guy_hght;
    case Item::guy_type:
        return nullptr;
    case Item::guy_brk:
        return &Worksheet::guy_brk;
    case Item::guy_wght:
        return &Worksheet::guy_wght;
    case Item::intr_angl:
        return &Worksheet::intr_angl;
    case Item::intr_dist:
        return &Worksheet::intr_dist;
    case Item::pulse_tx:
        return &Worksheet::pulse_tx;
    case Item::pulses:
        return &Worksheet::pulses;
    }
    return nullptr;
}

// Each number row fills a number, and the one text row guy_type, whole.
constexpr bool rows_fill_items()
{
    for (const InputRow& row : input_rows)
        if ((number_item(row.item) == nullptr) != (row.facts().text && row.item == Item::guy_type))
            return false;
    return input_row(Item::guy_type).width + 1 == sizeof(Worksheet::guy_type);
}
static_assert(rows_fill_items(), "the input rows and the Worksheet's data items agree");

// The value fields of the input rows begin in column 18; zero_data blanks
// columns 18-25 of its row.
constexpr int value_col = 18;
constexpr int zeroed_last_col = 25;

// Screen memory, addressed directly: 0-based rows and columns, inclusive.
Cell* dv_base(Console& con);
void dv_push_scrn(Console& con, std::int16_t ul_row, std::int16_t ul_col, std::int16_t lr_row,
                  std::int16_t lr_col, Cell* buffer);
void dv_pop_scrn(Console& con, std::int16_t ul_row, std::int16_t ul_col, std::int16_t lr_row,
                 std::int16_t lr_col, const Cell* buffer);
void dv_clr_scrn(Console& con, std::int16_t ul_row, std::int16_t ul_col, std::int16_t lr_row,
                 std::int16_t lr_col);

// Start-up and the command loop.
void start_up(Worksheet& ws);
void initialize(Worksheet& ws);
void cmd_prompt(Worksheet& ws);
void mark_data(Worksheet& ws, std::int16_t line);
void unmark_data(Worksheet& ws, std::int16_t line);
// Reads and acts on keys until the user confirms quitting.
void command_loop(Worksheet& ws);

// Data entry on an input row.
std::int16_t data_prompt(Worksheet& ws, std::int16_t line);
// Edits one entry of up to `limit` characters at the cursor; `inputs` then
// holds exactly `limit` characters, blank-padded, and a NUL. Returns 1 on
// Enter, 0 on an extended key, which is left for the next key reads.
std::int16_t get_data(Worksheet& ws, char* inputs, std::int16_t limit);
void data_error(Worksheet& ws);
void zero_data(Worksheet& ws, std::int16_t line);
// Prints an input item in its field, as its row's format has it.
void show_item(Worksheet& ws, Item item);
// The pop-up of the selected row, until a key is pressed.
void info_on_data(Worksheet& ws);

// The tension calculation, when an input has changed.
void calc_data(Worksheet& ws);
// What the calculation reads: the inputs and the stored chord and angle.
CalcInputs calc_inputs(const Worksheet& ws);

// The guy line table.
void make_scrn(const char (*text)[screen_cols + 1], CellBuffer& buff);
int guy_table(Worksheet& ws);

// The information pages: page `pg` of `msg` and the viewer's status line,
// drawn for the viewer each time it shows a page.
void page(Console& con, PageText msg, int pg, int n);
