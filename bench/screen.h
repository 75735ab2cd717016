// The terminal the benchmark watches: libvterm follows what a program sends,
// so that the benchmark sees the screen the user sees (whether a frame is
// complete, how many cells a keystroke changed), and says what the keys send
// in the modes the program has set.
#pragma once

#include <vterm.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vt {

constexpr int cols = 80;
constexpr int rows = 25;
constexpr int default_fg = 256;
constexpr int default_bg = 257;

// The attributes libvterm keeps (it has no dim or invisible, which neither
// program sends).
namespace flag {
constexpr std::uint8_t bold = 1;
constexpr std::uint8_t underline = 4;
constexpr std::uint8_t blink = 8;
constexpr std::uint8_t reverse = 16;
}  // namespace flag

// A rendition: colours 0-255, default_fg or default_bg, or a direct colour
// above those; the attributes as flag bits.
struct Look {
    int fg = default_fg;
    int bg = default_bg;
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
    int row = 0;  // cursor, 0-based
    int col = 0;
    bool cursor_visible = true;
    int bells = 0;
    Look look;  // the rendition the next character would be drawn in
};

class Screen {
public:
    Screen();
    void feed(std::string_view bytes);
    Snapshot snapshot() const;
    Cells cells() const;
    // A row as UTF-8 text, 0-based.
    std::string row_text(int row) const;
    // Whether the text appears anywhere on the screen, within one row.
    bool shows(std::string_view text) const;
    // What the terminal sends for a key in its present modes (the cursor
    // keys differ once the program has asked for application mode).
    std::string key(VTermKey key);

private:
    struct Free {
        void operator()(VTerm* vt) const { vterm_free(vt); }
    };
    static int on_bell(void* user);
    static int on_termprop(VTermProp prop, VTermValue* value, void* user);
    static void on_output(const char* bytes, std::size_t len, void* user);

    std::unique_ptr<VTerm, Free> vt_;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    std::string output_;  // what the terminal sends back
    bool cursor_visible_ = true;
    int bells_ = 0;
};

std::string to_utf8(char32_t ch);

// Whether two cells look the same to the user: a blank shows only its
// background (and underline), whatever its other attributes.
bool looks_same(const Cell& a, const Cell& b);

// Cells that look different to the user.
int cells_changed(const Cells& before, const Cells& after);

// The bytes a plain painter would send to turn `before` into `after` at
// TERM=xterm-256color, each escape as long as terminfo makes it: for each
// run of changed cells on a row one cursor position (cup) and the glyphs,
// the terminal's full rendition sequence (sgr, setaf, setab) wherever the
// rendition changes, then the cursor placed, the rendition it found put back
// (sgr0 and op for the plain one), a change of cursor visibility (cnorm,
// civis) and the bells. Sending more than this means sending cells that did
// not change, or the same rendition more than once.
std::size_t update_bound(const Snapshot& before, const Snapshot& after);

}  // namespace vt
