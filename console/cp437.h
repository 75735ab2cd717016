// The PC character set: what each code looks like, and which code a typed
// character has.
#pragma once

#include <cstdint>
#include <string>

// The Unicode character drawn for a code; 0 is drawn as a blank.
char32_t cp437_glyph(std::uint8_t code);

// The code given to a typed character that the PC character set lacks.
constexpr std::uint8_t unknown_char_code = 0xFE;

// The code of a typed character: ASCII as it is, the rest of the code page
// from its Unicode equivalent, anything else `unknown_char_code`.
std::uint8_t cp437_code(char32_t ch);

// Appends a character of the Basic Multilingual Plane, as every glyph of the
// code page is, to `out` in UTF-8.
void append_utf8(char32_t ch, std::string& out);
