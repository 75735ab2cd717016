#include "render.h"

#include "csv.h"
#include "table.h"
#include "text.h"
#include "wire_type.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace {

std::string percent_text(double p) { return fixed(p, decimals::percent) + " %"; }

std::string wire_text(const Guy& g) { return g.wire ? std::to_string(*g.wire) : ""; }

std::string optional_text(std::optional<double> v, int places)
{
    return v ? fixed(*v, places) : "";
}

// The intercept pair as the worksheet shows it: a colon before the value that
// was entered, an equals sign before the one derived from it. The numbers of
// a column are right-aligned after their marks.
std::string marked_cell(char mark, const std::string& number, std::size_t width)
{
    return number.empty() ? "" : std::string(1, mark) + " " +
                                     std::string(width - number.size(), ' ') + number;
}

char angle_mark(const Guy& g) { return g.intercept == Intercept::angle_entered ? ':' : '='; }
char distance_mark(const Guy& g) { return g.intercept == Intercept::distance_entered ? ':' : '='; }

Table guys_table(const Site& site)
{
    Table t;
    t.title = "Guys";
    t.columns = {{"guy", false},     {"anchor ft", true}, {"height ft", true},
                 {"wire", true},     {"break lb", true},  {"lb/ft", true},
                 {"chord ft", true}, {"angle", true},     {"weight lb", true}};
    t.rows = [&site](const RowSink& row) {
        TableRow cells;
        for (const Guy& g : site.guys) {
            cells = {g.label, optional_text(g.anchor_distance, decimals::feet),
                     optional_text(g.guy_height, decimals::feet), wire_text(g),
                     optional_text(g.breaking_strength, decimals::pounds),
                     optional_text(g.weight_per_ft, decimals::lb_per_ft), g.chord.text(),
                     g.angle.text(), g.weight.text()};
            row(cells);
        }
    };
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
                  const Measures& m)
{
    row.resize(6);
    row[0] = guy;
    row[1] = line;
    row[2] = m.intercept_angle.text();
    row[3] = m.intercept_distance.text();
    row[4] = m.pulse_period.text();
    row[5] = m.pulses.text();
}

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
    std::size_t label = 0, line = 0;
    ColumnExtent angle, distance, period, pulses;
    for (const Guy& g : site.guys) {
        site.each_reading(g, [&](const KeptReading& r) {
            line = std::max(line, std::to_string(r.line).size());
            angle.take(r.intercept_angle);
            distance.take(r.intercept_distance);
            period.take(r.pulse_period);
            pulses.take(r.pulses);
        });
        if (g.readings > 0)
            label = std::max(label, display_width(g.label));
        if (g.readings > 1) {
            line = std::max(line, std::string("spread").size());
            for (const Measures* m : {&g.mean, &g.spread}) {
                angle.take(m->intercept_angle);
                distance.take(m->intercept_distance);
                period.take(m->pulse_period);
                pulses.take(m->pulses);
            }
        }
    }
    return {label,
            line,
            angle.widest(decimals::degrees),
            distance.widest(decimals::feet),
            period.widest(decimals::seconds),
            pulses.widest(decimals::pulses)};
}

Table readings_table(const Site& site)
{
    Table t;
    t.title = "Readings";
    t.columns = {{"guy", false},    {"line", true},     {"icpt deg", true},
                 {"icpt ft", true}, {"period s", true}, {"pulses", true}};
    t.rows = [&site](const RowSink& row) {
        TableRow cells;
        const std::string none;
        for (const Guy& g : site.guys) {
            bool first = true;
            site.each_reading(g, [&](const KeptReading& r) {
                measures_row(cells, first ? g.label : none, std::to_string(r.line), measures_of(r));
                row(cells);
                first = false;
            });
            if (g.readings > 1) {
                measures_row(cells, none, "mean", g.mean);
                row(cells);
                measures_row(cells, none, "spread", g.spread);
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
    Table t;
    t.title = "Tensions at the anchor, from the mean of the readings";
    t.columns = {{"guy", false},     {"icpt deg", true}, {"icpt ft", true},
                 {"icpt lb", true},  {"% BS", true},     {"verdict", false},
                 {"pulse lb", true}, {"% BS", true},     {"verdict", false}};
    std::size_t angle_width = 0, distance_width = 0;
    for (const Guy& g : site.guys) {
        angle_width = std::max(angle_width, g.intercept_angle.text().size());
        distance_width = std::max(distance_width, g.intercept_distance.text().size());
    }
    t.rows = [&site, angle_width, distance_width](const RowSink& row) {
        TableRow cells;
        for (const Guy& g : site.guys) {
            cells = {g.label, marked_cell(angle_mark(g), g.intercept_angle.text(), angle_width),
                     marked_cell(distance_mark(g), g.intercept_distance.text(), distance_width),
                     g.intercept_tension.pounds.text(), g.intercept_tension.percent.text(),
                     verdict_text(g.intercept_tension.verdict), g.pulse_tension.pounds.text(),
                     g.pulse_tension.percent.text(), verdict_text(g.pulse_tension.verdict)};
            row(cells);
        }
    };
    t.notes.push_back(": the mean of the readings, = derived from it");
    t.notes.push_back("% BS: percent of the breaking strength");
    return t;
}

Table levels_table(const Site& site)
{
    Table t;
    t.title = "Levels: the spread of the tensions between the guys of one height";
    t.columns = {
        {"height ft", true}, {"guys", false}, {"icpt spread %", true}, {"pulse spread %", true}};
    t.rows = [&site](const RowSink& row) {
        for (const Level& l : site.levels) {
            std::string guys;
            for (const std::uint32_t g : l.guys) {
                if (!guys.empty())
                    guys += ' ';
                guys += site.guys[g].label;
            }
            row({l.height.text(), guys, l.intercept_spread.text(), l.pulse_spread.text()});
        }
    };
    t.notes.push_back("spread: the largest tension less the smallest, in percent of their mean");
    return t;
}

Table expected_table(const Site& site)
{
    Table t;
    t.title = "Expected readings at the target of " + percent_text(site.settings.target) +
              " of the breaking strength";
    t.columns = {{"guy", false}, {"target lb", true}, {"pulses", true},
                 {"in s", true}, {"icpt ft", true},   {"icpt deg", true}};
    t.rows = [&site](const RowSink& row) {
        TableRow cells;
        for (const Guy& g : site.guys) {
            const Expected& e = g.expected;
            cells = {g.label, e.target.text(), e.pulses.text(), e.pulse_period.text(),
                     e.intercept_distance.text(), e.intercept_angle.text()};
            row(cells);
        }
    };
    for (const Guy& g : site.guys)
        if (g.expected.below_least_intercept)
            t.notes.push_back(g.label + ": no intercept gives the target; even a sight line at "
                              "the anchor's level shows more");
    return t;
}

std::string band_line(const Settings& s)
{
    return "Band: " + percent_text(s.band_low) + " to " + percent_text(s.band_high) +
           " of the breaking strength; target " + percent_text(s.target) + ".";
}

std::string count_line(const Site& site, const ReportHeading& h)
{
    std::string line =
        std::to_string(site.guys.size()) + (site.guys.size() == 1 ? " guy" : " guys") + " from " +
        std::to_string(site.readings) + (site.readings == 1 ? " reading" : " readings");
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

// The methods that put the guy outside the band: "intercept 16.9 % HIGH, ...".
std::string outside_methods(const Guy& g, Verdicts* v = nullptr)
{
    std::string methods;
    const auto judge = [&](const char* method, const Tension& t) {
        if (v != nullptr)
            v->judged += t.verdict != Verdict::none;
        if (t.verdict != Verdict::low && t.verdict != Verdict::high && t.verdict != Verdict::check)
            return;
        methods += methods.empty() ? "" : ", ";
        methods += std::string(method) + " " + t.percent.text() +
                   (t.percent.is_number() ? " % " : " ") + verdict_text(t.verdict);
        if (v != nullptr)
            v->negative = v->negative || t.verdict == Verdict::check;
    };
    judge("intercept", g.intercept_tension);
    judge("pulse", g.pulse_tension);
    return methods;
}

Verdicts verdicts_of(const Site& site)
{
    Verdicts v;
    for (const Guy& g : site.guys) {
        v.width = std::max(v.width, display_width(g.label));
        v.outside = !outside_methods(g, &v).empty() || v.outside;
        v.unjudged = v.unjudged || !g.breaking_strength;
    }
    return v;
}

// Calls f(label, methods) for each guy outside the band.
template <class F>
void each_outside(const Site& site, F f)
{
    for (const Guy& g : site.guys) {
        const std::string methods = outside_methods(g);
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
        if (!g.breaking_strength) {
            f(first ? std::string() : std::string(", "), g.label);
            first = false;
        }
}

constexpr const char* all_within = "Every tension with a verdict is within the band.";
constexpr const char* outside_title = "Outside the band:";
constexpr const char* unjudged_title = "No verdict without a breaking strength: ";
constexpr const char* negative_note =
    "CHECK: an intercept angle steeper than the guy line gives a negative tension.";

constexpr const char* none_judged = "No tension to judge.";

const char* verdicts_title(const Verdicts& v)
{
    if (v.outside)
        return outside_title;
    return v.judged > 0 ? all_within : none_judged;
}

void write_text_verdicts(std::ostream& out, const Site& site, const Verdicts& v)
{
    out << verdicts_title(v) << '\n';
    each_outside(site, [&](const std::string& label, const std::string& methods) {
        out << "  " << label << std::string(v.width - display_width(label) + 2, ' ') << methods
            << '\n';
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
    out << "## Verdicts\n\n" << verdicts_title(v) << "\n\n";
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

// Repeated under the verdicts, which a judgement of the site must not be
// read without.
std::string left_out_line(const ReportHeading& h)
{
    return "Not judged: " + std::to_string(h.refused) + (h.refused == 1 ? " row" : " rows") +
           " left out of the report, named on standard error.";
}

std::vector<Table> tables_of(const Site& site)
{
    return {guys_table(site), readings_table(site), tensions_table(site), levels_table(site),
            expected_table(site)};
}

void write_text(std::ostream& out, const Site& site, const ReportHeading& h)
{
    out << "Site report: " << h.source << "\n"
        << band_line(site.settings) << "\n"
        << count_line(site, h) << "\n\n";
    if (site.guys.empty())
        return;
    for (const Table& t : tables_of(site))
        write_text_table(out, t);
    write_text_verdicts(out, site, verdicts_of(site));
    if (h.refused > 0)
        out << left_out_line(h) << '\n';
}

void write_markdown(std::ostream& out, const Site& site, const ReportHeading& h)
{
    out << "# Site report: " << markdown_text(h.source) << "\n\n"
        << markdown_text(band_line(site.settings)) << "\n"
        << markdown_text(count_line(site, h)) << "\n\n";
    if (site.guys.empty())
        return;
    for (const Table& t : tables_of(site))
        write_markdown_table(out, t);
    write_markdown_verdicts(out, site, verdicts_of(site));
    if (h.refused > 0)
        out << markdown_text(left_out_line(h)) << "\n";
}

const char* intercept_entered(const Guy& g)
{
    switch (g.intercept) {
    case Intercept::angle_entered:
        return "angle";
    case Intercept::distance_entered:
        return "distance";
    case Intercept::none:
        break;
    }
    return "";
}

std::string level_spread_of(const Site& site, const Guy& g, Field Level::*spread)
{
    return g.level == KeptReading::none ? "" : (site.levels[g.level].*spread).text();
}

// A label as a spreadsheet shows it: one that it would take for a formula
// begins with a single quote.
std::string spreadsheet_text(const std::string& label)
{
    if (!label.empty() && std::string_view("=+-@").find(label.front()) != std::string_view::npos)
        return "'" + label;
    return label;
}

void write_csv(std::ostream& out, const Site& site, const ReportHeading& h)
{
    const char* columns[] = {"guy",
                             "readings",
                             "anchor_distance_ft",
                             "guy_height_ft",
                             "wire",
                             "guy_type",
                             "breaking_strength_lb",
                             "weight_lb_per_ft",
                             "chord_ft",
                             "guy_angle_deg",
                             "total_weight_lb",
                             "intercept_entered",
                             "intercept_angle_deg",
                             "intercept_distance_ft",
                             "intercept_angle_spread_deg",
                             "intercept_distance_spread_ft",
                             "intercept_tension_lb",
                             "intercept_percent",
                             "intercept_verdict",
                             "pulse_period_s",
                             "pulses",
                             "pulse_period_spread_s",
                             "pulses_spread",
                             "pulse_tension_lb",
                             "pulse_percent",
                             "pulse_verdict",
                             "level_intercept_spread_percent",
                             "level_pulse_spread_percent",
                             "target_lb",
                             "expected_pulse_period_s",
                             "expected_pulses",
                             "expected_intercept_distance_ft",
                             "expected_intercept_angle_deg",
                             "rows_left_out"};
    std::string line;
    for (const char* c : columns) {
        if (!line.empty())
            line += ',';
        line += c;
    }
    out << line << '\n';
    for (const Guy& g : site.guys) {
        const std::vector<std::string> fields = {
            spreadsheet_text(g.label),
            std::to_string(g.readings),
            optional_text(g.anchor_distance, decimals::feet),
            optional_text(g.guy_height, decimals::feet),
            wire_text(g),
            guy_type_of(g),
            optional_text(g.breaking_strength, decimals::pounds),
            optional_text(g.weight_per_ft, decimals::lb_per_ft),
            g.chord.text(),
            g.angle.text(),
            g.weight.text(),
            intercept_entered(g),
            g.intercept_angle.text(),
            g.intercept_distance.text(),
            g.spread.intercept_angle.text(),
            g.spread.intercept_distance.text(),
            g.intercept_tension.pounds.text(),
            g.intercept_tension.percent.text(),
            verdict_text(g.intercept_tension.verdict),
            g.mean.pulse_period.text(),
            g.mean.pulses.text(),
            g.spread.pulse_period.text(),
            g.spread.pulses.text(),
            g.pulse_tension.pounds.text(),
            g.pulse_tension.percent.text(),
            verdict_text(g.pulse_tension.verdict),
            level_spread_of(site, g, &Level::intercept_spread),
            level_spread_of(site, g, &Level::pulse_spread),
            g.expected.target.text(),
            g.expected.pulse_period.text(),
            g.expected.pulses.text(),
            g.expected.intercept_distance.text(),
            g.expected.intercept_angle.text(),
            std::to_string(h.refused)};
        line.clear();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line += ',';
            line += csv_field(fields[i]);
        }
        out << line << '\n';
    }
}

std::string json_string(const std::string& text) { return "\"" + json_escaped(text) + "\""; }

// Numbers with the worksheet's decimals; a marker as its text; null when not given.
std::string json_value(const Field& f)
{
    switch (f.kind) {
    case Field::number:
        return f.text();
    case Field::marker:
        return json_string(f.text());
    case Field::blank:
        break;
    }
    return "null";
}

std::string json_optional(std::optional<double> v, int places)
{
    return v ? fixed(*v, places) : "null";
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
    void field(const char* name, const Field& f) { raw(name, json_value(f)); }
    void close() { out_ << "\n" << std::string(static_cast<std::size_t>(indent_), ' ') << "}"; }

private:
    std::ostream& out_;
    int indent_;
    bool first_ = true;
};

// A number field appended as json_value writes it, without a string of its own.
void append_json_value(std::string& s, const Field& f)
{
    if (f.kind == Field::number) {
        char text[fixed_size];
        s.append(text, fixed_to(text, f.value, f.places));
    } else {
        s += json_value(f);
    }
}

void append_json_measures(std::string& s, const Measures& m, int line = 0)
{
    s += '{';
    if (line > 0) {
        s += "\"line\": ";
        char text[16];
        s.append(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, line).ptr - text));
        s += ", ";
    }
    s += "\"intercept_angle_deg\": ";
    append_json_value(s, m.intercept_angle);
    s += ", \"intercept_distance_ft\": ";
    append_json_value(s, m.intercept_distance);
    s += ", \"pulse_period_s\": ";
    append_json_value(s, m.pulse_period);
    s += ", \"pulses\": ";
    append_json_value(s, m.pulses);
    s += '}';
}

std::string json_measures(const Measures& m)
{
    std::string s;
    append_json_measures(s, m);
    return s;
}

std::string json_tension(const Tension& t)
{
    const std::string verdict =
        t.verdict == Verdict::none ? "null" : json_string(verdict_text(t.verdict));
    return "{\"pounds\": " + json_value(t.pounds) + ", \"percent\": " + json_value(t.percent) +
           ", \"verdict\": " + verdict + "}";
}

std::string json_expected(const Expected& e)
{
    return "{\"target_lb\": " + json_value(e.target) +
           ", \"pulse_period_s\": " + json_value(e.pulse_period) +
           ", \"pulses\": " + json_value(e.pulses) +
           ", \"intercept_distance_ft\": " + json_value(e.intercept_distance) +
           ", \"intercept_angle_deg\": " + json_value(e.intercept_angle) + "}";
}

void write_guy_json(std::ostream& out, const Site& site, const Guy& g)
{
    JsonObject o(out, 4);
    o.raw("guy", json_string(g.label));
    o.raw("anchor_distance_ft", json_optional(g.anchor_distance, decimals::feet));
    o.raw("guy_height_ft", json_optional(g.guy_height, decimals::feet));
    o.raw("wire", g.wire ? std::to_string(*g.wire) : "null");
    o.raw("guy_type", g.wire ? json_string(guy_type_of(g)) : "null");
    o.raw("breaking_strength_lb", json_optional(g.breaking_strength, decimals::pounds));
    o.raw("weight_lb_per_ft", json_optional(g.weight_per_ft, decimals::lb_per_ft));
    std::ostream& readings = o.begin("readings");
    std::string text = "[";
    bool first = true;
    site.each_reading(g, [&](const KeptReading& r) {
        text += first ? "\n        " : ",\n        ";
        append_json_measures(text, measures_of(r), r.line);
        first = false;
        if (text.size() > 1 << 16) {
            readings << text;
            text.clear();
        }
    });
    readings << text << "\n      ]";
    o.raw("mean", json_measures(g.mean));
    o.raw("spread", json_measures(g.spread));
    o.field("chord_ft", g.chord);
    o.field("guy_angle_deg", g.angle);
    o.field("total_weight_lb", g.weight);
    const std::string entered = intercept_entered(g);
    o.raw("intercept_entered", entered.empty() ? "null" : json_string(entered));
    o.field("intercept_angle_deg", g.intercept_angle);
    o.field("intercept_distance_ft", g.intercept_distance);
    o.raw("intercept_tension", json_tension(g.intercept_tension));
    o.raw("pulse_tension", json_tension(g.pulse_tension));
    o.raw("expected", json_expected(g.expected));
    o.close();
}

void write_json(std::ostream& out, const Site& site, const ReportHeading& h)
{
    JsonObject top(out, 0);
    top.raw("source", json_string(h.source));
    top.raw("band_percent", "[" + fixed(site.settings.band_low, decimals::percent) + ", " +
                                fixed(site.settings.band_high, decimals::percent) + "]");
    top.raw("target_percent", fixed(site.settings.target, decimals::percent));
    top.raw("readings", std::to_string(site.readings));
    top.raw("rows_left_out", std::to_string(h.refused));
    std::ostream& guys = top.begin("guys");
    guys << "[";
    for (std::size_t i = 0; i < site.guys.size(); ++i) {
        guys << (i == 0 ? "\n    " : ",\n    ");
        write_guy_json(guys, site, site.guys[i]);
    }
    guys << (site.guys.empty() ? "]" : "\n  ]");
    std::ostream& levels = top.begin("levels");
    levels << "[";
    for (std::size_t i = 0; i < site.levels.size(); ++i) {
        const Level& l = site.levels[i];
        levels << (i == 0 ? "\n    " : ",\n    ") << "{\"height_ft\": " << json_value(l.height)
               << ", \"guys\": [";
        for (std::size_t k = 0; k < l.guys.size(); ++k)
            levels << (k == 0 ? "" : ", ") << json_string(site.guys[l.guys[k]].label);
        levels << "], \"intercept_spread_percent\": " << json_value(l.intercept_spread)
               << ", \"pulse_spread_percent\": " << json_value(l.pulse_spread) << "}";
    }
    levels << (site.levels.empty() ? "]" : "\n  ]");
    top.close();
    out << '\n';
}

}  // namespace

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
    }
}
