#include "calc_core.h"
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

void show_chord_and_angle(Worksheet& ws, const CalcResults& r)
{
    if (r.angle == Shown::number)
        show_value(ws, 18, 7, 23, " %5.1f", r.guy_angl);
    else
        show_text(ws, 18, 7, 23, "      ");
    if (r.chord == Shown::too_big)
        show_text(ws, 18, 6, 24, "*TOBIG*");
    else if (r.chord == Shown::number)
        show_value(ws, 18, 6, 24, "%7.2f", r.guy_chord);
    else
        show_text(ws, 18, 6, 24, "       ");
}

// The eight-cell fields of rows 11, 15 and 19.
void show_pounds(Worksheet& ws, int row, Shown shown, double value)
{
    if (shown == Shown::too_big)
        show_text(ws, 18, row, 25, "*TOOBIG*");
    else if (shown == Shown::number)
        show_value(ws, 18, row, 25, "%8.1f", value);
    else
        show_text(ws, 18, row, 25, "        ");
}

// Rows 13 and 14 from the colon or equals sign in column 16 to column 24.
constexpr int intercept_col = 16;
constexpr int intercept_last = 24;

void blank_intercept_rows(Worksheet& ws)
{
    show_text(ws, intercept_col, 13, intercept_last, ":       ");
    show_text(ws, intercept_col, 14, intercept_last, ":        ");
}

// Column 16 tells which of the pair was entered (":") and which derived ("=").
void show_intercept_pair(Worksheet& ws, const CalcResults& r)
{
    if (r.intercept == Intercept::angle_entered) {
        show_value(ws, intercept_col, 13, intercept_last, ":  %5.1f", ws.intr_angl);
        show_value(ws, intercept_col, 14, intercept_last, "= %7.2f", r.dist);
        return;
    }
    blank_intercept_rows(ws);
    if (r.intercept == Intercept::distance_entered) {
        show_value(ws, intercept_col, 14, intercept_last, ": %7.2f", ws.intr_dist);
        show_value(ws, intercept_col, 13, intercept_last, "=  %5.1f", r.angl);
    } else {
        blank_intercept_rows(ws);
    }
}

void closing_resets(Worksheet& ws, const CalcResults& r)
{
    if (r.reset_dist_row)
        show_text(ws, intercept_col, 14, intercept_last, ":        ");
    if (r.reset_angle_row)
        show_text(ws, intercept_col, 13, intercept_last, ":        ");
    if (r.reset_intr_tension)
        show_pounds(ws, 15, Shown::blank, 0);
    if (r.reset_pulse_tension)
        show_pounds(ws, 19, Shown::blank, 0);
}

}  // namespace

void calc_data(Worksheet& ws)
{
    if (ws.re_calc == 0)
        return;
    const CalcResults r = calc_core(calc_inputs(ws));
    store(ws, r);
    show_chord_and_angle(ws, r);
    show_pounds(ws, 11, r.weight, r.tguy_wght);
    show_pounds(ws, 19, r.pulse_tension, r.pulse_tens);
    show_intercept_pair(ws, r);
    // Nothing is printed on row 15 without a tension; the reset blanks it.
    if (r.intr_tension != Shown::blank)
        show_pounds(ws, 15, r.intr_tension, r.intr_tens);
    closing_resets(ws, r);
    ws.re_calc = 0;
}
