// The browser's key events as the PC's codes: a key is named as
// KeyboardEvent.key names it, with the modifiers as pc_mod bits.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The codes the key gives, as the console reads them; none for a key the PC
// does not have (a lone Shift, a dead key, a character outside code page 437
// typed with Ctrl or Alt).
std::vector<std::uint8_t> dom_key_codes(std::string_view key, unsigned modifiers);
