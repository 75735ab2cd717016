// What a character of the input looks like: the columns a terminal gives it,
// whether it shows nothing or looks like another, and text written so that
// such characters can be seen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Columns the text takes in a terminal: two for an East Asian wide or
// fullwidth character, none for a combining mark or a format character, one
// for any other; a byte that is not UTF-8 takes one (as its \xHH is shown).
std::size_t display_columns(std::string_view text);

// A character that a reader cannot tell from another or from nothing: a
// format character (such as U+200B, U+200E or U+FEFF), a line or paragraph
// separator, the soft hyphen, a space other than the blank or a dash other
// than the hyphen-minus.
struct LookAlike {
    char32_t code;
    const char* what;  // "shows nothing", "a space other than the blank", ...
};
std::vector<LookAlike> look_alikes(std::string_view text);

// "U+200B (shows nothing), U+00A0 (a space other than the blank)".
std::string look_alikes_text(const std::vector<LookAlike>& found);

// A character that shows nothing: a format character (the bidirectional
// marks and controls, U+200B, U+FEFF and their kind), a line or paragraph
// separator or the soft hyphen. escaped() writes each as its code.
bool shows_nothing(char32_t code);

// The text as escaped() writes it, with `look_alikes` every character that
// look_alikes() finds written \uHHHH too: for a label refused for one, so
// that the message shows where it stands.
std::string visible_text(std::string_view text, bool keep_line_feeds = false, bool look_alikes = false);

// The text with ASCII letters in lower case, so that two labels alike but
// for case can be found.
std::string folded_case(std::string_view text);

// The text in normalization form C with every Cyrillic or Greek letter that
// prints as a Latin letter or digit written as that one (U+0415 CYRILLIC
// CAPITAL LETTER IE as E, U+039F GREEK CAPITAL LETTER OMICRON as O): two
// labels that differ but give the same text print alike. A text of no such
// letter gives itself, normalized.
std::string latin_look(std::string_view text);

// The letters by which a text differs from another of the same latin_look(),
// each of the first text for the one of the other, named by their code
// points in normalization form C and their script: "U+0415 (Cyrillic) for
// U+0045"; each pair once, the first few and how many more.
std::string look_alike_letters_text(std::string_view text, std::string_view other);
