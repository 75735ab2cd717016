#include "toolkit.h"

void clr_kybrd(Console& con)
{
    while (con.kbhit())
        con.getch();
}
