#include "console.h"

#include <cstdio>

Console::Console(Device& device) : device_(device)
{
    cells_.fill(Cell{});
    // The current attribute starts as that of the cell under the cursor,
    // without its blink bit.
    attr_ = at(cur_col_, cur_row_).attr & 0x7F;
}

void Console::window(int left, int top, int right, int bottom)
{
    if (left < 1 || top < 1 || right > console_cols || bottom > console_rows || left > right || top > bottom)
        return;
    win_left_ = left - 1;
    win_top_ = top - 1;
    win_right_ = right - 1;
    win_bottom_ = bottom - 1;
    cur_col_ = win_left_;
    cur_row_ = win_top_;
}

void Console::gotoxy(int col, int row)
{
    const int c = win_left_ + col - 1;
    const int r = win_top_ + row - 1;
    if (c < win_left_ || c > win_right_ || r < win_top_ || r > win_bottom_)
        return;
    cur_col_ = c;
    cur_row_ = r;
}

int Console::wherex() const { return cur_col_ - win_left_ + 1; }
int Console::wherey() const { return cur_row_ - win_top_ + 1; }

void Console::clrscr()
{
    for (int r = win_top_; r <= win_bottom_; ++r)
        for (int c = win_left_; c <= win_right_; ++c)
            at(c, r) = Cell{' ', attr_};
    cur_col_ = win_left_;
    cur_row_ = win_top_;
}

void Console::clreol()
{
    for (int c = cur_col_; c <= win_right_; ++c)
        at(c, cur_row_) = Cell{' ', attr_};
}

void Console::textattr(std::uint8_t attr) { attr_ = attr; }

void Console::vformat(std::string& out, const char* format, va_list args)
{
    // Every value the worksheet prints fits the small buffer: one pass.
    char small[128];
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else if (n > 0) {
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
}

void Console::cprintf(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    vformat(text, format, args);
    va_end(args);
    cputs(text);
}

void Console::cputs(const std::string& text)
{
    for (const char ch : text)
        write_char(static_cast<std::uint8_t>(ch), attr_);
}

void Console::printf(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    vformat(text, format, args);
    va_end(args);
    for (const char ch : text)
        putc_std(static_cast<std::uint8_t>(ch));
}

void Console::putc_std(std::uint8_t ch)
{
    // Standard output turns a line feed into carriage return and line feed.
    if (ch == '\n')
        write_char('\r', std::nullopt);
    write_char(ch, std::nullopt);
}

void Console::write_char(std::uint8_t ch, std::optional<std::uint8_t> attr)
{
    switch (ch) {
    case 0x07:
        refresh();
        device_.bell();
        return;
    case '\b':
        if (cur_col_ > win_left_)
            --cur_col_;
        return;
    case '\r':
        cur_col_ = win_left_;
        return;
    case '\n':
        new_line();
        return;
    default:
        put_cell(ch, attr);
    }
}

void Console::put_cell(std::uint8_t ch, std::optional<std::uint8_t> attr)
{
    Cell& cell = at(cur_col_, cur_row_);
    cell.ch = ch;
    if (attr)
        cell.attr = *attr;
    if (++cur_col_ > win_right_) {
        cur_col_ = win_left_;
        new_line();
    }
}

void Console::new_line()
{
    if (cur_row_ < win_bottom_)
        ++cur_row_;
    else
        scroll_window();
}

void Console::scroll_window()
{
    for (int r = win_top_; r < win_bottom_; ++r)
        for (int c = win_left_; c <= win_right_; ++c)
            at(c, r) = at(c, r + 1);
    for (int c = win_left_; c <= win_right_; ++c)
        at(c, win_bottom_) = Cell{' ', attr_};
}

void Console::gettext(int left, int top, int right, int bottom, Cell* buffer) const
{
    if (left < 1 || top < 1 || right > console_cols || bottom > console_rows)
        return;
    for (int r = top - 1; r < bottom; ++r)
        for (int c = left - 1; c < right; ++c)
            *buffer++ = at(c, r);
}

void Console::puttext(int left, int top, int right, int bottom, const Cell* buffer)
{
    if (left < 1 || top < 1 || right > console_cols || bottom > console_rows)
        return;
    for (int r = top - 1; r < bottom; ++r)
        for (int c = left - 1; c < right; ++c)
            at(c, r) = *buffer++;
}

bool Console::kbhit()
{
    if (pushed_back_ || !keys_.empty())
        return true;
    device_.take_keys(keys_, false);
    return !keys_.empty();
}

int Console::getch()
{
    if (pushed_back_) {
        const int ch = *pushed_back_;
        pushed_back_.reset();
        return ch;
    }
    if (keys_.empty()) {
        refresh();
        while (keys_.empty())
            device_.take_keys(keys_, true);
    }
    const int ch = keys_.front();
    keys_.pop_front();
    if (ch == 0 && !keys_.empty() && keys_.front() == key::paste_mark) {
        keys_.pop_front();
        paste_ = device_.take_paste();
        return key::paste;
    }
    return ch;
}

int Console::getche()
{
    const int ch = getch();
    if (ch != key::paste)
        write_char(static_cast<std::uint8_t>(ch), attr_);
    return ch;
}

int Console::ungetch(int ch)
{
    if (pushed_back_)
        return EOF;
    pushed_back_ = static_cast<std::uint8_t>(ch);
    return ch;
}

void Console::delay(int ms)
{
    refresh();
    device_.pause(ms);
}

void Console::set_cursor_shape(CursorShape shape) { shape_ = shape; }

Cell Console::cell_under_cursor() const { return at(cur_col_, cur_row_); }

void Console::refresh()
{
    const auto line = [](std::uint8_t scan) { return static_cast<std::uint8_t>(scan & 0x1F); };
    device_.show(cells_, CursorView{cur_col_, cur_row_, (shape_.start & 0x20) == 0, line(shape_.start),
                                    line(shape_.end)});
}

std::string Console::row_text(int row) const
{
    std::string text;
    for (int c = 0; c < console_cols; ++c)
        text += static_cast<char>(at(c, row - 1).ch);
    return text;
}

std::uint8_t Console::attr_at(int col, int row) const { return at(col - 1, row - 1).attr; }
