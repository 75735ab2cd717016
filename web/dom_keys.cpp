#include "dom_keys.h"

#include "cp437.h"
#include "pc_keys.h"

#include <deque>
#include <optional>

namespace {

// The one character a key name stands for, if it is a single UTF-8
// character ("a", "é", " "), not a name ("Enter").
std::optional<char32_t> single_character(std::string_view key)
{
    if (key.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || key.size() != length)
        return std::nullopt;
    char32_t ch = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        if ((byte & 0xC0) != 0x80)
            return std::nullopt;
        ch = (ch << 6) | (byte & 0x3F);
    }
    return ch;
}

}  // namespace

std::vector<std::uint8_t> dom_key_codes(std::string_view key, unsigned modifiers)
{
    PcCode code = 0;
    if (const std::optional<PcKey> named = pc_key_named(key)) {
        code = pc_code(*named, modifiers);
    } else if (const std::optional<char32_t> ch = single_character(key)) {
        // The character is the one the user's layout typed, Shift included;
        // with Ctrl or Alt the PC gives the code of the key that types it.
        const std::uint8_t typed = cp437_code(*ch);
        if (modifiers & (pc_mod::ctrl | pc_mod::alt)) {
            const std::optional<PcKey> typing = *ch < 0x80 ? pc_key_typing(typed) : std::nullopt;
            if (typing)
                code = pc_code(*typing, modifiers);
        } else {
            code = typed;
        }
    }
    std::deque<std::uint8_t> out;
    if (code != 0)
        put_code(code, out);
    return {out.begin(), out.end()};
}
