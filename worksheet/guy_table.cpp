#include "worksheet.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int answer_col = 40;
constexpr std::int16_t answer_limit = 10;

void ask(Console& con)
{
    con.gotoxy(answer_col, console_rows);
    con.printf("%19s", "");   // clears an earlier answer, keeping its attribute
    con.gotoxy(answer_col, console_rows);
}

// The answer's leading integer, 0 when it has none; read as a long so that
// a number too large for the type still counts as too large.
long leading_number(const char* answer) { return std::strtol(answer, nullptr, 10); }

void take_type(Worksheet& ws, std::int16_t wire_type)
{
    const WireValues w = read_wire_type(wire, wire_type);
    std::memcpy(ws.guy_type, w.guy_type, sizeof ws.guy_type);
    ws.guy_brk = w.guy_brk;
    ws.guy_wght = w.guy_wght;
}

}  // namespace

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
