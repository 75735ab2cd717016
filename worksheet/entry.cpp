#include "entry_limits.h"
#include "worksheet.h"

#include <locale.h>   // newlocale
#include <stdlib.h>   // strtod_l

#include <string>

namespace {

constexpr int label_cells = 16;
constexpr int entry_col = 18;
constexpr std::int16_t number_limit = 10;
constexpr std::int16_t type_limit = 20;
constexpr std::int16_t type_line = 7;
constexpr int cells_per_image_line = 40;   // an 80-byte line of data_info

// First line of each row's pop-up in data_info, indexed by line.
constexpr std::int16_t data_line[18] = {0, 0, 0, 0, 6, 0, 0, 12, 18, 24, 0, 0, 30, 36, 0, 0, 42, 48};

void print_feet(Console& con, double v) { con.printf("%7.2f", v); }
void print_pounds(Console& con, double v) { con.printf("%8.1f", v); }
void print_weight(Console& con, double v) { con.printf(" %7.3f", v); }
void print_tenths(Console& con, double v) { con.printf(" %5.1f", v); }

struct NumericItem {
    std::int16_t line;
    double Worksheet::*item;
    void (*print)(Console&, double);
    bool zero_by_blanks;             // six blanks instead of zero_data
    double Worksheet::*counterpart;  // cleared when a value is accepted
    bool up_to_height;               // not above the guy line height
};

constexpr NumericItem numeric_items[] = {
    {3, &Worksheet::guy_dist, print_feet, false, nullptr, false},
    {4, &Worksheet::guy_hght, print_feet, false, nullptr, false},
    {8, &Worksheet::guy_brk, print_pounds, false, nullptr, false},
    {9, &Worksheet::guy_wght, print_weight, false, nullptr, false},
    {12, &Worksheet::intr_angl, print_tenths, true, &Worksheet::intr_dist, false},
    {13, &Worksheet::intr_dist, print_feet, false, &Worksheet::intr_angl, true},
    {16, &Worksheet::pulse_tx, print_tenths, true, nullptr, false},
    {17, &Worksheet::pulses, print_tenths, false, nullptr, false},
};

const NumericItem* numeric_item(std::int16_t line)
{
    for (const NumericItem& it : numeric_items)
        if (it.line == line)
            return &it;
    return nullptr;
}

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

// The accepted values of a row, shared with the site report.
const EntryLimit& limit_of(const NumericItem& it)
{
    for (const EntryLimit& limit : entry_limits)
        if (limit.line == it.line)
            return limit;
    return entry_limits[0];   // every numeric row has its limits
}

// Written so that a NaN, which compares false with everything, is refused.
bool accepted(const Worksheet& ws, const NumericItem& it, double value)
{
    if (!within(limit_of(it), value))
        return false;
    return !it.up_to_height || value <= ws.guy_hght;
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
bool numeric_entry(Worksheet& ws, const NumericItem& it, char* inputs)
{
    Console& con = ws.con;
    if (get_data(ws, inputs, number_limit) == 0)
        return false;
    const EntryNumber number = to_number(inputs);
    const double value = number.value;
    if (number.decimal_comma) {
        data_error(ws);
    } else if (value == 0) {
        ws.*it.item = 0;
        if (it.zero_by_blanks) {
            con.gotoxy(entry_col, it.line + 1);
            con.printf("      ");
        } else {
            zero_data(ws, it.line);
        }
        ws.re_calc = 1;
    } else if (!accepted(ws, it, value)) {
        data_error(ws);
    } else {
        ws.*it.item = value;
        con.gotoxy(entry_col, it.line + 1);
        it.print(con, value);
        if (it.counterpart != nullptr)
            ws.*it.counterpart = 0;
        ws.re_calc = 1;
    }
    return true;
}

// The type is edited in place: an extended key leaves what was typed in it.
bool type_entry(Worksheet& ws)
{
    if (get_data(ws, ws.guy_type, type_limit) == 0)
        return false;
    ws.con.gotoxy(entry_col, type_line + 1);
    ws.con.printf("%s", ws.guy_type);
    return true;
}

}  // namespace

std::int16_t data_prompt(Worksheet& ws, std::int16_t line)
{
    Console& con = ws.con;
    char inputs[130];
    clr_cmd_line(con);
    copy_label(ws, line);
    const NumericItem* item = numeric_item(line);
    for (;;) {
        calc_data(ws);
        clear_entry_area(con);
        if (line == type_line) {
            if (!type_entry(ws))
                break;
        } else if (item == nullptr || !numeric_entry(ws, *item, inputs)) {
            break;
        }
    }
    clear_entry_area(con);
    return line;
}

std::int16_t get_data(Worksheet& ws, char* inputs, std::int16_t limit)
{
    Console& con = ws.con;
    std::int16_t fill = 0;
    std::int16_t result = 1;
    for (;;) {
        const int code = con.getch();
        if (code == key::enter)
            break;
        if (code == key::paste) {
            fill = type_paste(con, con.last_paste(), inputs, fill, limit);
            continue;
        }
        if (code == '?' || code == '/') {
            info_on_data(ws);
            continue;
        }
        if (code == 0) {
            // The scan code still waits; with the 0 back, the command loop
            // reads the key as if it had just been pressed.
            con.ungetch(0);
            result = 0;
            break;
        }
        if (code == key::backspace) {
            if (fill > 0) {
                --fill;
                con.printf("\b \b");
            }
        } else if (fill == limit) {
            con.putc_std(0x07);
        } else if (code >= 0x20 && code <= 0x7F) {
            con.putc_std(static_cast<std::uint8_t>(code));
            inputs[fill++] = static_cast<char>(code);
        }
    }
    for (int i = fill; i < limit; ++i)
        inputs[i] = ' ';
    inputs[limit] = '\0';
    return result;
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

void zero_data(Worksheet& ws, std::int16_t line) { dv_clr_scrn(ws.con, line, 17, line, 24); }

void info_on_data(Worksheet& ws)
{
    Console& con = ws.con;
    const Cell* image = &ws.data_info[data_line[ws.line] * cells_per_image_line];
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
