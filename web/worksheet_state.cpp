#include "worksheet_state.h"

#include "input_layout.h"
#include "trim.h"
#include "wire_type.h"
#include "worksheet.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Worksheet* served = nullptr;

// The shortest text that reads back as the same double, so that typed again
// into its row it fits and gives the same value.
std::string exact_number(double value)
{
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

std::string json_string(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20 || ch >= 0x7F) {
            // Only printable ASCII can be typed into the type's row.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", ch);
            out += escape;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

bool same_characters(const Cell* a, const Cell* b, int count)
{
    for (int i = 0; i < count; ++i)
        if (a[i].ch != b[i].ch)
            return false;
    return true;
}

bool blank(const Cell* cells, int count)
{
    for (int i = 0; i < count; ++i)
        if (cells[i].ch != ' ' && cells[i].ch != 0)
            return false;
    return true;
}

// The type as shown, without the blanks that pad it to its field.
std::string shown_type(const char* type)
{
    return std::string(trimmed(std::string_view(type, strnlen(type, sizeof Worksheet::guy_type - 1))));
}

// The type as its field shows it. Passing the type's row with an arrow
// blanks the type the worksheet keeps but leaves its field as it was: the
// field is what the inspector sees, saves and means.
std::string field_type(const Worksheet& ws)
{
    const InputRow& row = input_row(Item::guy_type);
    const int first = row.line * console_cols + value_col - 1;
    // The field as the worksheet begins, before any type is given.
    if (same_characters(ws.vid_base + first, ws.page_1.data() + first, row.width))
        return "";
    char text[sizeof Worksheet::guy_type] = {};
    for (int c = 0; c < row.width; ++c)
        text[c] = static_cast<char>(ws.vid_base[first + c].ch);
    return shown_type(text);
}

// The number of the guy line table's type the worksheet's type is, or 0.
int table_type(const Worksheet& ws)
{
    const std::string type = field_type(ws);
    for (int n = 1; n <= wire_type_count && !type.empty(); ++n)
        if (shown_type(wire_types[n - 1].description) == type)
            return n;
    return 0;
}

// The table's number of the type only while its strength and weight are the
// table's: one typed over them makes a wire of the guy's own, which a site
// file gives by its values, not by a number whose values differ.
int wire_of_values(const Worksheet& ws)
{
    const int n = table_type(ws);
    if (n == 0)
        return 0;
    const WireType& w = wire_types[n - 1];
    return ws.guy_brk == w.breaking_strength_lb && ws.guy_wght == w.weight_lb_per_ft ? n : 0;
}

}  // namespace

void serve_worksheet(Worksheet* ws) { served = ws; }

// The worksheet's entries as JSON: each input row's item by its name, 0 for
// one not given, the type as shown, the number of its type in the guy line
// table (0 for another type), which chooses it again after a reload, and
// that number only while the strength and weight are the table's, which the
// site log writes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kalvorin_entries()
{
    static std::string json;
    if (served == nullptr)
        return "null";
    json = "{";
    for (const InputRow& row : input_rows) {
        json += json_string(row.facts().name) + ":";
        if (const auto item = number_item(row.item))
            json += exact_number(served->*item);
        else
            json += json_string(field_type(*served).c_str());
        json += ",";
    }
    json += "\"wire\":" + std::to_string(table_type(*served)) +
            ",\"table_wire\":" + std::to_string(wire_of_values(*served)) + "}";
    return json.c_str();
}

// Where the worksheet rests, waiting for a key: the 0-based row of the bar
// when it stands on the Function Menu with its prompt, or on an input row
// with nothing typed yet; -1 when anything else is on the screen (a table, a
// page of information, a pop-up, a question, a half-typed entry).
extern "C" EMSCRIPTEN_KEEPALIVE int kalvorin_at_rest()
{
    if (served == nullptr)
        return -1;
    const Worksheet& ws = *served;
    const Cell* shown = ws.vid_base;
    const Cell* page = ws.page_1.data();
    const Cell* command = shown + (console_rows - 1) * console_cols;
    // The worksheet's own second row: no table or page of information over it.
    if (!same_characters(shown + console_cols, page + console_cols, console_cols))
        return -1;
    if (ws.line == function_menu_line)
        return same_characters(command, page + (console_rows - 1) * console_cols, console_cols) ? ws.line
                                                                                                : -1;
    constexpr int label_cells = 16, entry_col = 17;
    if (input_row_at(ws.line) == nullptr ||
        !same_characters(command, shown + ws.line * console_cols, label_cells) ||
        !blank(command + entry_col, console_cols - entry_col) || ws.con.wherex() != entry_col + 1 ||
        ws.con.wherey() != console_rows)
        return -1;
    return ws.line;
}
