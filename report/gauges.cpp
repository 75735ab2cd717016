/*
 * Turns readings of a guy's tension gauge into tensions by way of charts, each for one gauge on
 * one wire type. Charts come from a CSV file (read_gauge_charts) or from guys read by both gauge
 * and dynamometer (charts_of_pairs); both paths end in chart_of, which sorts and checks the points
 * and makes the rising curve. gauge_tension then picks a chart and gives a tension with its
 * interval, and gauge_along carries that to the other places on the guy through a catenary. A
 * chart's tensions are held in pounds, and converted only where a file is read or written.
 */
#include "gauges.h"

#include "characters.h"
#include "csv.h"
#include "formats.h"
#include "section.h"
#include "normalization.h"
#include "numbers.h"
#include "text.h"
#include "wire_type.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

const GaugeColumnInfo& info(GaugeColumn c) { return gauge_columns[static_cast<int>(c)]; }

// Words without their case and with one blank between them.
std::string words_of(std::string_view text)
{
    std::string out;
    // A blank is written only before the next word and never at the start, so leading and trailing
    // blanks vanish: "  1/4  EHS " gives "1/4 ehs".
    bool blank = true;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        // Only ASCII letters are lowered. The bytes of a multiplication sign pass through
        // untouched, as wires_of_lay needs them.
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// A diameter in inches as the table writes it ("3/16", "1.0") or as a
// decimal; nothing for anything else.
std::optional<double> inches_of(std::string_view text)
{
    double v = 0;
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        double a = 0, b = 0;
        // !(b > 0) refuses a divisor of zero, a negative one and NaN in one test. "3/16" gives
        // 0.1875.
        if (!parse_decimal(std::string(text.substr(0, slash)), a) ||
            !parse_decimal(std::string(text.substr(slash + 1)), b) || !(b > 0))
            return std::nullopt;
        return a / b;
    }
    if (!parse_decimal(std::string(text), v))
        return std::nullopt;
    return v;
}

// A type's diameter and wires ("7-strand": 7; none for bridge and aramid
// strand, whose lay the table does not give).
struct TypeShape {
    double inches = 0;
    int wires = 0;
};
// Takes the shape from the words of the table's description: the first is the diameter, the last
// the lay, whose wires are counted only for an EHS strand. "1/4 EHS 7-strand" gives 0.25 inch and
// 7 wires, as atoi stops at the hyphen. A diameter that cannot be read becomes 0.
TypeShape shape_of(int wire)
{
    const std::string words = words_of(wire_type(wire).description);
    TypeShape s;
    const std::size_t first = words.find(' ');
    s.inches = inches_of(words.substr(0, first)).value_or(0);
    const std::size_t last = words.rfind(' ');
    const std::string lay = words.substr(last + 1);
    if (words.find(" ehs ") != std::string::npos && lay.ends_with("-strand"))
        s.wires = std::atoi(lay.c_str());
    return s;
}

// A lay of one strand: "1x7", "1X19", "1×7"; the count of its wires, or 0.
int wires_of_lay(std::string_view lay)
{
    std::string_view rest;
    // The text comes through words_of, so "1X19" arrives here as "1x19". The multiplication sign
    // is two bytes in UTF-8, which makes its prefix three bytes long.
    if (lay.starts_with("1x"))
        rest = lay.substr(2);
    else if (lay.starts_with("1\xc3\x97"))  // U+00D7, the multiplication sign
        rest = lay.substr(3);
    else
        return 0;
    int n = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // The number must run to the very end: "1x19" gives 19, while "1x19b", or a lay with nothing
    // after the x, gives 0.
    return ec == std::errc() && end == rest.data() + rest.size() ? n : 0;
}

// The charts' names in a message: up to ten, then how many more.
template <class Name>
std::string listed(const std::vector<const GaugeChart*>& charts, Name name)
{
    constexpr std::size_t shown = 10;
    std::string text;
    for (std::size_t i = 0; i < charts.size() && i < shown; ++i)
        text += (i == 0 ? "" : ", ") + name(*charts[i]);
    // Twelve charts give ten names and then " and 2 more".
    if (charts.size() > shown)
        text += " and " + std::to_string(charts.size() - shown) + " more";
    return text;
}

std::string gauge_quoted(std::string_view gauge) { return "\"" + escaped(gauge) + "\""; }

// Where each known column stands in a record, by GaugeColumn, with -1 for one the header lacks.
// The units go with it because each row's tension is read by them.
struct GaugeHeader {
    std::array<int, gauge_column_count> position{};
    Units units = Units::none;
    int at(GaugeColumn c) const { return position[static_cast<int>(c)]; }
};

// Tries each header field against every known column in the spelling of both unit systems. A name
// that matches nothing is only warned of, but a column named twice or a needed one missing refuses
// the whole file, since its rows could not be read.
Result<GaugeHeader> read_gauge_header(const CsvRecord& record, std::vector<std::string>& warnings)
{
    GaugeHeader h;
    h.position.fill(-1);
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string name = folded_case(record.fields[i]);
        if (name.empty())
            continue;
        bool known = false;
        for (const GaugeColumnInfo& c : gauge_columns) {
            for (const Units u : {Units::us, Units::si}) {
                if (name != name_in(c.name, c.quantity, u))
                    continue;
                // Positions are kept by column and not by spelling, so tension_lb and tension_kn
                // in one header count as a repeat too.
                if (h.position[static_cast<int>(c.column)] >= 0)
                    return Refusal{"the header names " + name + " twice"};
                // A column without a quantity says nothing of the units. It may match on the first
                // spelling tried, and must not settle the file as US by that.
                if (c.quantity != Quantity::none)
                    h.units = u;
                h.position[static_cast<int>(c.column)] = static_cast<int>(i);
                known = true;
                break;
            }
            if (known)
                break;
        }
        if (!known)
            warnings.push_back("column " + escaped(name) +
                               " is not a column of a file of gauge charts: it is not used");
    }
    if (h.units == Units::none)
        h.units = Units::us;
    // What is missing is gathered before refusing, so that one message names it all. A header of
    // gauge and reading alone lacks "wire (or strand), tension_lb (or tension_kn),
    // accuracy_percent".
    std::string missing;
    const auto lacks = [&](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
    if (h.at(GaugeColumn::gauge) < 0)
        lacks("gauge");
    if (h.at(GaugeColumn::wire) < 0 && h.at(GaugeColumn::strand) < 0)
        lacks("wire (or strand)");
    if (h.at(GaugeColumn::reading) < 0)
        lacks("reading");
    if (h.at(GaugeColumn::tension_lb) < 0)
        lacks("tension_lb (or tension_kn)");
    if (h.at(GaugeColumn::accuracy_percent) < 0)
        lacks("accuracy_percent");
    if (!missing.empty())
        return Refusal{"the header lacks " + missing};
    return h;
}

// One row once checked: the gauge's name as written, the wire's number in the table, and the point
// with its tension in pounds whatever the file's units.
struct ChartRow {
    std::string gauge;
    int wire = 0;
    GaugePoint point;
};

// Reads and checks one row. `column` is set to a column's name before that column is checked, so
// that after a refusal the caller can say where it was, and is cleared when the row is good.
Result<ChartRow> read_chart_row(const GaugeHeader& h, const CsvRecord& r, DecimalMarks& marks,
                                std::string& column)
{
    const auto field = [&](GaugeColumn c) -> const std::string* {
        // A column the header lacks and a record that ends before the column both give nullptr,
        // which the checks below treat as they do an empty field.
        const int at = h.at(c);
        return at < 0 || static_cast<std::size_t>(at) >= r.fields.size()
                   ? nullptr
                   : &r.fields[static_cast<std::size_t>(at)];
    };
    const auto number = [&](GaugeColumn c, double low, double high, const char* why) -> Result<double> {
        column = name_in(info(c).name, info(c).quantity, h.units);
        const std::string* text = field(c);
        if (text == nullptr || text->empty())
            return Refusal{"empty: each point of a chart gives it"};
        // The marks are shared by the rows of the whole file, and are shown this field before it
        // is parsed by them. Keep the two calls in this order.
        marks.observe(*text, r.line);
        const Result<double> v = parse_field_number(*text, marks);
        if (!v)
            return Refusal{quoted(*text) + v.reason()};
        if (!std::isfinite(*v))
            return Refusal{quoted(*text) + " is not a number"};
        // The limits are in the units the chart keeps, so a tension in kilonewtons is turned into
        // pounds before it is compared: 10 kN is checked as about 2,248 lb. Readings and
        // accuracies have no quantity to convert.
        const double kept = info(c).quantity == Quantity::none || h.units == Units::us
                                ? *v
                                : from_si(info(c).quantity, *v);
        if (!(kept >= low && kept <= high))
            return Refusal{quoted(*text) + " is outside " + why};
        return kept;
    };
    ChartRow row;
    column = "gauge";
    const std::string* gauge = field(GaugeColumn::gauge);
    if (gauge == nullptr || gauge->empty())
        return Refusal{"empty: each point names its gauge"};
    if (!valid_utf8(*gauge) || has_control_character(*gauge))
        return Refusal{quoted(*gauge) +
                       " holds a control character or is not UTF-8: a gauge's name is words"};
    row.gauge = *gauge;
    const std::string* wire = field(GaugeColumn::wire);
    const std::string* strand = field(GaugeColumn::strand);
    // Wire and strand are two ways to name one type. Each is looked up on its own, so that when
    // both are given they can be held against each other below.
    std::optional<int> by_wire, by_strand;
    if (wire != nullptr && !wire->empty()) {
        column = "wire";
        by_wire = wire_of_chart(*wire);
        if (!by_wire)
            return Refusal{quoted(*wire) + " is not a wire type of the guy line table (1 to " +
                           std::to_string(wire_type_count) +
                           ", or its description, such as 1/4 EHS 7-strand)"};
    }
    if (strand != nullptr && !strand->empty()) {
        column = "strand";
        by_strand = wire_of_strand(*strand);
        if (!by_strand)
            return Refusal{quoted(*strand) +
                           " is not a strand of the guy line table: its diameter and lay, such as 1/4 1x7 "
                           "(the EHS strands of 1x7 and 1x19)"};
    }
    if (!by_wire && !by_strand) {
        // Names a column that the header has: read_gauge_header lets a file through with either of
        // the two.
        column = h.at(GaugeColumn::wire) >= 0 ? "wire" : "strand";
        return Refusal{"empty: each point names the wire its gauge is clamped on"};
    }
    if (by_wire && by_strand && *by_wire != *by_strand)
        return Refusal{"names " + chart_wire_name(*by_strand) + ", and wire names " +
                       chart_wire_name(*by_wire) + ": give one, or both alike"};
    row.wire = by_wire ? *by_wire : *by_strand;
    const Result<double> reading = number(GaugeColumn::reading, lowest_gauge_reading, highest_gauge_reading,
                                          "0 to 999999, the readings a gauge's dial gives");
    if (!reading)
        return Refusal{reading.reason()};
    const Result<double> tension = number(GaugeColumn::tension_lb, 0.001, highest_chart_tension_lb,
                                          "the tensions a guy can hold, above 0");
    if (!tension)
        return Refusal{tension.reason()};
    const Result<double> accuracy = number(GaugeColumn::accuracy_percent, 0, 100, "0 to 100");
    if (!accuracy)
        return Refusal{accuracy.reason()};
    column.clear();
    row.point = {*reading, *tension, *accuracy, r.line};
    return row;
}

// The chart's points by rising reading, checked: a chart left out says why.
Result<GaugeChart> chart_of(std::string gauge, int wire, std::vector<GaugePoint> points)
{
    GaugeChart chart;
    chart.gauge = std::move(gauge);
    chart.wire = wire;
    // A stable sort leaves equal readings in the order of the file, so the message on a repeated
    // reading names its earlier line first.
    std::stable_sort(points.begin(), points.end(),
                     [](const GaugePoint& a, const GaugePoint& b) { return a.reading < b.reading; });
    chart.points = std::move(points);
    const auto& p = chart.points;
    // There is always a first point to name here, because both callers start a chart only when
    // they have a point to put in it.
    if (p.size() < 2)
        return Refusal{"the chart of " + chart.name() + " has one point (line " + std::to_string(p[0].line) +
                       "): a chart needs two or more; chart left out"};
    std::vector<double> x, y;
    for (const GaugePoint& q : p) {
        x.push_back(q.reading);
        y.push_back(q.tension);
    }
    // An index below x.size() marks the first of two neighbours that do not rise. With the
    // readings sorted, either they are equal or the tension fails to rise: 20 and 20 gives the
    // first message, (20, 500 lb) before (30, 480 lb) the second.
    if (const std::size_t i = first_fall(x, y); i < x.size()) {
        const auto point = [&](const GaugePoint& q) {
            return "line " + std::to_string(q.line) + " (" + plain_number(q.reading) + ", " +
                   plain_number(q.tension) + " lb)";
        };
        if (x[i + 1] == x[i])
            return Refusal{"the chart of " + chart.name() + " gives one reading twice, on " + point(p[i]) +
                           " and " + point(p[i + 1]) +
                           ": a chart has one tension for each reading; chart left out"};
        return Refusal{"the chart of " + chart.name() + " does not rise from " + point(p[i]) + " to " +
                       point(p[i + 1]) + ": a chart's tensions rise with its readings; chart left out"};
    }
    // Made only after the checks above. The search in gauge_reading_at and the limits in
    // gauge_tension depend on a curve that rises throughout.
    chart.curve = MonotoneCurve(x, y);
    return chart;
}

// The form in which gauges' names are compared and used as map keys. Names with the same key are
// one gauge, and messages show a name as it was written. A new lookup must go through this too, or
// it will miss charts.
std::string gauge_key(std::string_view gauge) { return normalized(gauge); }

}  // namespace

// Takes a number of the table or a description, with case and extra blanks ignored. Text that is
// wholly a number is never tried as a description, so a number out of range gives nothing at once.
std::optional<int> wire_of_chart(std::string_view wire)
{
    const std::string words = words_of(wire);
    int n = 0;
    const auto [end, ec] = std::from_chars(words.data(), words.data() + words.size(), n);
    // "1/4 ehs 7-strand" begins with a number too, but from_chars stops at the slash, short of the
    // end, and the descriptions are tried.
    if (ec == std::errc() && end == words.data() + words.size())
        return n >= 1 && n <= wire_type_count ? std::optional<int>(n) : std::nullopt;
    for (int w = 1; w <= wire_type_count; ++w)
        if (words == words_of(wire_type(w).description))
            return w;
    return std::nullopt;
}

// Wants exactly two words, a diameter and a lay, and looks for the type with both: "1/4 1x7" is
// 0.25 inch and 7 wires, as is "1/4 EHS 7-strand".
std::optional<int> wire_of_strand(std::string_view strand)
{
    const std::string words = words_of(strand);
    const std::size_t blank = words.find(' ');
    if (blank == std::string::npos || words.find(' ', blank + 1) != std::string::npos)
        return std::nullopt;
    const std::optional<double> inches = inches_of(words.substr(0, blank));
    const int wires = wires_of_lay(std::string_view(words).substr(blank + 1));
    // A count of 0 must stop here: shape_of gives 0 wires to types of unknown lay, and they would
    // then match by diameter alone.
    if (!inches || wires == 0)
        return std::nullopt;
    for (int w = 1; w <= wire_type_count; ++w) {
        const TypeShape s = shape_of(w);
        // The small tolerance lets a decimal match a fraction: 0.3125 finds 5/16, but 0.31 does
        // not.
        if (s.wires == wires && std::abs(s.inches - *inches) < 1e-9)
            return w;
    }
    return std::nullopt;
}

// Keeps the table's capitals, unlike words_of. wire_of_chart can read the result, so the wires in
// a file written by gauge_charts_csv can be read again.
std::string chart_wire_name(int wire)
{
    // The table's words as it writes them, blanks aside.
    std::string out;
    const std::string_view d = wire_type(wire).description;
    bool blank = true;
    for (const char c : d) {
        if (c == ' ') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string GaugeChart::name() const
{
    return "gauge " + gauge_quoted(gauge) + " for " + chart_wire_name(wire);
}

// The pointer is into `charts`, so it holds only while this object lives and no chart is added.
const GaugeChart* GaugeCharts::find(std::string_view gauge, int wire) const
{
    const auto it = at.find({gauge_key(gauge), wire});
    return it == at.end() ? nullptr : &charts[it->second];
}

std::vector<const GaugeChart*> GaugeCharts::of_gauge(std::string_view gauge) const
{
    std::vector<const GaugeChart*> found;
    const std::string key = gauge_key(gauge);
    // Keys sort by gauge and then by wire, and wires are numbered from 1. Starting at wire 0
    // therefore meets each chart of the gauge, by rising wire, and the walk ends at the next
    // gauge's key.
    for (auto it = at.lower_bound({key, 0}); it != at.end() && it->first.first == key; ++it)
        found.push_back(&charts[it->second]);
    return found;
}

// Reads every row before making a chart, since the points of one chart may be scattered through
// the file. A bad row or chart is noted in `refused` and the rest still counts; a bad header, a
// failed read or too many points refuses the file.
Result<GaugeCharts> read_gauge_charts(std::istream& in)
{
    GaugeCharts file;
    CsvStreamReader reader(in);
    Result<CsvRecord> first = header_record(reader, "each point of a chart");
    if (!first)
        return Refusal{first.reason()};
    CsvRecord record = std::move(*first);
    Result<GaugeHeader> header = read_gauge_header(record, file.warnings);
    if (!header)
        return Refusal{header.reason()};
    file.units = header->units;
    DecimalMarks marks(reader.separator());
    // The points of each chart in the order they came, by gauge and wire.
    std::map<std::pair<std::string, int>, std::pair<std::string, std::vector<GaugePoint>>> points;
    std::size_t held = 0;
    while (reader.next(record)) {
        if (!record.error.empty()) {
            file.refused.emplace_back(record.line, "", record.error);
            continue;
        }
        std::string column;
        Result<ChartRow> row = read_chart_row(*header, record, marks, column);
        if (!row) {
            file.refused.emplace_back(record.line, column, row.reason());
            continue;
        }
        // Only rows that passed their checks count. Past the limit the file is refused and not cut
        // short, as a chart missing its last points would read as a whole one.
        if (++held > most_gauge_points)
            return Refusal{"line " + std::to_string(record.line) + ": more than " +
                           std::to_string(most_gauge_points) + " points, the most a file of charts holds"};
        // The first row of a chart makes its entry and gives the spelling of the gauge's name that
        // the chart keeps.
        auto& [gauge, chart] = points[{gauge_key(row->gauge), row->wire}];
        if (chart.empty())
            gauge = std::move(row->gauge);
        chart.push_back(row->point);
    }
    // next() also ends the loop when reading fails, so this comes before the charts are made: half
    // a file must not pass for a whole one.
    if (!reader.read_error().empty())
        return Refusal{reader.read_error()};
    for (auto& [key, chart] : points) {
        Result<GaugeChart> made = chart_of(std::move(chart.first), key.second, std::move(chart.second));
        if (!made) {
            file.refused.emplace_back(0, "", made.reason());
            continue;
        }
        file.rows += static_cast<long long>(made->points.size());
        // The index is taken before the chart is added, so it is the new chart's own. The map
        // hands charts over by key, which puts those of one gauge side by side.
        file.at[key] = file.charts.size();
        file.charts.push_back(std::move(*made));
    }
    return file;
}

// Picks the chart for the gauge and wire, reads the tension off its curve and puts an interval
// around it, in pounds, with k multiplying the combined standard uncertainty. Each refusal over a
// missing chart or wire lists what the charts do cover. The result points into `charts`, which
// must outlive it.
Result<GaugeTension> gauge_tension(const GaugeCharts& charts, std::string_view gauge, std::optional<int> wire,
                                   const Measured& reading, double k)
{
    if (gauge.empty())
        return Refusal{
            "a gauge reading without its gauge: name the gauge whose chart reads it (column gauge)"};
    const std::vector<const GaugeChart*> of_gauge = charts.of_gauge(gauge);
    const auto wires = [&] {
        return listed(of_gauge, [](const GaugeChart& c) { return chart_wire_name(c.wire); });
    };
    if (of_gauge.empty()) {
        std::vector<const GaugeChart*> all;
        // Charts of one gauge stand together, so comparing with the last one listed is enough to
        // name each gauge once.
        for (const GaugeChart& c : charts.charts)
            if (all.empty() || gauge_key(all.back()->gauge) != gauge_key(c.gauge))
                all.push_back(&c);
        return Refusal{"no chart of gauge " + gauge_quoted(gauge) +
                       (all.empty() ? std::string("; the file of charts has none that could be read")
                                    : "; the charts are of gauges " + listed(all, [](const GaugeChart& c) {
                                          return gauge_quoted(c.gauge);
                                      }))};
    }
    if (!wire)
        return Refusal{"the guy has no wire type (column wire), so no chart of gauge " + gauge_quoted(gauge) +
                       " can be chosen; its charts are for " + wires()};
    const GaugeChart* chart = charts.find(gauge, *wire);
    if (chart == nullptr)
        return Refusal{"gauge " + gauge_quoted(gauge) + " has no chart for " + chart_wire_name(*wire) +
                       ", the guy's wire; its charts are for " + wires()};
    const double r = reading.value;
    // A reading is never carried past the chart's first or last point, though both ends themselves
    // are allowed. Written with !, the test refuses NaN as well.
    if (!(r >= chart->curve.front() && r <= chart->curve.back()))
        return Refusal{plain_number(r) + " is outside the chart of " + chart->name() + ", which reads " +
                       plain_number(chart->curve.front()) + " to " + plain_number(chart->curve.back())};
    GaugeTension t;
    t.chart = chart;
    t.tension = chart->curve.value(r);
    t.slope = chart->curve.slope(r);
    // The two points around the reading: a reading on a point takes the
    // interval that begins there, or the last.
    const auto above = std::upper_bound(chart->points.begin(), chart->points.end(), r,
                                        [](double v, const GaugePoint& p) { return v < p.reading; });
    // With points at 10, 20 and 30, a reading of 20 finds 30 above it, so i is 2 and the pair is
    // 20 and 30. A reading of 30 finds nothing above, and the cut to the last index gives the same
    // pair.
    const std::size_t i = std::min(static_cast<std::size_t>(above - chart->points.begin()),
                                   chart->points.size() - 1);
    // The worse of the two accuracies holds between them: 2% and 5% give 5%.
    t.accuracy = std::max(chart->points[i - (i > 0 ? 1 : 0)].accuracy, chart->points[i].accuracy);
    // The slope is in pounds for each unit of the dial, so 50 lb a unit and an uncertainty of 0.4
    // units make 20 lb.
    const double u_reading = t.slope * reading.standard_uncertainty();
    // The chart's accuracy is taken as a half-width about the tension, 100 lb for 2,000 lb at 5%,
    // and brought to a standard uncertainty like the reading's, so that the two can be combined.
    const double u_chart = reading_of(t.tension, t.tension * t.accuracy / 100).standard_uncertainty();
    // The two are combined as independent, by the root of the sum of squares: 30 lb and 40 lb make
    // 50 lb, and with k = 2 a spread of 100 lb. The low end then stops at 0.
    const double spread = k * std::hypot(u_reading, u_chart);
    t.interval = {std::max(0.0, t.tension - spread), t.tension + spread};
    return t;
}

// Makes charts from guys read by gauge and dynamometer together. Pairs of one gauge, wire and
// reading become one point at their mean tension, and the points of a chart share one accuracy:
// the dynamometer's percent plus the worst scatter found. A pair without a gauge or wire goes to
// `problems` and the rest go on.
std::vector<GaugeChart> charts_of_pairs(const std::vector<PairedReading>& pairs,
                                        std::vector<Problem>& problems, double dynamometer_percent)
{
    struct Point {
        double sum = 0, low = 0, high = 0;
        int count = 0, line = 0;
    };
    struct Chart {
        std::string gauge;
        // Keyed by the reading itself, so only equal readings share a point, and the points come
        // out already rising.
        std::map<double, Point> points;
    };
    std::map<std::pair<std::string, int>, Chart> made;
    for (const PairedReading& p : pairs) {
        if (p.gauge.empty()) {
            problems.emplace_back(
                p.line, "gauge",
                "a gauge reading beside a dynamometer's without its gauge: name the gauge to "
                "make its chart; not in the chart");
            continue;
        }
        if (!p.wire) {
            problems.emplace_back(p.line, "wire",
                                  "the guy has no wire type, which a chart of gauge " +
                                      gauge_quoted(p.gauge) + " is for; not in the chart");
            continue;
        }
        Chart& c = made[{gauge_key(p.gauge), *p.wire}];
        if (c.points.empty())
            c.gauge = p.gauge;
        Point& q = c.points[p.reading];
        // The first pair sets both ends of the range, because the zeros of a new Point would
        // otherwise count as a tension.
        q.low = q.count == 0 ? p.tension : std::min(q.low, p.tension);
        q.high = q.count == 0 ? p.tension : std::max(q.high, p.tension);
        if (q.count == 0)
            q.line = p.line;
        q.sum += p.tension;
        ++q.count;
    }
    std::vector<GaugeChart> charts;
    for (auto& [key, c] : made) {
        // Half the range of a reading's tensions, as a percent of their mean, the largest in the
        // chart: 980 and 1,020 lb give 20 over 1,000, or 2%. A reading met once adds nothing. The
        // 1e-9 below keeps a 5.0 that arithmetic left a hair high from going up to 5.1.
        double scatter = 0;
        for (const auto& [reading, q] : c.points)
            scatter = std::max(scatter, (q.high - q.low) / 2 / (q.sum / q.count) * 100);
        // Written to a tenth of a percent, rounded up: never finer than found.
        const double accuracy = std::ceil((dynamometer_percent + scatter) * 10 - 1e-9) / 10;
        // Means are rounded to a tenth of a pound before chart_of checks them, the precision
        // gauge_charts_csv writes in pounds. Two means that round to the same figure are thus
        // refused here, and not when the file is read.
        std::vector<GaugePoint> points;
        for (const auto& [reading, q] : c.points)
            points.push_back({reading, std::round(q.sum / q.count * 10) / 10, accuracy, q.line});
        Result<GaugeChart> chart = chart_of(c.gauge, key.second, std::move(points));
        if (!chart) {
            // A chart has no line of its own, so the problem is put on the first line that gave
            // its lowest reading.
            problems.emplace_back(c.points.begin()->second.line, "", chart.reason());
            continue;
        }
        charts.push_back(std::move(*chart));
    }
    return charts;
}

// Writes the columns read_gauge_charts looks for, a row for each point. The wire goes out as its
// description, and the tension in pounds to one decimal or converted to SI to three.
std::string gauge_charts_csv(const std::vector<GaugeChart>& charts, Units units)
{
    const Quantity force = info(GaugeColumn::tension_lb).quantity;
    std::string text = "gauge,wire,reading," + name_in("tension_lb", force, units) + ",accuracy_percent\n";
    for (const GaugeChart& c : charts)
        for (const GaugePoint& p : c.points) {
            append_csv_field(text, c.gauge);
            text += ',';
            append_csv_field(text, chart_wire_name(c.wire));
            text += ',' + plain_number(p.reading) + ',';
            text += units == Units::si ? fixed(to_si(force, p.tension), 3) : fixed(p.tension, 1);
            text += ',' + fixed(p.accuracy, 1) + '\n';
        }
    return text;
}

namespace {

constexpr const char* program = "kalvorin-report";

}  // namespace

// Tries each gauge reading of the site on the charts and tells `err` which cannot be used; the
// tensions found are not kept. Lines, charts and readings left out add to `left_out`, and only a
// file of charts that cannot be used at all is a refusal.
Result<> check_gauge_readings(const std::string& charts_file, const std::string& source, const Site& site,
                              std::ostream& err, long long& left_out, bool charting)
{
    const auto count = static_cast<long long>(site.gauge_readings.size());
    if (charts_file.empty()) {
        // A site without gauge readings must return here, before front() is called below. With
        // `charting` set, readings without a file of charts are neither told of nor counted.
        if (count == 0 || charting)
            return {};
        err << program << ": " << source << ": " << count << " gauge reading" << (count == 1 ? "" : "s")
            << " (the first on line " << site.gauge_readings.front().line
            << ") and no --gauges FILE gives the gauges' charts: not used\n";
        left_out += count;
        return {};
    }
    const std::string name = escaped(charts_file);
    std::error_code ec;
    // Asked first because on some systems a directory opens as a stream and fails only when read.
    // If the question itself fails, `ec` takes the error without a throw and the open below
    // reports its own.
    if (std::filesystem::is_directory(charts_file, ec))
        return Refusal{"cannot read " + name + ": it is a directory"};
    std::ifstream in(charts_file, std::ios::binary);
    if (!in)
        return Refusal{"cannot read " + name + ": " + std::strerror(errno)};
    Result<GaugeCharts> charts = read_gauge_charts(in);
    if (!charts)
        return Refusal{name + ": " + escaped(charts.reason())};
    for (const std::string& w : charts->warnings)
        err << program << ": " << name << ": " << escaped(w) << "\n";
    // A problem with a line is a row and gets "row left out". One without is a chart, whose reason
    // already says that it was left out.
    for (const Problem& p : charts->refused)
        err << (p.line > 0 ? message_of(name, p) + "; row left out"
                           : program + std::string(": ") + name + ": " + p.reason)
            << "\n";
    // Rows and charts left out count for the exit status, as the site's do.
    left_out += static_cast<long long>(charts->refused.size());
    static const std::string no_name;
    for (const GaugeReading& g : site.gauge_readings) {
        // A reading that names no gauge passes an empty name, which gauge_tension refuses with a
        // message of its own.
        const std::string& gauge = g.gauge == KeptReading::none ? no_name : site.gauge_names[g.gauge];
        const Result<GaugeTension> t = gauge_tension(*charts, gauge, site.guys[g.guy].wire,
                                                     reading_of(g.reading, g.half_width));
        if (t)
            continue;
        ++left_out;
        err << message_of(source, {g.line, column_name(Column::gauge_reading), t.reason() + "; not used"})
            << "\n";
    }
    return {};
}

// Makes charts from the rows that give both a gauge reading and a dynamometer's tension, and
// writes them in the site's units. Nothing is written until at least one chart is made, so a
// refusal before then leaves a file already at `path` as it was.
Result<> write_gauge_chart_file(const std::string& path, const std::string& source, const Site& site,
                                std::ostream& err)
{
    std::vector<PairedReading> pairs;
    // NaN is not equal to itself, so the comparison keeps only the readings that have a direct
    // tension beside them.
    for (const GaugeReading& g : site.gauge_readings)
        if (g.direct_tension == g.direct_tension)
            pairs.push_back({g.line, g.gauge == KeptReading::none ? std::string() : site.gauge_names[g.gauge],
                             site.guys[g.guy].wire, g.reading, g.direct_tension});
    const std::string tension = column_name(Column::direct_tension_lb);
    if (pairs.empty())
        return Refusal{source + ": no row gives both gauge_reading and " + tension +
                       ", which make the points of --gauge-chart-out's charts; " + escaped(path) +
                       " not written"};
    std::vector<Problem> problems;
    const std::vector<GaugeChart> charts = charts_of_pairs(pairs, problems);
    for (const Problem& p : problems)
        err << (p.line > 0 ? message_of(source, p) : program + std::string(": ") + source + ": " + p.reason)
            << "\n";
    if (charts.empty())
        return Refusal{source + ": no chart could be made of its gauge readings beside " + tension + "; " +
                       escaped(path) + " not written"};
    return write_text_file(path, gauge_charts_csv(charts, site.units));
}

// Runs a chart backwards, from a tension in pounds to the dial's reading. A tension beyond those
// of the first and last points is refused, as is NaN.
Result<double> gauge_reading_at(const GaugeChart& chart, double tension_lb)
{
    const MonotoneCurve& c = chart.curve;
    // The curve rises, so the values at its two ends are its least and greatest tensions.
    const double first = c.value(c.front()), last = c.value(c.back());
    if (!(tension_lb >= first && tension_lb <= last))
        return Refusal{plain_number(tension_lb) + " lb is outside the chart of " + chart.name() +
                       ", which reads tensions of " + plain_number(first) + " to " + plain_number(last) +
                       " lb"};
    // Halving the readings' interval until it no longer narrows: the curve
    // rises throughout, so the tension's reading stays between them.
    double low = c.front(), high = c.back();
    for (;;) {
        // When no number lies between the two ends, the midpoint rounds to one of them and the
        // loop stops. It needs no tolerance, and so works alike for small and large readings.
        const double mid = low + (high - low) / 2;
        if (!(mid > low && mid < high))
            break;
        (c.value(mid) < tension_lb ? low : high) = mid;
    }
    // The ends are now neighbouring numbers, and the one whose tension is nearer is taken. For the
    // tension of the chart's first point that is `low`, which never moved from that point's
    // reading.
    return std::abs(c.value(low) - tension_lb) <= std::abs(c.value(high) - tension_lb) ? low : high;
}

Interval GaugeAlong::interval(TensionAt at) const
{
    switch (at) {
    case TensionAt::anchor:
        break;
    case TensionAt::tower:
        return tower;
    case TensionAt::average:
        return average;
    }
    return anchor;
}

// Finds the catenary with the gauge's tension at `at`, and from it the intervals of tension at the
// anchor, at the tower and on average. If there is none, only `refusal` is set and the rest keeps
// its defaults.
GaugeAlong gauge_along(const GuySpan& span, const GaugeTension& t, TensionAt at)
{
    GaugeAlong g;
    const CatenaryResult read = catenary_at_tension(span, t.tension, at);
    g.refusal = read.refusal;
    if (!read)
        return g;
    g.nominal = read.catenary;
    // Every tension along a taut guy rises with its horizontal tension, so
    // the catenaries through the interval's ends bound the others'.
    const CatenaryResult low = catenary_at_tension(span, t.interval.low, at, read.catenary);
    const CatenaryResult high = catenary_at_tension(span, t.interval.high, at, read.catenary);
    // The two arrays run in step, and the last assignment indexes `of` by the value of `at`. Their
    // order must therefore stay that of TensionAt.
    constexpr TensionAt places[] = {TensionAt::anchor, TensionAt::tower, TensionAt::average};
    Interval* const of[] = {&g.anchor, &g.tower, &g.average};
    for (int i = 0; i < 3; ++i) {
        // Where no catenary has the interval's low tension, the least that the span allows at that
        // place stands in, or 0 if that is unknown too. A high end without a catenary leaves the
        // interval open above.
        const std::optional<double> least = least_tension(span, places[i]);
        of[i]->low = low ? low.catenary.tension(places[i]) : least.value_or(0);
        of[i]->high = high ? high.catenary.tension(places[i]) : std::numeric_limits<double>::infinity();
    }
    // The end the gauge stands at is its own interval, to the last bit.
    *of[static_cast<int>(at)] = {low ? t.interval.low : of[static_cast<int>(at)]->low, t.interval.high};
    return g;
}

// Brings the gauge readings of each guy down to one, in the order the guys are first met. A guy's
// first reading sets the gauge and the place; a later one that differs in either goes to
// `problems`, since a mean of the two would be a reading of neither.
std::vector<GuyGaugeReading> gauge_readings_by_guy(const Site& site, std::vector<Problem>& problems)
{
    struct Group {
        GuyGaugeReading g;
        std::vector<double> values;
        double half_width = 0;
    };
    std::vector<Group> groups;
    std::map<std::uint32_t, std::size_t> of_guy;
    const auto name = [&](std::uint32_t gauge) {
        return gauge == KeptReading::none ? std::string("(none)") : gauge_quoted(site.gauge_names[gauge]);
    };
    // Gauges are compared by key, so two spellings of one gauge are averaged. Readings that name
    // no gauge share the empty key and are averaged with each other.
    const auto key = [&](std::uint32_t gauge) {
        return gauge == KeptReading::none ? std::string() : gauge_key(site.gauge_names[gauge]);
    };
    for (const GaugeReading& r : site.gauge_readings) {
        // groups.size() is the index the new group will have, so it must be taken before the group
        // is added. For a guy already met, try_emplace leaves the stored index alone.
        const auto [at, first] = of_guy.try_emplace(r.guy, groups.size());
        if (first) {
            groups.push_back({});
            groups.back().g.guy = r.guy;
            groups.back().g.gauge = r.gauge;
            groups.back().g.line = r.line;
            groups.back().g.at = r.at;
        }
        Group& group = groups[at->second];
        if (r.at != group.g.at) {
            problems.push_back({r.line, column_name(Column::gauge_at),
                                std::string("the guy was read by gauge at the ") +
                                    tension_at_name(group.g.at) + " at line " + std::to_string(group.g.line) +
                                    "; a reading at the " + tension_at_name(r.at) +
                                    " is not averaged with it; not used"});
            continue;
        }
        if (key(r.gauge) != key(group.g.gauge)) {
            problems.push_back({r.line, column_name(Column::gauge),
                                "the guy was read on gauge " + name(group.g.gauge) + " at line " +
                                    std::to_string(group.g.line) + "; a reading of gauge " + name(r.gauge) +
                                    " is not averaged with it; not used"});
            continue;
        }
        group.values.push_back(r.reading);
        // The widest half-width holds for the mean: readings given to 0.5 and to 1 are taken
        // together as to 1.
        group.half_width = std::max(group.half_width, r.half_width);
    }
    std::vector<GuyGaugeReading> out;
    out.reserve(groups.size());
    for (Group& group : groups) {
        // Counts only the readings averaged. It is at least 1, because the reading that starts a
        // group always agrees with it.
        group.g.count = static_cast<int>(group.values.size());
        group.g.reading = reading_of_several(group.values, group.half_width);
        out.push_back(group.g);
    }
    return out;
}

// Goes the other way from gauge_of_guy: from a tension at `band_at` to what the dial should show
// at `gauge_at`. The tension is first moved along the guy by its catenary, since it differs from
// place to place, and the chart may still refuse the moved value.
Result<double> gauge_reading_expected(const GuySpan& span, const GaugeChart& chart, double tension_lb,
                                      TensionAt band_at, TensionAt gauge_at)
{
    const CatenaryResult c = catenary_at_tension(span, tension_lb, band_at);
    if (!c)
        return Refusal{plain_number(tension_lb) + " lb at the " + tension_at_name(band_at) + ": " +
                       refusal_text(c.refusal)};
    return gauge_reading_at(chart, c.catenary.tension(gauge_at));
}

// Joins the two steps for one guy: gauge_tension for the tension where the gauge stands, then
// gauge_along for the rest of the guy. The result keeps a pointer to the chart used, so `charts`
// must outlive it.
Result<GaugeOfGuy> gauge_of_guy(const Site& site, const GaugeCharts& charts, const GuyGaugeReading& readings,
                                double k)
{
    const Guy& g = site.guys[readings.guy];
    const std::string gauge = readings.gauge == KeptReading::none ? std::string()
                                                                  : site.gauge_names[readings.gauge];
    Result<GaugeTension> t = gauge_tension(charts, gauge, g.wire, readings.reading, k);
    if (!t)
        return Refusal{t.reason()};
    GaugeOfGuy of;
    of.tension = *t;
    of.at = readings.at;
    // A measure the guy lacks goes in as 0, and whether the span can then be used is decided by
    // gauge_along's refusal, not here.
    const GuySpan span{g.anchor_distance.value_or(0), g.guy_height.value_or(0), g.weight_per_ft.value_or(0)};
    of.along = gauge_along(span, of.tension, readings.at);
    if (!of.along)
        return Refusal{plain_number(of.tension.tension) + " lb by " + t->chart->name() + " at the " +
                       tension_at_name(readings.at) + ": " + refusal_text(of.along.refusal)};
    return of;
}
