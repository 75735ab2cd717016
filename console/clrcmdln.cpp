#include "toolkit.h"

void clr_cmd_line(Console& con)
{
    con.gotoxy(1, console_rows);
    con.clreol();
}
