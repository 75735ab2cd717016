// The PC text console, held in memory: 80 x 25 cells of a character and an
// attribute, a text window, a cursor with its shape, the current attribute
// and the keyboard queue. Coordinates are 1-based, column first, relative to
// the text window unless a routine says otherwise. It knows nothing of the
// terminal behind it; the device shows its memory whenever the program waits.
#pragma once

#include "device.h"

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace key {
// Second codes of the extended keys (the first code is 0).
constexpr std::uint8_t f1 = 0x3B;
constexpr std::uint8_t f10 = 0x44;
constexpr std::uint8_t home = 0x47;
constexpr std::uint8_t up = 0x48;
constexpr std::uint8_t page_up = 0x49;
constexpr std::uint8_t left = 0x4B;
constexpr std::uint8_t right = 0x4D;
constexpr std::uint8_t end = 0x4F;
constexpr std::uint8_t down = 0x50;
constexpr std::uint8_t page_down = 0x51;
constexpr std::uint8_t insert = 0x52;
constexpr std::uint8_t del = 0x53;
// Plain codes.
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t enter = 13;
constexpr std::uint8_t esc = 27;
// Text pasted in the terminal reaches the console as 0 and this mark, a code
// no PC key gives; getch reads the two as the one code `paste`, and the text
// is then in last_paste().
constexpr std::uint8_t paste_mark = 0xFF;
constexpr int paste = 0x100;
}  // namespace key

struct CursorShape {
    std::uint8_t start = 6;  // bit 0x20 hides the cursor
    std::uint8_t end = 7;
};

struct TextWindow {
    int left, top, right, bottom;  // 1-based, whole screen, inclusive
};

class Console {
public:
    explicit Console(Device& device);

    // Text window and cursor.
    void window(int left, int top, int right, int bottom);
    TextWindow text_window() const { return {win_left_ + 1, win_top_ + 1, win_right_ + 1, win_bottom_ + 1}; }
    void gotoxy(int col, int row);
    int wherex() const;
    int wherey() const;
    void clrscr();
    void clreol();
    void textattr(std::uint8_t attr);
    std::uint8_t current_attr() const { return attr_; }

    // Formatted output in the current attribute (the console's own output).
    void cprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void cputs(const std::string& text);
    // Standard output: each character replaces the one of its cell and keeps
    // the cell's attribute; the bell sounds, backspace moves left only.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void putc_std(std::uint8_t ch);

    // Rectangles in whole-screen coordinates, 1-based and inclusive.
    void gettext(int left, int top, int right, int bottom, Cell* buffer) const;
    void puttext(int left, int top, int right, int bottom, const Cell* buffer);

    // Keyboard: an extended key reads as 0 and then its second code. A key
    // still arriving (the rest of an escape sequence) counts as waiting.
    bool kbhit();
    int getch();
    int getche();
    int ungetch(int ch);
    // The text of the paste getch last gave as key::paste.
    const std::string& last_paste() const { return paste_; }
    void delay(int ms);

    CursorShape cursor_shape() const { return shape_; }
    void set_cursor_shape(CursorShape shape);
    Cell cell_under_cursor() const;

    // Screen memory, written and read directly; the cursor does not move.
    Cell* memory() { return cells_.data(); }
    const CellBuffer& cells() const { return cells_; }

    // The whole screen as the device sees it, now.
    void refresh();

    // A file for a screen capture, from the device (see Device::open_capture).
    int open_capture(const char* name) { return device_.open_capture(name); }
    bool capture_closed(bool complete) { return device_.capture_closed(complete); }

    // For tests and reports: the characters of a screen row (1-based), and the
    // attribute of a cell (1-based column and row, whole screen).
    std::string row_text(int row) const;
    std::uint8_t attr_at(int col, int row) const;

private:
    void put_cell(std::uint8_t ch, std::optional<std::uint8_t> attr);
    void write_char(std::uint8_t ch, std::optional<std::uint8_t> attr);
    void new_line();
    void scroll_window();
    Cell& at(int col0, int row0) { return cells_[row0 * console_cols + col0]; }
    const Cell& at(int col0, int row0) const { return cells_[row0 * console_cols + col0]; }
    void vformat(std::string& out, const char* format, va_list args);

    Device& device_;
    CellBuffer cells_{};
    // Text window and cursor, 0-based whole-screen positions.
    int win_left_ = 0, win_top_ = 0, win_right_ = console_cols - 1, win_bottom_ = console_rows - 1;
    int cur_col_ = 0, cur_row_ = 0;
    std::uint8_t attr_ = 0x07;
    CursorShape shape_{};
    std::deque<std::uint8_t> keys_;
    std::optional<std::uint8_t> pushed_back_;
    std::string paste_;
};
