#include "toolkit.h"

void curoff(Console& con)
{
    CursorShape shape = con.cursor_shape();
    shape.start |= 0x20;
    con.set_cursor_shape(shape);
}
