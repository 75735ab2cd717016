#include "calc_core.h"
#include "worksheet.h"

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

void show_chord_and_angle(Console& con, const CalcResults& r)
{
    con.gotoxy(18, 7);
    if (r.angle == Shown::number)
        con.printf(" %5.1f", r.guy_angl);
    else
        con.printf("      ");
    con.gotoxy(18, 6);
    if (r.chord == Shown::too_big)
        con.printf("*TOBIG*");
    else if (r.chord == Shown::number)
        con.printf("%7.2f", r.guy_chord);
    else
        con.printf("       ");
}

// The eight-cell fields of rows 11, 15 and 19.
void show_pounds(Console& con, int row, Shown shown, double value)
{
    con.gotoxy(18, row);
    if (shown == Shown::too_big)
        con.printf("*TOOBIG*");
    else if (shown == Shown::number)
        con.printf("%8.1f", value);
    else
        con.printf("        ");
}

void blank_intercept_rows(Console& con)
{
    con.gotoxy(16, 13);
    con.printf(":       ");
    con.gotoxy(16, 14);
    con.printf(":        ");
}

// Column 16 tells which of the pair was entered (":") and which derived ("=").
void show_intercept_pair(Console& con, const Worksheet& ws, const CalcResults& r)
{
    if (r.intercept == Intercept::angle_entered) {
        con.gotoxy(16, 13);
        con.printf(":  %5.1f", ws.intr_angl);
        con.gotoxy(16, 14);
        con.printf("= %7.2f", r.dist);
        return;
    }
    blank_intercept_rows(con);
    if (r.intercept == Intercept::distance_entered) {
        con.gotoxy(16, 14);
        con.printf(": %7.2f", ws.intr_dist);
        con.gotoxy(16, 13);
        con.printf("=  %5.1f", r.angl);
    } else {
        blank_intercept_rows(con);
    }
}

void closing_resets(Console& con, const CalcResults& r)
{
    if (r.reset_dist_row) {
        con.gotoxy(16, 14);
        con.printf(":        ");
    }
    if (r.reset_angle_row) {
        con.gotoxy(16, 13);
        con.printf(":        ");
    }
    if (r.reset_intr_tension)
        show_pounds(con, 15, Shown::blank, 0);
    if (r.reset_pulse_tension)
        show_pounds(con, 19, Shown::blank, 0);
}

}  // namespace

void calc_data(Worksheet& ws)
{
    if (ws.re_calc == 0)
        return;
    const CalcResults r = calc_core(calc_inputs(ws));
    store(ws, r);
    Console& con = ws.con;
    show_chord_and_angle(con, r);
    show_pounds(con, 11, r.weight, r.tguy_wght);
    show_pounds(con, 19, r.pulse_tension, r.pulse_tens);
    show_intercept_pair(con, ws, r);
    // Nothing is printed on row 15 without a tension; the reset blanks it.
    if (r.intr_tension != Shown::blank)
        show_pounds(con, 15, r.intr_tension, r.intr_tens);
    closing_resets(con, r);
    ws.re_calc = 0;
}
