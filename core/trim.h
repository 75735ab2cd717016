// The one way every room trims a text: the worksheet's fields padded with
// blanks, the wire descriptions of the guy line table, the report's fields
// of a site file and cells of a workbook.
#pragma once

#include <cstddef>
#include <string_view>

// The text without the blanks at either end: spaces, or the characters of
// `blanks` (" \t" where a tab is a blank too). A view into `text`.
constexpr std::string_view trimmed(std::string_view text, std::string_view blanks = " ")
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
