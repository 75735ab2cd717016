// Small facts about UTF-8 text that the reader and the tables need.
#pragma once

#include <cstddef>
#include <string_view>

bool valid_utf8(std::string_view text);

// Control characters (below 0x20, and DEL) would move a terminal's cursor or
// change its colours when the label is shown.
bool has_control_character(std::string_view text);

// Columns the text takes in a terminal: one per character.
std::size_t display_width(std::string_view text);
