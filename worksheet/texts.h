// The worksheet's fixed screens and texts, each written row by row as it
// stands on the screen. Every row is exactly its width in characters and a NUL
// unless said otherwise.
#pragma once

#include <cstddef>

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;

// A row of a fixed text is 80 printable characters and its NUL: a short row
// would be NUL-padded silently and break the layout of its screen. Each text
// is checked where it is defined.
constexpr bool full_width(const char (&row)[screen_cols + 1])
{
    for (int col = 0; col < screen_cols; ++col)
        if (row[col] < ' ' || row[col] > '~')
            return false;
    return row[screen_cols] == '\0';
}
template <typename Rows, std::size_t count>
constexpr bool full_width(const Rows (&rows)[count])
{
    for (const Rows& row : rows)
        if (!full_width(row))
            return false;
    return true;
}

// The guy line table shown by the G command, one line a screen row, drawn
// from the wire types (wire_type.h): a title, a frame of "#" and the 19
// types, then the question on row 25. Rows 2-25 are 76 characters; the rest
// of each 81-byte slot is NUL.
extern const char (&wire)[screen_rows][screen_cols + 1];

// The worksheet screen: 25 rows of 80 characters.
extern const char page_1_text[screen_rows][screen_cols + 1];

// The nine item pop-ups, in the order of the input rows from the top
// (anchor distance ... pulses/period): three rows of 80 characters each,
// shown on screen rows 23-25.
constexpr int data_info_count = 9;
constexpr int data_info_rows = 3;
extern const char data_info_text[data_info_count][data_info_rows][screen_cols + 1];

// The program information: 13 pages of 24 rows of 80 characters.
constexpr int info_page_count = 13;
constexpr int page_rows = 24;
extern const char info_txt[info_page_count][page_rows][screen_cols + 1];
