// What must hold whenever the worksheet waits for a key, whatever was typed:
// valid data items, results equal to a fresh calculation and shown as
// printed, an intact worksheet, and every overlay's screen given back exactly.
#pragma once

#include "showing.h"

#include <string>

// Looks at the worksheet whenever it waits for a key and tells what is wrong,
// or "" when all holds.
class WorksheetChecker {
public:
    // `single_key`: exactly one key was typed since the last look, so that an
    // overlay that opened or closed in between did so on that key alone.
    std::string check(const Worksheet& ws, bool single_key);
    // The program ended at the quit question: the screen it leaves.
    std::string check_ended(const Console& con);
    // A new session begins; nothing seen before counts.
    void forget() { *this = WorksheetChecker(); }

private:
    std::string check_transition(const Worksheet& ws, Showing now, bool single_key);

    bool seen_ = false;
    Showing last_showing_ = Showing::worksheet;
    CellBuffer last_cells_{};
    int last_col_ = 0, last_row_ = 0;
    // The overlay open now: the screen it saved, and where the cursor was.
    CellBuffer opened_buff_{};
    int opened_col_ = 0, opened_row_ = 0;
    double opened_brk_ = 0, opened_wght_ = 0;
    std::string opened_type_;
};
