// The rows of a site file: its header of column names and each row read into
// one checked reading of a guy, or into the problems that keep it out.
#pragma once

#include "csv.h"
#include "input_rows.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class Column {
    guy,
    anchor_distance_ft,
    guy_height_ft,
    wire,
    breaking_strength_lb,
    weight_lb_per_ft,
    intercept_angle_deg,
    intercept_distance_ft,
    pulse_period_s,
    pulses,
    level,
    notes,
};
constexpr int column_count = 12;

// The values that belong to the guy rather than to one of its readings: each
// reading may give them or leave them empty, and those that give them agree.
struct GuyValues {
    std::optional<double> anchor_distance;
    std::optional<double> guy_height;
    std::optional<int> wire;
    std::optional<double> breaking_strength;
    std::optional<double> weight_per_ft;
};

// One row as given; an empty field is not given.
struct Reading : GuyValues {
    int line = 0;
    std::string guy;
    std::optional<double> intercept_angle;
    std::optional<double> intercept_distance;
    std::optional<double> pulse_period;
    std::optional<double> pulses;
    std::string level;  // the guy's level, when the file names it
    std::string notes;  // the inspector's words beside the reading
};

// How a column's fields are read.
enum class Parse {
    label,   // the guy's label: not empty, valid UTF-8, no control character
    number,  // a decimal number within the accepted values of its input row
    wire,    // a wire type of the guy line table
    text,    // free words, may be empty: valid UTF-8, no control character
};

// The columns of a site file, one record each, indexed by Column: the header,
// the reading of each row, the agreement of a guy's readings and --help all
// read a column's facts here.
//
// To add a column: add its id to Column and its record to input_columns at
// the same place (the static_assert below checks the order; --help lists the
// columns in this order); keep its value in Reading, or in GuyValues when it
// belongs to the guy (then every reading of a guy must agree on it).
struct InputColumn {
    Column column;
    const char* name;            // in the header, in lower case
    const char* unit;            // of its numbers ("" for a count or words)
    Parse parse;
    std::optional<Item> limit;   // Parse::number: the worksheet's row whose values it accepts
    // Parse::number: where the reading keeps it, when it belongs to the reading...
    std::optional<double> Reading::*number;
    // ...or where the reading and its guy keep it, when it belongs to the guy.
    std::optional<double> GuyValues::*guy_number;
    // What --help says after its accepted values; a line feed goes on at the
    // same column.
    const char* help;
    // Parse::text: where the reading keeps it.
    std::string Reading::*text = nullptr;
};

// clang-format off
inline constexpr InputColumn input_columns[column_count] = {
    {Column::guy, "guy", "", Parse::label, std::nullopt, nullptr, nullptr,
     "the guy's label, such as L2-NE (required)"},
    {Column::anchor_distance_ft, "anchor_distance_ft", "ft", Parse::number, Item::guy_dist,
     nullptr, &GuyValues::anchor_distance, "horizontal, tower to anchor"},
    {Column::guy_height_ft, "guy_height_ft", "ft", Parse::number, Item::guy_hght,
     nullptr, &GuyValues::guy_height, "vertical, anchor to the guy's attachment"},
    {Column::wire, "wire", "", Parse::wire, std::nullopt, nullptr, nullptr,
     "a type of the guy line table: it gives the\ntype, breaking strength and weight per foot"},
    {Column::breaking_strength_lb, "breaking_strength_lb", "lb", Parse::number, Item::guy_brk,
     nullptr, &GuyValues::breaking_strength, "instead of the wire's"},
    {Column::weight_lb_per_ft, "weight_lb_per_ft", "lb/ft", Parse::number, Item::guy_wght,
     nullptr, &GuyValues::weight_per_ft, "instead of the wire's"},
    {Column::intercept_angle_deg, "intercept_angle_deg", "deg", Parse::number, Item::intr_angl,
     &Reading::intercept_angle, nullptr, ""},
    {Column::intercept_distance_ft, "intercept_distance_ft", "ft", Parse::number, Item::intr_dist,
     &Reading::intercept_distance, nullptr, "not above the guy height"},
    {Column::pulse_period_s, "pulse_period_s", "s", Parse::number, Item::pulse_tx,
     &Reading::pulse_period, nullptr, ""},
    {Column::pulses, "pulses", "", Parse::number, Item::pulses,
     &Reading::pulses, nullptr, "counted in the pulse period"},
    {Column::level, "level", "", Parse::text, std::nullopt, nullptr, nullptr,
     "the guy's level, such as 2; without it guys of\nabout one height are one level", &Reading::level},
    {Column::notes, "notes", "", Parse::text, std::nullopt, nullptr, nullptr,
     "the inspector's words, shown beside the reading", &Reading::notes},
};
// clang-format on

constexpr bool input_columns_in_order()
{
    for (int i = 0; i < column_count; ++i) {
        const InputColumn& c = input_columns[i];
        if (static_cast<int>(c.column) != i)
            return false;
        // A number has its limits and one place to be kept.
        if (c.parse == Parse::number && (!c.limit || (c.number == nullptr) == (c.guy_number == nullptr)))
            return false;
        if ((c.parse == Parse::text) != (c.text != nullptr))
            return false;
    }
    return true;
}
static_assert(input_columns_in_order(),
              "input_columns holds each column at the place of its id, each number with its limits and one place");

constexpr const InputColumn& input_column(Column c) { return input_columns[static_cast<int>(c)]; }

// Where the reading keeps a number of this column.
inline std::optional<double>& number_of(Reading& r, const InputColumn& c)
{
    return c.number != nullptr ? r.*c.number : r.*c.guy_number;
}

const char* column_name(Column c);

// The accepted values of a column as --help shows them, such as "0.99 to
// 89.99"; empty for the guy's label.
std::string accepted_values(const InputColumn& c);

// A bad value or row: its line, the column it is in (empty for the whole row)
// and why it is refused.
struct Problem {
    Problem() = default;
    Problem(int l, std::string c, std::string r, std::string g = {})
        : line(l), column(std::move(c)), reason(std::move(r)), guy(std::move(g))
    {
    }
    int line = 0;
    std::string column;
    std::string reason;
    std::string guy;  // the guy of the refused row, when its label could be read
};

// Where each known column stands in a row, -1 when the header lacks it.
struct Header {
    int line = 0;
    int fields = 0;
    char separator = ',';
    std::array<int, column_count> position{};
    std::vector<int> unnamed;  // columns without a name, whose fields must be empty
    // The columns the report does not know, each with the known name nearest
    // to it ("" when none is near): they are not used.
    std::vector<std::pair<std::string, std::string>> unused;

    int at(Column c) const { return position[static_cast<int>(c)]; }
};

// The header, or the problem that makes the file unusable.
bool read_header(const CsvRecord& record, Header& header, Problem& problem, char separator = ',');

// The known column nearest in spelling to the name, or "" when none is near.
std::string nearest_column(const std::string& name);

// Checks every field of the row against the worksheet's accepted values.
// Returns the reading, or nothing after adding each of its problems.
std::optional<Reading> read_reading(const Header& header, const CsvRecord& record,
                                    std::vector<Problem>& problems);

// The text of a decimal number: an optional sign, digits with an optional
// point, an optional exponent. Nothing else converts, not even blanks.
bool parse_decimal(const std::string& text, double& value);

// A number of a site file: as parse_decimal, and in a file separated by
// semicolons or tabs a decimal comma too. Refuses thousands separators, and
// a decimal comma in a file separated by commas, with the reason.
bool parse_field_number(const std::string& text, char separator, double& value, std::string& why);

// Numbers in messages, as short as they can be written.
std::string plain_number(double value);
