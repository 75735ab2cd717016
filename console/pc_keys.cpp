#include "pc_keys.h"

#include <array>

namespace {

constexpr PcCode x(std::uint8_t scan) { return extended(scan); }

// The codes of the PC's BIOS for the enhanced keyboard: characters as they
// are typed, extended keys by their scan codes. The grey cursor keys give the
// same code with Shift as without; Alt with a letter or digit gives the
// letter's or digit's own scan code, and Alt with a digit of the top row 0x78
// to 0x81.
constexpr PcKeyCodes table[] = {
    {PcKey::key_a, "KeyA", 'a', 'A', 0x01, x(0x1E)},
    {PcKey::key_b, "KeyB", 'b', 'B', 0x02, x(0x30)},
    {PcKey::key_c, "KeyC", 'c', 'C', 0x03, x(0x2E)},
    {PcKey::key_d, "KeyD", 'd', 'D', 0x04, x(0x20)},
    {PcKey::key_e, "KeyE", 'e', 'E', 0x05, x(0x12)},
    {PcKey::key_f, "KeyF", 'f', 'F', 0x06, x(0x21)},
    {PcKey::key_g, "KeyG", 'g', 'G', 0x07, x(0x22)},
    {PcKey::key_h, "KeyH", 'h', 'H', 0x08, x(0x23)},
    {PcKey::key_i, "KeyI", 'i', 'I', 0x09, x(0x17)},
    {PcKey::key_j, "KeyJ", 'j', 'J', 0x0A, x(0x24)},
    {PcKey::key_k, "KeyK", 'k', 'K', 0x0B, x(0x25)},
    {PcKey::key_l, "KeyL", 'l', 'L', 0x0C, x(0x26)},
    {PcKey::key_m, "KeyM", 'm', 'M', 0x0D, x(0x32)},
    {PcKey::key_n, "KeyN", 'n', 'N', 0x0E, x(0x31)},
    {PcKey::key_o, "KeyO", 'o', 'O', 0x0F, x(0x18)},
    {PcKey::key_p, "KeyP", 'p', 'P', 0x10, x(0x19)},
    {PcKey::key_q, "KeyQ", 'q', 'Q', 0x11, x(0x10)},
    {PcKey::key_r, "KeyR", 'r', 'R', 0x12, x(0x13)},
    {PcKey::key_s, "KeyS", 's', 'S', 0x13, x(0x1F)},
    {PcKey::key_t, "KeyT", 't', 'T', 0x14, x(0x14)},
    {PcKey::key_u, "KeyU", 'u', 'U', 0x15, x(0x16)},
    {PcKey::key_v, "KeyV", 'v', 'V', 0x16, x(0x2F)},
    {PcKey::key_w, "KeyW", 'w', 'W', 0x17, x(0x11)},
    {PcKey::key_x, "KeyX", 'x', 'X', 0x18, x(0x2D)},
    {PcKey::key_y, "KeyY", 'y', 'Y', 0x19, x(0x15)},
    {PcKey::key_z, "KeyZ", 'z', 'Z', 0x1A, x(0x2C)},
    {PcKey::digit_1, "Digit1", '1', '!', 0, x(0x78)},
    {PcKey::digit_2, "Digit2", '2', '@', x(0x03), x(0x79)},
    {PcKey::digit_3, "Digit3", '3', '#', 0, x(0x7A)},
    {PcKey::digit_4, "Digit4", '4', '$', 0, x(0x7B)},
    {PcKey::digit_5, "Digit5", '5', '%', 0, x(0x7C)},
    {PcKey::digit_6, "Digit6", '6', '^', 0x1E, x(0x7D)},
    {PcKey::digit_7, "Digit7", '7', '&', 0, x(0x7E)},
    {PcKey::digit_8, "Digit8", '8', '*', 0, x(0x7F)},
    {PcKey::digit_9, "Digit9", '9', '(', 0, x(0x80)},
    {PcKey::digit_0, "Digit0", '0', ')', 0, x(0x81)},
    {PcKey::minus, "Minus", '-', '_', 0x1F, x(0x82)},
    {PcKey::equal, "Equal", '=', '+', 0, x(0x83)},
    {PcKey::bracket_left, "BracketLeft", '[', '{', 0x1B, x(0x1A)},
    {PcKey::bracket_right, "BracketRight", ']', '}', 0x1D, x(0x1B)},
    {PcKey::backslash, "Backslash", '\\', '|', 0x1C, x(0x2B)},
    {PcKey::semicolon, "Semicolon", ';', ':', 0, x(0x27)},
    {PcKey::quote, "Quote", '\'', '"', 0, x(0x28)},
    {PcKey::backquote, "Backquote", '`', '~', 0, x(0x29)},
    {PcKey::comma, "Comma", ',', '<', 0, x(0x33)},
    {PcKey::period, "Period", '.', '>', 0, x(0x34)},
    {PcKey::slash, "Slash", '/', '?', 0, x(0x35)},
    {PcKey::space, "Space", ' ', ' ', ' ', ' '},
    {PcKey::escape, "Escape", 0x1B, 0x1B, 0x1B, x(0x01)},
    {PcKey::backspace, "Backspace", 0x08, 0x08, 0x7F, x(0x0E)},
    {PcKey::tab, "Tab", 0x09, x(0x0F), x(0x94), x(0xA5)},
    {PcKey::enter, "Enter", 0x0D, 0x0D, 0x0A, x(0x1C)},
    {PcKey::up, "ArrowUp", x(0x48), x(0x48), x(0x8D), x(0x98)},
    {PcKey::down, "ArrowDown", x(0x50), x(0x50), x(0x91), x(0xA0)},
    {PcKey::left, "ArrowLeft", x(0x4B), x(0x4B), x(0x73), x(0x9B)},
    {PcKey::right, "ArrowRight", x(0x4D), x(0x4D), x(0x74), x(0x9D)},
    {PcKey::home, "Home", x(0x47), x(0x47), x(0x77), x(0x97)},
    {PcKey::end, "End", x(0x4F), x(0x4F), x(0x75), x(0x9F)},
    {PcKey::page_up, "PageUp", x(0x49), x(0x49), x(0x84), x(0x99)},
    {PcKey::page_down, "PageDown", x(0x51), x(0x51), x(0x76), x(0xA1)},
    {PcKey::insert, "Insert", x(0x52), x(0x52), x(0x92), x(0xA2)},
    {PcKey::del, "Delete", x(0x53), x(0x53), x(0x93), x(0xA3)},
    {PcKey::f1, "F1", x(0x3B), x(0x54), x(0x5E), x(0x68)},
    {PcKey::f2, "F2", x(0x3C), x(0x55), x(0x5F), x(0x69)},
    {PcKey::f3, "F3", x(0x3D), x(0x56), x(0x60), x(0x6A)},
    {PcKey::f4, "F4", x(0x3E), x(0x57), x(0x61), x(0x6B)},
    {PcKey::f5, "F5", x(0x3F), x(0x58), x(0x62), x(0x6C)},
    {PcKey::f6, "F6", x(0x40), x(0x59), x(0x63), x(0x6D)},
    {PcKey::f7, "F7", x(0x41), x(0x5A), x(0x64), x(0x6E)},
    {PcKey::f8, "F8", x(0x42), x(0x5B), x(0x65), x(0x6F)},
    {PcKey::f9, "F9", x(0x43), x(0x5C), x(0x66), x(0x70)},
    {PcKey::f10, "F10", x(0x44), x(0x5D), x(0x67), x(0x71)},
    {PcKey::f11, "F11", x(0x85), x(0x87), x(0x89), x(0x8B)},
    {PcKey::f12, "F12", x(0x86), x(0x88), x(0x8A), x(0x8C)},
};

constexpr std::size_t key_count = static_cast<std::size_t>(PcKey::f12) + 1;
static_assert(std::size(table) == key_count, "one row for every named key");

constexpr bool in_key_order()
{
    for (std::size_t i = 0; i < key_count; ++i)
        if (static_cast<std::size_t>(table[i].key) != i)
            return false;
    return true;
}
static_assert(in_key_order(), "the rows follow the order of PcKey");

}  // namespace

const PcKeyCodes& pc_key_codes(PcKey key) { return table[static_cast<std::size_t>(key)]; }

std::optional<PcKey> pc_key_named(std::string_view name)
{
    for (const PcKeyCodes& row : table)
        if (row.name == name)
            return row.key;
    return std::nullopt;
}

PcCode pc_code(PcKey key, unsigned modifiers)
{
    const PcKeyCodes& row = pc_key_codes(key);
    if (modifiers & pc_mod::alt)
        return row.alt;
    if (modifiers & pc_mod::ctrl)
        return row.ctrl;
    if (modifiers & pc_mod::shift)
        return row.shift;
    return row.plain;
}

std::optional<PcKey> pc_key_typing(std::uint8_t ch)
{
    if (ch == 0)
        return std::nullopt;
    for (const PcKeyCodes& row : table)
        if (row.plain == ch || row.shift == ch)
            return row.key;
    return std::nullopt;
}

void put_code(PcCode code, std::deque<std::uint8_t>& out)
{
    if (code & 0x100)
        out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(code & 0xFF));
}
