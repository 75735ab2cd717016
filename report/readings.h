// The rows of a site file: its header of column names and each row read into
// one checked reading of a guy, or into the problems that keep it out.
#pragma once

#include "csv.h"

#include <array>
#include <optional>
#include <string>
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
};
constexpr int column_count = 10;

const char* column_name(Column c);

// A bad value or row: its line, the column it is in (empty for the whole row)
// and why it is refused.
struct Problem {
    int line = 0;
    std::string column;
    std::string reason;
};

// Where each known column stands in a row, -1 when the header lacks it.
struct Header {
    int line = 0;
    int fields = 0;
    std::array<int, column_count> position{};

    int at(Column c) const { return position[static_cast<int>(c)]; }
};

// The header, or the problem that makes the file unusable.
bool read_header(const CsvRecord& record, Header& header, Problem& problem);

// One row as given; an empty field is not given.
struct Reading {
    int line = 0;
    std::string guy;
    std::optional<double> anchor_distance;
    std::optional<double> guy_height;
    std::optional<int> wire;
    std::optional<double> breaking_strength;
    std::optional<double> weight_per_ft;
    std::optional<double> intercept_angle;
    std::optional<double> intercept_distance;
    std::optional<double> pulse_period;
    std::optional<double> pulses;
};

// Checks every field of the row against the worksheet's accepted values.
// Returns the reading, or nothing after adding each of its problems.
std::optional<Reading> read_reading(const Header& header, const CsvRecord& record,
                                    std::vector<Problem>& problems);

// The text of a decimal number: an optional sign, digits with an optional
// point, an optional exponent. Nothing else converts, not even blanks.
bool parse_decimal(const std::string& text, double& value);

// Numbers in messages, as short as they can be written.
std::string plain_number(double value);
