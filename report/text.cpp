#include "text.h"

#include "characters.h"

namespace {

bool is_control(unsigned int code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

constexpr const char* hex = "0123456789abcdef";

// A code point as \uHHHH, or \UHHHHHHHH past the Basic Multilingual Plane.
void append_u_escape(unsigned int code, std::string& out)
{
    const bool wide = code > 0xFFFF;
    out += wide ? "\\U" : "\\u";
    for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4)
        out += hex[(code >> shift) & 0xF];
}

}  // namespace

// The length of the valid UTF-8 sequence at text[i] and its code point, or 0.
std::size_t utf8_sequence(std::string_view text, std::size_t i, unsigned int& code)
{
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
        code = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        code = c & 0x07u;
    } else {
        return 0;
    }
    if (i + extra >= text.size())
        return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (cc & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) ||
        (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return extra + 1;
}

bool valid_utf8(std::string_view text)
{
    unsigned int code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_sequence(text, i, code);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

bool has_control_character(std::string_view text)
{
    unsigned int code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_sequence(text, i, code);
        if (n > 0 && is_control(code))
            return true;
        i += n > 0 ? n : 1;
    }
    return false;
}

std::string escaped(std::string_view text, bool keep_line_feeds)
{
    std::string out;
    out.reserve(text.size());
    unsigned int code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Printable ASCII, most of every text, as it is.
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
            continue;
        }
        const std::size_t n = utf8_sequence(text, i, code);
        if (n == 0 || (n == 1 && is_control(code) && !(keep_line_feeds && code == '\n'))) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
            ++i;
            continue;
        }
        if (n > 1 && (is_control(code) || shows_nothing(code)))
            append_u_escape(code, out);
        else
            out.append(text, i, n);
        i += n;
    }
    return out;
}

std::string json_escaped(std::string_view text)
{
    const std::string shown = escaped(text, true);
    std::string out;
    out.reserve(shown.size());
    for (const char c : shown) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\u000a";
        } else {
            out += c;
        }
    }
    return out;
}
