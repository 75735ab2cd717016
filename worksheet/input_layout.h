// Where each input item stands on the worksheet's screen, one record each,
// indexed by the item as input_items is: its row, how its value is printed,
// its pop-up and its field. Data entry, the start-up patches, the bar's moves,
// the G command and the checks of the fuzzer read a row's layout here.
//
// To add an input row: first its item (core/input_items.h), then its record
// here at the same place (the static_assert below checks the order).
#pragma once

#include "input_items.h"

struct InputRow {
    Item item;
    int line;             // the 0-based row of the worksheet
    const char* format;   // how the value is printed in its field, from column 18
    int popup_line;       // the first 80-byte line of its pop-up in data_info
    int width;            // characters of an entry, cells of its reverse-video field
    bool zero_by_blanks;  // a zero blanks the printed value instead of zero_data

    constexpr const InputItem& facts() const { return input_item(item); }
};

// clang-format off
constexpr InputRow input_rows[item_count] = {
    // item           line  format    popup width blanks
    {Item::guy_dist,   3,   "%7.2f",   0,  10,   false},
    {Item::guy_hght,   4,   "%7.2f",   6,  10,   false},
    {Item::guy_type,   7,   "%s",      12, 20,   false},
    {Item::guy_brk,    8,   "%8.1f",   18, 10,   false},
    {Item::guy_wght,   9,   " %7.3f",  24, 10,   false},
    {Item::intr_angl,  12,  " %5.1f",  30, 10,   true},
    {Item::intr_dist,  13,  "%7.2f",   36, 10,   false},
    {Item::pulse_tx,   16,  " %5.1f",  42, 10,   true},
    {Item::pulses,     17,  " %5.1f",  48, 10,   false},
};
// clang-format on

constexpr bool rows_in_item_order()
{
    for (int i = 0; i < item_count; ++i)
        if (static_cast<int>(input_rows[i].item) != i ||
            (i > 0 && input_rows[i].line <= input_rows[i - 1].line))
            return false;
    return true;
}
static_assert(rows_in_item_order(), "input_rows holds each item at its place, rows from the top");

constexpr const InputRow& input_row(Item item) { return input_rows[static_cast<int>(item)]; }

// The input row on a 0-based line of the worksheet, or null.
constexpr const InputRow* input_row_at(int line)
{
    for (const InputRow& row : input_rows)
        if (row.line == line)
            return &row;
    return nullptr;
}
