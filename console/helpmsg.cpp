#include "toolkit.h"

#include <cstdint>

namespace {

constexpr std::int16_t first_page_key = '1';
constexpr std::int16_t pasted = key::paste;

// The 0 of an extended key is dropped, so extended keys and characters share
// one set of codes: P turns the page as Down does, F1 is the key ';'.
std::int16_t read_key(Console& con)
{
    auto code = static_cast<std::int16_t>(con.getch());
    if (code == 0)
        code = static_cast<std::int16_t>(con.getch());
    return code;
}

}  // namespace

int help(Console& con, PageText msg, int n, PageDrawer page)
{
    std::int16_t pg = 0;
    page(con, msg, pg, n);
    std::int16_t code;
    do {
        // Keys pressed while the page was being drawn turn no further pages.
        clr_kybrd(con);
        code = read_key(con);
        switch (code) {
        case key::enter:
        case key::down:
        case key::page_down:
            if (++pg > n) {
                beep(con);
                pg = static_cast<std::int16_t>(n);
            } else {
                page(con, msg, pg, n);
            }
            break;
        case key::up:
        case key::page_up:
            if (--pg < 0) {
                beep(con);
                pg = 0;
            } else {
                page(con, msg, pg, n);
            }
            break;
        case key::home:
            if (pg != 0) {
                pg = 0;
                page(con, msg, pg, n);
            } else {
                beep(con);
            }
            break;
        case key::end:
            if (pg != n) {
                pg = static_cast<std::int16_t>(n);
                page(con, msg, pg, n);
            } else {
                beep(con);
            }
            break;
        case pasted:  // text has no place on the pages
            beep(con);
            break;
        default:
            if (code >= first_page_key && code <= first_page_key + n) {
                pg = static_cast<std::int16_t>(code - first_page_key);
                page(con, msg, pg, n);
            }
        }
    } while (code != key::esc);
    curon(con);
    return key::esc;
}
