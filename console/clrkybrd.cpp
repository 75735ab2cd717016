#include "toolkit.h"

// An Esc typed together with the key before it, as in Enter and Esc at once,
// is not lost: it stays for the reader. Both codes of an extended key go
// together, so that a scan code such as Alt-]'s 0x1B is not taken for an Esc.
void clr_kybrd(Console& con)
{
    while (con.kbhit()) {
        const int ch = con.getch();
        if (ch == key::esc) {
            con.ungetch(ch);
            return;
        }
        if (ch == 0)
            con.getch();
    }
}
