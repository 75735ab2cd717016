// The console toolkit: small reusable routines over the console, each in a
// file of its own named after it. None of them knows what is on the screen.
#pragma once

#include "console.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The whole screen, saved and restored through one slot.
void push_scrn(Console& con, CellBuffer& scrn_buff);
void pop_scrn(Console& con, const CellBuffer& scrn_buff);

// Prints `text` at the cursor in reverse video; leaves the attribute at 0x07.
void rev_printf(Console& con, const char* text);

// Blanks row 25 in the current attribute, cursor at its column 1.
void clr_cmd_line(Console& con);

void curoff(Console& con);
void curon(Console& con);
void beep(Console& con);

// What a caller's own keys do in a line being edited, asked of each key
// before the editor's own: Backspace, a bell when the field is full, and the
// characters 0x20-0x7F echoed and stored (Enter ends the line and a paste is
// typed in, whatever the caller says).
enum class KeyUse {
    editor,  // the editor's own handling, as above
    taken,   // the caller has done all the key does
    cancel,  // the line ends empty
    leave,   // the line ends as typed, not by Enter
};
using LineKeys = std::function<KeyUse(int code)>;

// Edits a line of up to `limit` characters at the cursor in `field`, which
// then holds exactly `limit` characters, blank-padded, and a NUL. Returns
// false when the caller's keys left it, true on Enter or a cancel. A paste
// is typed in without the characters `paste_left_out`.
bool edit_line(Console& con, char* field, std::int16_t limit, const LineKeys& keys,
               std::string_view paste_left_out = {});

// Reads a line of up to `limit` characters at the cursor into `field`, which
// then holds exactly `limit` characters, blank-padded, and a NUL; Esc gives
// an empty line and the extended keys do nothing.
void get_kybrd(Console& con, char* field, std::int16_t limit);
// Types pasted text into a field as typed keys would go: each printable
// character of its first line, but those `left_out`, echoed at the cursor and
// stored while the field has room. One bell when some did not fit or more
// lines followed. Nothing in it acts as a key. Returns the new fill count.
std::int16_t type_paste(Console& con, const std::string& text, char* field, std::int16_t fill,
                        std::int16_t limit, std::string_view left_out = {});
// Reads one key where a paste has no place: it is dropped with the bell.
int getch_no_paste(Console& con);
// Throws away every key that is waiting, up to an Esc, which stays to be read.
void clr_kybrd(Console& con);

// Asks for a file name on the cursor's row and writes screen rows 1-24 to it.
void save_scrn_to_disk(Console& con);

// Pages of 24 rows, each row 80 characters and a NUL.
constexpr int help_page_rows = 24;
constexpr int help_row_size = 81;
using PageText = const char (*)[help_page_rows][help_row_size];

// Draws page `pg` of `msg`, whose last page index is `n`: the caller's,
// since the pages and their frame are the application's.
using PageDrawer = void (*)(Console& con, PageText msg, int pg, int n);

// Shows the pages of `msg` (last page index `n`) until Esc, each drawn by
// `page`; returns 27.
int help(Console& con, PageText msg, int n, PageDrawer page);
