#include "render.h"

#include "csv.h"
#include "table.h"
#include "text.h"

#include <algorithm>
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
std::vector<std::string> marked_column(const std::vector<std::pair<char, std::string>>& cells)
{
    std::size_t width = 0;
    for (const auto& [mark, number] : cells)
        width = std::max(width, number.size());
    std::vector<std::string> column;
    for (const auto& [mark, number] : cells)
        column.push_back(number.empty() ? ""
                                        : std::string(1, mark) + " " +
                                              std::string(width - number.size(), ' ') + number);
    return column;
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
    std::vector<int> wires;
    for (const Guy& g : site.guys) {
        t.rows.push_back({g.label, optional_text(g.anchor_distance, decimals::feet),
                          optional_text(g.guy_height, decimals::feet), wire_text(g),
                          optional_text(g.breaking_strength, decimals::pounds),
                          optional_text(g.weight_per_ft, decimals::lb_per_ft), g.chord.text(),
                          g.angle.text(), g.weight.text()});
        if (g.wire && std::find(wires.begin(), wires.end(), *g.wire) == wires.end())
            wires.push_back(*g.wire);
    }
    std::sort(wires.begin(), wires.end());
    for (const int n : wires)
        for (const Guy& g : site.guys)
            if (g.wire == n) {
                t.notes.push_back("wire " + std::to_string(n) + ": " + g.guy_type);
                break;
            }
    return t;
}

std::vector<std::string> measures_row(const std::string& guy, const std::string& line,
                                      const Measures& m)
{
    return {guy,
            line,
            m.intercept_angle.text(),
            m.intercept_distance.text(),
            m.pulse_period.text(),
            m.pulses.text()};
}

Table readings_table(const Site& site)
{
    Table t;
    t.title = "Readings";
    t.columns = {{"guy", false},    {"line", true},     {"icpt deg", true},
                 {"icpt ft", true}, {"period s", true}, {"pulses", true}};
    for (const Guy& g : site.guys) {
        for (std::size_t i = 0; i < g.readings.size(); ++i)
            t.rows.push_back(measures_row(i == 0 ? g.label : "", std::to_string(g.readings[i].line),
                                          g.measured[i]));
        if (g.readings.size() > 1) {
            t.rows.push_back(measures_row("", "mean", g.mean));
            t.rows.push_back(measures_row("", "spread", g.spread));
        }
    }
    if (std::any_of(site.guys.begin(), site.guys.end(),
                    [](const Guy& g) { return g.readings.size() > 1; }))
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
    std::vector<std::pair<char, std::string>> angles, distances;
    for (const Guy& g : site.guys) {
        angles.emplace_back(angle_mark(g), g.intercept_angle.text());
        distances.emplace_back(distance_mark(g), g.intercept_distance.text());
    }
    const std::vector<std::string> angle_cells = marked_column(angles);
    const std::vector<std::string> distance_cells = marked_column(distances);
    for (std::size_t i = 0; i < site.guys.size(); ++i) {
        const Guy& g = site.guys[i];
        t.rows.push_back({g.label, angle_cells[i], distance_cells[i],
                          g.intercept_tension.pounds.text(), g.intercept_tension.percent.text(),
                          verdict_text(g.intercept_tension.verdict), g.pulse_tension.pounds.text(),
                          g.pulse_tension.percent.text(), verdict_text(g.pulse_tension.verdict)});
    }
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
    for (const Level& l : site.levels) {
        std::string guys;
        for (const std::string& g : l.guys)
            guys += (guys.empty() ? "" : " ") + g;
        t.rows.push_back({l.height.text(), guys, l.intercept_spread.text(), l.pulse_spread.text()});
    }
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
    for (const Guy& g : site.guys) {
        const Expected& e = g.expected;
        t.rows.push_back({g.label, e.target.text(), e.pulses.text(), e.pulse_period.text(),
                          e.intercept_distance.text(), e.intercept_angle.text()});
        if (e.below_least_intercept)
            t.notes.push_back(g.label + ": no intercept gives the target; even a sight line at "
                              "the anchor's level shows more");
    }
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
// the guys that could not be judged.
struct Verdicts {
    std::vector<std::string> outside;   // "L3-SE  intercept 16.9 % HIGH, pulse ..."
    std::vector<std::string> unjudged;  // labels
    int judged = 0;                     // tensions with a verdict
    bool negative = false;
};

Verdicts verdicts_of(const Site& site)
{
    Verdicts v;
    std::size_t width = 0;
    for (const Guy& g : site.guys)
        width = std::max(width, display_width(g.label));
    for (const Guy& g : site.guys) {
        std::string methods;
        const auto judge = [&](const char* method, const Tension& t) {
            v.judged += t.verdict != Verdict::none;
            if (t.verdict != Verdict::low && t.verdict != Verdict::high &&
                t.verdict != Verdict::check)
                return;
            methods += methods.empty() ? "" : ", ";
            methods += std::string(method) + " " + t.percent.text() +
                       (t.percent.is_number() ? " % " : " ") + verdict_text(t.verdict);
            v.negative = v.negative || t.verdict == Verdict::check;
        };
        judge("intercept", g.intercept_tension);
        judge("pulse", g.pulse_tension);
        if (!methods.empty())
            v.outside.push_back(g.label + std::string(width - display_width(g.label) + 2, ' ') +
                                methods);
        if (!g.breaking_strength)
            v.unjudged.push_back(g.label);
    }
    return v;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string s;
    for (const std::string& i : items) {
        if (!s.empty())
            s += ", ";
        s += i;
    }
    return s;
}

constexpr const char* all_within = "Every tension with a verdict is within the band.";
constexpr const char* outside_title = "Outside the band:";
constexpr const char* unjudged_title = "No verdict without a breaking strength: ";
constexpr const char* negative_note =
    "CHECK: an intercept angle steeper than the guy line gives a negative tension.";

constexpr const char* none_judged = "No tension to judge.";

const char* verdicts_title(const Verdicts& v)
{
    if (!v.outside.empty())
        return outside_title;
    return v.judged > 0 ? all_within : none_judged;
}

void write_text_verdicts(std::ostream& out, const Verdicts& v)
{
    out << verdicts_title(v) << '\n';
    for (const std::string& line : v.outside)
        out << "  " << line << '\n';
    if (!v.unjudged.empty())
        out << unjudged_title << joined(v.unjudged) << ".\n";
    if (v.negative)
        out << negative_note << '\n';
}

void write_markdown_verdicts(std::ostream& out, const Verdicts& v)
{
    out << "## Verdicts\n\n" << verdicts_title(v) << "\n\n";
    for (const std::string& line : v.outside) {
        // The label and the methods, without the padding of the terminal.
        const std::size_t gap = line.find("  ");
        out << "- " << markdown_text(line.substr(0, gap)) << ": "
            << markdown_text(line.substr(line.find_first_not_of(' ', gap))) << '\n';
    }
    if (!v.outside.empty())
        out << '\n';
    if (!v.unjudged.empty())
        out << markdown_text(unjudged_title + joined(v.unjudged)) << ".\n\n";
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
    write_text_verdicts(out, verdicts_of(site));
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
    write_markdown_verdicts(out, verdicts_of(site));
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
    for (const Level& l : site.levels)
        if (std::find(l.guys.begin(), l.guys.end(), g.label) != l.guys.end())
            return (l.*spread).text();
    return "";
}

void write_csv(std::ostream& out, const Site& site)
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
                             "expected_intercept_angle_deg"};
    std::string line;
    for (const char* c : columns) {
        if (!line.empty())
            line += ',';
        line += c;
    }
    out << line << '\n';
    for (const Guy& g : site.guys) {
        const std::vector<std::string> fields = {
            g.label,
            std::to_string(g.readings.size()),
            optional_text(g.anchor_distance, decimals::feet),
            optional_text(g.guy_height, decimals::feet),
            wire_text(g),
            g.guy_type,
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
            g.expected.intercept_angle.text()};
        line.clear();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line += ',';
            line += csv_field(fields[i]);
        }
        out << line << '\n';
    }
}

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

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
    void raw(const char* name, const std::string& value)
    {
        out_ << (first_ ? "\n" : ",\n") << std::string(static_cast<std::size_t>(indent_ + 2), ' ')
             << json_string(name) << ": " << value;
        first_ = false;
    }
    void field(const char* name, const Field& f) { raw(name, json_value(f)); }
    void close() { out_ << "\n" << std::string(static_cast<std::size_t>(indent_), ' ') << "}"; }

private:
    std::ostream& out_;
    int indent_;
    bool first_ = true;
};

std::string json_measures(const Measures& m, int line = 0)
{
    std::string s = "{";
    if (line > 0)
        s += "\"line\": " + std::to_string(line) + ", ";
    s += "\"intercept_angle_deg\": " + json_value(m.intercept_angle) +
         ", \"intercept_distance_ft\": " + json_value(m.intercept_distance) +
         ", \"pulse_period_s\": " + json_value(m.pulse_period) +
         ", \"pulses\": " + json_value(m.pulses) + "}";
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

void write_guy_json(std::ostream& out, const Guy& g)
{
    JsonObject o(out, 4);
    o.raw("guy", json_string(g.label));
    o.raw("anchor_distance_ft", json_optional(g.anchor_distance, decimals::feet));
    o.raw("guy_height_ft", json_optional(g.guy_height, decimals::feet));
    o.raw("wire", g.wire ? std::to_string(*g.wire) : "null");
    o.raw("guy_type", g.wire ? json_string(g.guy_type) : "null");
    o.raw("breaking_strength_lb", json_optional(g.breaking_strength, decimals::pounds));
    o.raw("weight_lb_per_ft", json_optional(g.weight_per_ft, decimals::lb_per_ft));
    std::string readings = "[";
    for (std::size_t i = 0; i < g.readings.size(); ++i)
        readings += std::string(i == 0 ? "\n" : ",\n") + "        " +
                    json_measures(g.measured[i], g.readings[i].line);
    o.raw("readings", readings + "\n      ]");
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
    std::ostringstream guys;
    guys << "[";
    for (std::size_t i = 0; i < site.guys.size(); ++i) {
        guys << (i == 0 ? "\n    " : ",\n    ");
        write_guy_json(guys, site.guys[i]);
    }
    guys << (site.guys.empty() ? "]" : "\n  ]");
    top.raw("guys", guys.str());
    std::string levels = "[";
    for (std::size_t i = 0; i < site.levels.size(); ++i) {
        const Level& l = site.levels[i];
        std::string names = "[";
        for (std::size_t k = 0; k < l.guys.size(); ++k)
            names += (k == 0 ? "" : ", ") + json_string(l.guys[k]);
        levels += std::string(i == 0 ? "\n    " : ",\n    ") +
                  "{\"height_ft\": " + json_value(l.height) + ", \"guys\": " + names +
                  "], \"intercept_spread_percent\": " + json_value(l.intercept_spread) +
                  ", \"pulse_spread_percent\": " + json_value(l.pulse_spread) + "}";
    }
    top.raw("levels", levels + (site.levels.empty() ? "]" : "\n  ]"));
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
        write_csv(out, site);
        break;
    case Format::json:
        write_json(out, site, heading);
        break;
    }
}
