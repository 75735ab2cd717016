#include "toolkit.h"

void push_scrn(Console& con, CellBuffer& scrn_buff)
{
    con.window(1, 1, console_cols, console_rows);
    con.gettext(1, 1, console_cols, console_rows, scrn_buff.data());
}

void pop_scrn(Console& con, const CellBuffer& scrn_buff)
{
    con.puttext(1, 1, console_cols, console_rows, scrn_buff.data());
}
