#include "worksheet.h"

#include "wire_type.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int answer_col = 40;
constexpr std::int16_t answer_limit = 10;

void ask(Console& con)
{
    con.gotoxy(answer_col, console_rows);
    con.printf("%19s", "");  // clears an earlier answer, keeping its attribute
    con.gotoxy(answer_col, console_rows);
}

// The answer's leading integer, 0 when it has none; read as a long so that
// a number too large for the type still counts as too large.
long leading_number(const char* answer) { return std::strtol(answer, nullptr, 10); }

void take_type(Worksheet& ws, std::int16_t n)
{
    const WireType& w = wire_type(n);
    std::memcpy(ws.guy_type, w.description, guy_type_length);
    ws.guy_type[guy_type_length] = '\0';
    ws.guy_brk = w.breaking_strength_lb;
    ws.guy_wght = w.weight_lb_per_ft;
}

struct TableText {
    char lines[screen_rows][screen_cols + 1];
};

constexpr void put(char* line, int& at, const char* text)
{
    while (*text != '\0')
        line[at++] = *text++;
}

// `value` right-aligned in `width` cells.
constexpr void put_whole(char* line, int& at, long value, int width)
{
    char digits[12] = {};
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = count; i < width; ++i)
        line[at++] = ' ';
    while (count > 0)
        line[at++] = digits[--count];
}

// A type line, 76 characters: "<n>" right-aligned in columns 5-10, the description in
// 11-30, the breaking strength right-aligned in 31-36 and the weight per
// foot with three decimals in 63-67.
constexpr void put_type(char* line, int n)
{
    const WireType& w = wire_type(n);
    int at = 0;
    put(line, at, n < 10 ? "   #   <" : "   #  <");
    put_whole(line, at, n, 1);
    line[at++] = '>';
    put(line, at, w.description);
    put_whole(line, at, static_cast<long>(w.breaking_strength_lb), 6);
    put(line, at, " lbs. Breaking strength   ");
    const auto milli = static_cast<long>(w.weight_lb_per_ft * 1000 + 0.5);
    put_whole(line, at, milli / 1000, 1);
    line[at++] = '.';
    put_whole(line, at, milli / 100 % 10, 1);
    put_whole(line, at, milli / 10 % 10, 1);
    put_whole(line, at, milli % 10, 1);
    put(line, at, " lb/ft  #");
}

constexpr int first_type_line = 3;  // type n stands on line n + 2
static_assert(first_type_line + wire_type_count + 3 == screen_rows, "the types fill the frame");

constexpr TableText wire_table_text()
{
    const char* const title =
        "KALVORIN.C01       ++++ Indirect Guy Tension Measurement ++++                   ";
    const char* const border = "   #########################################################################";
    const char* const inside = "   #                                                                       #";
    static_assert(wire_type_count == 19, "the question names the last type");
    const char* const question =
        "   SELECT TYPE of GUY WIRE <1 ... 19>:                                      ";
    const auto put_line = [](char* line, const char* text) {
        int at = 0;
        put(line, at, text);
    };
    TableText t{};  // each line NUL-padded to its slot
    put_line(t.lines[0], title);
    put_line(t.lines[1], border);
    put_line(t.lines[2], inside);
    for (int n = 1; n <= wire_type_count; ++n)
        put_type(t.lines[first_type_line + n - 1], n);
    put_line(t.lines[screen_rows - 3], inside);
    put_line(t.lines[screen_rows - 2], border);
    put_line(t.lines[screen_rows - 1], question);
    return t;
}

constexpr TableText wire_text = wire_table_text();

}  // namespace

const char (&wire)[screen_rows][screen_cols + 1] = wire_text.lines;

// Lines are taken slot by slot and cut at 80 characters, so that no text can
// run past its row; an empty line leaves its row as it was.
void make_scrn(const char (*text)[screen_cols + 1], CellBuffer& buff)
{
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_cols && text[r][c] != '\0'; ++c)
            buff[r * screen_cols + c] = Cell{static_cast<std::uint8_t>(text[r][c]), 0x07};
}

int guy_table(Worksheet& ws)
{
    Console& con = ws.con;
    char inputs[130];
    std::int16_t wire_type = 0;
    int data = 0;

    push_scrn(con, ws.scrn_buff);
    con.puttext(1, 1, console_cols, console_rows, ws.wire_menu.data());
    for (;;) {
        ask(con);
        get_kybrd(con, inputs, answer_limit);
        if (inputs[0] == ' ') {
            beep(con);
            break;
        }
        const long n = leading_number(inputs);
        if (n < 1 || n > wire_type_count) {
            beep(con);
            continue;
        }
        wire_type = static_cast<std::int16_t>(n);
        ws.re_calc = 1;
        data = 1;
        break;
    }
    pop_scrn(con, ws.scrn_buff);
    if (data)
        take_type(ws, wire_type);
    return data;
}
