// The report's output columns, one record each, indexed by Out: the CSV
// report's header and rows, the members of each guy in the JSON report and
// the columns of the text tables all read a column's facts here, so that a
// name and its value can never be joined by position in two lists.
//
// To add an output column: add its id to Out, at the place of its column in
// the CSV report (a column the CSV leaves out goes at the place of its JSON
// member); add its record to output_columns in columns.cpp at the same place
// (a static_assert checks the order): its name, unit, decimals, the function
// that gives its value for one guy, the formats that show it, its JSON group
// and key when it is not a member of the guy by its own name, its title in
// the text tables, and what it measures: a column of a quantity is named,
// titled and keyed in US units, which quantity.h turns into SI (a
// static_assert checks that each ends in its quantity's US spelling). To
// show it in a section of the document too, add its id to that section's
// columns in document.cpp; a value the CSV row of a guy gone since the
// previous inspection has gives `gone`.
#pragma once

#include "adjustment.h"
#include "field.h"
#include "methods.h"
#include "since.h"
#include "site.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <vector>

enum class Out {
    guy,
    readings,
    anchor_distance_ft,
    guy_height_ft,
    wire,
    guy_type,
    breaking_strength_lb,
    weight_lb_per_ft,
    azimuth_deg,
    reading_list,
    mean,
    spread,
    chord_ft,
    guy_angle_deg,
    total_weight_lb,
    intercept_entered,
    intercept_angle_deg,
    intercept_distance_ft,
    intercept_angle_spread_deg,
    intercept_distance_spread_ft,
    intercept_tension_lb,
    intercept_tension_tower_lb,
    intercept_tension_average_lb,
    intercept_tension_low_lb,
    intercept_tension_high_lb,
    intercept_range_lb,
    intercept_percent,
    intercept_verdict,
    intercept_to_decide,
    intercept_deviation_percent,
    intercept_horizontal_lb,
    intercept_check_reason,
    intercept_worksheet_tension_lb,
    pulse_period_s,
    pulses,
    pulse_period_spread_s,
    pulses_spread,
    returns,
    returns_time_s,
    returns_spread,
    returns_time_spread_s,
    frequency_hz,
    frequency_spread_hz,
    pulse_tension_lb,
    pulse_tension_tower_lb,
    pulse_tension_average_lb,
    pulse_tension_low_lb,
    pulse_tension_high_lb,
    pulse_range_lb,
    pulse_percent,
    pulse_verdict,
    pulse_to_decide,
    pulse_deviation_percent,
    pulse_horizontal_lb,
    pulse_check_reason,
    pulse_worksheet_tension_lb,
    methods_differ_percent,
    check,
    tension_at,
    level_intercept_spread_percent,
    level_pulse_spread_percent,
    level_intercept_net_pull_lb,
    level_intercept_net_pull_percent,
    level_intercept_net_pull_direction_deg,
    level_pulse_net_pull_lb,
    level_pulse_net_pull_percent,
    level_pulse_net_pull_direction_deg,
    level_intercept_horizontal_spread_percent,
    level_pulse_horizontal_spread_percent,
    design_tension_lb,
    design_percent,
    design_temperature_f,
    temperature_f,
    design_tension_at_temperature_lb,
    allowed_low_lb,
    allowed_high_lb,
    allowed_low_u_lb,
    allowed_high_u_lb,
    allowed_u_percent,
    temperature_correction,
    modulus_ksi,
    area_in2,
    expansion_per_f,
    constants_source,
    target_lb,
    expected_pulse_period_s,
    expected_pulses,
    expected_time_10_returns_s,
    expected_time_10_returns_at_allowed_low_s,
    expected_time_10_returns_at_allowed_high_s,
    expected_returns,
    expected_intercept_distance_ft,
    expected_intercept_distance_at_allowed_low_ft,
    expected_intercept_distance_at_allowed_high_ft,
    expected_intercept_angle_deg,
    expected_intercept_angle_at_allowed_low_deg,
    expected_intercept_angle_at_allowed_high_deg,
    expected_finer_than_instrument,
    level,
    intercept_judged_by,
    angle_tension_lb,
    distance_tension_lb,
    intercept_difference_lb,
    notes,
    why_not_judged,
    why_null,
    refused_rows,
    warnings,
    intercept_percent_of_design,
    pulse_percent_of_design,
    band_low_percent_of_design,
    band_high_percent_of_design,
    since_previous,
    previous_intercept_percent_of_design,
    previous_pulse_percent_of_design,
    intercept_change_percent_of_design,
    pulse_change_percent_of_design,
    // How far to turn the guy (adjustment.h).
    adjust_from,
    adjust_length_in,
    adjust_length_low_in,
    adjust_length_high_in,
    adjust_turns,
    adjust_why_none,
    rows_left_out,
};

// What a column's value is worked out from: the guy, its site and the
// report's heading.
// What each of a method's tension columns shows, in the order they stand
// from its first (the method's `NAME_tension_lb`).
enum class TensionColumn : std::uint8_t {
    pounds,
    tower,
    average,
    low,
    high,
    range,
    percent,
    verdict,
    to_decide,
    deviation,
    horizontal,
    check_reason,
    worksheet,
};

// Where each method's columns stand among the output columns, in the order
// of tension_methods (methods.h).
struct MethodColumns {
    Out tension;  // its first tension column
    // Its mean readings, shown before its tension in the tensions table.
    Out readings[2];
    std::size_t reading_count;
    Out percent_of_design, previous, change;
    // Its level's net pull (lb, then percent and direction after it) and
    // the spread of its guys' pulls.
    Out level_pull, level_pull_spread;

    constexpr Out at(TensionColumn c) const
    {
        return static_cast<Out>(static_cast<std::size_t>(tension) + static_cast<std::size_t>(c));
    }
    constexpr Out level_pull_percent() const { return static_cast<Out>(static_cast<int>(level_pull) + 1); }
    constexpr Out level_pull_direction() const { return static_cast<Out>(static_cast<int>(level_pull) + 2); }
    // Its tension at the anchor, the tower or on average.
    constexpr Out at(TensionAt where) const
    {
        return at(where == TensionAt::anchor  ? TensionColumn::pounds
                  : where == TensionAt::tower ? TensionColumn::tower
                                              : TensionColumn::average);
    }
};

// clang-format off
inline constexpr MethodColumns method_columns_of[] = {
    {.tension = Out::intercept_tension_lb,
     .readings = {Out::intercept_angle_deg, Out::intercept_distance_ft}, .reading_count = 2,
     .percent_of_design = Out::intercept_percent_of_design,
     .previous = Out::previous_intercept_percent_of_design, .change = Out::intercept_change_percent_of_design,
     .level_pull = Out::level_intercept_net_pull_lb,
     .level_pull_spread = Out::level_intercept_horizontal_spread_percent},
    {.tension = Out::pulse_tension_lb, .readings = {}, .reading_count = 0,
     .percent_of_design = Out::pulse_percent_of_design,
     .previous = Out::previous_pulse_percent_of_design, .change = Out::pulse_change_percent_of_design,
     .level_pull = Out::level_pulse_net_pull_lb,
     .level_pull_spread = Out::level_pulse_horizontal_spread_percent},
};
// clang-format on
static_assert(std::size(method_columns_of) == method_count, "each method has its columns");
static_assert(method_columns_of[0].at(TensionColumn::worksheet) == Out::intercept_worksheet_tension_lb &&
                  method_columns_of[1].at(TensionColumn::worksheet) == Out::pulse_worksheet_tension_lb,
              "a method's tension columns stand in TensionColumn's order");
static_assert(method_columns_of[1].level_pull_direction() == Out::level_pulse_net_pull_direction_deg,
              "a level's net pull stands before its percent and its direction");

struct GuyView {
    const Site& site;
    const Guy& guy;
    long long rows_left_out;
    // The kept messages of the guy's refused rows, by line.
    const std::vector<const Problem*>* refused = nullptr;
    const Since* since = nullptr;  // the earlier inspection, when there is one
    // The warnings about the guy's rows (a value far from its wire's, a
    // label alike but for case), by line.
    const std::vector<const Problem*>* warnings = nullptr;

    // What the report shows of the guy, worked out once for the view, and
    // its expected readings once a column asks for them.
    const GuyResults& results() const
    {
        if (!results_)
            results_ = results_of(site, guy, false);
        return *results_;
    }
    const Expected& expected() const
    {
        if (!expected_)
            expected_ = expected_of(site, guy, results());
        return *expected_;
    }
    // How far to turn it, once a column asks.
    const Adjustment& adjustment() const
    {
        if (!adjustment_)
            adjustment_ = adjustment_of(guy, results(), site.settings);
        return *adjustment_;
    }
    mutable std::optional<GuyResults> results_ = std::nullopt;
    mutable std::optional<Expected> expected_ = std::nullopt;
    mutable std::optional<Adjustment> adjustment_ = std::nullopt;
};

// A guy of the previous inspection that the site lacks.
struct GoneView {
    const Guy& earlier;
    const GuyResults& results;  // of the earlier guy, in the earlier inspection
    long long rows_left_out;
};

// One value of a column: a field (nothing, a number printed with the
// column's decimals, or an overflow marker), words of the report's own
// (none when empty), or a label taken from the input.
struct Value {
    enum Kind : std::uint8_t { field, text, label };
    Kind kind = field;
    Field number;
    std::string words;

    static Value of(const Field& f) { return {field, f, {}}; }
    static Value of(std::optional<double> v) { return {field, v ? Field::of(*v, 0) : Field{}, {}}; }
    static Value whole(long long n) { return {field, Field::of(static_cast<double>(n), 0), {}}; }
    static Value words_of(std::string w) { return {text, {}, std::move(w)}; }
    static Value label_of(const std::string& l) { return {label, {}, l}; }
};

// The formats that show a column; a column of neither is in the tables only.
constexpr unsigned in_csv = 1, in_json = 2;

// How a text table too wide for a terminal narrows a column: by its kind
// (the report's own long words listed under the table, numbers kept whole),
// a label cut with "…", or kept whole whatever it is.
enum class Narrow : std::uint8_t { by_kind, cut, kept };

// A column of the report's tables, one record each, of the one thing a row
// shows (a View): a guy (the output columns), a level, or the balance of a
// level by one method. Its name, unit, title and key are in US units; the
// tables of a report in SI (output_columns_in, level_columns_in,
// balance_columns_in) hold the same records converted.
template <class View, class Id = int>
struct ColumnRecord {
    Id id = {};
    const char* name;  // the CSV header; the JSON key too, unless json_key
    const char* unit;  // of its numbers ("" for a count or words)
    int decimals;      // its numbers are printed with these
    Value (*value)(const View&);
    unsigned shown = in_json;        // in_csv, in_json
    const char* group = nullptr;     // JSON: a member of this object of the row
    const char* json_key = nullptr;  // JSON: its key, when not its name
    const char* title = nullptr;     // its title in the text tables
    bool words = false;              // left-aligned in the text tables
    // Its width in the text tables, whatever the file, so that the columns of
    // every report line up alike; a wider value widens it.
    std::size_t width = 0;
    // The text tables write ": " or "= " before its numbers, aligned.
    char (*mark)(const Guy&) = nullptr;
    // A verdict column: the verdict, for its colour.
    Verdict (*verdict)(const Guy&) = nullptr;
    // Its numbers are printed with their own decimals (Field::places), as
    // many as each guy's needs, not with `decimals`.
    bool own_decimals = false;
    // JSON: writes a value that is more than one value (the readings).
    void (*json)(std::ostream&, const View&) = nullptr;

    // What its numbers measure, which a report in SI converts.
    Quantity quantity = Quantity::none;
    // Its value in the CSV row of a guy gone since the previous inspection;
    // empty without.
    Value (*gone)(const GoneView&) = nullptr;
    // A level's column that begins each row of the balance table too.
    bool names_the_level = false;
    Narrow narrow = Narrow::by_kind;

    constexpr const char* key() const { return json_key != nullptr ? json_key : name; }
};

using OutputColumn = ColumnRecord<GuyView, Out>;

// The output columns of a report in these units: output_columns for US,
// for SI the same columns with their names, units, titles and decimals in
// metres, kilonewtons, kg/m and degrees C (quantity.h).
std::span<const OutputColumn> output_columns_in(Units units);
inline const OutputColumn& output_column_in(Out id, Units units)
{
    return output_columns_in(units)[static_cast<std::size_t>(id)];
}

// A value of a quantity, kept in US units, in the report's: converted once
// here for every column of every table.
Value value_in(Value v, Quantity q, Units units, int decimals);

// A column's value for one row (a guy, a level, a balance) in the units of
// the site's report; the column is the record of the report's units.
template <class View, class Id>
Value value_of(const ColumnRecord<View, Id>& c, const View& v)
{
    Value value = c.value(v);
    // A metre is a third of a foot: one decimal more tells as much.
    const int own = value.number.places +
                    (c.quantity == Quantity::length && v.site.units == Units::si ? 1 : 0);
    return value_in(std::move(value), c.quantity, v.site.units, c.own_decimals ? own : c.decimals);
}

// The measured values of a reading, which its guy's mean and spread have too:
// the members of each in the JSON report, the columns of the readings table.
enum class PulseKind : std::uint8_t { any, returns, frequency };

struct MeasureColumn {
    const char* name;   // its JSON key, in US units
    const char* title;  // in the readings table
    int decimals;
    Field Measures::*field;
    Quantity quantity = Quantity::none;
    // The readings table shows it only for a site that times returns, or
    // that hears frequencies.
    PulseKind only = PulseKind::any;
};

inline constexpr MeasureColumn measure_columns[] = {
    {"intercept_angle_deg", "angle deg", decimals::degrees, &Measures::intercept_angle},
    {"intercept_distance_ft", "distance ft", decimals::feet, &Measures::intercept_distance, Quantity::length},
    {"pulse_period_s", "period s", decimals::seconds, &Measures::pulse_period},
    {"pulses", "pulses", decimals::pulses, &Measures::pulses},
    {"returns", "returns", decimals::returns, &Measures::returns, Quantity::none, PulseKind::returns},
    {"returns_time_s", "in s", decimals::stopwatch, &Measures::returns_time, Quantity::none,
     PulseKind::returns},
    {"frequency_hz", "Hz", decimals::hertz, &Measures::frequency, Quantity::none, PulseKind::frequency},
};

// A measured value in the units of the report, with its decimals.
Field measure_in(const MeasureColumn& c, Units units, const Field& f);
int measure_decimals(const MeasureColumn& c, Units units);
inline std::string measure_name(const MeasureColumn& c, Units units)
{
    return name_in(c.name, c.quantity, units);
}
inline std::string measure_title(const MeasureColumn& c, Units units)
{
    return title_in(c.title, c.quantity, units);
}

// What a level's columns are worked out from.
struct LevelView {
    const Site& site;
    const Level& level;
};

// The columns of a level, one record each: the levels table of the text
// reports, the levels of the JSON report and each level of the HTML report.
// To add one: add its record to level_columns in columns.cpp (the JSON
// members follow its order, a record with `json` writes more than one value)
// and, to show it in the levels table, nothing more: that table shows every
// level column.
using LevelColumn = ColumnRecord<LevelView>;
std::span<const LevelColumn> level_columns_in(Units units);

// The horizontal pulls of a level by one method.
struct BalanceView {
    const Site& site;
    const Level& level;
    const Balance& balance;
    const char* method;
};

// The columns of a level's balance by one method: its rows of the balance
// table and its object in the JSON report (the columns shown in_json). To
// add one, as a level column, to balance_columns.
using BalanceColumn = ColumnRecord<BalanceView>;
std::span<const BalanceColumn> balance_columns_in(Units units);

// A value as a member of the JSON report, its numbers with these decimals:
// numbers bare, markers and words as strings, null for none.
std::string json_text(int decimals, const Value& v);

// Text inside JSON quotes, escaped.
std::string json_string(const std::string& text);

// A field with its own decimals as a JSON value: a number, or null for none
// and for a result too large for the worksheet's field (whose reason
// null_reason gives).
std::string json_value(const Field& f);

// Why a value is null in JSON though it was worked out: "too big for the
// worksheet's field, which shows *TOOBIG*"; empty for another value.
std::string null_reason(const Field& f);
std::string null_reason(const Value& v);
