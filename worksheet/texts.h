// The worksheet's fixed screens and texts, each written row by row as it
// stands on the screen. Every row is exactly its width in characters and a NUL
// unless said otherwise.
#pragma once

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;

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
