#include "render.h"

#include "columns.h"
#include "csv.h"
#include "html.h"
#include "table.h"
#include "text.h"
#include "units.h"
#include "wire_constants.h"
#include "wire_type.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <span>
#include <sstream>
#include <unordered_map>

namespace {

std::string percent_text(double p) { return fixed(p, decimals::percent) + " %"; }

const std::string design_rule = "at the readings' temperature";
// Words of the report filled into lines of 80 columns, the lines after the
// first indented; a word longer than a line stands alone.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t first_indent = 0)
{
    constexpr std::size_t width = 80;
    std::string out, word;
    std::size_t column = first_indent;
    bool line_empty = true;
    const auto put = [&] {
        if (word.empty())
            return;
        const std::size_t w = display_width(word);
        if (!line_empty && column + 1 + w > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += w;
        line_empty = false;
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ')
            put();
        else
            word += c;
    }
    put();
    return out;
}

// The intercept pair as the worksheet shows it: a colon before the value that
// was entered, an equals sign before the one derived from it. The numbers of
// a column are right-aligned after their marks.
std::string marked_cell(char mark, const std::string& number, std::size_t width)
{
    return number.empty() ? "" : std::string(1, mark) + " " +
                                     std::string(width - number.size(), ' ') + number;
}

// The kept messages of each guy's refused rows, by label.
using RefusedOf = std::unordered_map<std::string, std::vector<const Problem*>>;

RefusedOf refused_of(const ReportHeading& h)
{
    RefusedOf of;
    for (const Problem& p : h.messages)
        if (!p.guy.empty())
            of[p.guy].push_back(&p);
    return of;
}

const std::vector<const Problem*>* refused_rows_of(const RefusedOf& of, const Guy& g)
{
    const auto at = of.find(g.label);
    return at == of.end() ? nullptr : &at->second;
}

// A table of one row for each guy, of these output columns; with `only`,
// of the guys it picks.
Table guy_table(const Site& site, std::string title, std::vector<Out> ids,
                bool (*only)(const Guy&) = nullptr, const Since* since = nullptr)
{
    Table t;
    t.title = std::move(title);
    std::vector<std::size_t> mark_widths(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const OutputColumn& c = output_column_in(ids[i], site.units);
        t.columns.push_back({c.title, !c.words, c.width});
        if (c.mark != nullptr) {
            // The numbers after the marks are as wide in every report.
            mark_widths[i] = c.width > 2 ? c.width - 2 : 0;
            for (const Guy& g : site.guys)
                mark_widths[i] = std::max(mark_widths[i], cell_text(c, value_of(c, {site, g, 0, nullptr, since})).size());
        }
    }
    t.rows = [&site, ids, mark_widths, only, since](const RowSink& row) {
        TableRow cells(ids.size());
        for (const Guy& g : site.guys) {
            // A guy without a used row has a section of its own.
            if (only != nullptr ? !only(g) : g.readings == 0)
                continue;
            const GuyView view{site, g, 0, nullptr, since};
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const OutputColumn& c = output_column_in(ids[i], site.units);
                cells[i] = cell_text(c, value_of(c, view));
                if (c.mark != nullptr)
                    cells[i] = marked_cell(c.mark(g), cells[i], mark_widths[i]);
            }
            row(cells);
        }
    };
    return t;
}

Table guys_table(const Site& site)
{
    Table t = guy_table(site, "Guys",
                        {Out::guy, Out::anchor_distance_ft, Out::guy_height_ft, Out::wire,
                         Out::breaking_strength_lb, Out::weight_lb_per_ft, Out::chord_ft,
                         Out::guy_angle_deg, Out::total_weight_lb});
    bool used[wire_type_count + 1] = {};
    for (const Guy& g : site.guys)
        if (g.wire)
            used[*g.wire] = true;
    for (int n = 1; n <= wire_type_count; ++n)
        if (used[n]) {
            Guy g;
            g.wire = n;
            t.notes.push_back("wire " + std::to_string(n) + ": " + guy_type_of(g));
        }
    return t;
}

void measures_row(TableRow& row, const std::string& guy, const std::string& line,
                  const Measures& m, Units units, const std::string& notes = {})
{
    row.resize(3 + std::size(measure_columns));
    row[0] = guy;
    row[1] = line;
    for (std::size_t i = 0; i < std::size(measure_columns); ++i)
        row[2 + i] = measure_in(measure_columns[i], units, m.*measure_columns[i].field).text();
    row.back() = notes;
}

// The least widths of the readings table's columns: guy, line, the measured
// values, notes.
constexpr std::size_t readings_column_widths[] = {8, 6, 8, 7, 8, 6, 0};

// The widest value of a column of numbers: printed with a fixed number of
// decimals, a number is no narrower than one nearer zero of its sign, so
// only the largest and the smallest need printing.
struct ColumnExtent {
    double low = 0, high = 0;
    bool any = false;
    std::size_t width = 0;  // of the cells given as text

    void take(double v)
    {
        if (std::isnan(v))
            return;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
    void take(const Field& f) { width = std::max(width, f.text().size()); }
    std::size_t widest(int places) const
    {
        return any ? std::max({width, fixed(low, places).size(), fixed(high, places).size()}) : width;
    }
};

// The widths of the readings table without making its rows.
std::vector<std::size_t> readings_widths(const Site& site)
{
    constexpr std::size_t measured = std::size(measure_columns);
    std::size_t label = 0, line = 0, notes = 0;
    ColumnExtent extents[measured];
    for (const Guy& g : site.guys) {
        site.each_reading_at(g, [&](std::uint32_t at, const KeptReading& r) {
            notes = std::max(notes, display_width(site.notes_of(at)));
            line = std::max(line, std::to_string(r.line).size());
            for (std::size_t i = 0; i < measured; ++i)
                extents[i].take(measure_in(measure_columns[i], site.units,
                                           Field::of(r.*measure_columns[i].reading, 0)).value);
        });
        if (g.readings > 0)
            label = std::max(label, display_width(g.label));
        if (g.readings > 1) {
            line = std::max(line, std::string("spread").size());
            for (const Measures* m : {&g.mean, &g.spread})
                for (std::size_t i = 0; i < measured; ++i)
                    extents[i].take(measure_in(measure_columns[i], site.units, m->*measure_columns[i].field));
        }
    }
    std::vector<std::size_t> widths = {label, line};
    for (std::size_t i = 0; i < measured; ++i)
        widths.push_back(extents[i].widest(measure_decimals(measure_columns[i], site.units)));
    widths.push_back(notes);
    return widths;
}

Table readings_table(const Site& site)
{
    Table t;
    t.title = "Readings";
    t.columns = {{"guy", false, readings_column_widths[0]}, {"line", true, readings_column_widths[1]}};
    for (std::size_t i = 0; i < std::size(measure_columns); ++i)
        t.columns.push_back({measure_title(measure_columns[i], site.units), true, readings_column_widths[2 + i]});
    t.columns.push_back({"notes", false, 0});
    t.rows = [&site](const RowSink& row) {
        TableRow cells;
        const std::string none;
        for (const Guy& g : site.guys) {
            bool first = true;
            site.each_reading_at(g, [&](std::uint32_t at, const KeptReading& r) {
                measures_row(cells, first ? g.label : none, std::to_string(r.line), measures_of(r), site.units,
                             site.notes_of(at));
                row(cells);
                first = false;
            });
            if (g.readings > 1) {
                measures_row(cells, none, "mean", g.mean, site.units);
                row(cells);
                measures_row(cells, none, "spread", g.spread, site.units);
                row(cells);
            }
        }
    };
    t.widths = [&site] { return readings_widths(site); };
    if (std::any_of(site.guys.begin(), site.guys.end(), [](const Guy& g) { return g.readings > 1; }))
        t.notes.push_back("spread: the largest reading less the smallest");
    return t;
}

Table tensions_table(const Site& site)
{
    Table t = guy_table(site, "Tensions at the anchor, from the mean of the readings",
                        {Out::guy, Out::intercept_angle_deg, Out::intercept_distance_ft,
                         Out::intercept_tension_lb, Out::intercept_percent, Out::intercept_verdict,
                         Out::pulse_tension_lb, Out::pulse_percent, Out::pulse_verdict});
    t.notes.push_back(": the mean of the readings, = derived from it");
    t.notes.push_back("% BS: percent of the breaking strength");
    for (const Guy& g : site.guys)
        if (g.readings > 0)
            if (const std::string why = why_not_judged(g); !why.empty())
                t.notes.push_back(g.label + ": not judged: " + why);
    return t;
}

bool has_both_intercepts(const Guy& g) { return g.both_intercepts; }

// The guys measured by both intercept values: the tension of each, which
// checks the other, and the one judged.
Table both_intercepts_table(const Site& site)
{
    Table t = guy_table(site, "Both intercept values: the tension of each",
                        {Out::guy, Out::intercept_angle_deg, Out::angle_tension_lb,
                         Out::intercept_distance_ft, Out::distance_tension_lb,
                         Out::intercept_difference_lb, Out::intercept_judged_by},
                        has_both_intercepts);
    t.notes.push_back("difference: the distance's tension less the angle's");
    return t;
}

// Each guy against its design tension at the temperature of its readings.
Table against_design_table(const Site& site)
{
    Table t = guy_table(site, "Against the design tension at the readings' temperature",
                        {Out::guy, Out::design_tension_at_temperature_lb, Out::allowed_low_lb,
                         Out::allowed_high_lb, Out::intercept_deviation_percent,
                         Out::pulse_deviation_percent, Out::methods_differ_percent});
    t.notes.push_back("allowed: the design tension then, plus or minus " +
                      percent_text(site.settings.tolerance) + " of it");
    t.notes.push_back("dev %: above (+) or below (-) the design tension then");
    t.notes.push_back("differ %: the two methods apart, in percent of their mean");
    return t;
}

Table design_table(const Site& site)
{
    Table t = guy_table(site, "Design tensions and the temperature of the readings",
                        {Out::guy, Out::design_tension_lb, Out::design_percent,
                         Out::design_temperature_f, Out::temperature_f,
                         Out::design_tension_at_temperature_lb, Out::temperature_correction});
    t.notes.push_back("design then: at the temperature of the readings (read)");
    return t;
}

// The net horizontal pull of each level on the tower by each method, or the
// spread of the horizontal components where a guy has no azimuth.
Table balance_table(const Site& site)
{
    const bool si = site.units == Units::si;
    Table t;
    t.title = "Balance of the levels: the horizontal pulls of their guys";
    t.columns = {{"level", false, 5}, {si ? "height m" : "height ft", true}, {"method", false},
                 {si ? "mean H kN" : "mean H lb", true},
                 {si ? "net kN" : "net lb", true}, {"net %", true}, {"toward deg", true},
                 {"H spread %", true}};
    t.rows = [&site, si](const RowSink& row) {
        const auto force = [si](const Field& f) {
            return si && f.is_number() ? fixed(to_si(Quantity::force, f.value), decimals::kilonewtons) : f.text();
        };
        for (const Level& l : site.levels) {
            const std::string height = si && l.height.is_number()
                                           ? fixed(to_si(Quantity::length, l.height.value), 3)
                                           : l.height.text();
            for (const auto& [method, b] : {std::pair<const char*, const Balance*>{"intercept", &l.intercept_balance},
                                            std::pair<const char*, const Balance*>{"pulse", &l.pulse_balance}}) {
                if (!b->known)
                    continue;
                row({l.name, height, method, force(b->mean), force(b->net), b->net_percent.text(),
                     b->has_resultant && !b->direction.is_number() ? std::string("none") : b->direction.text(),
                     b->has_resultant ? std::string() : b->spread_percent.text()});
            }
        }
    };
    t.notes.push_back("H: the horizontal component of a guy's tension, the same all along it");
    t.notes.push_back("net: the vector sum of the pulls, when every guy has an azimuth_deg;");
    t.notes.push_back("  net %: of the mean H; toward: the azimuth it pulls the tower to");
    t.notes.push_back("H spread %: without azimuths, the largest H less the smallest, % of mean");
    return t;
}

Table levels_table(const Site& site)
{
    Table t;
    t.title = "Levels: the spread of the tensions between the guys of one height";
    const bool si = site.units == Units::si;
    t.columns = {{"level", false, 5}, {si ? "height m" : "height ft", true, 9}, {"guys", false, 12},
                 {"icpt spread %", true}, {"pulse spread %", true}};
    t.rows = [&site, si](const RowSink& row) {
        for (const Level& l : site.levels) {
            std::string guys;
            for (const std::uint32_t g : l.guys) {
                if (!guys.empty())
                    guys += ' ';
                guys += site.guys[g].label;
            }
            row({l.name, si && l.height.is_number() ? fixed(to_si(Quantity::length, l.height.value), 3) : l.height.text(),
                 guys, l.intercept_spread.text(), l.pulse_spread.text()});
        }
    };
    t.notes.push_back("spread: the largest tension less the smallest, in percent of their mean");
    return t;
}

Table expected_table(const Site& site)
{
    Table t = guy_table(site, "Expected readings at the design tension at the readings' temperature",
                        {Out::guy, Out::target_lb, Out::expected_pulses, Out::expected_pulse_period_s,
                         Out::expected_time_10_returns_s, Out::expected_intercept_distance_ft,
                         Out::expected_intercept_angle_deg});
    t.notes.push_back("10 returns s: the stopwatch time of ten returns of the pulse");
    for (const Guy& g : site.guys)
        if (g.expected.below_least_intercept)
            t.notes.push_back(g.label + ": no intercept gives the target; even a sight line at "
                              "the anchor's level shows more");
    return t;
}

// The guys beside the earlier inspection, in percent of their design
// tension; the guys it had and the site lacks are named under the table.
Table since_table(const Site& site, const Since& since)
{
    Table t = guy_table(site, "Since the previous inspection: " + since.source,
                        {Out::guy, Out::since_previous, Out::previous_intercept_percent_of_design,
                         Out::intercept_percent_of_design, Out::intercept_change_percent_of_design,
                         Out::previous_pulse_percent_of_design, Out::pulse_percent_of_design,
                         Out::pulse_change_percent_of_design},
                        nullptr, &since);
    t.notes.push_back("%: percent of the design tension, " + design_rule);
    t.notes.push_back("was: in the previous file");
    t.notes.push_back("moved: by more than " + percent_text(since.tolerance) +
                      " of the design tension, by either method");
    std::string gone;
    for (const std::uint32_t i : since.gone)
        gone += (gone.empty() ? "" : ", ") + since.earlier.guys[i].label;
    t.notes.push_back("gone since: " + (gone.empty() ? std::string("none") : gone));
    return t;
}

std::string band_line(const Settings& s, Units units)
{
    const std::string at = units == Units::si ? fixed(f_to_c(s.design_temperature), decimals::temperature) + " C"
                                              : fixed(s.design_temperature, decimals::temperature) + " F";
    if (s.band)
        return "Band: " + percent_text(s.band_low) + " to " + percent_text(s.band_high) +
               " of the breaking strength; design tension " + percent_text(s.target) +
               " unless given.";
    return "Verdict: within " + percent_text(s.tolerance) +
           " of the design tension at the readings' temperature; design tension " +
           percent_text(s.target) + " of the breaking strength at " + at + " unless given.";
}

std::string count_line(const Site& site, const ReportHeading& h)
{
    const auto unused = static_cast<std::size_t>(
        std::count_if(site.guys.begin(), site.guys.end(), [](const Guy& g) { return g.readings == 0; }));
    const std::size_t used = site.guys.size() - unused;
    std::string line = std::to_string(used) + (used == 1 ? " guy" : " guys") + " from " +
                       std::to_string(site.readings) + (site.readings == 1 ? " reading" : " readings");
    if (unused > 0)
        line += ", and " + std::to_string(unused) + (unused == 1 ? " guy" : " guys") +
                " without a row that could be used";
    if (h.refused > 0)
        line += "; " + std::to_string(h.refused) + (h.refused == 1 ? " row" : " rows") +
                " left out, see the messages";
    return line + ".";
}

// The verdicts at the end: the guys outside the band with their methods, and
// the guys that could not be judged. They are found in one pass and written
// in another, since a site may have a million guys.
struct Verdicts {
    bool outside = false;
    bool unjudged = false;   // a guy without a breaking strength
    long long judged = 0;    // tensions with a verdict
    bool negative = false;
    std::size_t width = 0;   // of the widest label
};

// The methods that put the guy outside the tolerance, "intercept +14.9 %
// HIGH, ...", as percent of the design tension (of the breaking strength
// with --band), and the CHECK of two methods apart.
std::string outside_methods(const Guy& g, bool band, Verdicts* v = nullptr)
{
    std::string methods;
    const auto judge = [&](const char* method, const Tension& t) {
        if (v != nullptr)
            v->judged += t.verdict != Verdict::none;
        if (t.verdict != Verdict::low && t.verdict != Verdict::high && t.verdict != Verdict::check)
            return;
        const Field& shown = band || !t.deviation.is_number() ? t.percent : t.deviation;
        const std::string sign = !band && shown.is_number() && shown.value > 0 ? "+" : "";
        methods += methods.empty() ? "" : ", ";
        methods += std::string(method) + " " + sign + shown.text() +
                   (shown.is_number() ? " % " : " ") + verdict_text(t.verdict);
        if (v != nullptr)
            v->negative = v->negative || t.verdict == Verdict::check;
    };
    judge("intercept", g.intercept_tension);
    judge("pulse", g.pulse_tension);
    if (g.check)
        methods += (methods.empty() ? "" : "; ") + check_text(g);
    return methods;
}

Verdicts verdicts_of(const Site& site)
{
    Verdicts v;
    for (const Guy& g : site.guys) {
        v.width = std::max(v.width, display_width(g.label));
        v.outside = !outside_methods(g, site.settings.band, &v).empty() || v.outside;
        v.unjudged = v.unjudged || (!g.design.pounds.is_number() && g.readings > 0);
    }
    return v;
}

// Calls f(label, methods) for each guy outside the band.
template <class F>
void each_outside(const Site& site, F f)
{
    for (const Guy& g : site.guys) {
        const std::string methods = outside_methods(g, site.settings.band);
        if (!methods.empty())
            f(g.label, methods);
    }
}

// The labels of the guys without a breaking strength, joined by commas.
template <class F>
void each_unjudged(const Site& site, F f)
{
    bool first = true;
    for (const Guy& g : site.guys)
        if (!g.breaking_strength && g.readings > 0) {
            f(first ? std::string() : std::string(", "), g.label);
            first = false;
        }
}

constexpr const char* all_within = "Every tension with a verdict is within the tolerance.";
constexpr const char* outside_title = "Outside the tolerance, or to check:";
constexpr const char* all_within_band = "Every tension with a verdict is within the band.";
constexpr const char* outside_band_title = "Outside the band, or to check:";
constexpr const char* unjudged_title = "No verdict without a breaking strength or a design tension: ";
constexpr const char* negative_note =
    "CHECK: an intercept angle steeper than the guy line gives a negative tension.";

constexpr const char* none_judged = "No tension to judge.";

const char* verdicts_title(const Verdicts& v, bool band)
{
    if (v.outside)
        return band ? outside_band_title : outside_title;
    if (v.judged == 0)
        return none_judged;
    return band ? all_within_band : all_within;
}

void write_text_verdicts(std::ostream& out, const Site& site, const Verdicts& v)
{
    out << verdicts_title(v, site.settings.band) << '\n';
    each_outside(site, [&](const std::string& label, const std::string& methods) {
        const std::size_t at = 2 + v.width + 2;
        out << "  " << label << std::string(v.width - display_width(label) + 2, ' ')
            << wrapped(methods, std::min<std::size_t>(at, 40), at) << '\n';
    });
    if (v.unjudged) {
        out << unjudged_title;
        each_unjudged(site, [&](const std::string& sep, const std::string& label) {
            out << sep << label;
        });
        out << ".\n";
    }
    if (v.negative)
        out << negative_note << '\n';
}

void write_markdown_verdicts(std::ostream& out, const Site& site, const Verdicts& v)
{
    out << "## Verdicts\n\n" << verdicts_title(v, site.settings.band) << "\n\n";
    // The label and the methods, without the padding of the terminal.
    each_outside(site, [&](const std::string& label, const std::string& methods) {
        out << "- " << markdown_text(label) << ": " << markdown_text(methods) << '\n';
    });
    if (v.outside)
        out << '\n';
    if (v.unjudged) {
        out << markdown_text(unjudged_title);
        each_unjudged(site, [&](const std::string& sep, const std::string& label) {
            out << sep << markdown_text(label);
        });
        out << ".\n\n";
    }
    if (v.negative)
        out << markdown_text(negative_note) << "\n\n";
}

// A constant of the temperature correction in the units of the report.
std::string constants_text(const GuyConstants& c, Units units)
{
    char text[160];
    if (units == Units::si)
        std::snprintf(text, sizeof text, "E %.0f MPa, A %.2f mm2, a %.3g per C",
                      ksi_to_mpa(c.modulus_ksi), in2_to_mm2(c.area_in2), per_f_to_per_c(c.expansion_per_f));
    else
        std::snprintf(text, sizeof text, "E %.0f ksi, A %.4f in2, a %.3g per F", c.modulus_ksi, c.area_in2,
                      c.expansion_per_f);
    return text;
}

// The assumptions the verdicts rest on, a line at a time: the model, the
// constants of each wire type used and of each guy the file gives them for,
// and the guys that are not corrected and why.
template <class F>
void each_assumption(const Site& site, F line)
{
    const bool si = site.units == Units::si;
    const Settings& s = site.settings;
    line("Design tension: " + percent_text(s.target) + " of the breaking strength at " +
         (si ? fixed(f_to_c(s.design_temperature), 1) + " C" : fixed(s.design_temperature, 1) + " F") +
         ", unless the file gives " + (si ? "design_tension_kn" : "design_tension_lb") +
         " or design_percent, and " + (si ? "design_temperature_c." : "design_temperature_f."));
    line("Temperature: T(t) = T_design - E_eq A (a_guy - a_tower sin^2 theta) (t - t_design), theta the "
         "guy angle, E_eq = E / (1 + (w D)^2 E A / (12 T^3)) for the guy's sag (Ernst), integrated from "
         "the design temperature; the tower's steel a = " +
         std::string(si ? "11.7e-6 per C." : "6.5e-6 per F."));
    line("Horizontal components: from the anchor tension, the guy's weight taken at mid-span.");
    bool used[wire_type_count + 1] = {};
    for (const Guy& g : site.guys)
        if (g.wire && (g.design.correction == Correction::made || g.design.correction == Correction::slack) &&
            g.design.constants.from == ConstantsFrom::table)
            used[*g.wire] = true;
    for (int n = 1; n <= wire_type_count; ++n)
        if (used[n]) {
            const WireConstants w = wire_constants(n);
            Guy g;
            g.wire = n;
            line("wire " + std::to_string(n) + " " + guy_type_of(g) + ": " + constants_text(w.values, site.units) +
                 " (" + w.source + ").");
        }
    const std::string names = si ? "modulus_mpa, area_mm2 and expansion_per_c" : "modulus_ksi, area_in2 and expansion_per_f";
    for (const Guy& g : site.guys) {
        const Design& d = g.design;
        if (!d.pounds.is_number())
            continue;
        if ((d.correction == Correction::made || d.correction == Correction::slack) && d.constants.from == ConstantsFrom::file)
            line(g.label + ": " + constants_text(d.constants.values, site.units) + " (given in the site file).");
        else if (d.correction == Correction::no_constants)
            line(g.label + ": no correction for temperature (" + d.constants.source + "); give " + names + " for it.");
        else if (d.correction == Correction::partial_constants)
            line(g.label + ": no correction for temperature; give all three of " + names + ".");
        else if (d.correction == Correction::slack)
            line(g.label + ": the design tension corrected to the readings' temperature is nothing, the guy "
                           "slack; no verdict.");
        else if (d.correction == Correction::outside)
            line(g.label + ": no correction for temperature; the model has no answer for this guy.");
    }
    bool any = false;
    std::string untimed;
    for (const Guy& g : site.guys)
        if (g.design.pounds.is_number() && g.design.correction == Correction::no_temperature) {
            any = true;
            if (untimed.size() < 400)
                untimed += (untimed.empty() ? "" : ", ") + g.label;
            else if (untimed.back() != '.')
                untimed += ", ...";
        }
    if (any)
        line("No temperature given for " + untimed + ": the design tension as specified.");
}

void write_text_assumptions(std::ostream& out, const Site& site)
{
    out << "Assumptions\n\n";
    each_assumption(site, [&](const std::string& l) { out << "  " << wrapped(l, 4, 2) << '\n'; });
    out << '\n';
}

void write_markdown_assumptions(std::ostream& out, const Site& site)
{
    out << "## Assumptions\n\n";
    each_assumption(site, [&](const std::string& l) { out << "- " << markdown_text(l) << '\n'; });
    out << '\n';
}

// Repeated under the verdicts, which a judgement of the site must not be
// read without.
std::string left_out_line(const ReportHeading& h)
{
    return "Not judged: " + std::to_string(h.refused) + (h.refused == 1 ? " row" : " rows") +
           " left out of the report, named on standard error.";
}

bool unusable(const Guy& g) { return g.readings == 0; }

// The guys none of whose rows could be used, each with the messages of its
// refused rows.
Table unusable_table(const Site& site, const ReportHeading& h)
{
    Table t;
    t.title = "Guys without a row that could be used";
    t.columns = {{"guy", false, 8}, {"line", true, 6}, {"column", false}, {"reason", false}};
    auto of = std::make_shared<RefusedOf>(refused_of(h));
    t.rows = [&site, of](const RowSink& row) {
        for (const Guy& g : site.guys) {
            if (!unusable(g))
                continue;
            const auto* rows = refused_rows_of(*of, g);
            if (rows == nullptr) {
                row({g.label, "", "", "its messages are past the limit of those kept"});
                continue;
            }
            bool first = true;
            for (const Problem* p : *rows) {
                row({first ? g.label : std::string(), std::to_string(p->line), p->column, p->reason});
                first = false;
            }
        }
    };
    return t;
}

std::vector<Table> tables_of(const Site& site, const ReportHeading& h)
{
    std::vector<Table> tables = {guys_table(site), readings_table(site), tensions_table(site)};
    if (std::any_of(site.guys.begin(), site.guys.end(), has_both_intercepts))
        tables.push_back(both_intercepts_table(site));
    tables.push_back(design_table(site));
    tables.push_back(against_design_table(site));
    tables.push_back(levels_table(site));
    tables.push_back(balance_table(site));
    tables.push_back(expected_table(site));
    if (std::any_of(site.guys.begin(), site.guys.end(), unusable))
        tables.push_back(unusable_table(site, h));
    if (h.since != nullptr)
        tables.push_back(since_table(site, *h.since));
    return tables;
}

void write_text(std::ostream& out, const Site& site, const ReportHeading& h)
{
    out << "Site report: " << h.source << "\n"
        << wrapped(band_line(site.settings, site.units), 0) << "\n"
        << count_line(site, h) << "\n\n";
    if (site.guys.empty())
        return;
    for (const Table& t : tables_of(site, h))
        write_text_table(out, t);
    write_text_assumptions(out, site);
    write_text_verdicts(out, site, verdicts_of(site));
    if (h.refused > 0)
        out << left_out_line(h) << '\n';
}

void write_markdown(std::ostream& out, const Site& site, const ReportHeading& h)
{
    out << "# Site report: " << markdown_text(h.source) << "\n\n"
        << markdown_text(band_line(site.settings, site.units)) << "\n"
        << markdown_text(count_line(site, h)) << "\n\n";
    if (site.guys.empty())
        return;
    for (const Table& t : tables_of(site, h))
        write_markdown_table(out, t);
    write_markdown_assumptions(out, site);
    write_markdown_verdicts(out, site, verdicts_of(site));
    if (h.refused > 0)
        out << markdown_text(left_out_line(h)) << "\n";
}

// A guy of the earlier inspection that the site lacks: its label, "gone" and
// its tensions then, in percent of its design tension then.
std::string gone_csv_row(const Guy& earlier, const ReportHeading& h)
{
    std::string line;
    bool first = true;
    for (const OutputColumn& c : output_columns) {
        if (!(c.shown & in_csv))
            continue;
        if (!first)
            line += ',';
        first = false;
        Value v;
        switch (c.id) {
        case Out::guy:
            v = Value::label_of(earlier.label);
            break;
        case Out::since_previous:
            v = Value::words_of("gone");
            break;
        case Out::previous_intercept_percent_of_design:
            v = Value::of(percent_of_design(earlier, earlier.intercept_tension));
            break;
        case Out::previous_pulse_percent_of_design:
            v = Value::of(percent_of_design(earlier, earlier.pulse_tension));
            break;
        case Out::rows_left_out:
            v = Value::whole(h.refused);
            break;
        default:
            break;
        }
        line += csv_field(csv_cell(c, v));
    }
    return line;
}

void write_csv(std::ostream& out, const Site& site, const ReportHeading& h)
{
    std::string line;
    const OutputColumn* columns = output_columns_in(site.units);
    for (const OutputColumn& c : std::span(columns, out_count))
        if (c.shown & in_csv) {
            if (!line.empty())
                line += ',';
            line += c.name;
        }
    out << line << '\n';
    const RefusedOf of = refused_of(h);
    for (const Guy& g : site.guys) {
        const GuyView view{site, g, h.refused, refused_rows_of(of, g), h.since};
        line.clear();
        bool first = true;
        for (const OutputColumn& c : std::span(columns, out_count))
            if (c.shown & in_csv) {
                if (!first)
                    line += ',';
                first = false;
                line += csv_field(csv_cell(c, value_of(c, view)));
            }
        out << line << '\n';
    }
    if (h.since != nullptr)
        for (const std::uint32_t i : h.since->gone)
            out << gone_csv_row(h.since->earlier.guys[i], h) << '\n';
}

// A JSON object written member by member, at one indent.
class JsonObject {
public:
    JsonObject(std::ostream& out, int indent) : out_(out), indent_(indent) { out_ << "{"; }
    void raw(const char* name, const std::string& value) { begin(name) << value; }
    // The name of a member whose value the caller writes.
    std::ostream& begin(const char* name)
    {
        out_ << (first_ ? "\n" : ",\n") << std::string(static_cast<std::size_t>(indent_ + 2), ' ')
             << json_string(name) << ": ";
        first_ = false;
        return out_;
    }
    void close() { out_ << "\n" << std::string(static_cast<std::size_t>(indent_), ' ') << "}"; }

private:
    std::ostream& out_;
    int indent_;
    bool first_ = true;
};

// The guy's members in the order of the columns; the columns of one group,
// which stand together, make one object on one line.
void write_guy_json(std::ostream& out, const GuyView& view)
{
    JsonObject o(out, 4);
    std::string group;
    const char* group_name = nullptr;
    const auto end_group = [&] {
        if (group_name != nullptr)
            o.raw(group_name, group + "}");
        group_name = nullptr;
    };
    for (const OutputColumn& c : std::span(output_columns_in(view.site.units), out_count)) {
        if (!(c.shown & in_json))
            continue;
        if (c.group == nullptr || group_name == nullptr ||
            std::string_view(c.group) != group_name)
            end_group();
        if (c.json != nullptr) {
            c.json(o.begin(c.key()), view);
        } else if (c.group == nullptr) {
            o.raw(c.key(), json_text(c, value_of(c, view)));
        } else {
            if (group_name == nullptr)
                group = "{";
            else
                group += ", ";
            group_name = c.group;
            group += json_string(c.key()) + ": " + json_text(c, value_of(c, view));
        }
    }
    end_group();
    o.close();
}

// The earlier inspection: its file, the tolerance, and the guys that are
// new, moved or gone (with their tensions then, in percent of their design).
void write_since_json(std::ostream& out, const Site& site, const Since& since)
{
    JsonObject o(out, 2);
    o.raw("source", json_string(since.source));
    o.raw("tolerance_percent_of_design", fixed(since.tolerance, decimals::percent));
    const auto labels = [&](const char* what) {
        std::ostream& list = o.begin(what);
        list << "[";
        bool first = true;
        for (std::size_t i = 0; i < site.guys.size(); ++i)
            if (since_text(since.changes[i]) == std::string_view(what)) {
                list << (first ? "" : ", ") << json_string(site.guys[i].label);
                first = false;
            }
        list << "]";
    };
    labels("new");
    labels("moved");
    std::ostream& gone = o.begin("gone");
    gone << "[";
    for (std::size_t k = 0; k < since.gone.size(); ++k) {
        const Guy& e = since.earlier.guys[since.gone[k]];
        gone << (k == 0 ? "\n    " : ",\n    ") << "{\"guy\": " << json_string(e.label)
             << ", \"intercept_percent\": " << json_value(percent_of_design(e, e.intercept_tension))
             << ", \"pulse_percent\": " << json_value(percent_of_design(e, e.pulse_tension)) << "}";
    }
    gone << (since.gone.empty() ? "]" : "\n  ]");
    o.close();
}

// The balance of a level by one method, null when it has none.
std::string json_balance(const Balance& b, bool si)
{
    if (!b.known)
        return "null";
    const auto force = [si](const Field& f) {
        return si && f.is_number() ? fixed(to_si(Quantity::force, f.value), decimals::kilonewtons) : json_value(f);
    };
    const char* unit = si ? "_kn" : "_lb";
    return std::string("{\"mean_horizontal") + unit + "\": " + force(b.mean) + ", \"net_pull" + unit +
           "\": " + force(b.net) + ", \"net_pull_percent\": " + json_value(b.net_percent) +
           ", \"direction_deg\": " + json_value(b.direction) + ", \"horizontal_spread_percent\": " +
           json_value(b.spread_percent) + "}";
}

void write_json(std::ostream& out, const Site& site, const ReportHeading& h)
{
    JsonObject top(out, 0);
    top.raw("source", json_string(h.source));
    top.raw("band_percent", "[" + fixed(site.settings.band_low, decimals::percent) + ", " +
                                fixed(site.settings.band_high, decimals::percent) + "]");
    top.raw("target_percent", fixed(site.settings.target, decimals::percent));
    top.raw("verdict", json_string(site.settings.band ? "band" : "design tension"));
    top.raw("tolerance_percent", fixed(site.settings.tolerance, decimals::percent));
    top.raw("check_limit_percent", fixed(site.settings.check_limit, decimals::percent));
    top.raw("units", json_string(site.units == Units::si ? "si" : "us"));
    top.raw("readings", std::to_string(site.readings));
    top.raw("rows_left_out", std::to_string(h.refused));
    // Every refused row's messages, as many as are kept, and how many more.
    std::ostream& refused = top.begin("refused_rows");
    refused << "[";
    for (std::size_t i = 0; i < h.messages.size(); ++i) {
        const Problem& p = h.messages[i];
        refused << (i == 0 ? "\n    " : ",\n    ") << "{\"line\": " << p.line << ", \"column\": "
                << (p.column.empty() ? std::string("null") : json_string(p.column))
                << ", \"reason\": " << json_string(p.reason) << ", \"guy\": "
                << (p.guy.empty() ? std::string("null") : json_string(p.guy)) << "}";
    }
    refused << (h.messages.empty() ? "]" : "\n  ]");
    top.raw("refused_rows_not_listed", std::to_string(h.messages_not_kept));
    const RefusedOf of = refused_of(h);
    std::ostream& guys = top.begin("guys");
    guys << "[";
    for (std::size_t i = 0; i < site.guys.size(); ++i) {
        guys << (i == 0 ? "\n    " : ",\n    ");
        write_guy_json(guys, {site, site.guys[i], h.refused, refused_rows_of(of, site.guys[i]), h.since});
    }
    guys << (site.guys.empty() ? "]" : "\n  ]");
    std::ostream& levels = top.begin("levels");
    levels << "[";
    for (std::size_t i = 0; i < site.levels.size(); ++i) {
        const Level& l = site.levels[i];
        const bool si = site.units == Units::si;
        levels << (i == 0 ? "\n    " : ",\n    ") << "{\"level\": "
               << (l.name.empty() ? std::string("null") : json_string(l.name))
               << (si ? ", \"height_m\": " + (l.height.is_number() ? fixed(to_si(Quantity::length, l.height.value), 3) : std::string("null"))
                      : ", \"height_ft\": " + json_value(l.height))
               << ", \"guys\": [";
        for (std::size_t k = 0; k < l.guys.size(); ++k)
            levels << (k == 0 ? "" : ", ") << json_string(site.guys[l.guys[k]].label);
        levels << "], \"intercept_spread_percent\": " << json_value(l.intercept_spread)
               << ", \"pulse_spread_percent\": " << json_value(l.pulse_spread)
               << ", \"intercept_balance\": " << json_balance(l.intercept_balance, si)
               << ", \"pulse_balance\": " << json_balance(l.pulse_balance, si) << "}";
    }
    levels << (site.levels.empty() ? "]" : "\n  ]");
    if (h.since != nullptr)
        write_since_json(top.begin("previous"), site, *h.since);
    top.close();
    out << '\n';
}

}  // namespace

std::vector<std::string> assumption_lines(const Site& site)
{
    std::vector<std::string> lines;
    each_assumption(site, [&](const std::string& l) { lines.push_back(l); });
    return lines;
}

std::string message_of(const std::string& source, const Problem& p)
{
    std::string m = source + ":" + std::to_string(p.line) + ": ";
    if (!p.column.empty())
        m += p.column + ": ";
    return m + p.reason;
}

void write_report(std::ostream& out, const Site& site, const ReportHeading& heading, Format format)
{
    switch (format) {
    case Format::text:
        write_text(out, site, heading);
        break;
    case Format::md:
        write_markdown(out, site, heading);
        break;
    case Format::csv:
        write_csv(out, site, heading);
        break;
    case Format::json:
        write_json(out, site, heading);
        break;
    case Format::html:
        write_html(out, site, heading);
        break;
    }
}
