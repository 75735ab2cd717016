#include "toolkit.h"

void curon(Console& con)
{
    CursorShape shape = con.cursor_shape();
    shape.start &= static_cast<std::uint8_t>(~0x20);
    con.set_cursor_shape(shape);
}
