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
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069). A label, a
// level or a note that holds one is refused.
bool has_control_character(std::string_view text);

// The one way the report shows a text that came from a file, in every
// message and every format; JSON, HTML, CSV and the workbook add their own
// syntax on top of it. Every control character of has_control_character
// (line feeds kept with `keep_line_feeds`, for a writer that breaks its lines
// there), every character that shows nothing (shows_nothing: the
// bidirectional marks, U+200B, U+FEFF and their kind) and every byte that is
// not part of valid UTF-8 is written visibly: \xHH for a byte below 0x80 or
// outside UTF-8, \uHHHH for a code point, \UHHHHHHHH past the Basic
// Multilingual Plane (lower-case hex). What it writes it leaves as it is.
std::string escaped(std::string_view text, bool keep_line_feeds = false);

// The text inside a JSON string: as escaped() writes it with its line feeds,
// then quotes and backslashes escaped and each line feed as \u000a, so that
// the JSON is always valid and says what every other format says.
std::string json_escaped(std::string_view text);

// The length of the valid UTF-8 sequence at text[i] and its code point, or 0
// for a byte that begins none (overlong forms, surrogates, past U+10FFFF).
std::size_t utf8_sequence(std::string_view text, std::size_t i, unsigned int& code);
