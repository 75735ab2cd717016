// The worksheet's input rows, one record each, indexed by the data item the
// row fills. Data entry, the start-up patches, the bar's moves, the G
// command, the site report's range checks and the checks of the fuzzer all
// read a row's facts here, so that a value one accepts the others accept too.
//
// To add an input row: add its item to Item, in the order of the rows on the
// screen from the top; add its record to input_rows at the same place (the
// static_assert below checks the order); give the Worksheet its data item
// (number_item in worksheet.h) and data_info_text its pop-up.
#pragma once

#include <optional>

enum class Item { guy_dist, guy_hght, guy_type, guy_brk, guy_wght, intr_angl, intr_dist, pulse_tx, pulses };
constexpr int item_count = 9;

struct InputRow {
    Item item;
    const char* name;        // the data item, as the worksheet names it
    int line;                // the 0-based row of the worksheet
    double low, high;        // the accepted values, both inclusive (numbers)
    const char* format;      // how the value is printed in its field, from column 18
    int popup_line;          // the first 80-byte line of its pop-up in data_info
    int width;               // characters of an entry, cells of its reverse-video field
    bool text;               // kept as typed, unchecked
    bool zero_by_blanks;     // a zero blanks the printed value instead of zero_data
    std::optional<Item> counterpart;  // cleared when a value is accepted
    bool up_to_height;       // not above the guy line height either
};

// clang-format off
constexpr InputRow input_rows[item_count] = {
    // item            name         line  low    high       format    popup width text   blanks counterpart      height
    {Item::guy_dist,  "guy_dist",   3,   0.99, 9999.99,  "%7.2f",   0,  10, false, false, std::nullopt,    false},
    {Item::guy_hght,  "guy_hght",   4,   0.99, 9999.99,  "%7.2f",   6,  10, false, false, std::nullopt,    false},
    {Item::guy_type,  "guy_type",   7,   0,    0,        "%s",      12, 20, true,  false, std::nullopt,    false},
    {Item::guy_brk,   "guy_brk",    8,   0.99, 999999.9, "%8.1f",   18, 10, false, false, std::nullopt,    false},
    {Item::guy_wght,  "guy_wght",   9,   0.01, 999.999,  " %7.3f",  24, 10, false, false, std::nullopt,    false},
    {Item::intr_angl, "intr_angl",  12,  0.99, 89.99,    " %5.1f",  30, 10, false, true,  Item::intr_dist, false},
    {Item::intr_dist, "intr_dist",  13,  0.99, 9999.99,  "%7.2f",   36, 10, false, false, Item::intr_angl, true},
    {Item::pulse_tx,  "pulse_tx",   16,  0.99, 99.9,     " %5.1f",  42, 10, false, true,  std::nullopt,    false},
    {Item::pulses,    "pulses",     17,  0.99, 999.9,    " %5.1f",  48, 10, false, false, std::nullopt,    false},
};
// clang-format on

constexpr bool rows_in_item_order()
{
    for (int i = 0; i < item_count; ++i)
        if (static_cast<int>(input_rows[i].item) != i || (i > 0 && input_rows[i].line <= input_rows[i - 1].line))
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

// Written so that a NaN, which compares false with everything, is outside.
constexpr bool within(const InputRow& row, double value)
{
    return value >= row.low && value <= row.high;
}
