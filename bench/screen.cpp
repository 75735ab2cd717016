#include "screen.h"

#include "escapes.h"

#include <algorithm>

namespace vt {

namespace {

int colour(const VTermColor& c)
{
    if (VTERM_COLOR_IS_DEFAULT_FG(&c))
        return default_fg;
    if (VTERM_COLOR_IS_DEFAULT_BG(&c))
        return default_bg;
    if (VTERM_COLOR_IS_INDEXED(&c))
        return c.indexed.idx;
    return 0x1000000 | (c.rgb.red << 16) | (c.rgb.green << 8) | c.rgb.blue;
}

std::uint8_t flags(bool bold, bool underline, bool blink, bool reverse)
{
    return static_cast<std::uint8_t>((bold ? flag::bold : 0) | (underline ? flag::underline : 0) |
                                     (blink ? flag::blink : 0) | (reverse ? flag::reverse : 0));
}

std::size_t utf8_length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

}  // namespace

std::string to_utf8(char32_t ch)
{
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

Screen::Screen() : vt_(vterm_new(rows, cols))
{
    vterm_set_utf8(vt_.get(), 1);
    vterm_output_set_callback(vt_.get(), on_output, this);
    screen_ = vterm_obtain_screen(vt_.get());
    // xterm keeps a second screen for full-screen programs, which give the
    // first one back as they found it when they end.
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.bell = on_bell;
    callbacks_.settermprop = on_termprop;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
}

int Screen::on_bell(void* user)
{
    ++static_cast<Screen*>(user)->bells_;
    return 1;
}

int Screen::on_termprop(VTermProp prop, VTermValue* value, void* user)
{
    if (prop == VTERM_PROP_CURSORVISIBLE)
        static_cast<Screen*>(user)->cursor_visible_ = value->boolean != 0;
    return 1;
}

void Screen::on_output(const char* bytes, std::size_t len, void* user)
{
    static_cast<Screen*>(user)->output_.append(bytes, len);
}

void Screen::feed(std::string_view bytes)
{
    vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    // Answers to the program's queries are not sent: neither program asks.
    output_.clear();
}

std::string Screen::key(VTermKey key)
{
    output_.clear();
    vterm_keyboard_key(vt_.get(), key, VTERM_MOD_NONE);
    std::string sent;
    sent.swap(output_);
    return sent;
}

Cells Screen::cells() const
{
    Cells cells{};
    VTermScreenCell cell;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
            const VTermScreenCellAttrs& a = cell.attrs;
            Cell& ours = cells[static_cast<std::size_t>(r * cols + c)];
            ours.look = Look{colour(cell.fg), colour(cell.bg),
                             flags(a.bold, a.underline != 0, a.blink, a.reverse)};
            if (cell.chars[0] == 0) {
                // Erased: libvterm keeps the whole pen, xterm only its
                // colours (back colour erase).
                ours.look.flags = 0;
            } else if (cell.chars[0] != static_cast<uint32_t>(-1)) {  // not the right half of a wide glyph
                ours.ch = static_cast<char32_t>(cell.chars[0]);
            }
        }
    return cells;
}

Snapshot Screen::snapshot() const
{
    VTermState* state = vterm_obtain_state(vt_.get());
    VTermPos cursor;
    vterm_state_get_cursorpos(state, &cursor);
    auto pen = [state](VTermAttr attr) {
        VTermValue value{};
        vterm_state_get_penattr(state, attr, &value);
        return value;
    };
    const Look look{colour(pen(VTERM_ATTR_FOREGROUND).color), colour(pen(VTERM_ATTR_BACKGROUND).color),
                    flags(pen(VTERM_ATTR_BOLD).boolean, pen(VTERM_ATTR_UNDERLINE).number != 0,
                          pen(VTERM_ATTR_BLINK).boolean, pen(VTERM_ATTR_REVERSE).boolean)};
    return Snapshot{cells(), cursor.row, cursor.col, cursor_visible_, bells_, look};
}

std::string Screen::row_text(int row) const
{
    const Cells all = cells();
    std::string text;
    for (int c = 0; c < cols; ++c)
        text += to_utf8(all[static_cast<std::size_t>(row * cols + c)].ch);
    return text;
}

bool Screen::shows(std::string_view text) const
{
    for (int r = 0; r < rows; ++r)
        if (row_text(r).find(text) != std::string::npos)
            return true;
    return false;
}

namespace {

// The colours and the character a cell shows.
struct Seen {
    char32_t ch;
    int fg, bg;
    std::uint8_t flags;
    bool operator==(const Seen&) const = default;
};

Seen seen(const Cell& cell)
{
    int fg = cell.look.fg;
    int bg = cell.look.bg;
    if (cell.look.flags & flag::reverse)
        std::swap(fg, bg);
    if (cell.ch == U' ' || cell.ch == U'\u00A0')
        return Seen{U' ', 0, bg, static_cast<std::uint8_t>(cell.look.flags & flag::underline)};
    const auto shown = static_cast<std::uint8_t>(cell.look.flags &
                                                 (flag::bold | flag::underline | flag::blink));
    return Seen{cell.ch, fg, bg, shown};
}

}  // namespace

bool looks_same(const Cell& a, const Cell& b) { return seen(a) == seen(b); }

int cells_changed(const Cells& before, const Cells& after)
{
    int n = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!looks_same(before[i], after[i]))
            ++n;
    return n;
}

std::size_t update_bound(const Snapshot& before, const Snapshot& after)
{
    std::size_t bytes = 0;
    Look painter = before.look;
    for (int r = 0; r < rows; ++r) {
        bool in_run = false;
        for (int c = 0; c < cols; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * cols + c);
            if (looks_same(before.cells[i], after.cells[i])) {
                in_run = false;
                continue;
            }
            if (!in_run)
                bytes += escapes::cup(r, c);
            in_run = true;
            const Cell& cell = after.cells[i];
            if (!(cell.look == painter)) {
                bytes += escapes::rendition(cell.look);
                painter = cell.look;
            }
            bytes += utf8_length(cell.ch);
        }
    }
    bytes += escapes::cup(after.row, after.col);
    if (!(painter == before.look))
        bytes += before.look == Look{} ? escapes::plain() : escapes::rendition(before.look);
    if (before.cursor_visible != after.cursor_visible)
        bytes += escapes::cursor_shown(after.cursor_visible);
    bytes += static_cast<std::size_t>(after.bells - before.bells) * escapes::bel();
    return bytes;
}

}  // namespace vt
