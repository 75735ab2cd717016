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
                        std::int16_t limit, std::string_view left_out)
{
    // Lines run together would make one wrong value: the first line is taken.
    const std::size_t line_end = text.find_first_of("\r\n");
    const std::string_view line = std::string_view(text).substr(0, line_end);
    bool cut = line_end != std::string::npos &&
               text.find_first_not_of("\r\n\t ", line_end) != std::string::npos;
    for (const char ch : line) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (code < 0x20 || code > 0x7F || left_out.find(ch) != std::string_view::npos)
            continue;  // tabs and the like are no part of a field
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

bool edit_line(Console& con, char* field, std::int16_t limit, const LineKeys& keys,
               std::string_view paste_left_out)
{
    std::int16_t fill = 0;
    bool ended_by_enter = true;
    for (;;) {
        // getch blocks until a key comes, so the wait costs nothing.
        const int code = con.getch();
        if (code == key::enter)
            break;
        if (code == key::paste) {
            fill = type_paste(con, con.last_paste(), field, fill, limit, paste_left_out);
            continue;
        }
        const KeyUse use = keys(code);
        if (use == KeyUse::taken)
            continue;
        if (use == KeyUse::cancel) {
            fill = 0;
            break;
        }
        if (use == KeyUse::leave) {
            ended_by_enter = false;
            break;
        }
        if (code == key::backspace) {
            if (fill > 0) {
                --fill;
                rub_out(con);
            }
        } else if (fill == limit) {
            con.putc_std(0x07);
        } else if (code >= 0x20 && code <= 0x7F) {
            // Codes from 0x80 up count as signed and so fall below 0x20.
            con.putc_std(static_cast<std::uint8_t>(code));
            field[fill++] = static_cast<char>(code);
        }
    }
    for (std::int16_t i = fill; i < limit; ++i)
        field[i] = ' ';
    field[limit] = '\0';
    return ended_by_enter;
}

void get_kybrd(Console& con, char* field, std::int16_t limit)
{
    edit_line(con, field, limit, [&con](int code) {
        if (code == key::esc)
            return KeyUse::cancel;
        // The scan code of an extended key is dropped; the key itself is no
        // character, so it rings only when the field is full, once.
        if (code == 0)
            con.getch();
        return KeyUse::editor;
    });
}
