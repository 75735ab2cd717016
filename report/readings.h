// The rows of a site file: its header of column names and each row read into
// one checked reading of a guy, or into the problems that keep it out.
#pragma once

#include "csv.h"
#include "input_items.h"
#include "numbers.h"
#include "quantity.h"
#include "refusal.h"
#include "units.h"

#include <array>
#include <iterator>
#include <limits>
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
    returns,
    returns_time_s,
    frequency_hz,
    level,
    notes,
    site,
    design_tension_lb,
    design_percent,
    design_temperature_f,
    temperature_f,
    azimuth_deg,
    modulus_ksi,
    area_in2,
    expansion_per_f,
    intercept_angle_resolution_deg,
    intercept_distance_resolution_ft,
    pulse_period_resolution_s,
    pulses_resolution,
    frequency_resolution_hz,
    take_up_per_turn_in,
    anchor_distance_m,
    guy_height_m,
    weight_kg_per_m,
    breaking_strength_kn,
    intercept_distance_m,
    design_tension_kn,
    design_temperature_c,
    temperature_c,
    modulus_mpa,
    area_mm2,
    expansion_per_c,
    intercept_distance_resolution_m,
    take_up_per_turn_mm,
    gauge,
    gauge_reading,
    gauge_reading_resolution,
    gauge_at,
    direct_tension_lb,
    makeup,
};

// A number a row may give: NaN stands for none, since no number a file
// gives is NaN, so that each takes eight bytes where std::optional takes
// sixteen (a site keeps a dozen for each of up to a million guys). It reads
// as std::optional<double> does.
class GivenNumber {
public:
    constexpr GivenNumber() = default;
    constexpr GivenNumber(std::nullopt_t) {}
    constexpr GivenNumber(double v) : value_(v) {}
    constexpr GivenNumber(const std::optional<double>& v) : value_(v ? *v : none) {}

    constexpr GivenNumber& operator=(std::nullopt_t)
    {
        value_ = none;
        return *this;
    }
    constexpr bool has_value() const { return value_ == value_; }
    constexpr explicit operator bool() const { return has_value(); }
    constexpr const double& operator*() const { return value_; }
    constexpr double& operator*() { return value_; }
    constexpr double value_or(double other) const { return has_value() ? value_ : other; }
    constexpr void reset() { value_ = none; }
    constexpr operator std::optional<double>() const
    {
        return has_value() ? std::optional<double>(value_) : std::nullopt;
    }
    friend constexpr bool operator==(const GivenNumber& a, const GivenNumber& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.value_ == b.value_);
    }

private:
    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    double value_ = none;
};

// The values that belong to the guy rather than to one of its readings: each
// reading may give them or leave them empty, and those that give them agree.
struct GuyValues {
    GivenNumber anchor_distance;
    GivenNumber guy_height;
    std::optional<int> wire;
    GivenNumber breaking_strength;
    GivenNumber weight_per_ft;
    // The design tension, lb, or instead its percent of the breaking
    // strength, at the design temperature, F.
    GivenNumber design_tension;
    GivenNumber design_percent;
    GivenNumber design_temperature;
    GivenNumber azimuth;  // degrees, tower to anchor
    // The guy's own constants for the temperature correction.
    GivenNumber modulus_ksi;
    GivenNumber area_in2;
    GivenNumber expansion_per_f;
    // What one full turn of its turnbuckle shortens it by, in.
    GivenNumber take_up_per_turn;
};

// One row as given; an empty field is not given.
struct Reading : GuyValues {
    int line = 0;
    std::string guy;
    GivenNumber intercept_angle;
    GivenNumber intercept_distance;
    GivenNumber pulse_period;
    GivenNumber pulses;
    // Returns of the pulse timed with a stopwatch: the count exact, the time
    // to the stopwatch's resolution; a row gives these or pulses, not both.
    GivenNumber returns;
    GivenNumber returns_time;
    // The fundamental of the guy's sideways ringing, Hz: a pulse reading
    // whose round trip is 1 / f; a row gives it or pulses, not both.
    GivenNumber frequency;
    GivenNumber temperature;  // F
    Units units = Units::us;  // of the file it came from, for its messages
    std::string level;        // the guy's level, when the file names it
    std::string notes;        // the inspector's words beside the reading
    std::string site;         // the site's name, as the page's log writes it on each row
    std::string makeup;       // the guy's makeup of pieces, a name of --makeups FILE; empty for a uniform guy
    // The resolution of each measured value, as the file's columns give it.
    GivenNumber intercept_angle_resolution;
    GivenNumber intercept_distance_resolution;
    GivenNumber pulse_period_resolution;
    GivenNumber pulses_resolution;
    GivenNumber frequency_resolution;
    // A shunt gauge's reading, the name of the gauge whose chart turns it
    // into a tension, and its resolution; and the tension a dynamometer in
    // line showed at the same time, lb, which with the gauge's reading is a
    // point of a chart made on site.
    std::string gauge;
    GivenNumber gauge_reading;
    GivenNumber gauge_reading_resolution;
    // Where along the guy the gauge is clamped: "anchor" (as it mostly is,
    // where a crew reaches the strand) unless it says "tower".
    std::string gauge_at;
    GivenNumber direct_tension;
    // Where that dynamometer stands ("anchor", the default, or "tower"),
    // its resolution and its accuracy, percent of the reading either way.
    std::string direct_at;
    GivenNumber direct_tension_resolution;
    GivenNumber dynamometer_accuracy;
    // Half a unit of the last decimal written of each number, in the unit
    // it is kept in ("44.6" 0.05, "5.5" C 0.09 F); 0 where not given.
    struct Written {
        double intercept_angle = 0, intercept_distance = 0, pulses = 0, frequency = 0;
        double anchor_distance = 0, guy_height = 0;
        double temperature = 0;
        double gauge_reading = 0;
        double direct_tension = 0;
    } written;
};

// How a column's fields are read.
enum class Parse {
    label,   // the guy's label: not empty, valid UTF-8, no control character
    number,  // a decimal number within the accepted values of its input item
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
// belongs to the guy (then every reading of a guy must agree on it). A
// number without a worksheet row gives its own low and high; a metric
// column gives its quantity, is named as its feet twin with the quantity's
// metric suffix (quantity.h; the static_assert below checks it) and keeps
// its value where its feet twin does, so that the rest of the report sees
// only feet and pounds.
struct InputColumn {
    Column column;
    const char* name;  // in the header, in lower case
    const char* unit;  // of its numbers ("" for a count or words)
    Parse parse;
    std::optional<Item> limit;  // Parse::number: the worksheet's row whose values it accepts
    // Parse::number: where the reading keeps it, when it belongs to the reading...
    GivenNumber Reading::*number;
    // ...or where the reading and its guy keep it, when it belongs to the guy.
    GivenNumber GuyValues::*guy_number;
    // What --help says after its accepted values; a line feed goes on at the
    // same column.
    const char* help;
    // Parse::text: where the reading keeps it.
    std::string Reading::*text = nullptr;
    // Parse::number without a worksheet row: its accepted values, inclusive.
    double low = 0, high = 0;
    // A measured value outside its accepted values leaves only itself out
    // of its row, with its message: a pulse period or count both of them;
    // the row's other readings stay.
    bool drops = false;
    // si for a metric column; a column with a metric twin is us (units_of).
    Units units = Units::none;
    // A metric column: what it measures, which turns its value into the unit
    // of its feet twin, where it is kept and what it is checked against, and
    // back for its messages.
    Quantity quantity = Quantity::none;
};

// Temperatures a guy is read or designed at, F.
constexpr double lowest_temperature_f = -80, highest_temperature_f = 160;

// clang-format off
inline constexpr InputColumn input_columns[] = {
    {Column::guy, "guy", "", Parse::label, std::nullopt, nullptr, nullptr,
     "the guy's label, such as L2-NE (required)"},
    {Column::anchor_distance_ft, "anchor_distance_ft", "ft", Parse::number, Item::guy_dist,
     nullptr, &GuyValues::anchor_distance, "horizontal, tower to anchor"},
    {Column::guy_height_ft, "guy_height_ft", "ft", Parse::number, Item::guy_hght,
     nullptr, &GuyValues::guy_height, "vertical, anchor to the guy's\nattachment"},
    {Column::wire, "wire", "", Parse::wire, std::nullopt, nullptr, nullptr,
     "a type of the guy line table: it gives the\ntype, breaking strength and weight per foot"},
    {Column::breaking_strength_lb, "breaking_strength_lb", "lb", Parse::number, Item::guy_brk,
     nullptr, &GuyValues::breaking_strength, "instead of the wire's"},
    {Column::weight_lb_per_ft, "weight_lb_per_ft", "lb/ft", Parse::number, Item::guy_wght,
     nullptr, &GuyValues::weight_per_ft, "instead of the wire's"},
    {.column = Column::intercept_angle_deg, .name = "intercept_angle_deg", .unit = "deg", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::intercept_angle, .guy_number = nullptr,
     .help = "of the tangent at the anchor;\nbelow the chord", .low = 0, .high = 89.99, .drops = true},
    {.column = Column::intercept_distance_ft, .name = "intercept_distance_ft", .unit = "ft", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::intercept_distance, .guy_number = nullptr,
     .help = "down from the\nattachment; not above the guy height", .low = 0.001, .high = 9999.99, .drops = true},
    {.column = Column::pulse_period_s, .name = "pulse_period_s", .unit = "s", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::pulse_period, .guy_number = nullptr,
     .help = "", .low = 0.01, .high = 999.9, .drops = true},
    {.column = Column::pulses, .name = "pulses", .unit = "", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::pulses, .guy_number = nullptr,
     .help = "counted in the pulse period", .low = 0.01, .high = 9999.9, .drops = true},
    {.column = Column::returns, .name = "returns", .unit = "", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::returns, .guy_number = nullptr,
     .help = "instead, returns of the pulse timed with a\nstopwatch: a whole count, exact",
     .low = 1, .high = 9999, .drops = true},
    {.column = Column::returns_time_s, .name = "returns_time_s", .unit = "s", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::returns_time, .guy_number = nullptr,
     .help = "the stopwatch's time of them,\nto --stopwatch-s", .low = 0.01, .high = 9999.9, .drops = true},
    {.column = Column::frequency_hz, .name = "frequency_hz", .unit = "Hz", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::frequency, .guy_number = nullptr,
     .help = "instead, the fundamental of the guy's\nsideways ringing (the page's Listen)",
     .low = 0.001, .high = 999.9, .drops = true},
    {Column::level, "level", "", Parse::text, std::nullopt, nullptr, nullptr,
     "the guy's level, such as 2; without it guys of\nabout one height are one level", &Reading::level},
    {Column::notes, "notes", "", Parse::text, std::nullopt, nullptr, nullptr,
     "the inspector's words, shown beside the reading", &Reading::notes},
    {Column::site, "site", "", Parse::text, std::nullopt, nullptr, nullptr,
     "the site's name, which heads the report unless\n--site names it; the first row's is used", &Reading::site},
    {.column = Column::design_tension_lb, .name = "design_tension_lb", .unit = "lb", .parse = Parse::number,
     .limit = Item::guy_brk, .number = nullptr, .guy_number = &GuyValues::design_tension,
     .help = "at the design temperature\n(default --target, 10 % of the breaking strength)"},
    {.column = Column::design_percent, .name = "design_percent", .unit = "%", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::design_percent,
     .help = "of the breaking strength, instead", .low = 0.1, .high = 100},
    {.column = Column::design_temperature_f, .name = "design_temperature_f", .unit = "F", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::design_temperature,
     .help = "of the design tension (default 60)", .low = lowest_temperature_f, .high = highest_temperature_f},
    {.column = Column::temperature_f, .name = "temperature_f", .unit = "F", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::temperature, .guy_number = nullptr,
     .help = "of the air at the reading", .low = lowest_temperature_f, .high = highest_temperature_f},
    {.column = Column::azimuth_deg, .name = "azimuth_deg", .unit = "deg", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::azimuth,
     .help = "direction from the tower to the anchor", .low = 0, .high = 360},
    {.column = Column::modulus_ksi, .name = "modulus_ksi", .unit = "ksi", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::modulus_ksi,
     .help = "the guy's modulus, area and\nexpansion, all three instead of its wire type's", .low = 100, .high = 100000},
    {.column = Column::area_in2, .name = "area_in2", .unit = "in2", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::area_in2,
     .help = "metallic area", .low = 0.001, .high = 100},
    {.column = Column::expansion_per_f, .name = "expansion_per_f", .unit = "1/F", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::expansion_per_f,
     .help = "coefficient of linear expansion", .low = -0.001, .high = 0.001},
    {.column = Column::intercept_angle_resolution_deg, .name = "intercept_angle_resolution_deg", .unit = "deg",
     .parse = Parse::number, .limit = std::nullopt, .number = &Reading::intercept_angle_resolution,
     .guy_number = nullptr, .help = "the half-width of each reading\n(default: half a unit of its last written decimal)",
     .low = 0.00001, .high = 10},
    {.column = Column::intercept_distance_resolution_ft, .name = "intercept_distance_resolution_ft", .unit = "ft",
     .parse = Parse::number, .limit = std::nullopt, .number = &Reading::intercept_distance_resolution,
     .guy_number = nullptr, .help = "", .low = 0.00001, .high = 100},
    {.column = Column::pulse_period_resolution_s, .name = "pulse_period_resolution_s", .unit = "s",
     .parse = Parse::number, .limit = std::nullopt, .number = &Reading::pulse_period_resolution,
     .guy_number = nullptr, .help = "(default --stopwatch-s)", .low = 0.00001, .high = 10},
    {.column = Column::pulses_resolution, .name = "pulses_resolution", .unit = "",
     .parse = Parse::number, .limit = std::nullopt, .number = &Reading::pulses_resolution,
     .guy_number = nullptr, .help = "", .low = 0.00001, .high = 10},
    {.column = Column::frequency_resolution_hz, .name = "frequency_resolution_hz", .unit = "Hz",
     .parse = Parse::number, .limit = std::nullopt, .number = &Reading::frequency_resolution,
     .guy_number = nullptr, .help = "", .low = 0.00001, .high = 10},
    {.column = Column::take_up_per_turn_in, .name = "take_up_per_turn_in", .unit = "in", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::take_up_per_turn,
     .help = "what one full turn of its turnbuckle\nshortens the guy by: the report then gives the\nturns to let out or take in",
     .low = 0.001, .high = 10},
    {.column = Column::anchor_distance_m, .name = "anchor_distance_m", .unit = "m", .parse = Parse::number,
     .limit = Item::guy_dist, .number = nullptr, .guy_number = &GuyValues::anchor_distance,
     .help = "the metric columns: a file gives\nthese or the feet ones, not both", .units = Units::si,
     .quantity = Quantity::length},
    {.column = Column::guy_height_m, .name = "guy_height_m", .unit = "m", .parse = Parse::number,
     .limit = Item::guy_hght, .number = nullptr, .guy_number = &GuyValues::guy_height,
     .help = "", .units = Units::si, .quantity = Quantity::length},
    {.column = Column::weight_kg_per_m, .name = "weight_kg_per_m", .unit = "kg/m", .parse = Parse::number,
     .limit = Item::guy_wght, .number = nullptr, .guy_number = &GuyValues::weight_per_ft,
     .help = "", .units = Units::si, .quantity = Quantity::weight_per_length},
    {.column = Column::breaking_strength_kn, .name = "breaking_strength_kn", .unit = "kN", .parse = Parse::number,
     .limit = Item::guy_brk, .number = nullptr, .guy_number = &GuyValues::breaking_strength,
     .help = "", .units = Units::si, .quantity = Quantity::force},
    {.column = Column::intercept_distance_m, .name = "intercept_distance_m", .unit = "m", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::intercept_distance, .guy_number = nullptr,
     .help = "", .low = 0.001, .high = 9999.99, .drops = true, .units = Units::si, .quantity = Quantity::length},
    {.column = Column::design_tension_kn, .name = "design_tension_kn", .unit = "kN", .parse = Parse::number,
     .limit = Item::guy_brk, .number = nullptr, .guy_number = &GuyValues::design_tension,
     .help = "", .units = Units::si, .quantity = Quantity::force},
    {.column = Column::design_temperature_c, .name = "design_temperature_c", .unit = "C", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::design_temperature,
     .help = "(default 15.6)", .low = lowest_temperature_f, .high = highest_temperature_f, .units = Units::si,
     .quantity = Quantity::temperature},
    {.column = Column::temperature_c, .name = "temperature_c", .unit = "C", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::temperature, .guy_number = nullptr,
     .help = "", .low = lowest_temperature_f, .high = highest_temperature_f, .units = Units::si,
     .quantity = Quantity::temperature},
    {.column = Column::modulus_mpa, .name = "modulus_mpa", .unit = "MPa", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::modulus_ksi,
     .help = "", .low = 100, .high = 100000, .units = Units::si, .quantity = Quantity::modulus},
    {.column = Column::area_mm2, .name = "area_mm2", .unit = "mm2", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::area_in2,
     .help = "", .low = 0.001, .high = 100, .units = Units::si, .quantity = Quantity::area},
    {.column = Column::expansion_per_c, .name = "expansion_per_c", .unit = "1/C", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::expansion_per_f,
     .help = "", .low = -0.001, .high = 0.001, .units = Units::si, .quantity = Quantity::expansion},
    {.column = Column::intercept_distance_resolution_m, .name = "intercept_distance_resolution_m", .unit = "m",
     .parse = Parse::number, .limit = std::nullopt, .number = &Reading::intercept_distance_resolution,
     .guy_number = nullptr, .help = "", .low = 0.00001, .high = 100, .units = Units::si,
     .quantity = Quantity::length},
    {.column = Column::take_up_per_turn_mm, .name = "take_up_per_turn_mm", .unit = "mm", .parse = Parse::number,
     .limit = std::nullopt, .number = nullptr, .guy_number = &GuyValues::take_up_per_turn,
     .help = "", .low = 0.001, .high = 10, .units = Units::si, .quantity = Quantity::short_length},
    {Column::gauge, "gauge", "", Parse::text, std::nullopt, nullptr, nullptr,
     "the gauge's chart in --gauges", &Reading::gauge},
    {.column = Column::gauge_reading, .name = "gauge_reading", .unit = "", .parse = Parse::number,
     .limit = std::nullopt, .number = &Reading::gauge_reading, .guy_number = nullptr,
     .help = "a shunt gauge's: see --gauges",
     .low = 0, .high = 999999, .drops = true},
    {.column = Column::gauge_reading_resolution, .name = "gauge_reading_resolution", .unit = "",
     .parse = Parse::number, .limit = std::nullopt, .number = &Reading::gauge_reading_resolution,
     .guy_number = nullptr, .help = "", .low = 0.00001, .high = 1000},
    {Column::gauge_at, "gauge_at", "", Parse::text, std::nullopt, nullptr, nullptr,
     "anchor (the default) or tower", &Reading::gauge_at},
    {.column = Column::direct_tension_lb, .name = "direct_tension_lb", .unit = "lb", .parse = Parse::number,
     .limit = Item::guy_brk, .number = &Reading::direct_tension, .guy_number = nullptr,
     .help = "a dynamometer's: see\n--gauge-chart-out", .drops = true},
    {.column = Column::makeup, .name = "makeup", .unit = "", .parse = Parse::text, .limit = std::nullopt,
     .number = nullptr, .guy_number = nullptr,
     .help = "the guy's makeup of pieces (insulators, leaders),\na name of --makeups FILE; empty for a uniform\nwire",
     .text = &Reading::makeup},
};
// clang-format on
constexpr int column_count = static_cast<int>(std::size(input_columns));

constexpr bool input_columns_in_order()
{
    // A record for every id: the last is the last id's.
    if (input_columns[column_count - 1].column != Column::makeup)
        return false;
    for (int i = 0; i < column_count; ++i) {
        const InputColumn& c = input_columns[i];
        if (static_cast<int>(c.column) != i)
            return false;
        // A number has its limits and one place to be kept (a metric
        // column's conversions are checked by the tests: a function's
        // address is no constant under the sanitizers).
        if (c.parse == Parse::number &&
            ((!c.limit && c.low >= c.high) || (c.number == nullptr) == (c.guy_number == nullptr)))
            return false;
        if ((c.parse == Parse::text) != (c.text != nullptr))
            return false;
    }
    return true;
}
static_assert(
    input_columns_in_order(),
    "input_columns holds each column at the place of its id, each number with its limits and one place");

constexpr const InputColumn& input_column(Column c) { return input_columns[static_cast<int>(c)]; }

// Whether the two columns keep their values in one place.
constexpr bool same_place(const InputColumn& a, const InputColumn& b)
{
    return a.parse == Parse::number && b.parse == Parse::number &&
           ((a.number != nullptr && a.number == b.number) ||
            (a.guy_number != nullptr && a.guy_number == b.guy_number));
}

// Each metric column is its feet twin's name and unit in the metric units
// of its quantity.
constexpr bool metric_columns_named_by_quantity()
{
    for (const InputColumn& c : input_columns) {
        if (c.units != Units::si)
            continue;
        bool twin = false;
        for (const InputColumn& us : input_columns)
            if (&us != &c && same_place(c, us))
                twin = twin || (is_metric_name(c.name, us.name, c.quantity) &&
                                std::string_view(c.unit) == names_of(c.quantity).si_unit &&
                                std::string_view(us.unit) == names_of(c.quantity).us_unit);
        if (!twin)
            return false;
    }
    return true;
}
static_assert(metric_columns_named_by_quantity(),
              "a metric column is named as its feet twin, with the metric suffix and unit of its quantity");

// A value of the column in the unit it is kept in (its feet twin's), and
// back.
inline double kept_value(const InputColumn& c, double v)
{
    return c.units == Units::si ? from_si(c.quantity, v) : v;
}
inline double given_value(const InputColumn& c, double kept)
{
    return c.units == Units::si ? to_si(c.quantity, kept) : kept;
}

// The system of a column: si for a metric one, us for one with a metric
// twin, none for words, angles, seconds, counts and percents.
constexpr Units units_of(const InputColumn& c)
{
    if (c.units == Units::si)
        return Units::si;
    for (const InputColumn& other : input_columns)
        if (other.units == Units::si && same_place(c, other))
            return Units::us;
    return Units::none;
}

// Where the reading keeps a number of this column.
inline GivenNumber& number_of(Reading& r, const InputColumn& c)
{
    return c.number != nullptr ? r.*c.number : r.*c.guy_number;
}

const char* column_name(Column c);

// The accepted values of a column in the unit it is kept in (its feet
// twin's, for a metric column).
std::pair<double, double> kept_limits(const InputColumn& c);

// The accepted values of a column as --help shows them, such as "0.99 to
// 89.99"; empty for the guy's label.
std::string accepted_values(const InputColumn& c);

// A bad value or row: its line, the column it is in (empty for the whole row)
// and why it is refused.
struct Problem {
    Problem() = default;
    Problem(int l, std::string c, std::string r, std::string g = {})
        : line(l), column(std::move(c)), reason(std::move(r)), guy(std::move(g))
    {}
    int line = 0;
    std::string column;
    std::string reason;
    std::string guy;  // the guy of the refused row, when its label could be read
    // Only this reading is left out; the row's other readings stay.
    bool dropped = false;
};

// Where each known column stands in a row, -1 when the header lacks it.
struct Header {
    int line = 0;
    int fields = 0;
    Units units = Units::us;  // si when it names a metric column
    char separator = ',';
    std::array<int, column_count> position{};
    std::vector<int> unnamed;  // columns without a name, whose fields must be empty
    // The columns the report does not know, each with the known name nearest
    // to it ("" when none is near): they are not used.
    std::vector<std::pair<std::string, std::string>> unused;

    int at(Column c) const { return position[static_cast<int>(c)]; }
};

// The header, or the problem that makes the file unusable. Its names are
// compared without case, blanks and punctuation; a unit in brackets after a
// name ("Anchor distance (m)"), or in the row of units under the header,
// picks the column of that unit and must be one the column takes.
bool read_header(const CsvRecord& record, Header& header, Problem& problem, char separator = ',',
                 const CsvRecord* units = nullptr);

// A row right under the header that gives the units of its columns (ft,
// deg, lb, s): its label empty, every other field a unit.
bool is_units_row(const Header& header, const CsvRecord& record);

// The known column nearest in spelling to the name, or "" when none is near;
// of those near, one of the unit given when there is one.
std::string nearest_column(const std::string& name, const std::string& unit = "");

// Checks every field of the row against the worksheet's accepted values,
// its numbers read with the file's decimal mark (a workbook's number cells
// as stored). Returns the reading, or nothing after adding each of its problems.
std::optional<Reading> read_reading(const Header& header, const CsvRecord& record,
                                    std::vector<Problem>& problems, const DecimalMarks& marks);

// The same for a row read alone: the decimal mark is what the row shows.
std::optional<Reading> read_reading(const Header& header, const CsvRecord& record,
                                    std::vector<Problem>& problems);

// Takes the decimal mark the row's numbers show, when none has shown one yet.
void observe_numbers(const Header& header, const CsvRecord& record, DecimalMarks& marks);

// Whether a number of the row reads two ways with the mark known so far.
bool has_ambiguous_number(const Header& header, const CsvRecord& record, const DecimalMarks& marks);

// The text of a decimal number: an optional sign, digits with an optional
// point, an optional exponent. Nothing else converts, not even blanks.
bool parse_decimal(const std::string& text, double& value);

// A number of a site file: as parse_decimal, with the file's decimal mark and
// the other mark between thousands (DecimalMarks). Refuses other thousands
// separators, an ambiguous number and a decimal comma in a file separated by
// commas, with the reason as words after the number (" is not a number").
Result<double> parse_field_number(const std::string& text, const DecimalMarks& marks,
                                  std::optional<double>* half = nullptr);

// A field as the messages show it: in quotes, escaped, and cut short when it
// is long, since a line may be as long as a megabyte.
std::string quoted(const std::string& text);

// The column that keeps its value where c does, in a file of these units:
// c itself, or its metric twin.
const InputColumn& column_in(const InputColumn& c, Units units);

// A value kept in the unit of c, as the column of these units gives it.
std::string value_in(const InputColumn& c, Units units, double kept);
