#include "toolkit.h"

#include <cstdint>

namespace {

constexpr std::int16_t esc = 27;
constexpr std::int16_t first_page_key = 0x31;   // the key 1
constexpr std::int16_t pasted = key::paste;

// The 0 of an extended key is dropped, so extended keys and characters share
// one set of codes: P turns the page as Down does, F1 is the key ';'.
std::int16_t read_key(Console& con)
{
    auto key = static_cast<std::int16_t>(con.getch());
    if (key == 0)
        key = static_cast<std::int16_t>(con.getch());
    return key;
}

}  // namespace

int help(Console& con, PageText msg, int n)
{
    std::int16_t pg = 0;
    page(con, msg, pg, n);
    std::int16_t key;
    do {
        // Keys pressed while the page was being drawn turn no further pages.
        clr_kybrd(con);
        key = read_key(con);
        switch (key) {
        case 13:     // Enter
        case 0x50:   // Down
        case 0x51:   // Page Down
            if (++pg > n) {
                beep(con);
                pg = static_cast<std::int16_t>(n);
            } else {
                page(con, msg, pg, n);
            }
            break;
        case 0x48:   // Up
        case 0x49:   // Page Up
            if (--pg < 0) {
                beep(con);
                pg = 0;
            } else {
                page(con, msg, pg, n);
            }
            break;
        case 0x47:   // Home
            if (pg != 0) {
                pg = 0;
                page(con, msg, pg, n);
            } else {
                beep(con);
            }
            break;
        case 0x4F:   // End
            if (pg != n) {
                pg = static_cast<std::int16_t>(n);
                page(con, msg, pg, n);
            } else {
                beep(con);
            }
            break;
        case pasted:   // text has no place on the pages
            beep(con);
            break;
        default:
            if (key >= first_page_key && key <= first_page_key + n) {
                pg = static_cast<std::int16_t>(key - first_page_key);
                page(con, msg, pg, n);
            }
        }
    } while (key != esc);
    curon(con);
    return esc;
}
