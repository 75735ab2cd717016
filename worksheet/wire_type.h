// The three values a guy wire type fills in, read out of its line of the guy
// line table text, so that the worksheet and the site report take the same
// numbers from the same text.
#pragma once

#include "texts.h"

constexpr int wire_type_count = 19;

struct WireValues {
    char guy_type[21];  // the 20 characters of the description and a NUL
    double guy_brk;     // breaking strength, lbs
    double guy_wght;    // weight per foot, lbs/ft
};

// Type n (1 to 19) of a table text laid out like `wire`: the description from
// columns 11-30 of its line, the numbers by decimal conversion from columns 31
// and 62.
WireValues read_wire_type(const char (*text)[screen_cols + 1], int n);
