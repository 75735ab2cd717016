#include "toolkit.h"

void rev_printf(Console& con, const char* text)
{
    con.textattr(0x70);
    con.cputs(text);
    con.textattr(0x07);
}
