// Small facts about UTF-8 text that the reader and the tables need, and the
// one way the report shows text it was given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

bool valid_utf8(std::string_view text);

// Control characters would move a terminal's cursor, change its colours or
// its title, or turn the text around when the label is shown: C0 (below
// 0x20), DEL, C1 (U+0080 to U+009F) and the bidirectional embeddings,
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069).
bool has_control_character(std::string_view text);

// The text with every control character of has_control_character and every
// byte that is not part of valid UTF-8 written visibly: \xHH for a byte below
// 0x80 or outside UTF-8, \uHHHH for a code point (lower-case hex). Anything
// taken from the input passes through here before it is printed.
std::string escaped(std::string_view text);

// The text inside a JSON string: quotes and backslashes escaped, the control
// characters as \u escapes and every byte that is not part of valid UTF-8
// as \ufffd, the replacement character, so that the JSON is always valid.
std::string json_escaped(std::string_view text);

// The length of the valid UTF-8 sequence at text[i] and its code point, or 0
// for a byte that begins none (overlong forms, surrogates, past U+10FFFF).
std::size_t utf8_sequence(std::string_view text, std::size_t i, unsigned int& code);
