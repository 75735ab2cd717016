#include "download_name.h"

#include "cp437.h"

#include <cctype>
#include <string_view>

namespace {

bool device_name(const std::string& name)
{
    std::string stem = name.substr(0, name.find('.'));
    for (char& ch : stem)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

}  // namespace

bool download_name(const std::string& name, std::string& utf8)
{
    constexpr std::string_view refused = "/\\:*?\"<>|";
    if (name.empty() || name.front() == '.' || name.back() == '.' || name.back() == ' ')
        return false;
    for (const char ch : name) {
        const auto code = static_cast<unsigned char>(ch);
        if (code < 0x20 || code == 0x7F || refused.find(ch) != std::string_view::npos)
            return false;
    }
    if (device_name(name))
        return false;
    utf8.clear();
    for (const char ch : name)
        append_utf8(cp437_glyph(static_cast<std::uint8_t>(ch)), utf8);
    return true;
}
