#include "characters.h"

#include "normalization.h"
#include "normalization_table.h"
#include "text.h"
#include "width_table.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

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

const LatinLookAlike* latin_look_alike(char32_t code)
{
    const auto at = std::lower_bound(std::begin(latin_look_alikes), std::end(latin_look_alikes), code,
                                     [](const LatinLookAlike& l, char32_t c) { return l.code < c; });
    return at != std::end(latin_look_alikes) && at->code == code ? &*at : nullptr;
}

// The characters of a decomposed text as shown: each starter with the marks
// that follow it.
std::vector<std::string_view> shown_characters(std::string_view text)
{
    std::vector<std::string_view> out;
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = std::max<std::size_t>(decode(text, i, code), 1);
        if (out.empty() || combining_class(code) == 0)
            out.emplace_back(text.data() + i, n);
        else
            out.back() = std::string_view(out.back().data(), out.back().size() + n);
        i += n;
    }
    return out;
}

// "U+0415 U+0301 (Cyrillic)": a character as its code points in normalization
// form C, and the script of the letter in it that looks Latin.
std::string character_name(std::string_view decomposed_character)
{
    std::string name;
    const std::string shown = normalized(decomposed_character);
    char32_t code = 0;
    for (std::size_t i = 0; i < shown.size();) {
        const std::size_t n = decode(shown, i, code);
        if (!name.empty())
            name += ' ';
        if (n == 0) {
            name += escaped(shown.substr(i, 1));
            ++i;
            continue;
        }
        name += code_name(code);
        i += n;
    }
    if (decode(decomposed_character, 0, code) != 0)
        if (const LatinLookAlike* l = latin_look_alike(code))
            name += std::string(" (") + l->script + ")";
    return name;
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

bool shows_nothing(char32_t code) { return in(invisible_ranges, code); }

std::string visible_text(std::string_view text, bool keep_line_feeds, bool all_look_alikes)
{
    if (!all_look_alikes)
        return escaped(text, keep_line_feeds);
    std::string out;
    out.reserve(text.size());
    char32_t code = 0;
    std::size_t plain = 0;  // the start of the text not yet written
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = decode(text, i, code);
        if (n == 0) {
            ++i;
            continue;
        }
        if (code >= 0x80 && look_alike(code) != nullptr) {
            // Written as escaped() writes a character that shows nothing.
            out += escaped(text.substr(plain, i - plain), keep_line_feeds);
            char escape[16];
            std::snprintf(escape, sizeof escape, code > 0xFFFF ? "\\U%08x" : "\\u%04x",
                          static_cast<unsigned>(code));
            out += escape;
            plain = i + n;
        }
        i += n;
    }
    out += escaped(text.substr(plain), keep_line_feeds);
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

std::string latin_look(std::string_view text)
{
    // Below U+0300 (0xCC 0x80) the text is normalized and no letter looks
    // Latin but is not (the first is U+037F).
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0xCC; }))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    char32_t code = 0;
    // A normalized text of no mark and of no letter that decomposes is
    // normalized with any of its letters written as a Latin one: each letter
    // at a time, as most labels of Cyrillic or Greek are.
    if (surely_normalized(text)) {
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t n = std::max<std::size_t>(decode(text, i, code), 1);
            if (n > 1 && decomposes(code))
                break;
            if (const LatinLookAlike* l = n > 1 ? latin_look_alike(code) : nullptr)
                out += l->latin;
            else
                out.append(text, i, n);
            i += n;
        }
        if (i == text.size())
            return out;
        out.clear();
    }
    const std::string letters = decomposed(text);
    for (std::size_t i = 0; i < letters.size();) {
        const std::size_t n = std::max<std::size_t>(decode(letters, i, code), 1);
        if (const LatinLookAlike* l = n > 1 ? latin_look_alike(code) : nullptr)
            out += l->latin;
        else
            out.append(letters, i, n);
        i += n;
    }
    return normalized(out);
}

std::string look_alike_letters_text(std::string_view text, std::string_view other)
{
    constexpr std::size_t most_named = 4;
    const std::string a = decomposed(text), b = decomposed(other);
    const std::vector<std::string_view> these = shown_characters(a), those = shown_characters(b);
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    std::set<std::pair<std::string_view, std::string_view>> named;
    for (std::size_t i = 0; i < these.size() && i < those.size(); ++i)
        if (these[i] != those[i] && named.emplace(these[i], those[i]).second)
            pairs.emplace_back(these[i], those[i]);
    std::string out;
    for (std::size_t i = 0; i < pairs.size() && i < most_named; ++i)
        out += (out.empty() ? "" : ", ") + character_name(pairs[i].first) + " for " +
               character_name(pairs[i].second);
    if (pairs.size() > most_named)
        out += " and " + std::to_string(pairs.size() - most_named) + " more";
    return out;
}
