/*
 * Keeps one record for each output format, with its names, help words and writer, and finds a
 * record or lists the names by walking that table, so a new record needs no change in either
 * function.
 */
#include "formats.h"

// clang-format off
const Format formats[] = {
    {"text", "txt", "(default)", "(the default: aligned tables for a terminal)", write_text},
    {"md", "markdown", "", "(Markdown)", write_markdown},
    {"csv", nullptr, "(one row per guy)", "(one row per guy, with every result of the report)", write_csv,
     nullptr, false},
    {"json", nullptr, "", "", write_json, nullptr, false},
    {"html", "htm", "(one page with a chart of each level, to print or keep)",
     "(one page to hand to the tower's owner; see\n.BR \"The HTML report\" )", write_html},
    {"xlsx", nullptr, "(a workbook: a sheet for each table)", "(a workbook, a sheet for each table; see\n.BR \"The workbook\" )",
     write_xlsx, xlsx_missing},
};
// clang-format on
const std::size_t format_count = std::size(formats);

const Format* format_named(std::string_view name)
{
    // The match is exact, case included.
    for (const Format& f : formats)
        if (name == f.name || (f.other_name != nullptr && name == f.other_name))
            return &f;
    return nullptr;
}

std::string format_names()
{
    std::string names;
    // The first name takes no separator and the last takes " or ": three names give "a, b or c".
    for (std::size_t i = 0; i < format_count; ++i)
        names += std::string(i == 0 ? "" : i + 1 == format_count ? " or " : ", ") + formats[i].name;
    return names;
}
