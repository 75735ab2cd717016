#include "worksheet.h"

// Each row is a full 80 characters, so the console's wrap puts it on its own
// screen row and the status line lands on row 25 without a line break.
void page(Console& con, PageText msg, int pg, int n)
{
    con.clrscr();
    curoff(con);
    for (int i = 0; i < help_page_rows; ++i)
        con.cprintf("%s", msg[pg][i]);
    con.textattr(0x70);
    con.cprintf("[SCRN# %1d of %1d]%c", pg + 1, n + 1, 0xB1);
    con.cprintf("PRESS:\xB1<ENTER>\xB1<\x19>\xB1<Pg Dn>\xB1<\x18>\xB1<Pg Up>");
    con.cprintf("\xB1\xB1+++ <Esc> to EXIT +++\xB1");
    con.textattr(0x07);
}
