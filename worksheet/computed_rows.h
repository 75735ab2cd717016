// The worksheet's computed rows, one record each, in the order of the rows
// from the top: where the calculation writes each result, how it prints it,
// what stands there without one and what an oversized value shows. calc_data
// writes the fields from here and the checks of the fuzzer read them back.
//
// To add a computed row: add its result to Computed in the order of the rows
// and its record to computed_rows at the same place (the static_assert below
// checks the order), then print it from calc_data.
#pragma once

enum class Computed { guy_chord, guy_angl, tguy_wght, intr_angl, intr_dist, intr_tens, pulse_tens };
constexpr int computed_count = 7;

struct ComputedRow {
    Computed result;
    int row;              // the 1-based screen row
    int col;              // the first column written
    int last;             // the field's last column; a wider text runs on
    int spill_from;       // the first column a number too wide may reach; 0: none can
    const char* format;   // the number as calculated; for the intercept pair, derived ("=")
    const char* entered;  // the intercept pair: the number as entered (":"), else null
    const char* too_big;  // the mark of a value too large to show, or null
    const char* blank;    // the field without a value
    const char* reset;    // what the closing resets of the calculation write
};

// Rows 13 and 14 begin at the label's last cell, column 16, whose ":" or "="
// tells the entered value of the intercept pair from the derived one.
// clang-format off
constexpr ComputedRow computed_rows[computed_count] = {
    // result            row col last spill format      entered     too_big     blank        reset
    {Computed::guy_chord,    6, 18, 24,  0,   "%7.2f",    nullptr,    "*TOBIG*",  "       ",   "       "},
    {Computed::guy_angl,     7, 18, 23,  0,   " %5.1f",   nullptr,    nullptr,    "      ",    "      "},
    {Computed::tguy_wght,   11, 18, 25,  0,   "%8.1f",    nullptr,    "*TOOBIG*", "        ",  "        "},
    {Computed::intr_angl,   13, 16, 24,  0,   "=  %5.1f", ":  %5.1f", nullptr,    ":       ",  ":        "},
    {Computed::intr_dist,   14, 16, 24, 25,   "= %7.2f",  ": %7.2f",  nullptr,    ":        ", ":        "},
    {Computed::intr_tens,   15, 18, 25, 26,   "%8.1f",    nullptr,    "*TOOBIG*", "        ",  "        "},
    {Computed::pulse_tens,  19, 18, 25, 26,   "%8.1f",    nullptr,    "*TOOBIG*", "        ",  "        "},
};
// clang-format on

constexpr bool computed_in_order()
{
    for (int i = 0; i < computed_count; ++i)
        if (static_cast<int>(computed_rows[i].result) != i ||
            (i > 0 && computed_rows[i].row <= computed_rows[i - 1].row))
            return false;
    return true;
}
static_assert(computed_in_order(), "computed_rows holds each result at its place, rows from the top");

constexpr const ComputedRow& computed_row(Computed result) { return computed_rows[static_cast<int>(result)]; }

// The computed row on a 1-based screen row, or null.
constexpr const ComputedRow* computed_row_at(int row)
{
    for (const ComputedRow& r : computed_rows)
        if (r.row == row)
            return &r;
    return nullptr;
}
