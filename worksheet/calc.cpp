#include "calc_core.h"
#include "computed_rows.h"
#include "worksheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CalcInputs calc_inputs(const Worksheet& ws)
{
    CalcInputs in;
    in.guy_dist = ws.guy_dist;
    in.guy_hght = ws.guy_hght;
    in.guy_wght = ws.guy_wght;
    in.intr_angl = ws.intr_angl;
    in.intr_dist = ws.intr_dist;
    in.pulse_tx = ws.pulse_tx;
    in.pulses = ws.pulses;
    in.guy_chord = ws.guy_chord;
    in.guy_angl = ws.guy_angl;
    return in;
}

namespace {

void store(Worksheet& ws, const CalcResults& r)
{
    ws.guy_chord = r.guy_chord;
    ws.guy_angl = r.guy_angl;
    ws.tguy_wght = r.tguy_wght;
    ws.intr_tens = r.intr_tens;
    ws.pulse_tens = r.pulse_tens;
}

// Writes a result field from `col` of `row` at the full width of its text.
// A value wider than its field runs over the cells to its right; when the
// field is written again, those cells get back what the worksheet image holds
// there (the unit marks and the drawing), so no stale digits stay beside it.
void show_text(Worksheet& ws, int col, int row, int field_last, const char* text)
{
    Console& con = ws.con;
    con.gotoxy(col, row);
    con.printf("%s", text);
    const int last = std::min(col + static_cast<int>(std::strlen(text)) - 1, console_cols);
    std::uint8_t& spilled = ws.spilled_to[static_cast<std::size_t>(row - 1)];
    for (int c = std::max(last, field_last) + 1; c <= spilled; ++c)
        con.memory()[(row - 1) * console_cols + (c - 1)].ch =
            ws.page_1[static_cast<std::size_t>((row - 1) * console_cols + (c - 1))].ch;
    spilled = static_cast<std::uint8_t>(last > field_last ? last : 0);
}

template <typename... Args>
void show_value(Worksheet& ws, int col, int row, int field_last, const char* format, Args... args)
{
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    show_text(ws, col, row, field_last, text);
}

// A result in its field: the number, its mark when it is too large to show
// (a row without a mark shows none), or the blank field.
void show_result(Worksheet& ws, Computed result, Shown shown, double value)
{
    const ComputedRow& row = computed_row(result);
    if (shown == Shown::too_big && row.too_big != nullptr)
        show_text(ws, row.col, row.row, row.last, row.too_big);
    else if (shown == Shown::number)
        show_value(ws, row.col, row.row, row.last, row.format, value);
    else
        show_text(ws, row.col, row.row, row.last, row.blank);
}

void show_entered(Worksheet& ws, Computed result, double value)
{
    const ComputedRow& row = computed_row(result);
    show_value(ws, row.col, row.row, row.last, row.entered, value);
}

void show_reset(Worksheet& ws, Computed result)
{
    const ComputedRow& row = computed_row(result);
    show_text(ws, row.col, row.row, row.last, row.reset);
}

// The entered value of the intercept pair after its colon, the derived one
// after its equals sign.
void show_intercept_pair(Worksheet& ws, const CalcResults& r)
{
    if (r.intercept == Intercept::angle_entered) {
        show_entered(ws, Computed::intr_angl, ws.intr_angl);
        show_result(ws, Computed::intr_dist, Shown::number, r.dist);
        return;
    }
    show_result(ws, Computed::intr_angl, Shown::blank, 0);
    show_result(ws, Computed::intr_dist, Shown::blank, 0);
    if (r.intercept == Intercept::distance_entered) {
        show_entered(ws, Computed::intr_dist, ws.intr_dist);
        show_result(ws, Computed::intr_angl, Shown::number, r.angl);
    }
}

void closing_resets(Worksheet& ws, const CalcResults& r)
{
    if (r.reset_dist_row)
        show_reset(ws, Computed::intr_dist);
    if (r.reset_angle_row)
        show_reset(ws, Computed::intr_angl);
    if (r.reset_intr_tension)
        show_reset(ws, Computed::intr_tens);
    if (r.reset_pulse_tension)
        show_reset(ws, Computed::pulse_tens);
}

}  // namespace

void calc_data(Worksheet& ws)
{
    if (ws.re_calc == 0)
        return;
    const CalcResults r = calc_core(calc_inputs(ws));
    store(ws, r);
    show_result(ws, Computed::guy_angl, r.angle, r.guy_angl);
    show_result(ws, Computed::guy_chord, r.chord, r.guy_chord);
    show_result(ws, Computed::tguy_wght, r.weight, r.tguy_wght);
    show_result(ws, Computed::pulse_tens, r.pulse_tension, r.pulse_tens);
    show_intercept_pair(ws, r);
    // Nothing is printed on row 15 without a tension; the reset blanks it.
    if (r.intr_tension != Shown::blank)
        show_result(ws, Computed::intr_tens, r.intr_tension, r.intr_tens);
    closing_resets(ws, r);
    ws.re_calc = 0;
}
