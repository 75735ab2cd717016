// A workbook written as the text of its parts: each part a line "@@ NAME"
// and then its bytes, up to the line break before the next such line. The
// workbook fuzzer's inputs are so written, and the tests make their
// workbooks the same way.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using WorkbookParts = std::vector<std::pair<std::string, std::string>>;

// The parts of the text; what comes before its first "@@ " line is none.
WorkbookParts workbook_parts(std::string_view text);

// The text of the parts, as workbook_parts reads it (when no part holds a
// line that begins "@@ ").
std::string parts_text(const WorkbookParts& parts);

// The zip archive of the parts, each deflated, a later part of a name in
// place of an earlier one; a part libzip does not take (such as one without
// a name) is left out.
std::string zip_of_parts(const WorkbookParts& parts);
