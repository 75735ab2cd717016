#include "worksheet.h"

#include <locale.h>  // newlocale
#include <stdlib.h>  // strtod_l

#include <string>

namespace {

constexpr int label_cells = 16;
constexpr int entry_col = 18;             // where an entry is typed on the command line
constexpr int cells_per_image_line = 40;  // an 80-byte line of data_info

// An entry as a number: a decimal number with a decimal point, whatever the
// user's locale says, up to the first character that cannot continue it.
// Only decimal numbers are read ("0x10" is 0 and text). A comma and a digit
// right after the number is a decimal comma, which would silently cut the
// value short: such an entry is no value at all.
struct EntryNumber {
    double value = 0;
    bool decimal_comma = false;
};

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

const char* skip_digits(const char* p)
{
    while (is_digit(*p))
        ++p;
    return p;
}

EntryNumber to_number(const char* text)
{
    static const locale_t c_numbers = newlocale(LC_ALL_MASK, "C", locale_t{});
    const char* start = text;
    while (*start == ' ')
        ++start;
    const char* p = start;
    if (*p == '+' || *p == '-')
        ++p;
    const char* integer_end = skip_digits(p);
    bool has_digits = integer_end > p;
    p = integer_end;
    if (*p == '.') {
        const char* fraction_end = skip_digits(p + 1);
        has_digits = has_digits || fraction_end > p + 1;
        p = fraction_end;
    }
    if (!has_digits)
        return {};
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (is_digit(*exponent))
            p = skip_digits(exponent);
    }
    if (*p == ',' && is_digit(p[1]))
        return {0, true};
    const std::string number(start, p);
    return {strtod_l(number.c_str(), nullptr, c_numbers), false};
}

// Written so that a NaN, which compares false with everything, is refused.
bool accepted(const Worksheet& ws, const InputItem& item, double value)
{
    if (!within(item, value))
        return false;
    return !item.up_to_height || value <= ws.guy_hght;
}

void copy_label(Worksheet& ws, std::int16_t line)
{
    for (int c = 0; c < label_cells; ++c) {
        Cell& cell = ws.vid_base[(console_rows - 1) * console_cols + c];
        cell.ch = ws.vid_base[line * console_cols + c].ch;
        cell.attr = 0x70;
    }
}

void clear_entry_area(Console& con)
{
    con.gotoxy(entry_col, console_rows);
    con.clreol();
}

// Returns false when the visit ends.
bool numeric_entry(Worksheet& ws, const InputRow& row, char* inputs)
{
    Console& con = ws.con;
    double& item = ws.*number_item(row.item);
    if (get_data(ws, inputs, static_cast<std::int16_t>(row.width)) == 0)
        return false;
    const EntryNumber number = to_number(inputs);
    const double value = number.value;
    if (number.decimal_comma) {
        data_error(ws);
    } else if (value == 0) {
        item = 0;
        if (row.zero_by_blanks) {
            con.gotoxy(value_col, row.line + 1);
            con.printf("      ");
        } else {
            zero_data(ws, static_cast<std::int16_t>(row.line));
        }
        ws.re_calc = 1;
    } else if (!accepted(ws, row.facts(), value)) {
        data_error(ws);
    } else {
        item = value;
        show_item(ws, row.item);
        if (const auto counterpart = row.facts().counterpart)
            ws.*number_item(*counterpart) = 0;
        ws.re_calc = 1;
    }
    return true;
}

// The type is edited in place: an extended key leaves what was typed in it.
bool text_entry(Worksheet& ws, const InputRow& row)
{
    if (get_data(ws, ws.guy_type, static_cast<std::int16_t>(row.width)) == 0)
        return false;
    show_item(ws, row.item);
    return true;
}

}  // namespace

std::int16_t data_prompt(Worksheet& ws, std::int16_t line)
{
    Console& con = ws.con;
    char inputs[130];
    clr_cmd_line(con);
    copy_label(ws, line);
    const InputRow* row = input_row_at(line);
    for (;;) {
        calc_data(ws);
        clear_entry_area(con);
        if (row == nullptr)
            break;
        if (!(row->facts().text ? text_entry(ws, *row) : numeric_entry(ws, *row, inputs)))
            break;
    }
    clear_entry_area(con);
    return line;
}

void show_item(Worksheet& ws, Item item)
{
    const InputRow& row = input_row(item);
    ws.con.gotoxy(value_col, row.line + 1);
    if (row.facts().text)
        ws.con.printf(row.format, ws.guy_type);
    else
        ws.con.printf(row.format, ws.*number_item(item));
}

std::int16_t get_data(Worksheet& ws, char* inputs, std::int16_t limit)
{
    Console& con = ws.con;
    const auto keys = [&ws, &con](int code) {
        if (code == '?' || code == '/') {
            info_on_data(ws);
            return KeyUse::taken;
        }
        if (code == 0) {
            // The scan code still waits; with the 0 back, the command loop
            // reads the key as if it had just been pressed.
            con.ungetch(0);
            return KeyUse::leave;
        }
        return KeyUse::editor;
    };
    // ? and / ask for the pop-up when typed; they are never part of a value.
    const bool entered = edit_line(con, inputs, limit, keys, "?/");
    return entered ? 1 : 0;
}

void data_error(Worksheet& ws)
{
    Console& con = ws.con;
    beep(con);
    con.gotoxy(30, console_rows);
    rev_printf(con, "!!! DATA VALUE ERROR !!!");
    con.delay(2000);
    clear_entry_area(con);
}

void zero_data(Worksheet& ws, std::int16_t line)
{
    dv_clr_scrn(ws.con, line, value_col - 1, line, zeroed_last_col - 1);
}

void info_on_data(Worksheet& ws)
{
    Console& con = ws.con;
    const InputRow* input = input_row_at(ws.line);
    if (input == nullptr)
        return;  // only an input row has a pop-up
    const Cell* image = &ws.data_info[static_cast<std::size_t>(input->popup_line * cells_per_image_line)];
    const int col = con.wherex();
    const int row = con.wherey();
    push_scrn(con, ws.scrn_buff);
    dv_pop_scrn(con, 22, 0, 24, 79, image);
    // An extended key closes the pop-up whole, so that its scan code does
    // not reach the entry as a letter.
    if (getch_no_paste(con) == 0)
        con.getch();
    pop_scrn(con, ws.scrn_buff);
    con.gotoxy(col, row);
}
