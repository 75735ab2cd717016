// A shunt gauge's calibration charts (--gauges FILE): for each gauge and the
// wire it is clamped on, points of a reading of its dial against the tension
// that gives it. A gauge reading of a guy becomes a tension through the chart
// of its gauge for the guy's wire, with an interval from the reading's
// resolution and the chart's accuracy; and readings of the same guys by a
// gauge and by a dynamometer make a chart of their own (--gauge-chart-out
// FILE), so that a crew calibrates its gauge on its own strand.
#pragma once

#include "monotone_curve.h"
#include "quantity.h"
#include "readings.h"
#include "refusal.h"
#include "site.h"
#include "uncertainty.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The columns of a file of charts, one row a point. A chart is the rows of
// one gauge and one wire; `wire` names a type of the guy line table by its
// number or its description, `strand` by its diameter and lay ("1/4 1x7").
enum class GaugeColumn { gauge, wire, strand, reading, tension_lb, accuracy_percent };

struct GaugeColumnInfo {
    GaugeColumn column;
    const char* name;  // in US units
    Quantity quantity;
};

// clang-format off
inline constexpr GaugeColumnInfo gauge_columns[] = {
    {GaugeColumn::gauge, "gauge", Quantity::none},
    {GaugeColumn::wire, "wire", Quantity::none},
    {GaugeColumn::strand, "strand", Quantity::none},
    {GaugeColumn::reading, "reading", Quantity::none},
    {GaugeColumn::tension_lb, "tension_lb", Quantity::force},
    {GaugeColumn::accuracy_percent, "accuracy_percent", Quantity::none},
};
// clang-format on
constexpr int gauge_column_count = static_cast<int>(std::size(gauge_columns));

constexpr bool gauge_columns_in_order()
{
    for (int i = 0; i < gauge_column_count; ++i)
        if (static_cast<int>(gauge_columns[i].column) != i ||
            !has_us_name(gauge_columns[i].name, gauge_columns[i].quantity))
            return false;
    return gauge_columns[gauge_column_count - 1].column == GaugeColumn::accuracy_percent;
}
static_assert(gauge_columns_in_order(), "gauge_columns holds each column at the place of its id");

// A file of charts holds this many points at most, so that a file of any
// size is read in memory of a few dozen bytes a point.
constexpr std::size_t most_gauge_points = 100000;

// The readings a chart's points and a site's gauge_reading take, and the
// tensions (lb) of its points.
constexpr double lowest_gauge_reading = 0, highest_gauge_reading = 999999;
constexpr double highest_chart_tension_lb = 999999.9;

// The wire type (1 to 19) that a chart's wire or strand names, or nothing.
// A wire is a type's number, as a site file's wire column gives it, or its
// description from the guy line table with blanks and case aside ("1/4 EHS
// 7-strand"). A strand is a diameter in inches as the table writes it or as
// a decimal (1/4, 0.25) and a lay of one strand of 7 or 19 wires (1x7,
// 1x19): the EHS type of that diameter and lay, the only types whose lay
// the table gives.
std::optional<int> wire_of_chart(std::string_view wire);
std::optional<int> wire_of_strand(std::string_view strand);

// A wire type's description as charts and messages name it: "1/4 EHS 7-strand".
std::string chart_wire_name(int wire);

struct GaugePoint {
    double reading = 0;
    double tension = 0;   // lb
    double accuracy = 0;  // percent of the tension
    int line = 0;
};

struct GaugeChart {
    std::string gauge;               // as its first row writes it
    int wire = 0;                    // its wire type, 1 to 19
    std::vector<GaugePoint> points;  // by rising reading
    MonotoneCurve curve;

    // "gauge "G-2" for 1/4 EHS 7-strand", escaped.
    std::string name() const;
};

struct GaugeCharts {
    std::vector<GaugeChart> charts;
    Units units = Units::us;
    std::vector<Problem> refused;       // rows and charts left out, each with its reason
    std::vector<std::string> warnings;  // columns not known
    long long rows = 0;                 // rows read into the charts

    // The chart of the gauge (named as labels are compared, in normalization
    // form C) for the wire; nullptr when there is none.
    const GaugeChart* find(std::string_view gauge, int wire) const;
    // The charts of a gauge, by wire.
    std::vector<const GaugeChart*> of_gauge(std::string_view gauge) const;

    std::map<std::pair<std::string, int>, std::size_t> at;
};

// The charts of a file, or why the file cannot be read at all (no header, a
// column missing, units mixed, more points than most_gauge_points). A row
// that cannot be read is left out with its problem; so is a chart of one
// point, and a chart whose tensions do not rise with its readings, naming
// the rows where they stop rising.
Result<GaugeCharts> read_gauge_charts(std::istream& in);

// A gauge reading turned into a tension by a chart.
struct GaugeTension {
    const GaugeChart* chart = nullptr;
    double tension = 0;   // lb
    double slope = 0;     // lb a unit of the reading, the chart's at the reading
    double accuracy = 0;  // percent: the larger of the two points' around the reading
    Interval interval;    // expanded, coverage factor k
};

// The tension of a gauge reading of a guy of this wire (nothing when the
// guy has no wire type), from the chart of its gauge for that wire. The
// reading's standard uncertainty (its resolution and spread) through the
// chart's slope, and the chart's accuracy as the half-width of a
// rectangular distribution about the tension (GUM 4.3.7), are combined in
// quadrature and expanded by k. Refused, naming the gauge, the wire and the
// charts there are, where no chart has the guy's wire, and where the
// reading lies outside its chart's.
Result<GaugeTension> gauge_tension(const GaugeCharts& charts, std::string_view gauge, std::optional<int> wire,
                                   const Measured& reading, double k = coverage_factor);

// The reading a chart gives at a tension, lb: the chart read backwards, for
// the readings expected at the band's edges. The curve rises between its
// points, so one reading gives each tension between the first point's and
// the last's; refused outside them, naming the chart and its tensions.
Result<double> gauge_reading_at(const GaugeChart& chart, double tension_lb);

// A gauge's tension along its guy: a gauge is clamped near one end (the
// anchor, where a crew reaches the strand), and the tension it shows there
// and its interval's ends each fix a catenary of the guy's span, which gives
// the tensions at the tower and the average along it. A tension the span
// cannot hold at that end refuses the catenary (below_least_tension); an end
// of the interval below it is held to the least tension each place can have.
struct GaugeAlong {
    CatenaryRefusal refusal = CatenaryRefusal::none;
    Catenary nominal;
    Interval anchor, tower, average;

    explicit operator bool() const { return refusal == CatenaryRefusal::none; }
    Interval interval(TensionAt at) const;
};
GaugeAlong gauge_along(const GuySpan& span, const GaugeTension& t, TensionAt at = TensionAt::anchor);

// The reading a gauge at `gauge_at` is expected to show when the guy holds
// `tension_lb` at `band_at` (an edge of its band): the catenary through
// that tension gives the gauge's end its tension, which the chart reads
// backwards. Refused where the span holds no such tension, saying why, and
// where the chart does not reach it.
Result<double> gauge_reading_expected(const GuySpan& span, const GaugeChart& chart, double tension_lb,
                                      TensionAt band_at, TensionAt gauge_at = TensionAt::anchor);

// The gauge readings of one guy: their gauge, the mean of its readings and
// their spread (reading_of_several), and the line of the first.
struct GuyGaugeReading {
    std::uint32_t guy = 0;                    // place in Site::guys
    std::uint32_t gauge = KeptReading::none;  // place in Site::gauge_names
    int line = 0;
    int count = 0;
    Measured reading;
    TensionAt at = TensionAt::anchor;  // where the gauge stands
};

// The site's gauge readings grouped by guy, in the order of each guy's first:
// a guy read on two gauges, or at both ends, keeps the readings of its
// first's gauge and end, and each other reading is a problem naming its
// line, both gauges or ends and the line of the first, since two charts
// or two ends give two tensions that no mean of their readings stands for.
std::vector<GuyGaugeReading> gauge_readings_by_guy(const Site& site, std::vector<Problem>& problems);

// A guy's gauge readings as a tension: the chart of its gauge for its wire,
// the tension there and its interval (gauge_tension), and the catenary
// through it to the guy's other places (gauge_along). Refused as
// gauge_tension refuses, and where the guy's span has no catenary through
// the tension, saying why.
struct GaugeOfGuy {
    GaugeTension tension;
    GaugeAlong along;
    TensionAt at = TensionAt::anchor;
};
Result<GaugeOfGuy> gauge_of_guy(const Site& site, const GaugeCharts& charts, const GuyGaugeReading& readings,
                                double k = coverage_factor);

// The accuracy of a chart made on site, when no dynamometer's is given:
// dynamometer_accuracy_percent (uncertainty.h), the accuracy the report
// takes for a dynamometer in line with the guy unless it is told another.

// A reading of a guy by a gauge and by a dynamometer at once: a point of a
// chart made on site.
struct PairedReading {
    int line = 0;
    std::string gauge;
    std::optional<int> wire;  // the guy's
    double reading = 0;
    double tension = 0;  // lb
};

// The charts made from paired readings, one for each gauge and wire: their
// points by rising reading, each the mean of the tensions read at one
// reading; the accuracy of each chart the dynamometer's plus the largest
// scatter of the tensions of one point, half their range in percent of
// their mean. A reading without its gauge or its guy's wire type, and a
// chart of one point or whose tensions do not rise, are left out, each with
// its problem.
std::vector<GaugeChart> charts_of_pairs(const std::vector<PairedReading>& pairs,
                                        std::vector<Problem>& problems,
                                        double dynamometer_percent = dynamometer_accuracy_percent);

// The charts as a file of charts (gauge, wire, reading, tension_lb or
// tension_kn, accuracy_percent), the tensions to 0.1 lb or 0.001 kN.
std::string gauge_charts_csv(const std::vector<GaugeChart>& charts, Units units);

// The gauge readings of the site through the charts of FILE (--gauges),
// which is read whether the site has gauge readings or not, or through none
// when `charts_file` is empty: each reading that no chart turns
// into a tension is named on `err` with its line and why, after the file's
// own rows and charts left out; without charts they are told once, unless
// they are `charting` (the points of --gauge-chart-out's charts). Adds how
// many readings, and rows and charts of the file, were left out to
// `left_out`; refused when the file of charts cannot be read.
Result<> check_gauge_readings(const std::string& charts_file, const std::string& source, const Site& site,
                              std::ostream& err, long long& left_out, bool charting = false);

// The charts made from the rows of the site that give both a gauge reading
// and a dynamometer's tension, written to `path` in the report's units
// (--gauge-chart-out): written beside it and moved there whole. Each reading
// left out of the charts is named on `err`; refused, with why, when no
// chart can be made or the file cannot be written.
Result<> write_gauge_chart_file(const std::string& path, const std::string& source, const Site& site,
                                std::ostream& err);
