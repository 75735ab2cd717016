#include "toolkit.h"

namespace {

// Erases the last echoed character and leaves the cursor on its cell.
void rub_out(Console& con)
{
    con.putc_std('\b');
    con.putc_std(' ');
    con.putc_std('\b');
}

}  // namespace

std::int16_t type_paste(Console& con, const std::string& text, char* field, std::int16_t fill,
                        std::int16_t limit)
{
    bool cut = false;
    for (const char ch : text) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (code < 0x20 || code > 0x7F)
            continue;   // line ends, tabs and the like are no part of a field
        if (fill == limit) {
            cut = true;
            break;
        }
        con.putc_std(code);
        field[fill++] = ch;
    }
    if (cut)
        con.putc_std(0x07);
    return fill;
}

int getch_no_paste(Console& con)
{
    int ch;
    while ((ch = con.getch()) == key::paste)
        con.putc_std(0x07);
    return ch;
}

void get_kybrd(Console& con, char* field, std::int16_t limit)
{
    std::int16_t count = 0;
    for (;;) {
        // getch blocks until a key comes, so the wait costs nothing.
        const int ch = con.getch();
        if (ch == key::enter)
            break;
        if (ch == key::esc) {
            count = 0;
            break;
        }
        if (ch == key::paste) {
            count = type_paste(con, con.last_paste(), field, count, limit);
            continue;
        }
        if (count == limit) {
            if (ch == key::backspace) {
                --count;
                rub_out(con);
                continue;
            }
            if (ch == 0)
                con.getch();   // the whole extended key rings once
            con.putc_std(0x07);
            continue;
        }
        if (ch == key::backspace) {
            if (count > 0) {
                --count;
                rub_out(con);
            }
        } else if (ch == 0) {
            con.getch();
        } else if (ch >= 0x20 && ch <= 0x7F) {
            // Codes from 0x80 up count as signed and so fall below 0x20.
            con.putc_std(static_cast<std::uint8_t>(ch));
            field[count++] = static_cast<char>(ch);
        }
    }
    for (std::int16_t i = count; i < limit; ++i)
        field[i] = ' ';
    field[limit] = '\0';
}
