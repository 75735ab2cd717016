#include "characters.h"

#include "text.h"
#include "width_table.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// The length of the valid UTF-8 sequence at text[i] and its code point, or 0.
std::size_t decode(std::string_view text, std::size_t i, char32_t& code)
{
    unsigned int c = 0;
    const std::size_t n = utf8_sequence(text, i, c);
    code = c;
    return n;
}

template <std::size_t N>
bool in(const CodeRange (&ranges)[N], char32_t code)
{
    const auto at = std::upper_bound(std::begin(ranges), std::end(ranges), code,
                                     [](char32_t c, const CodeRange& r) { return c < r.first; });
    return at != std::begin(ranges) && code <= std::prev(at)->last;
}

const char* look_alike(char32_t code)
{
    if (code == 0xFEFF)
        return "a byte order mark, which shows nothing";
    if (in(invisible_ranges, code))
        return "shows nothing";
    if (in(other_space_ranges, code))
        return "a space other than the blank";
    if (in(other_dash_ranges, code))
        return "a dash other than the hyphen-minus";
    return nullptr;
}

std::string code_name(char32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

}  // namespace

std::size_t display_columns(std::string_view text)
{
    std::size_t width = 0;
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        // ASCII, most of every report, is a column a byte.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++width;
            ++i;
            continue;
        }
        const std::size_t n = decode(text, i, code);
        if (n == 0) {
            ++width;
            ++i;
            continue;
        }
        i += n;
        if (in(zero_width_ranges, code))
            continue;
        width += in(double_width_ranges, code) ? 2 : 1;
    }
    return width;
}

std::vector<LookAlike> look_alikes(std::string_view text)
{
    std::vector<LookAlike> found;
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = decode(text, i, code);
        if (n == 0) {
            ++i;
            continue;
        }
        i += n;
        if (code < 0x80)
            continue;
        if (const char* what = look_alike(code))
            if (std::none_of(found.begin(), found.end(), [&](const LookAlike& l) { return l.code == code; }))
                found.push_back({code, what});
    }
    return found;
}

std::string look_alikes_text(const std::vector<LookAlike>& found)
{
    std::string text;
    for (const LookAlike& l : found)
        text += (text.empty() ? "" : ", ") + code_name(l.code) + " (" + l.what + ")";
    return text;
}

std::string visible_text(std::string_view text, bool keep_line_feeds, bool all_look_alikes)
{
    std::string out;
    out.reserve(text.size());
    char32_t code = 0;
    std::size_t plain = 0;  // the start of the text not yet written
    const auto flush = [&](std::size_t to) { out += escaped(text.substr(plain, to - plain)); };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = decode(text, i, code);
        if (n == 0) {
            ++i;
            continue;
        }
        const bool line_feed = keep_line_feeds && code == '\n';
        const bool hidden = code >= 0x80 &&
                            (all_look_alikes ? look_alike(code) != nullptr : in(invisible_ranges, code));
        if (line_feed || hidden) {
            flush(i);
            if (line_feed) {
                out += '\n';
            } else {
                char escape[16];
                std::snprintf(escape, sizeof escape, code > 0xFFFF ? "\\U%08x" : "\\u%04x",
                              static_cast<unsigned>(code));
                out += escape;
            }
            plain = i + n;
        }
        i += n;
    }
    flush(text.size());
    return out;
}

std::string folded_case(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}
