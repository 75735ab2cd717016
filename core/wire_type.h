// The guy line table text and the three values a guy wire type fills in,
// read out of its line, so that the worksheet and the site report take the
// same numbers from the same text.
#pragma once

constexpr int wire_type_count = 19;

// The table as the G command shows it, one line a screen row: 25 lines of 1
// to 80 characters, each NUL-padded to its 81-byte slot.
constexpr int wire_rows = 25;
constexpr int wire_cols = 80;
extern const char wire[wire_rows][wire_cols + 1];

struct WireValues {
    char guy_type[21];  // the 20 characters of the description and a NUL
    double guy_brk;     // breaking strength, lbs
    double guy_wght;    // weight per foot, lbs/ft
};

// Type n (1 to 19) of a table text laid out like `wire`: the description from
// columns 11-30 of its line, the numbers by decimal conversion from columns 31
// and 62.
WireValues read_wire_type(const char (*text)[wire_cols + 1], int n);
