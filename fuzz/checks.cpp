#include "checks.h"

#include "calc_core.h"
#include "computed_rows.h"
#include "input_layout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int rows = console_rows;
constexpr int cols = console_cols;

const Cell& cell(const CellBuffer& cells, int col, int row)
{
    return cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
}

std::string where(int col, int row)
{
    return "column " + std::to_string(col) + " of row " + std::to_string(row);
}

std::string shown_char(std::uint8_t ch)
{
    char text[16];
    if (ch >= 0x20 && ch < 0x7F)
        std::snprintf(text, sizeof text, "'%c'", ch);
    else
        std::snprintf(text, sizeof text, "0x%02X", ch);
    return text;
}

std::string hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

struct ComputedItem {
    const char* name;
    double Worksheet::*item;
    double CalcResults::*result;
};
constexpr ComputedItem computed_items[] = {
    {"guy_chord", &Worksheet::guy_chord, &CalcResults::guy_chord},
    {"guy_angl", &Worksheet::guy_angl, &CalcResults::guy_angl},
    {"tguy_wght", &Worksheet::tguy_wght, &CalcResults::tguy_wght},
    {"intr_tens", &Worksheet::intr_tens, &CalcResults::intr_tens},
    {"pulse_tens", &Worksheet::pulse_tens, &CalcResults::pulse_tens},
};

// The calculation from the data items as they stand, the stored chord and
// angle included.
CalcResults fresh_calculation(const Worksheet& ws) { return calc_core(calc_inputs(ws)); }

std::string check_state(const Worksheet& ws)
{
    if (ws.line != function_menu_line && input_row_at(ws.line) == nullptr)
        return "line is " + std::to_string(ws.line) + ", neither the Function Menu row nor an input row";
    if (ws.re_calc != 0)
        return "re_calc is " + std::to_string(ws.re_calc) +
               " while the program waits for a key: a change went uncalculated";
    if (ws.guy_type[20] != '\0')
        return "guy_type is not terminated at 20 characters";
    for (int i = 0; i < 20 && ws.guy_type[i] != '\0'; ++i)
        if (const auto ch = static_cast<std::uint8_t>(ws.guy_type[i]); ch < 0x20 || ch > 0x7F)
            return "guy_type holds the code " + hex(ch);
    for (const InputItem& item : input_items) {
        if (item.text)
            continue;
        const double value = ws.*number_item(item.item);
        if (value != 0 && !within(item, value))
            return std::string(item.name) + " is " + std::to_string(value) + ", outside its accepted values";
    }
    if (ws.intr_angl != 0 && ws.intr_dist != 0)
        return "both intercept values are given, the angle and the distance";
    for (const ComputedItem& it : computed_items)
        if (std::isnan(ws.*it.item))
            return std::string(it.name) + " is NaN";

    const CalcResults fresh = fresh_calculation(ws);
    for (const ComputedItem& it : computed_items)
        if (!(ws.*it.item == fresh.*it.result))
            return std::string(it.name) + " is " + std::to_string(ws.*it.item) +
                   " but a fresh calculation gives " + std::to_string(fresh.*it.result);
    return "";
}

std::string check_console(const Console& con, Showing now)
{
    const TextWindow w = con.text_window();
    if (w.left != 1 || w.top != 1 || w.right != cols || w.bottom != rows)
        return "the text window is " + std::to_string(w.left) + "," + std::to_string(w.top) + " to " +
               std::to_string(w.right) + "," + std::to_string(w.bottom) + ", not the whole screen";
    const int col = con.wherex();
    const int row = con.wherey();
    if (col < 1 || col > cols || row < 1 || row > rows)
        return "the cursor is off the screen, at " + where(col, row);
    if (con.current_attr() != 0x07)
        return "the text attribute is " + hex(con.current_attr()) + " between keys";
    const bool hidden = (con.cursor_shape().start & 0x20) != 0;
    if (hidden != (now == Showing::pages))
        return hidden ? "the cursor is hidden outside the information pages"
                      : "the cursor shows on the information pages";
    return "";
}

// Where the worksheet's values go, by screen row: the cells a value may
// overwrite, and whether a number too wide for its field may run on to the
// right (the fields without an overflow marker).
struct ValueField {
    int first, last;
    int spill_from;  // 0: it never runs over
};
ValueField value_field(int row)
{
    // An input row's own value: the type fills its field, a zero blanks the
    // widest value or calls zero_data. The intercept pair is the calculation's.
    if (const InputRow* input = input_row_at(row - 1); input && !input->facts().counterpart) {
        if (input->facts().text)
            return {value_col, value_col + input->width - 1, 0};
        if (input->zero_by_blanks)
            return {value_col,
                    value_col + static_cast<int>(formatted(input->format, input->facts().high).size()) - 1,
                    0};
        return {value_col, zeroed_last_col, 0};
    }
    if (const ComputedRow* computed = computed_row_at(row))
        return {computed->col, computed->last, computed->spill_from};
    return {0, -1, 0};
}

bool number_char(std::uint8_t ch) { return (ch >= '0' && ch <= '9') || ch == '.' || ch == '-'; }

// Rows first_row..last_row show the worksheet image with its values: the
// labels, the drawing and the instructions as drawn, every attribute as
// patched, and the bar on the selected row alone.
std::string check_worksheet_rows(const Worksheet& ws, int last_row)
{
    const CellBuffer& screen = ws.con.cells();
    for (int row = 1; row <= last_row; ++row) {
        const ValueField field = value_field(row);
        for (int col = 1; col <= cols; ++col) {
            const Cell& got = cell(screen, col, row);
            const Cell& image = cell(ws.page_1, col, row);
            const bool in_field = col >= field.first && col <= field.last;
            const bool spilt = field.spill_from && col >= field.spill_from && number_char(got.ch);
            if (!in_field && !spilt && got.ch != image.ch)
                return "the worksheet shows " + shown_char(got.ch) + " at " + where(col, row) +
                       " instead of " + shown_char(image.ch);
            std::uint8_t want = image.attr;
            if (col <= 15) {
                if (row == ws.line + 1)
                    want = 0xF0;
                else if (got.attr == 0x07)
                    want = 0x07;  // a label the bar has left
            }
            if (got.attr != want)
                return "attribute " + hex(got.attr) + " at " + where(col, row) + " instead of " + hex(want);
        }
    }
    return "";
}

// What the row shows from the column on, as many cells as `want` is long.
std::string shown_text(const Console& con, int col, int row, std::size_t length)
{
    std::string text;
    for (int c = col; c < col + static_cast<int>(length) && c <= cols; ++c)
        text += static_cast<char>(cell(con.cells(), c, row).ch);
    return text;
}

std::string check_field(const Worksheet& ws, int col, int row, const std::string& want,
                        bool may_be_placeholder)
{
    const std::string got = shown_text(ws.con, col, row, want.size());
    // What a wider value before this one ran over is given back to the image.
    for (int c = col + static_cast<int>(want.size()); c <= cols; ++c)
        if (c > value_field(row).last && cell(ws.con.cells(), c, row).ch != cell(ws.page_1, c, row).ch)
            return "row " + std::to_string(row) + " keeps " + shown_char(cell(ws.con.cells(), c, row).ch) +
                   " at column " + std::to_string(c) + " after its value";
    if (got == want)
        return "";
    if (may_be_placeholder) {
        std::string image;
        for (std::size_t i = 0; i < want.size(); ++i)
            image += static_cast<char>(cell(ws.page_1, col + static_cast<int>(i), row).ch);
        if (got == image)
            return "";
    }
    return "row " + std::to_string(row) + " shows [" + got + "] from column " + std::to_string(col) +
           " where [" + want + "] belongs";
}

// What a computed row shows of a result: its number, its mark when it has
// one and the value is too large, or its blank field.
std::string shown_result(Computed result, Shown shown, double value)
{
    const ComputedRow& row = computed_row(result);
    if (shown == Shown::too_big && row.too_big != nullptr)
        return row.too_big;
    return shown == Shown::number ? formatted(row.format, value) : row.blank;
}

// Every value field shows its data item as entry and the calculation print
// it. Before the first calculation, with no number given yet, the computed
// fields may still show their placeholders.
std::string check_values(const Worksheet& ws)
{
    bool none_given = true;
    for (const InputRow& row : input_rows)
        none_given = none_given && (row.facts().text || ws.*number_item(row.item) == 0);
    // The numbers as entry prints them; the intercept pair follows below.
    for (const InputRow& row : input_rows) {
        if (row.facts().text || row.facts().counterpart)
            continue;
        const double value = ws.*number_item(row.item);
        const std::string want = value != 0 ? formatted(row.format, value)
                                            : std::string(formatted(row.format, 1).size(), ' ');
        if (std::string failure = check_field(ws, value_col, row.line + 1, want, value == 0);
            !failure.empty())
            return failure;
    }

    const CalcResults r = fresh_calculation(ws);
    std::string row_13 = shown_result(Computed::intr_angl, Shown::blank, 0);
    std::string row_14 = shown_result(Computed::intr_dist, Shown::blank, 0);
    if (r.intercept == Intercept::angle_entered) {
        row_13 = formatted(computed_row(Computed::intr_angl).entered, ws.intr_angl);
        row_14 = shown_result(Computed::intr_dist, Shown::number, r.dist);
    } else if (r.intercept == Intercept::distance_entered) {
        row_13 = shown_result(Computed::intr_angl, Shown::number, r.angl);
        row_14 = formatted(computed_row(Computed::intr_dist).entered, ws.intr_dist);
    }
    if (r.reset_dist_row)
        row_14 = computed_row(Computed::intr_dist).reset;
    if (r.reset_angle_row)
        row_13 = computed_row(Computed::intr_angl).reset;
    const struct {
        Computed result;
        std::string want;
    } computed[] = {
        {Computed::guy_chord, shown_result(Computed::guy_chord, r.chord, r.guy_chord)},
        {Computed::guy_angl, shown_result(Computed::guy_angl, r.angle, r.guy_angl)},
        {Computed::tguy_wght, shown_result(Computed::tguy_wght, r.weight, r.tguy_wght)},
        {Computed::intr_angl, row_13},
        {Computed::intr_dist, row_14},
        {Computed::intr_tens,
         shown_result(Computed::intr_tens, r.reset_intr_tension ? Shown::blank : r.intr_tension,
                      r.intr_tens)},
        {Computed::pulse_tens,
         shown_result(Computed::pulse_tens, r.reset_pulse_tension ? Shown::blank : r.pulse_tension,
                      r.pulse_tens)},
    };
    for (const auto& c : computed) {
        const ComputedRow& row = computed_row(c.result);
        if (std::string failure = check_field(ws, row.col, row.row, c.want, none_given); !failure.empty())
            return failure;
    }
    return "";
}

std::string check_pages(const Console& con)
{
    const std::string status = con.row_text(rows);
    const int pg = std::atoi(status.c_str() + std::strlen(pages_status)) - 1;
    if (pg < 0 || pg >= info_page_count)
        return "the pages' status line names no page: " + status;
    std::string want = std::string(pages_status) + std::to_string(pg + 1) + " of " +
                       std::to_string(info_page_count) + "]\xB1" +
                       "PRESS:\xB1<ENTER>\xB1<\x19>\xB1<Pg Dn>\xB1<\x18>\xB1<Pg Up>" +
                       "\xB1\xB1+++ <Esc> to EXIT +++\xB1";
    const std::size_t status_len = want.size();
    want.resize(cols, ' ');
    if (status != want)
        return "the pages' status line reads: " + status;
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= cols; ++col) {
            const Cell& got = cell(con.cells(), col, row);
            if (row < rows && got.ch != static_cast<std::uint8_t>(info_txt[pg][row - 1][col - 1]))
                return "page " + std::to_string(pg + 1) + " shows " + shown_char(got.ch) + " at " +
                       where(col, row);
            const bool in_status = row == rows && static_cast<std::size_t>(col) <= status_len;
            if (got.attr != (in_status ? 0x70 : 0x07))
                return "page " + std::to_string(pg + 1) + " has attribute " + hex(got.attr) + " at " +
                       where(col, row);
        }
    return "";
}

std::string check_table(const Worksheet& ws)
{
    const CellBuffer& screen = ws.con.cells();
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= cols; ++col) {
            const Cell& got = cell(screen, col, row);
            const Cell& image = cell(ws.wire_menu, col, row);
            const bool answer = row == rows && col >= 40 && col <= 58;  // typed, or blanked
            if ((!answer && got.ch != image.ch) || got.attr != image.attr)
                return "the guy line table differs from its image at " + where(col, row);
        }
    return "";
}

// Rows first..last of two screens are the same, but for columns from
// `skip_from` on in rows skip_first..skip_last.
std::string compare_rows(const CellBuffer& got, const CellBuffer& want, int first, int last,
                         int skip_first = 0, int skip_last = -1, int skip_from = cols + 1)
{
    for (int row = first; row <= last; ++row)
        for (int col = 1; col <= cols; ++col) {
            if (row >= skip_first && row <= skip_last && col >= skip_from)
                continue;
            if (!(cell(got, col, row) == cell(want, col, row)))
                return where(col, row) + " holds " + shown_char(cell(got, col, row).ch) + " " +
                       hex(cell(got, col, row).attr) + " instead of " + shown_char(cell(want, col, row).ch) +
                       " " + hex(cell(want, col, row).attr);
        }
    return "";
}

std::string check_command_line(const Worksheet& ws)
{
    const Console& con = ws.con;
    std::string failure = compare_rows(con.cells(), ws.page_1, rows, rows);
    if (failure.empty() && (con.wherex() != 78 || con.wherey() != rows))
        failure = "the cursor is at " + where(con.wherex(), con.wherey()) +
                  ", not in the command line's slot";
    return failure;
}

}  // namespace

std::string WorksheetChecker::check(const Worksheet& ws, bool single_key)
{
    const Console& con = ws.con;
    const Showing now = showing(con, ws);
    std::string failure = check_state(ws);
    if (failure.empty())
        failure = check_console(con, now);
    if (failure.empty()) {
        switch (now) {
        case Showing::worksheet:
            failure = check_worksheet_rows(ws, rows - 1);
            if (failure.empty())
                failure = check_values(ws);
            if (failure.empty() && asking_to_quit(con) && (con.wherex() != 44 || con.wherey() != rows))
                failure = "the quit question's cursor is at " + where(con.wherex(), con.wherey());
            if (failure.empty() && compare_rows(con.cells(), ws.page_1, rows, rows).empty())
                failure = check_command_line(ws);
            break;
        case Showing::popup:
            failure = check_worksheet_rows(ws, rows - 3);
            if (failure.empty())
                failure = check_values(ws);
            break;
        case Showing::table:
            failure = check_table(ws);
            break;
        case Showing::pages:
            failure = check_pages(con);
            break;
        }
    }
    if (failure.empty())
        failure = check_transition(ws, now, single_key);
    seen_ = true;
    last_showing_ = now;
    last_cells_ = con.cells();
    last_col_ = con.wherex();
    last_row_ = con.wherey();
    return failure.empty() ? failure : std::string(name_of(now)) + ": " + failure;
}

// The overlays save the screen they open on in scrn_buff, keep it there while
// they are open, and give it back exactly when they close.
std::string WorksheetChecker::check_transition(const Worksheet& ws, Showing now, bool single_key)
{
    const bool was_overlay = seen_ && last_showing_ != Showing::worksheet;
    const bool is_overlay = now != Showing::worksheet;
    // Within keys typed together an overlay may close and open again.
    if (is_overlay && (!was_overlay || last_showing_ != now || !single_key)) {
        if (seen_ && single_key && !was_overlay && ws.scrn_buff != last_cells_)
            return "scrn_buff does not hold the screen the overlay opened on";
        opened_buff_ = ws.scrn_buff;
        opened_col_ = single_key && !was_overlay ? last_col_ : 0;
        opened_row_ = single_key && !was_overlay ? last_row_ : 0;
        opened_brk_ = ws.guy_brk;
        opened_wght_ = ws.guy_wght;
        opened_type_ = ws.guy_type;
        return "";
    }
    if (is_overlay)
        return ws.scrn_buff == opened_buff_ ? "" : "scrn_buff changed while the overlay was open";
    if (!was_overlay || !single_key)
        return "";

    const CellBuffer& screen = ws.con.cells();
    std::string failure;
    switch (last_showing_) {
    case Showing::popup:
        failure = compare_rows(screen, opened_buff_, 1, rows);
        if (failure.empty() && opened_row_ != 0 &&
            (ws.con.wherex() != opened_col_ || ws.con.wherey() != opened_row_))
            failure = "the cursor is at " + where(ws.con.wherex(), ws.con.wherey()) + ", not back at " +
                      where(opened_col_, opened_row_);
        break;
    case Showing::pages:
        failure = compare_rows(screen, opened_buff_, 1, rows - 1);
        if (failure.empty())
            failure = check_command_line(ws);
        break;
    case Showing::table: {
        // A choice prints the type and its values, and the results follow.
        const bool chosen = ws.guy_brk != opened_brk_ || ws.guy_wght != opened_wght_ ||
                            opened_type_ != ws.guy_type;
        failure = chosen ? compare_rows(screen, opened_buff_, 1, rows - 1, 6, 19, 16)
                         : compare_rows(screen, opened_buff_, 1, rows - 1);
        if (failure.empty())
            failure = check_command_line(ws);
        break;
    }
    case Showing::worksheet:
        break;
    }
    return failure.empty() ? "" : std::string("after the ") + name_of(last_showing_) + " closed, " + failure;
}

std::string WorksheetChecker::check_ended(const Console& con)
{
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= cols; ++col)
            if (!(cell(con.cells(), col, row) == Cell{' ', 0x07}))
                return "after quitting, the screen is not clear at " + where(col, row);
    if (con.wherex() != 1 || con.wherey() != rows)
        return "after quitting, the cursor is at " + where(con.wherex(), con.wherey());
    return "";
}
