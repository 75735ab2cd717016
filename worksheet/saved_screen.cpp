#include "saved_screen.h"

#include "input_layout.h"
#include "texts.h"
#include "trim.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int label_cols = 16;   // the row's name, up to its ':' or '='
constexpr int value_first = 16;  // where a value or its placeholder may stand
constexpr int field_col = 18;    // the first column of an input row's field

// The rows of the worksheet whose values the program writes: its input rows
// and what it works out from them.
constexpr int value_lines[] = {3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 17, 18};

// The intercept rows say in their 16th column which of the two was entered
// (":") and which the worksheet derived from it ("=").
constexpr int intercept_mark_col = 15;
bool intercept_line(int line)
{
    return line == input_row(Item::intr_angl).line || line == input_row(Item::intr_dist).line;
}

bool value_line(int line)
{
    return std::find(std::begin(value_lines), std::end(value_lines), line) != std::end(value_lines);
}

// Where the fixed drawing to the right of a value row begins: a value, or a
// result wider than its field, may stand anywhere before it.
int drawing_col(int line)
{
    const char* page = page_1_text[line];
    const int after = line == input_row(Item::guy_type).line ? 37 : 28;
    for (int c = after; c < screen_cols; ++c)
        if (page[c] != ' ')
            return c;
    return screen_cols;
}

std::string not_the_worksheets(int line, const std::string& row)
{
    return "row " + std::to_string(line + 1) + " is not the worksheet's: \"" + std::string(trimmed(row)) +
           "\"";
}

// The first word of a value field, "" when it shows no value (blank, or the
// worksheet's placeholder).
std::string field_word(const std::string& row, int line)
{
    const std::string field = row.substr(value_first,
                                         static_cast<std::size_t>(drawing_col(line) - value_first));
    const std::string_view words = trimmed(field);
    const std::string_view word = words.substr(0, words.find(' '));
    return word.find_first_of("#_") == std::string_view::npos ? std::string(word) : "";
}

}  // namespace

std::optional<SavedScreen> read_saved_screen(const std::array<std::string, saved_screen_rows>& rows,
                                             std::string& why)
{
    // Every fixed character where the worksheet has one; in a value row, the
    // label and the drawing.
    for (int line = 0; line < saved_screen_rows; ++line) {
        const std::string& row = rows[static_cast<std::size_t>(line)];
        const char* page = page_1_text[line];
        const bool values = value_line(line);
        const int drawing = values ? drawing_col(line) : 0;
        const int label_end = intercept_line(line) ? intercept_mark_col : label_cols;
        for (int c = 0; c < screen_cols; ++c) {
            if (values && c >= label_end && c < drawing)
                continue;
            if (static_cast<std::size_t>(c) >= row.size() || row[static_cast<std::size_t>(c)] != page[c]) {
                why = not_the_worksheets(line, row);
                return std::nullopt;
            }
        }
    }
    SavedScreen screen;
    for (const InputRow& input : input_rows) {
        const std::string& row = rows[static_cast<std::size_t>(input.line)];
        ShownEntry& entry = screen.entries[static_cast<std::size_t>(input.item)];
        entry.row = input.line + 1;
        if (input.facts().text)
            continue;
        if (intercept_line(input.line)) {
            const char mark = row[intercept_mark_col];
            if (mark != ':' && mark != '=') {
                why = not_the_worksheets(input.line, row);
                return std::nullopt;
            }
            // Only the entered one is a reading.
            if (mark == '=')
                continue;
        }
        entry.word = field_word(row, input.line);
    }
    const InputRow& type_row = input_row(Item::guy_type);
    const std::string type = rows[static_cast<std::size_t>(type_row.line)].substr(
        static_cast<std::size_t>(field_col - 1), static_cast<std::size_t>(type_row.width));
    if (type !=
        std::string(page_1_text[type_row.line] + field_col - 1, static_cast<std::size_t>(type_row.width)))
        screen.type = trimmed(type);
    return screen;
}
