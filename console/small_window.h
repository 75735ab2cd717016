// What a window too small for the console says, in as many rows and columns
// as it has: the longest wording that fits whole, its words wrapped.
#pragma once

#include <string>
#include <vector>

// The rows of the message for a window of `cols` x `rows` that needs
// `need_cols` x `need_rows`: at most `rows` of them, none longer than `cols`,
// no word cut. Empty only when not even one word fits.
std::vector<std::string> too_small_message(int cols, int rows, int need_cols, int need_rows);
