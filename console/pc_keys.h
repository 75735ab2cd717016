// The PC keyboard: for every key by name, the code it gives plain and with
// Shift, Ctrl or Alt. Any device maps its own key events to a named key and
// its modifiers, and reads the PC's code here: the terminal from its escape
// sequences, a browser from the names of its key events.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

// clang-format off
enum class PcKey : std::uint8_t {
    key_a, key_b, key_c, key_d, key_e, key_f, key_g, key_h, key_i, key_j, key_k, key_l, key_m,
    key_n, key_o, key_p, key_q, key_r, key_s, key_t, key_u, key_v, key_w, key_x, key_y, key_z,
    digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9, digit_0,
    minus, equal, bracket_left, bracket_right, backslash, semicolon, quote, backquote, comma,
    period, slash, space,
    escape, backspace, tab, enter,
    up, down, left, right, home, end, page_up, page_down, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};
// clang-format on

// Modifier bits, as xterm counts them in its key sequences (less one).
namespace pc_mod {
constexpr unsigned shift = 1;
constexpr unsigned alt = 2;
constexpr unsigned ctrl = 4;
}  // namespace pc_mod

// A key's code: 0 for none, a character code 1-255, or an extended key,
// extended(scan), which reads as 0 and then the scan code.
using PcCode = std::uint16_t;
constexpr PcCode extended(std::uint8_t scan) { return static_cast<PcCode>(0x100 | scan); }

struct PcKeyCodes {
    PcKey key;
    std::string_view name;  // the browser's name of the key (KeyboardEvent.code)
    PcCode plain, shift, ctrl, alt;
};

// Every named key, in the order of PcKey.
const PcKeyCodes& pc_key_codes(PcKey key);
// The key of a browser key name, if the PC has it.
std::optional<PcKey> pc_key_named(std::string_view name);
// The code of a key with modifiers: Alt counts over Ctrl, Ctrl over Shift, as
// on the PC; a combination the PC has no code for gives 0.
PcCode pc_code(PcKey key, unsigned modifiers);
// The key that types the character, plain or shifted (the US layout the PC's
// codes follow), for Alt and a typed character.
std::optional<PcKey> pc_key_typing(std::uint8_t ch);
// Appends a code as the console reads it: one code, or 0 and the scan code.
void put_code(PcCode code, std::deque<std::uint8_t>& out);
