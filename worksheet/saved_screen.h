// A screen the worksheet saved with S read back: 24 rows of 80 characters,
// the worksheet's own where its screen is fixed, and in its input rows the
// values the inspector gave. The site report reads saved screens through
// this, so that the layout of the screen stays the worksheet's.
#pragma once

#include "input_items.h"

#include <array>
#include <optional>
#include <string>

constexpr int saved_screen_rows = 24;
constexpr int saved_screen_cols = 80;

// What an input row of a saved screen shows.
struct ShownEntry {
    std::string word;  // its value's first word; "" when it shows none
    int row = 0;       // its row, 1-based
};

struct SavedScreen {
    std::array<ShownEntry, item_count> entries;  // indexed by Item
    // The type as its field shows it, without the padding; "" for the
    // worksheet's own placeholder.
    std::string type;
};

// The screen of `rows` (each of 80 characters), or nothing, with `why`
// naming the first row that is not the worksheet's. Of the intercept's two
// rows only the one entered (marked ':') shows a value; the one worked out
// from it (marked '=') shows none.
std::optional<SavedScreen> read_saved_screen(const std::array<std::string, saved_screen_rows>& rows,
                                             std::string& why);
