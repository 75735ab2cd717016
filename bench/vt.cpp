#include "vt.h"

#include <algorithm>
#include <string>

namespace vt {

namespace {

// The DEC line drawing set, for the ACS characters of curses (0x5F-0x7E).
constexpr char32_t dec_graphics[32] = {
    U'\u00A0', U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
    U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
    U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
    U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7',
};

void put_utf8(std::string& out, char32_t ch)
{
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
}

std::size_t utf8_length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

std::size_t digits(int n) { return std::to_string(n).size(); }

}  // namespace

std::string to_utf8(char32_t ch)
{
    std::string out;
    put_utf8(out, ch);
    return out;
}

Screen::Screen() { reset(); }

void Screen::reset()
{
    look_ = Look{};
    main_cells_.fill(Cell{});
    alt_cells_.fill(Cell{});
    alt_ = false;
    row_ = col_ = 0;
    wrap_pending_ = false;
    graphics_ = false;
    autowrap_ = true;
    insert_ = false;
    top_ = 0;
    bottom_ = rows - 1;
    cursor_visible_ = true;
    application_keys_ = false;
}

Snapshot Screen::snapshot() const
{
    return Snapshot{cells(), row_, col_, cursor_visible_, bells_, look_};
}

std::string Screen::row_text(int row) const
{
    std::string text;
    for (int c = 0; c < cols; ++c)
        put_utf8(text, cells()[row * cols + c].ch);
    return text;
}

bool Screen::shows(std::string_view text) const
{
    for (int r = 0; r < rows; ++r)
        if (row_text(r).find(text) != std::string::npos)
            return true;
    return false;
}

std::string Screen::cursor_key(char final) const
{
    return std::string(application_keys_ ? "\x1bO" : "\x1b[") + final;
}

Cell Screen::blank() const
{
    // Erasing takes the current colours (back colour erase), no other attribute.
    return Cell{U' ', Look{look_.fg, look_.bg, 0}};
}

void Screen::feed(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (state_) {
        case State::ground:
            if (utf8_left_ > 0 && (byte & 0xC0) == 0x80) {
                utf8_ = (utf8_ << 6) | (byte & 0x3F);
                if (--utf8_left_ == 0)
                    print(utf8_);
            } else if (byte < 0x20 || byte == 0x7F) {
                utf8_left_ = 0;
                control(byte);
            } else if (byte < 0x80) {
                utf8_left_ = 0;
                print(byte);
            } else if ((byte & 0xE0) == 0xC0) {
                utf8_ = byte & 0x1F;
                utf8_left_ = 1;
            } else if ((byte & 0xF0) == 0xE0) {
                utf8_ = byte & 0x0F;
                utf8_left_ = 2;
            } else if ((byte & 0xF8) == 0xF0) {
                utf8_ = byte & 0x07;
                utf8_left_ = 3;
            }
            break;
        case State::escape:
            escape(byte);
            break;
        case State::charset:
            graphics_ = byte == '0';
            state_ = State::ground;
            break;
        case State::csi:
            if (byte >= 0x40 && byte <= 0x7E) {
                csi(byte);
                state_ = State::ground;
            } else if (params_.empty() && (byte == '?' || byte == '>' || byte == '!')) {
                private_ = static_cast<char>(byte);
            } else {
                params_ += static_cast<char>(byte);
            }
            break;
        case State::osc:
            if (byte == 0x07)
                state_ = State::ground;
            else if (byte == 0x1B)
                state_ = State::osc_escape;
            break;
        case State::osc_escape:
            state_ = byte == '\\' ? State::ground : State::osc;
            break;
        }
    }
}

void Screen::control(unsigned char byte)
{
    switch (byte) {
    case 0x07:
        ++bells_;
        break;
    case '\b':
        if (col_ > 0)
            --col_;
        wrap_pending_ = false;
        break;
    case '\t':
        col_ = std::min(cols - 1, (col_ / 8 + 1) * 8);
        wrap_pending_ = false;
        break;
    case '\n':
    case 0x0B:
    case 0x0C:
        line_feed();
        break;
    case '\r':
        col_ = 0;
        wrap_pending_ = false;
        break;
    case 0x1B:
        state_ = State::escape;
        break;
    default:
        break;
    }
}

void Screen::escape(unsigned char byte)
{
    state_ = State::ground;
    switch (byte) {
    case '[':
        state_ = State::csi;
        params_.clear();
        private_ = 0;
        break;
    case ']':
        state_ = State::osc;
        break;
    case '(':
        state_ = State::charset;
        break;
    case ')':
    case '*':
    case '+':
        state_ = State::charset;   // other sets are read and not used
        break;
    case '7':
        saved_row_ = row_;
        saved_col_ = col_;
        saved_look_ = look_;
        break;
    case '8':
        move_to(saved_row_, saved_col_);
        look_ = saved_look_;
        break;
    case 'D':
        line_feed();
        break;
    case 'E':
        line_feed();
        col_ = 0;
        break;
    case 'M':
        reverse_index();
        break;
    case 'c':
        reset();
        break;
    default:
        break;   // keypad modes and the like change nothing on the screen
    }
}

int Screen::param(std::size_t i, int fallback) const
{
    return i < arg_count_ && args_[i] > 0 ? args_[i] : fallback;
}

void Screen::csi(unsigned char final)
{
    arg_count_ = 0;
    args_.fill(0);
    bool any = false;
    for (const char c : params_) {
        if (c >= '0' && c <= '9') {
            args_[arg_count_] = args_[arg_count_] * 10 + (c - '0');
            any = true;
        } else if (c == ';' && arg_count_ + 1 < args_.size()) {
            ++arg_count_;
        }
    }
    if (any || !params_.empty())
        ++arg_count_;

    if (private_ == '?') {
        if (final == 'h' || final == 'l')
            for (std::size_t i = 0; i < arg_count_; ++i)
                set_private_mode(args_[i], final == 'h');
        return;
    }
    if (private_ == '!') {
        if (final == 'p') {   // soft reset
            look_ = Look{};
            insert_ = false;
            autowrap_ = true;
            top_ = 0;
            bottom_ = rows - 1;
            cursor_visible_ = true;
            graphics_ = false;
        }
        return;
    }
    if (private_ != 0)
        return;

    const int n = param(0, 1);
    switch (final) {
    case 'A': move_to(std::max(row_ - n, 0), col_); break;
    case 'B': move_to(std::min(row_ + n, rows - 1), col_); break;
    case 'C': move_to(row_, std::min(col_ + n, cols - 1)); break;
    case 'D': move_to(row_, std::max(col_ - n, 0)); break;
    case 'G': move_to(row_, std::clamp(n - 1, 0, cols - 1)); break;
    case 'd': move_to(std::clamp(n - 1, 0, rows - 1), col_); break;
    case 'H':
    case 'f':
        move_to(std::clamp(param(0, 1) - 1, 0, rows - 1), std::clamp(param(1, 1) - 1, 0, cols - 1));
        break;
    case 'J': {
        const int mode = arg_count_ > 0 ? args_[0] : 0;
        if (mode == 0) {
            erase(row_, col_, cols - 1);
            for (int r = row_ + 1; r < rows; ++r)
                erase(r, 0, cols - 1);
        } else if (mode == 1) {
            for (int r = 0; r < row_; ++r)
                erase(r, 0, cols - 1);
            erase(row_, 0, col_);
        } else {
            for (int r = 0; r < rows; ++r)
                erase(r, 0, cols - 1);
        }
        break;
    }
    case 'K': {
        const int mode = arg_count_ > 0 ? args_[0] : 0;
        if (mode == 0)
            erase(row_, col_, cols - 1);
        else if (mode == 1)
            erase(row_, 0, col_);
        else
            erase(row_, 0, cols - 1);
        break;
    }
    case 'X': erase(row_, col_, std::min(col_ + n - 1, cols - 1)); break;
    case '@': insert_blanks(n); break;
    case 'P': delete_chars(n); break;
    case 'L':
        if (row_ >= top_ && row_ <= bottom_)
            scroll_down(row_, bottom_, n);
        col_ = 0;
        break;
    case 'M':
        if (row_ >= top_ && row_ <= bottom_)
            scroll_up(row_, bottom_, n);
        col_ = 0;
        break;
    case 'S': scroll_up(top_, bottom_, n); break;
    case 'T': scroll_down(top_, bottom_, n); break;
    case 'b':
        for (int i = 0; i < n; ++i)
            print(last_printed_);
        break;
    case 'm': sgr(); break;
    case 'r':
        top_ = std::clamp(param(0, 1) - 1, 0, rows - 1);
        bottom_ = std::clamp(param(1, rows) - 1, 0, rows - 1);
        if (top_ >= bottom_) {
            top_ = 0;
            bottom_ = rows - 1;
        }
        move_to(0, 0);
        break;
    case 'h':
    case 'l':
        if (param(0, 0) == 4)
            insert_ = final == 'h';
        break;
    default:
        break;   // reports, window titles and tab stops change no cell
    }
}

void Screen::set_private_mode(int mode, bool on)
{
    switch (mode) {
    case 1: application_keys_ = on; break;
    case 7: autowrap_ = on; break;
    case 25: cursor_visible_ = on; break;
    case 47:
    case 1047:
    case 1049:
        if (on == alt_)
            break;
        if (on && mode == 1049) {
            saved_row_ = row_;
            saved_col_ = col_;
            saved_look_ = look_;
        }
        alt_ = on;
        if (on)
            alt_cells_.fill(blank());
        else if (mode == 1049)
            move_to(saved_row_, saved_col_);
        break;
    default: break;
    }
}

void Screen::sgr()
{
    if (arg_count_ == 0) {
        look_ = Look{};
        return;
    }
    for (std::size_t i = 0; i < arg_count_; ++i) {
        const int a = args_[i];
        if (a == 0) look_ = Look{};
        else if (a == 1) look_.flags |= flag::bold;
        else if (a == 2) look_.flags |= flag::dim;
        else if (a == 4) look_.flags |= flag::underline;
        else if (a == 5) look_.flags |= flag::blink;
        else if (a == 7) look_.flags |= flag::reverse;
        else if (a == 8) look_.flags |= flag::invisible;
        else if (a == 22) look_.flags &= static_cast<std::uint8_t>(~(flag::bold | flag::dim));
        else if (a == 24) look_.flags &= static_cast<std::uint8_t>(~flag::underline);
        else if (a == 25) look_.flags &= static_cast<std::uint8_t>(~flag::blink);
        else if (a == 27) look_.flags &= static_cast<std::uint8_t>(~flag::reverse);
        else if (a == 28) look_.flags &= static_cast<std::uint8_t>(~flag::invisible);
        else if (a >= 30 && a <= 37) look_.fg = a - 30;
        else if (a == 39) look_.fg = default_fg;
        else if (a >= 40 && a <= 47) look_.bg = a - 40;
        else if (a == 49) look_.bg = default_bg;
        else if (a >= 90 && a <= 97) look_.fg = a - 90 + 8;
        else if (a >= 100 && a <= 107) look_.bg = a - 100 + 8;
        else if ((a == 38 || a == 48) && i + 2 < arg_count_ && args_[i + 1] == 5) {
            (a == 38 ? look_.fg : look_.bg) = args_[i + 2] & 0xFF;
            i += 2;
        } else if ((a == 38 || a == 48) && i + 4 < arg_count_ && args_[i + 1] == 2) {
            i += 4;   // direct colour: not sent by these programs
        }
    }
}

void Screen::print(char32_t ch)
{
    if (graphics_ && ch >= 0x5F && ch <= 0x7E)
        ch = dec_graphics[ch - 0x5F];
    if (wrap_pending_ && autowrap_) {
        col_ = 0;
        line_feed();
    }
    wrap_pending_ = false;
    if (insert_)
        insert_blanks(1);
    at(row_, col_) = Cell{ch, look_};
    last_printed_ = ch;
    if (col_ < cols - 1)
        ++col_;
    else
        wrap_pending_ = true;
}

void Screen::move_to(int row, int col)
{
    row_ = row;
    col_ = col;
    wrap_pending_ = false;
}

void Screen::line_feed()
{
    wrap_pending_ = false;
    if (row_ == bottom_)
        scroll_up(top_, bottom_, 1);
    else if (row_ < rows - 1)
        ++row_;
}

void Screen::reverse_index()
{
    wrap_pending_ = false;
    if (row_ == top_)
        scroll_down(top_, bottom_, 1);
    else if (row_ > 0)
        --row_;
}

void Screen::scroll_up(int top, int bottom, int n)
{
    n = std::min(n, bottom - top + 1);
    Cells& cells = active();
    for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < cols; ++c)
            cells[r * cols + c] = r + n <= bottom ? cells[(r + n) * cols + c] : blank();
}

void Screen::scroll_down(int top, int bottom, int n)
{
    n = std::min(n, bottom - top + 1);
    Cells& cells = active();
    for (int r = bottom; r >= top; --r)
        for (int c = 0; c < cols; ++c)
            cells[r * cols + c] = r - n >= top ? cells[(r - n) * cols + c] : blank();
}

void Screen::erase(int row, int from_col, int to_col)
{
    for (int c = from_col; c <= to_col; ++c)
        at(row, c) = blank();
}

void Screen::insert_blanks(int n)
{
    for (int c = cols - 1; c >= col_; --c)
        at(row_, c) = c - n >= col_ ? at(row_, c - n) : blank();
}

void Screen::delete_chars(int n)
{
    for (int c = col_; c < cols; ++c)
        at(row_, c) = c + n < cols ? at(row_, c + n) : blank();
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
    const bool blank = cell.ch == U' ' || cell.ch == U'\u00A0' || (cell.look.flags & flag::invisible);
    if (blank)
        return Seen{U' ', 0, bg, static_cast<std::uint8_t>(cell.look.flags & flag::underline)};
    const auto shown = static_cast<std::uint8_t>(cell.look.flags
                                                 & (flag::bold | flag::dim | flag::underline | flag::blink));
    return Seen{cell.ch, fg, bg, shown};
}

// sgr, setaf and setab of xterm-256color for a rendition.
std::size_t rendition_bytes(const Look& look)
{
    std::size_t n = 6 + 1;   // \E(B\E[0 ... m
    for (const std::uint8_t f : {flag::bold, flag::dim, flag::underline, flag::reverse, flag::blink,
                                 flag::invisible})
        if (look.flags & f)
            n += 2;
    auto colour = [](int c, int defaults) -> std::size_t {
        if (c == defaults)
            return 0;
        if (c < 8)
            return 5;                  // \E[3Nm
        if (c < 16)
            return defaults == default_fg ? 5 : 6;   // \E[9Nm, \E[10Nm
        return 7 + digits(c);          // \E[38;5;Nm
    };
    return n + colour(look.fg, default_fg) + colour(look.bg, default_bg);
}

std::size_t cup_bytes(int row, int col) { return 4 + digits(row + 1) + digits(col + 1); }

}  // namespace

int cells_changed(const Cells& before, const Cells& after)
{
    int n = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!(seen(before[i]) == seen(after[i])))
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
            if (seen(before.cells[i]) == seen(after.cells[i])) {
                in_run = false;
                continue;
            }
            if (!in_run)
                bytes += cup_bytes(r, c);
            in_run = true;
            const Cell& cell = after.cells[i];
            if (!(cell.look == painter)) {
                bytes += rendition_bytes(cell.look);
                painter = cell.look;
            }
            bytes += utf8_length(cell.ch);
        }
    }
    bytes += cup_bytes(after.row, after.col);
    if (!(painter == before.look))
        bytes += before.look == Look{} ? 6 + 8 : rendition_bytes(before.look);   // sgr0 and op
    if (before.cursor_visible != after.cursor_visible)
        bytes += after.cursor_visible ? 12 : 6;   // cnorm, civis
    bytes += static_cast<std::size_t>(after.bells - before.bells);
    return bytes;
}

}  // namespace vt
