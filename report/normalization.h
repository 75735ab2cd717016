// Text compared as the characters it writes, not as its bytes: é as one code
// point (U+00E9) and as e with a combining acute (U+0065 U+0301, as macOS
// writes it) are one text in normalization form C, the canonical
// composition of Unicode (report/normalization_table.h has its data).
#pragma once

#include <string>
#include <string_view>

// The canonical combining class of a code point: 0 for a starter (a letter,
// a digit, anything that begins a character as shown), more for a mark that
// combines with the starter before it.
unsigned combining_class(char32_t code);

// True when the code point has a canonical decomposition (é, a Hangul
// syllable).
bool decomposes(char32_t code);

// True when the text is surely in normalization form C at a glance (its quick
// check): no mark, and no character that decomposes for good or might
// compose with the one before it. False says only that normalized() must
// look closer.
bool surely_normalized(std::string_view text);

// The text in normalization form C: decomposed, its combining marks in
// canonical order, composed again. A byte that is not part of valid UTF-8
// is kept as it is and composes with nothing. Time is linear in the text.
std::string normalized(std::string_view text);

// The canonical decomposition of the text (normalization form D), bytes not
// UTF-8 kept as they are.
std::string decomposed(std::string_view text);

// The text in normalization form C, the text itself where it surely is.
// `scratch` holds the normalized text when one is needed.
const std::string& normalized_in(const std::string& text, std::string& scratch);

// Two texts that are one in normalization form C.
bool canonically_equal(std::string_view a, std::string_view b);
