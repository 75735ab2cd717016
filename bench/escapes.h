// How many bytes xterm-256color's escapes take, as terminfo writes them: the
// terminal both programs are run on.
#pragma once

#include "screen.h"

#include <cstddef>

namespace vt::escapes {

std::size_t cup(int row, int col);        // the cursor to a cell, 0-based
std::size_t rendition(const Look& look);  // sgr, then setaf and setab unless default
std::size_t plain();                      // sgr0 and op: the terminal's own rendition
std::size_t cursor_shown(bool shown);     // cnorm or civis
std::size_t bel();                        // the bell

}  // namespace vt::escapes
