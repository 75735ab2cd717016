#include "toolkit.h"

void beep(Console& con) { con.putc_std(0x07); }
