// Just enough of an xterm to follow what curses programs send at
// TERM=xterm-256color, so that the benchmark sees the screen the user sees:
// whether a frame is complete, and how many cells a keystroke changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

constexpr int cols = 80;
constexpr int rows = 25;
constexpr int default_fg = 256;
constexpr int default_bg = 257;

namespace flag {
constexpr std::uint8_t bold = 1;
constexpr std::uint8_t dim = 2;
constexpr std::uint8_t underline = 4;
constexpr std::uint8_t blink = 8;
constexpr std::uint8_t reverse = 16;
constexpr std::uint8_t invisible = 32;
}  // namespace flag

struct Look {
    int fg = default_fg;   // 0-255, or default_fg
    int bg = default_bg;   // 0-255, or default_bg
    std::uint8_t flags = 0;
    bool operator==(const Look&) const = default;
};

struct Cell {
    char32_t ch = U' ';
    Look look;
    bool operator==(const Cell&) const = default;
};

using Cells = std::array<Cell, cols * rows>;

// What the terminal shows at one moment.
struct Snapshot {
    Cells cells{};
    int row = 0;   // cursor, 0-based
    int col = 0;
    bool cursor_visible = true;
    int bells = 0;
    Look look;     // the rendition the next character would be drawn in
};

class Screen {
public:
    Screen();
    void feed(std::string_view bytes);
    Snapshot snapshot() const;
    const Cells& cells() const { return alt_ ? alt_cells_ : main_cells_; }
    // A row as UTF-8 text, 0-based.
    std::string row_text(int row) const;
    // Whether the text appears anywhere on the screen, within one row.
    bool shows(std::string_view text) const;
    // What the cursor keys send: ESC O x once the program has asked for
    // application mode (as curses does with keypad on), ESC [ x otherwise.
    std::string cursor_key(char final) const;

private:
    enum class State { ground, escape, charset, csi, osc, osc_escape };

    void control(unsigned char byte);
    void escape(unsigned char byte);
    void csi(unsigned char final);
    void sgr();
    void print(char32_t ch);
    void set_private_mode(int mode, bool on);
    void line_feed();
    void reverse_index();
    void scroll_up(int top, int bottom, int n);
    void scroll_down(int top, int bottom, int n);
    void erase(int row, int from_col, int to_col);
    void insert_blanks(int n);
    void delete_chars(int n);
    void move_to(int row, int col);
    void reset();
    int param(std::size_t i, int fallback) const;
    Cells& active() { return alt_ ? alt_cells_ : main_cells_; }
    Cell& at(int row, int col) { return active()[row * cols + col]; }
    Cell blank() const;

    State state_ = State::ground;
    std::string params_;     // of the CSI being read
    char private_ = 0;       // '?', '>' or '!' after CSI
    std::array<int, 16> args_{};
    std::size_t arg_count_ = 0;
    char32_t utf8_ = 0;      // the code point being read
    int utf8_left_ = 0;

    Cells main_cells_{};
    Cells alt_cells_{};
    bool alt_ = false;
    int row_ = 0, col_ = 0;
    bool wrap_pending_ = false;
    int saved_row_ = 0, saved_col_ = 0;
    Look look_;
    Look saved_look_;
    bool graphics_ = false;   // G0 is the DEC line drawing set
    bool autowrap_ = true;
    bool insert_ = false;
    int top_ = 0, bottom_ = rows - 1;
    bool cursor_visible_ = true;
    bool application_keys_ = false;
    int bells_ = 0;
    char32_t last_printed_ = U' ';
};

std::string to_utf8(char32_t ch);

// Cells that look different to the user: a blank shows only its background
// (and underline), whatever its other attributes.
int cells_changed(const Cells& before, const Cells& after);

// The bytes a plain painter would send to turn `before` into `after` at
// TERM=xterm-256color: for each run of changed cells on a row one cursor
// position and the glyphs, the terminal's full rendition sequence (sgr,
// setaf, setab) wherever the rendition changes, then the cursor placed, the
// rendition it found put back, a change of cursor visibility and the bells.
// Sending more than this means sending cells that did not change, or the
// same rendition more than once.
std::size_t update_bound(const Snapshot& before, const Snapshot& after);

}  // namespace vt
