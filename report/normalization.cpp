#include "normalization.h"

#include "normalization_table.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// A byte that is not part of valid UTF-8, held past the last code point so
// that it has no class, no decomposition and no composition.
constexpr char32_t raw_byte = 0x110000;

// The Hangul syllables, composed and decomposed by their arithmetic.
constexpr char32_t hangul_first = 0xAC00, lead_first = 0x1100, vowel_first = 0x1161, trail_base = 0x11A7;
constexpr char32_t leads = 19, vowels = 21, trails = 28;
constexpr char32_t syllables = leads * vowels * trails;

constexpr char32_t code_of(std::uint64_t d) { return static_cast<char32_t>(d >> 42); }
constexpr char32_t first_of(std::uint64_t d) { return static_cast<char32_t>(d >> 21 & 0x1FFFFF); }
constexpr char32_t second_of(std::uint64_t d) { return static_cast<char32_t>(d & 0x1FFFFF); }

const std::uint64_t* decomposition_of(char32_t code)
{
    if (code < 0xC0 || code >= raw_byte)
        return nullptr;
    const auto at = std::lower_bound(std::begin(decompositions), std::end(decompositions), code,
                                     [](std::uint64_t d, char32_t c) { return code_of(d) < c; });
    return at != std::end(decompositions) && code_of(*at) == code ? &*at : nullptr;
}

void decompose(char32_t code, std::vector<char32_t>& out)
{
    if (code >= hangul_first && code < hangul_first + syllables) {
        const char32_t s = code - hangul_first;
        out.push_back(lead_first + s / (vowels * trails));
        out.push_back(vowel_first + s % (vowels * trails) / trails);
        if (s % trails != 0)
            out.push_back(trail_base + s % trails);
        return;
    }
    const std::uint64_t* d = decomposition_of(code);
    if (d == nullptr) {
        out.push_back(code);
        return;
    }
    // Each step of the table decomposes further at most a few times.
    decompose(first_of(*d), out);
    if (second_of(*d) != 0)
        decompose(second_of(*d), out);
}

// The code point that the pair composes into, or 0.
char32_t composed(char32_t first, char32_t second)
{
    if (first >= lead_first && first < lead_first + leads && second >= vowel_first &&
        second < vowel_first + vowels)
        return hangul_first + ((first - lead_first) * vowels + (second - vowel_first)) * trails;
    if (first >= hangul_first && first < hangul_first + syllables && (first - hangul_first) % trails == 0 &&
        second > trail_base && second < trail_base + trails)
        return first + (second - trail_base);
    const auto pair = [](std::uint16_t i) {
        return std::pair(first_of(decompositions[i]), second_of(decompositions[i]));
    };
    const auto at = std::lower_bound(
        std::begin(compositions), std::end(compositions), std::pair(first, second),
        [&](std::uint16_t i, const std::pair<char32_t, char32_t>& p) { return pair(i) < p; });
    if (at == std::end(compositions) || pair(*at) != std::pair(first, second))
        return 0;
    return code_of(decompositions[*at]);
}

struct Mark {
    char32_t code;
    unsigned char combining_class;
};

// The marks of a run written at `to` by their class, marks of one class
// kept in their order: the few of a character one by one, a long run
// counted into its classes, so that any run costs time linear in it.
void put_in_order(std::vector<Mark>& marks, std::vector<char32_t>::iterator to)
{
    if (marks.size() <= 8) {
        for (std::size_t i = 1; i < marks.size(); ++i)
            for (std::size_t j = i; j > 0 && marks[j - 1].combining_class > marks[j].combining_class; --j)
                std::swap(marks[j - 1], marks[j]);
        for (const Mark& m : marks)
            *to++ = m.code;
        return;
    }
    std::array<std::size_t, 257> start = {};
    for (const Mark& m : marks)
        ++start[m.combining_class + 1u];
    for (std::size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    for (const Mark& m : marks)
        to[static_cast<std::ptrdiff_t>(start[m.combining_class]++)] = m.code;
}

// The code points of the text in canonical order, decomposed.
std::vector<char32_t> decomposed_codes(std::string_view text)
{
    std::vector<char32_t> codes;
    codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned int code = 0;
        const std::size_t n = utf8_sequence(text, i, code);
        if (n == 0) {
            codes.push_back(raw_byte + static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        decompose(code, codes);
        i += n;
    }
    // Each run of marks in canonical order.
    std::vector<Mark> marks;
    for (std::size_t i = 0; i < codes.size();) {
        marks.clear();
        for (; i < codes.size(); ++i) {
            const unsigned cls = combining_class(codes[i]);
            if (cls == 0)
                break;
            marks.push_back({codes[i], static_cast<unsigned char>(cls)});
        }
        if (marks.size() > 1)
            put_in_order(marks, codes.begin() + static_cast<std::ptrdiff_t>(i - marks.size()));
        if (marks.empty())
            ++i;
    }
    return codes;
}

void append(char32_t code, std::string& out)
{
    if (code >= raw_byte) {
        out += static_cast<char>(code - raw_byte);
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string text_of(const std::vector<char32_t>& codes)
{
    std::string out;
    out.reserve(codes.size());
    for (const char32_t c : codes)
        append(c, out);
    return out;
}

}  // namespace

unsigned combining_class(char32_t code)
{
    if (code < 0x300 || code >= raw_byte)
        return 0;
    const auto at = std::upper_bound(std::begin(combining_class_ranges), std::end(combining_class_ranges),
                                     code,
                                     [](char32_t c, const CombiningClassRange& r) { return c < r.first; });
    if (at == std::begin(combining_class_ranges) || code > std::prev(at)->last)
        return 0;
    return std::prev(at)->combining_class;
}

bool decomposes(char32_t code)
{
    return (code >= hangul_first && code < hangul_first + syllables) || decomposition_of(code) != nullptr;
}

bool surely_normalized(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // U+0300 is 0xCC 0x80: every lead byte below 0xCC begins a code
        // point below it, as any ASCII text.
        if (static_cast<unsigned char>(text[i]) < 0xCC) {
            ++i;
            continue;
        }
        unsigned int code = 0;
        const std::size_t n = utf8_sequence(text, i, code);
        if (n == 0) {  // kept as it is
            ++i;
            continue;
        }
        const auto at = std::upper_bound(std::begin(not_surely_normalized), std::end(not_surely_normalized),
                                         static_cast<char32_t>(code),
                                         [](char32_t c, const CodeSpan& s) { return c < s.first; });
        if (at != std::begin(not_surely_normalized) && code <= std::prev(at)->last)
            return false;
        i += n;
    }
    return true;
}

std::string decomposed(std::string_view text)
{
    // Below U+00C0 (0xC3 0x80) nothing decomposes.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0xC3; }))
        return std::string(text);
    return text_of(decomposed_codes(text));
}

std::string normalized(std::string_view text)
{
    if (surely_normalized(text))
        return std::string(text);
    std::vector<char32_t> codes = decomposed_codes(text);
    if (codes.empty())
        return "";
    // Each mark composes with the last starter unless a mark of its class or
    // higher, or a starter, stands between them.
    std::size_t starter = 0, kept = 1;
    unsigned last_class = combining_class(codes[0]) == 0 ? 0 : 256;
    for (std::size_t i = 1; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        const unsigned cls = combining_class(c);
        const char32_t composite = composed(codes[starter], c);
        if (composite != 0 && (last_class < cls || last_class == 0)) {
            codes[starter] = composite;
            continue;
        }
        if (cls == 0)
            starter = kept;
        last_class = cls;
        codes[kept++] = c;
    }
    codes.resize(kept);
    return text_of(codes);
}

const std::string& normalized_in(const std::string& text, std::string& scratch)
{
    if (surely_normalized(text))
        return text;
    scratch = normalized(text);
    return scratch;
}

bool canonically_equal(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    if (surely_normalized(a) && surely_normalized(b))
        return false;
    return normalized(a) == normalized(b);
}
