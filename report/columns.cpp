#include "columns.h"

#include "expected_places.h"
#include "methods.h"
#include "text.h"

#include <array>
#include <charconv>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <utility>

namespace {

// A number field appended as JSON, at these decimals.
void append_json_number(std::string& s, const Field& f, int places)
{
    if (f.kind == Field::number) {
        char text[fixed_size];
        s.append(text, fixed_to(text, f.value, places));
    } else {
        s += json_value(f);
    }
}

// The measured values of a reading, their mean or their spread, as one object.
void append_json_measures(std::string& s, const Measures& m, Units units, int line = 0)
{
    s += '{';
    if (line > 0) {
        s += "\"line\": ";
        char text[16];
        s.append(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, line).ptr - text));
        s += ", ";
    }
    bool first = true;
    for (const MeasureColumn& c : measure_columns) {
        if (!first)
            s += ", ";
        first = false;
        s += '"';
        s += measure_name(c, units);
        s += "\": ";
        append_json_number(s, measure_in(c, units, m.*c.field), measure_decimals(c, units));
    }
    s += '}';
}

void json_reading_list(std::ostream& out, const GuyView& v)
{
    std::string text = "[";
    bool first = true;
    v.site.each_reading_at(v.guy, [&](std::uint32_t at, const KeptReading& r) {
        text += first ? "\n        " : ",\n        ";
        append_json_measures(text, measures_of(r), v.site.units, r.line);
        const std::string& notes = v.site.notes_of(at);
        text.pop_back();
        text += ", \"notes\": ";
        text += notes.empty() ? std::string("null") : json_string(notes);
        text += '}';
        first = false;
        // Written a block at a time: a guy may have a million readings.
        if (text.size() > 1 << 16) {
            out << text;
            text.clear();
        }
    });
    out << text << "\n      ]";
}

void json_mean(std::ostream& out, const GuyView& v)
{
    std::string s;
    append_json_measures(s, v.results().mean, v.site.units);
    out << s;
}

void json_spread(std::ostream& out, const GuyView& v)
{
    std::string s;
    append_json_measures(s, v.results().spread, v.site.units);
    out << s;
}

// The notes of the guy's readings, each after its line.
std::string notes_of(const GuyView& v)
{
    std::string all;
    v.site.each_reading_at(v.guy, [&](std::uint32_t at, const KeptReading& r) {
        const std::string& notes = v.site.notes_of(at);
        if (!notes.empty())
            all += (all.empty() ? "line " : "; line ") + std::to_string(r.line) + ": " + notes;
    });
    return all;
}

// Messages about the guy's rows: line, column and reason of each.
std::string messages_text(const std::vector<const Problem*>* messages)
{
    std::string all;
    if (messages != nullptr)
        for (const Problem* p : *messages)
            all += (all.empty() ? "line " : "; line ") + std::to_string(p->line) + ": " +
                   (p->column.empty() ? "" : p->column + ": ") + p->reason;
    return all;
}

void json_messages(std::ostream& out, const std::vector<const Problem*>* messages)
{
    out << "[";
    if (messages != nullptr)
        for (std::size_t i = 0; i < messages->size(); ++i) {
            const Problem& p = *(*messages)[i];
            out << (i == 0 ? "" : ", ") << "{\"line\": " << p.line
                << ", \"column\": " << (p.column.empty() ? std::string("null") : json_string(p.column))
                << ", \"reason\": " << json_string(p.reason) << "}";
        }
    out << "]";
}

void json_refused_rows(std::ostream& out, const GuyView& v) { json_messages(out, v.refused); }
void json_warnings(std::ostream& out, const GuyView& v) { json_messages(out, v.warnings); }

// The members of the guy that JSON writes null for a result too large,
// each by its place ("intercept_tension.pounds") with the reason.
void json_why_null(std::ostream& out, const GuyView& v)
{
    std::string members;
    for (const OutputColumn& c : output_columns_in(v.site.units)) {
        if (!(c.shown & in_json) || c.value == nullptr || c.json != nullptr)
            continue;
        const std::string why = null_reason(value_of(c, v));
        if (why.empty())
            continue;
        members += members.empty() ? "" : ", ";
        members += json_string(c.group != nullptr ? std::string(c.group) + "." + c.key()
                                                  : std::string(c.key()));
        members += ": " + json_string(why);
    }
    out << "{" << members << "}";
}

const char* intercept_entered(const Guy& g)
{
    if (g.both_intercepts)
        return "both";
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

Value level_spread_of(const GuyView& v, Field Level::*spread)
{
    return Value::of(v.guy.level == KeptReading::none ? Field{} : v.site.levels[v.guy.level].*spread);
}

// The intercept pair as the worksheet shows it: a colon before the value that
// was entered, an equals sign before the one derived from it.
char angle_mark(const Guy& g)
{
    return g.both_intercepts || g.intercept == Intercept::angle_entered ? ':' : '=';
}
char distance_mark(const Guy& g)
{
    return g.both_intercepts || g.intercept == Intercept::distance_entered ? ':' : '=';
}

constexpr unsigned both = in_csv | in_json;

Value design_band_end(const GuyView& v, double DesignBand::*end)
{
    const std::optional<DesignBand> b = design_band_of(v.site.settings, v.guy, v.results());
    return Value::of(b ? Field::of((*b).*end, decimals::percent) : Field{});
}

// The guy beside the earlier inspection: nothing without one, or for a new guy.
Value since_field(const GuyView& v, Field (Change::*by_method)[method_count], std::size_t method)
{
    const Change* c = v.since != nullptr ? v.since->of(v.guy, v.site) : nullptr;
    return Value::of(c != nullptr ? (c->*by_method)[method] : Field{});
}

Value balance_of(const GuyView& v, Balance Level::*method, Field Balance::*value)
{
    return Value::of(v.guy.level == KeptReading::none ? Field{} : v.site.levels[v.guy.level].*method.*value);
}

// The constants of the temperature correction, when the guy has any.
Value constant_of(const GuyView& v, double GuyConstants::*value)
{
    const ChosenConstants& c = v.results().design.constants;
    return c.from == ConstantsFrom::none ? Value::of(Field{})
                                         : Value::of(std::optional<double>(c.values.*value));
}

// The uncertainty of each allowed edge in percent of it, the same for both:
// each edge is a share of the design tension then, and so is its uncertainty.
Value allowed_u_percent(const Design& d)
{
    if (!d.low_u.is_number() || !(d.at_temperature.value > 0))
        return Value::of(d.low_u);
    return Value::of(Field::of(d.u / d.at_temperature.value * 100, decimals::percent));
}

// A tension's interval in the report's units, "1120.3..1182.1", or "above
// 1120.3" when the readings allow any tension above it.
Value range_of(const GuyView& v, const Tension& t)
{
    if (!t.low.is_number())
        return Value::words_of("");
    const int places = v.site.units == Units::si ? si_decimals(Quantity::force, decimals::pounds)
                                                 : decimals::pounds;
    const auto text = [&](const Field& f) {
        return value_in(Value::of(f), Quantity::force, v.site.units, places).number.text();
    };
    if (!t.high.is_number())
        return Value::words_of("above " + text(t.low));
    return Value::words_of(text(t.low) + ".." + text(t.high));
}

// The upper end of a tension's interval, or "unbounded" when the readings
// allow any tension above its lower end.
Value high_of(const Tension& t)
{
    if (!t.high.is_number() && t.low.is_number())
        return Value::words_of("unbounded");
    return Value::of(t.high);
}

// An end of the interval of the length to turn, or "unbounded".
Value adjust_end(const GuyView& v, Field Adjustment::*end, bool Adjustment::*unbounded)
{
    const Adjustment& a = v.adjustment();
    return a.*unbounded ? Value::words_of("unbounded") : Value::of(a.*end);
}

// What would decide an unsure verdict, in the report's units.
Value to_decide(const GuyView& v, const Tension& t)
{
    return Value::words_of(t.verdict == Verdict::unsure ? decider_text(t.decider, v.site.units) : "");
}

// A column's name or title made of its method's name and the rest, held
// where its record is, so that a method's columns come from its record. Made
// while compiling: a text longer than it holds does not compile.
struct MethodText {
    char text[64] = {};
    constexpr MethodText(const char* before, const char* method, const char* after)
    {
        std::size_t n = 0;
        for (const char* part : {before, method, after})
            for (const char* c = part; *c != '\0'; ++c)
                text[n++] = *c;
    }
};

// The tension columns of one method (tension_methods[M]), in TensionColumn's
// order and numbered by one_method; every name, group and title that
// names a method names its own.
template <std::size_t M>
struct TensionColumns {
    static constexpr const TensionMethod& method = tension_methods[M];
    static constexpr MethodText group{"", method.name, "_tension"}, pounds{"", method.name, "_tension_lb"},
        tower{"", method.name, "_tension_tower_lb"}, average{"", method.name, "_tension_average_lb"},
        low{"", method.name, "_tension_low_lb"}, high{"", method.name, "_tension_high_lb"},
        range{"", method.name, "_range_lb"}, percent{"", method.name, "_percent"},
        verdict{"", method.name, "_verdict"}, to_decide{"", method.name, "_to_decide"},
        deviation{"", method.name, "_deviation_percent"}, horizontal{"", method.name, "_horizontal_lb"},
        check_reason{"", method.name, "_check_reason"}, worksheet{"", method.name, "_worksheet_tension_lb"},
        pounds_title{"", method.name, " lb"}, range_title{"", method.name, " range lb"},
        deviation_title{"", method.name, " dev %"}, horizontal_title{"", method.name, " pull lb"};
    static const Tension& of(const GuyView& v) { return v.results().*method.tension; }

    // clang-format off
    static constexpr OutputColumn columns[] = {
        {.name = pounds.text, .unit = "lb", .decimals = decimals::pounds,
         .value = [](const GuyView& v) { return Value::of(of(v).pounds); },
         .shown = both, .group = group.text, .json_key = "pounds", .title = pounds_title.text, .width = 8, .quantity = Quantity::force},
        {.name = tower.text, .unit = "lb", .decimals = decimals::pounds,
         .value = [](const GuyView& v) { return Value::of(of(v).tower); },
         .shown = both, .group = group.text, .json_key = "tower_lb", .title = "tower lb", .quantity = Quantity::force},
        {.name = average.text, .unit = "lb", .decimals = decimals::pounds,
         .value = [](const GuyView& v) { return Value::of(of(v).average); },
         .shown = both, .group = group.text, .json_key = "average_lb", .title = "average lb", .quantity = Quantity::force},
        {.name = low.text, .unit = "lb", .decimals = decimals::pounds,
         .value = [](const GuyView& v) { return Value::of(of(v).low); },
         .shown = both, .group = group.text, .json_key = "low_lb", .title = "low lb", .quantity = Quantity::force},
        {.name = high.text, .unit = "lb", .decimals = decimals::pounds,
         .value = [](const GuyView& v) { return high_of(of(v)); },
         .shown = both, .group = group.text, .json_key = "high_lb", .title = "high lb", .quantity = Quantity::force},
        {.name = range.text, .unit = "lb", .decimals = 0,
         .value = [](const GuyView& v) { return range_of(v, of(v)); },
         .shown = 0, .title = range_title.text, .width = 15, .quantity = Quantity::force},
        {.name = percent.text, .unit = "%", .decimals = decimals::percent,
         .value = [](const GuyView& v) { return Value::of(of(v).percent); },
         .shown = both, .group = group.text, .json_key = "percent", .title = "% break", .width = 5},
        {.name = verdict.text, .unit = "", .decimals = 0,
         .value = [](const GuyView& v) { return Value::words_of(verdict_text(of(v).verdict)); },
         .shown = both, .group = group.text, .json_key = "verdict", .title = "verdict", .words = true, .width = 7,
         .verdict = [](const Guy& g) { return (g.*method.kept).verdict; }},
        {.name = to_decide.text, .unit = "", .decimals = 0,
         .value = [](const GuyView& v) { return ::to_decide(v, of(v)); },
         .shown = both, .group = group.text, .json_key = "to_decide", .title = "to decide", .words = true},
        {.name = deviation.text, .unit = "%", .decimals = decimals::percent,
         .value = [](const GuyView& v) { return Value::of(of(v).deviation); },
         .shown = both, .group = group.text, .json_key = "deviation_percent", .title = deviation_title.text, .width = 6},
        {.name = horizontal.text, .unit = "lb", .decimals = decimals::pounds,
         .value = [](const GuyView& v) { return Value::of(of(v).horizontal); },
         .shown = both, .group = group.text, .json_key = "horizontal_lb", .title = horizontal_title.text,
         .quantity = Quantity::force},
        {.name = check_reason.text, .unit = "", .decimals = 0,
         .value = [](const GuyView& v) { return Value::words_of(::check_reason(of(v))); },
         .shown = both, .group = group.text, .json_key = "check_reason", .words = true},
        {.name = worksheet.text, .unit = "lb", .decimals = decimals::pounds,
         .value = [](const GuyView& v) { return Value::of(of(v).worksheet); },
         .shown = both, .group = group.text, .json_key = "worksheet_lb", .title = "worksheet lb", .quantity = Quantity::force},
    };
    // clang-format on
};

// Its level's spread of tensions by the method.
template <std::size_t M>
struct LevelSpreadColumn {
    static constexpr const TensionMethod& method = tension_methods[M];
    static constexpr MethodText name{"level_", method.name, "_spread_percent"};
    static constexpr OutputColumn columns[] = {
        {.name = name.text,
         .unit = "%",
         .decimals = decimals::percent,
         .value = [](const GuyView& v) { return level_spread_of(v, method.spread); },
         .shown = in_csv},
    };
};

// Its level's net pull on the tower by the method.
template <std::size_t M>
struct NetPullColumns {
    static constexpr const TensionMethod& method = tension_methods[M];
    static constexpr MethodText pounds{"level_", method.name, "_net_pull_lb"},
        percent{"level_", method.name, "_net_pull_percent"},
        direction{"level_", method.name, "_net_pull_direction_deg"};
    // clang-format off
    static constexpr OutputColumn columns[] = {
        {.name = pounds.text, .unit = "lb", .decimals = decimals::pounds,
         .value = [](const GuyView& v) { return balance_of(v, method.balance, &Balance::net); },
         .shown = in_csv, .quantity = Quantity::force},
        {.name = percent.text, .unit = "%", .decimals = decimals::percent,
         .value = [](const GuyView& v) { return balance_of(v, method.balance, &Balance::net_percent); },
         .shown = in_csv},
        {.name = direction.text, .unit = "deg", .decimals = decimals::degrees,
         .value = [](const GuyView& v) { return balance_of(v, method.balance, &Balance::direction); },
         .shown = in_csv},
    };
    // clang-format on
};

// Its level's spread of horizontal pulls by the method.
template <std::size_t M>
struct PullSpreadColumn {
    static constexpr const TensionMethod& method = tension_methods[M];
    static constexpr MethodText name{"level_", method.name, "_horizontal_spread_percent"};
    static constexpr OutputColumn columns[] = {
        {.name = name.text,
         .unit = "%",
         .decimals = decimals::percent,
         .value = [](const GuyView& v) { return balance_of(v, method.balance, &Balance::spread_percent); },
         .shown = in_csv},
    };
};

// The method's tension in percent of the design tension, as the chart shows it.
template <std::size_t M>
struct PercentOfDesignColumn {
    static constexpr const TensionMethod& method = tension_methods[M];
    static constexpr MethodText name{"", method.name, "_percent_of_design"}, key{"", method.name, "_percent"},
        title{"", method.name, " %"};
    static constexpr OutputColumn columns[] = {
        {.name = name.text,
         .unit = "%",
         .decimals = decimals::percent,
         .value =
             [](const GuyView& v) {
                 return Value::of(percent_of_design(v.results(), v.results().*method.tension));
             },
         .shown = both,
         .group = "chart",
         .json_key = key.text,
         .title = title.text},
    };
};

// The same in the earlier inspection.
template <std::size_t M>
struct PreviousColumn {
    static constexpr const TensionMethod& method = tension_methods[M];
    static constexpr MethodText name{"previous_", method.name, "_percent_of_design"},
        key{"", method.name, "_percent"}, title{"", method.name, " was"};
    static constexpr OutputColumn columns[] = {
        {.name = name.text,
         .unit = "%",
         .decimals = decimals::percent,
         .value = [](const GuyView& v) { return since_field(v, &Change::before, M); },
         .shown = both,
         .group = "previous",
         .json_key = key.text,
         .title = title.text,
         .gone =
             [](const GoneView& g) {
                 return Value::of(percent_of_design(g.results, g.results.*method.tension));
             }},
    };
};

// How far it moved since then.
template <std::size_t M>
struct ChangeColumn {
    static constexpr const TensionMethod& method = tension_methods[M];
    static constexpr MethodText name{"", method.name, "_change_percent_of_design"},
        key{"", method.name, "_change"};
    static constexpr OutputColumn columns[] = {
        {.name = name.text,
         .unit = "%",
         .decimals = decimals::percent,
         .value = [](const GuyView& v) { return since_field(v, &Change::change, M); },
         .shown = both,
         .group = "previous",
         .json_key = key.text,
         .title = "change"},
    };
};

// The columns of Of<M> for each method in the table's order, numbered from `first`.
template <template <std::size_t> class Of, std::size_t... M>
constexpr auto each_method_of(Out first, std::index_sequence<M...>)
{
    using Record = std::remove_cvref_t<decltype(Of<0>::columns[0])>;
    constexpr std::size_t per = std::size(Of<0>::columns);
    std::array<Record, per * sizeof...(M)> out{};
    std::size_t n = 0;
    for (const std::span<const Record> of : {std::span<const Record>(Of<M>::columns)...})
        for (const Record& c : of) {
            out[n] = c;
            if constexpr (std::is_same_v<Record, OutputColumn>)
                out[n].id = static_cast<Out>(static_cast<std::size_t>(first) + n);
            ++n;
        }
    return out;
}
// The columns of Of<M> for one method alone, where its block stands.
template <template <std::size_t> class Of, std::size_t M>
constexpr auto one_method(Out first)
{
    return each_method_of<Of>(first, std::index_sequence<M>());
}
template <template <std::size_t> class Of>
constexpr auto each_method(Out first = {})
{
    return each_method_of<Of>(first, std::make_index_sequence<method_count>());
}

// The parts of a table of columns, one after another.
template <class Record, std::size_t... N>
constexpr auto joined_columns(const std::array<Record, N>&... parts)
{
    std::array<Record, (N + ...)> out{};
    std::size_t n = 0;
    for (const std::span<const Record> part : {std::span<const Record>(parts)...})
        for (const Record& c : part)
            out[n++] = c;
    return out;
}

}  // namespace

// clang-format off
constexpr auto output_columns = joined_columns(std::to_array<OutputColumn>({
    {.id = Out::guy, .name = "guy", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::label_of(v.guy.label); },
     .shown = both, .title = "guy", .words = true, .width = 7,
     .gone = [](const GoneView& g) { return Value::label_of(g.earlier.label); }, .narrow = Narrow::cut},
    {.id = Out::readings, .name = "readings", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::whole(v.guy.readings); },
     .shown = in_csv},
    {.id = Out::anchor_distance_ft, .name = "anchor_distance_ft", .unit = "ft", .decimals = decimals::feet,
     .value = [](const GuyView& v) { return Value::of(v.guy.anchor_distance); },
     .shown = both, .title = "anchor ft", .width = 7, .quantity = Quantity::length},
    {.id = Out::guy_height_ft, .name = "guy_height_ft", .unit = "ft", .decimals = decimals::feet,
     .value = [](const GuyView& v) { return Value::of(v.guy.guy_height); },
     .shown = both, .title = "height ft", .width = 7, .quantity = Quantity::length},
    {.id = Out::wire, .name = "wire", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) {
         return v.guy.wire ? Value::whole(*v.guy.wire) : Value::of(Field{});
     },
     .shown = both, .title = "wire", .width = 4},
    {.id = Out::guy_type, .name = "guy_type", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(guy_type_of(v.guy)); },
     .shown = both, .words = true},
    {.id = Out::breaking_strength_lb, .name = "breaking_strength_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.guy.breaking_strength); },
     .shown = both, .title = "break lb", .width = 8, .quantity = Quantity::force},
    {.id = Out::weight_lb_per_ft, .name = "weight_lb_per_ft", .unit = "lb/ft", .decimals = decimals::lb_per_ft,
     .value = [](const GuyView& v) { return Value::of(v.guy.weight_per_ft); },
     .shown = both, .title = "lb/ft", .width = 5, .quantity = Quantity::weight_per_length},
    {.id = Out::azimuth_deg, .name = "azimuth_deg", .unit = "deg", .decimals = decimals::degrees,
     .value = [](const GuyView& v) { return Value::of(v.guy.azimuth); },
     .shown = both, .title = "azimuth", .width = 5},
    {.id = Out::reading_list, .name = "readings", .unit = "", .decimals = 0,
     .value = nullptr, .shown = in_json, .json = json_reading_list},
    {.id = Out::mean, .name = "mean", .unit = "", .decimals = 0,
     .value = nullptr, .shown = in_json, .json = json_mean},
    {.id = Out::spread, .name = "spread", .unit = "", .decimals = 0,
     .value = nullptr, .shown = in_json, .json = json_spread},
    {.id = Out::chord_ft, .name = "chord_ft", .unit = "ft", .decimals = decimals::feet,
     .value = [](const GuyView& v) { return Value::of(v.results().chord); },
     .shown = both, .title = "chord ft", .width = 7, .quantity = Quantity::length},
    {.id = Out::guy_angle_deg, .name = "guy_angle_deg", .unit = "deg", .decimals = decimals::degrees,
     .value = [](const GuyView& v) { return Value::of(v.results().angle); },
     .shown = both, .title = "angle", .width = 5},
    {.id = Out::total_weight_lb, .name = "total_weight_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().weight); },
     .shown = both, .title = "weight lb", .width = 9, .quantity = Quantity::force},
    {.id = Out::intercept_entered, .name = "intercept_entered", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(intercept_entered(v.guy)); },
     .shown = both, .words = true},
    {.id = Out::intercept_angle_deg, .name = "intercept_angle_deg", .unit = "deg", .decimals = decimals::degrees,
     .value = [](const GuyView& v) { return Value::of(v.results().intercept_angle); },
     .shown = both, .title = "angle deg", .width = 7, .mark = angle_mark},
    {.id = Out::intercept_distance_ft, .name = "intercept_distance_ft", .unit = "ft", .decimals = decimals::feet,
     .value = [](const GuyView& v) { return Value::of(v.results().intercept_distance); },
     .shown = both, .title = "distance ft", .width = 8, .mark = distance_mark, .quantity = Quantity::length},
    {.id = Out::intercept_angle_spread_deg, .name = "intercept_angle_spread_deg", .unit = "deg", .decimals = decimals::degrees,
     .value = [](const GuyView& v) { return Value::of(v.results().spread.intercept_angle); },
     .shown = in_csv},
    {.id = Out::intercept_distance_spread_ft, .name = "intercept_distance_spread_ft", .unit = "ft", .decimals = decimals::feet,
     .value = [](const GuyView& v) { return Value::of(v.results().spread.intercept_distance); },
     .shown = in_csv, .quantity = Quantity::length},
    }), one_method<TensionColumns, 0>(Out::intercept_tension_lb), std::to_array<OutputColumn>({
    {.id = Out::pulse_period_s, .name = "pulse_period_s", .unit = "s", .decimals = decimals::seconds,
     .value = [](const GuyView& v) { return Value::of(v.results().mean.pulse_period); },
     .shown = in_csv},
    {.id = Out::pulses, .name = "pulses", .unit = "", .decimals = decimals::pulses,
     .value = [](const GuyView& v) { return Value::of(v.results().mean.pulses); },
     .shown = in_csv},
    {.id = Out::pulse_period_spread_s, .name = "pulse_period_spread_s", .unit = "s", .decimals = decimals::seconds,
     .value = [](const GuyView& v) { return Value::of(v.results().spread.pulse_period); },
     .shown = in_csv},
    {.id = Out::pulses_spread, .name = "pulses_spread", .unit = "", .decimals = decimals::pulses,
     .value = [](const GuyView& v) { return Value::of(v.results().spread.pulses); },
     .shown = in_csv},
    {.id = Out::returns, .name = "returns", .unit = "", .decimals = decimals::returns,
     .value = [](const GuyView& v) { return Value::of(v.results().mean.returns); },
     .shown = in_csv, .own_decimals = true},
    {.id = Out::returns_time_s, .name = "returns_time_s", .unit = "s", .decimals = decimals::stopwatch,
     .value = [](const GuyView& v) { return Value::of(v.results().mean.returns_time); },
     .shown = in_csv},
    {.id = Out::returns_spread, .name = "returns_spread", .unit = "", .decimals = decimals::returns,
     .value = [](const GuyView& v) { return Value::of(v.results().spread.returns); },
     .shown = in_csv},
    {.id = Out::returns_time_spread_s, .name = "returns_time_spread_s", .unit = "s", .decimals = decimals::stopwatch,
     .value = [](const GuyView& v) { return Value::of(v.results().spread.returns_time); },
     .shown = in_csv},
    {.id = Out::frequency_hz, .name = "frequency_hz", .unit = "Hz", .decimals = decimals::hertz,
     .value = [](const GuyView& v) { return Value::of(v.results().mean.frequency); },
     .shown = in_csv},
    {.id = Out::frequency_spread_hz, .name = "frequency_spread_hz", .unit = "Hz", .decimals = decimals::hertz,
     .value = [](const GuyView& v) { return Value::of(v.results().spread.frequency); },
     .shown = in_csv},
    }), one_method<TensionColumns, 1>(Out::pulse_tension_lb), std::to_array<OutputColumn>({
    {.id = Out::methods_differ_percent, .name = "methods_differ_percent", .unit = "%", .decimals = decimals::percent,
     .value = [](const GuyView& v) { return Value::of(v.results().methods_differ); },
     .shown = both, .title = "differ %", .width = 5},
    {.id = Out::check, .name = "check", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(check_text(v.results())); },
     .shown = both, .title = "check", .words = true},
    {.id = Out::tension_at, .name = "tension_at", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(tension_at_name(v.site.settings.tension_at)); },
     .shown = both, .title = "judged at", .words = true},
    }), each_method<LevelSpreadColumn>(Out::level_intercept_spread_percent),
    each_method<NetPullColumns>(Out::level_intercept_net_pull_lb),
    each_method<PullSpreadColumn>(Out::level_intercept_horizontal_spread_percent), std::to_array<OutputColumn>({
    {.id = Out::design_tension_lb, .name = "design_tension_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().design.pounds); },
     .shown = both, .group = "design", .title = "design lb", .width = 8, .quantity = Quantity::force},
    {.id = Out::design_percent, .name = "design_percent", .unit = "%", .decimals = decimals::percent,
     .value = [](const GuyView& v) { return Value::of(v.results().design.percent); },
     .shown = both, .group = "design", .title = "% break", .width = 5},
    {.id = Out::design_temperature_f, .name = "design_temperature_f", .unit = "F", .decimals = decimals::temperature,
     .value = [](const GuyView& v) {
         return v.results().design.pounds.is_number() ? Value::of(Field::of(v.results().design.temperature, decimals::temperature))
                                                : Value::of(Field{});
     },
     .shown = both, .group = "design", .title = "at F", .width = 5, .quantity = Quantity::temperature},
    {.id = Out::temperature_f, .name = "temperature_f", .unit = "F", .decimals = decimals::temperature,
     .value = [](const GuyView& v) { return Value::of(v.results().design.reading_temperature); },
     .shown = both, .group = "design", .title = "read F", .width = 5, .quantity = Quantity::temperature},
    {.id = Out::design_tension_at_temperature_lb, .name = "design_tension_at_temperature_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().design.at_temperature); },
     .shown = both, .group = "design", .json_key = "at_temperature_lb", .title = "design then lb", .width = 8,
     .quantity = Quantity::force},
    {.id = Out::allowed_low_lb, .name = "allowed_low_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().design.low); },
     .shown = both, .group = "design", .title = "allowed lb", .width = 8, .quantity = Quantity::force},
    {.id = Out::allowed_high_lb, .name = "allowed_high_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().design.high); },
     .shown = both, .group = "design", .title = "to lb", .width = 8, .quantity = Quantity::force},
    {.id = Out::allowed_low_u_lb, .name = "allowed_low_u_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().design.low_u); },
     .shown = both, .group = "design", .title = "low +- lb", .quantity = Quantity::force},
    {.id = Out::allowed_high_u_lb, .name = "allowed_high_u_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().design.high_u); },
     .shown = both, .group = "design", .title = "high +- lb", .quantity = Quantity::force},
    {.id = Out::allowed_u_percent, .name = "allowed_u_percent", .unit = "%", .decimals = decimals::percent,
     .value = [](const GuyView& v) { return allowed_u_percent(v.results().design); },
     .shown = 0, .title = "+- %", .width = 4},
    {.id = Out::temperature_correction, .name = "temperature_correction", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(correction_text(v.results())); },
     .shown = both, .group = "design", .json_key = "correction", .title = "correction", .words = true},
    {.id = Out::modulus_ksi, .name = "modulus_ksi", .unit = "ksi", .decimals = 0,
     .value = [](const GuyView& v) { return constant_of(v, &GuyConstants::modulus_ksi); },
     .shown = both, .group = "design", .title = "E ksi", .quantity = Quantity::modulus},
    {.id = Out::area_in2, .name = "area_in2", .unit = "in2", .decimals = 4,
     .value = [](const GuyView& v) { return constant_of(v, &GuyConstants::area_in2); },
     .shown = both, .group = "design", .title = "A in2", .quantity = Quantity::area},
    {.id = Out::expansion_per_f, .name = "expansion_per_f", .unit = "1/F", .decimals = 9,
     .value = [](const GuyView& v) { return constant_of(v, &GuyConstants::expansion_per_f); },
     .shown = both, .group = "design", .title = "a 1/F", .quantity = Quantity::expansion},
    {.id = Out::constants_source, .name = "constants_source", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(v.results().design.constants.source); },
     .shown = both, .group = "design", .title = "source", .words = true},
    {.id = Out::target_lb, .name = "target_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.expected().target); },
     .shown = both, .group = "expected", .title = "target lb", .width = 9, .quantity = Quantity::force},
    {.id = Out::expected_pulse_period_s, .name = "expected_pulse_period_s", .unit = "s", .decimals = decimals::seconds,
     .value = [](const GuyView& v) { return Value::of(v.expected().pulse_period); },
     .shown = both, .group = "expected", .json_key = "pulse_period_s", .title = "in s", .width = 5},
    {.id = Out::expected_pulses, .name = "expected_pulses", .unit = "", .decimals = decimals::pulses,
     .value = [](const GuyView& v) { return Value::of(v.expected().pulses); },
     .shown = both, .group = "expected", .json_key = "pulses", .title = "pulses", .width = 6},
    {.id = Out::expected_time_10_returns_s, .name = "expected_time_10_returns_s", .unit = "s", .decimals = decimals::stopwatch,
     .value = [](const GuyView& v) { return Value::of(v.expected().returns_time); },
     .shown = both, .group = "expected", .json_key = "time_10_returns_s", .title = "10 returns s", .width = 6, .own_decimals = true},
    {.id = Out::expected_time_10_returns_at_allowed_low_s, .name = "expected_time_10_returns_at_allowed_low_s", .unit = "s", .decimals = decimals::stopwatch,
     .value = [](const GuyView& v) { return Value::of(v.expected().returns_low); },
     .shown = both, .group = "expected", .json_key = "time_10_returns_at_allowed_low_s", .title = "at low s", .own_decimals = true},
    {.id = Out::expected_time_10_returns_at_allowed_high_s, .name = "expected_time_10_returns_at_allowed_high_s", .unit = "s", .decimals = decimals::stopwatch,
     .value = [](const GuyView& v) { return Value::of(v.expected().returns_high); },
     .shown = both, .group = "expected", .json_key = "time_10_returns_at_allowed_high_s", .title = "at high s", .own_decimals = true},
    {.id = Out::expected_returns, .name = "expected_returns", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(v.expected().returns_text); },
     .shown = both, .group = "expected", .json_key = "returns", .title = "to time", .words = true},
    {.id = Out::expected_intercept_distance_ft, .name = "expected_intercept_distance_ft", .unit = "ft", .decimals = decimals::feet,
     .value = [](const GuyView& v) { return Value::of(v.expected().intercept_distance); },
     .shown = both, .group = "expected", .json_key = "intercept_distance_ft", .title = "target ft", .width = 8, .own_decimals = true, .quantity = Quantity::length},
    {.id = Out::expected_intercept_distance_at_allowed_low_ft, .name = "expected_intercept_distance_at_allowed_low_ft", .unit = "ft", .decimals = decimals::feet,
     .value = [](const GuyView& v) { return Value::of(v.expected().distance_low); },
     .shown = both, .group = "expected", .json_key = "intercept_distance_at_allowed_low_ft", .title = "at low ft", .own_decimals = true, .quantity = Quantity::length},
    {.id = Out::expected_intercept_distance_at_allowed_high_ft, .name = "expected_intercept_distance_at_allowed_high_ft", .unit = "ft", .decimals = decimals::feet,
     .value = [](const GuyView& v) { return Value::of(v.expected().distance_high); },
     .shown = both, .group = "expected", .json_key = "intercept_distance_at_allowed_high_ft", .title = "at high ft", .own_decimals = true, .quantity = Quantity::length},
    {.id = Out::expected_intercept_angle_deg, .name = "expected_intercept_angle_deg", .unit = "deg", .decimals = decimals::degrees,
     .value = [](const GuyView& v) { return Value::of(v.expected().intercept_angle); },
     .shown = both, .group = "expected", .json_key = "intercept_angle_deg", .title = "target deg", .width = 5, .own_decimals = true},
    {.id = Out::expected_intercept_angle_at_allowed_low_deg, .name = "expected_intercept_angle_at_allowed_low_deg", .unit = "deg", .decimals = decimals::degrees,
     .value = [](const GuyView& v) { return Value::of(v.expected().angle_low); },
     .shown = both, .group = "expected", .json_key = "intercept_angle_at_allowed_low_deg", .title = "at low deg", .own_decimals = true},
    {.id = Out::expected_intercept_angle_at_allowed_high_deg, .name = "expected_intercept_angle_at_allowed_high_deg", .unit = "deg", .decimals = decimals::degrees,
     .value = [](const GuyView& v) { return Value::of(v.expected().angle_high); },
     .shown = both, .group = "expected", .json_key = "intercept_angle_at_allowed_high_deg", .title = "at high deg", .own_decimals = true},
    {.id = Out::expected_finer_than_instrument, .name = "expected_finer_than_instrument", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(finer_than_instrument_text(v.expected(), v.site.units)); },
     .shown = both, .group = "expected", .json_key = "finer_than_instrument", .title = "finer than instrument", .words = true},
    {.id = Out::level, .name = "level", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) {
         // null in JSON when the file names no level.
         const std::string& name = v.site.level_name_of(v.guy);
         return name.empty() ? Value::words_of("") : Value::label_of(name);
     },
     .shown = both, .title = "level", .words = true, .narrow = Narrow::cut},
    {.id = Out::intercept_judged_by, .name = "intercept_judged_by", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) {
         return Value::words_of(!v.guy.both_intercepts ? ""
                                : v.guy.intercept == Intercept::angle_entered ? "angle" : "distance");
     },
     .shown = both, .group = "both_intercepts", .json_key = "judged_by", .title = "judged by", .words = true},
    {.id = Out::angle_tension_lb, .name = "angle_tension_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().angle_tension_lb); },
     .shown = both, .group = "both_intercepts", .json_key = "angle_tension_lb", .title = "angle lb", .width = 9, .quantity = Quantity::force},
    {.id = Out::distance_tension_lb, .name = "distance_tension_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().distance_tension_lb); },
     .shown = both, .group = "both_intercepts", .json_key = "distance_tension_lb", .title = "distance lb", .width = 9, .quantity = Quantity::force},
    {.id = Out::intercept_difference_lb, .name = "intercept_difference_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const GuyView& v) { return Value::of(v.results().intercept_difference); },
     .shown = both, .group = "both_intercepts", .json_key = "difference_lb", .title = "difference lb", .width = 9, .quantity = Quantity::force},
    {.id = Out::notes, .name = "notes", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::label_of(notes_of(v)); },
     .shown = in_csv, .words = true},
    {.id = Out::why_not_judged, .name = "why_not_judged", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(why_not_judged(v.guy, v.results())); },
     .shown = both, .words = true},
    {.id = Out::why_null, .name = "why_null", .unit = "", .decimals = 0,
     .value = nullptr, .shown = in_json, .json = json_why_null},
    {.id = Out::refused_rows, .name = "refused_rows", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::label_of(messages_text(v.refused)); },
     .shown = both, .words = true, .json = json_refused_rows},
    {.id = Out::warnings, .name = "warnings", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::label_of(messages_text(v.warnings)); },
     .shown = both, .words = true, .json = json_warnings},
    }), each_method<PercentOfDesignColumn>(Out::intercept_percent_of_design), std::to_array<OutputColumn>({
    {.id = Out::band_low_percent_of_design, .name = "band_low_percent_of_design", .unit = "%", .decimals = decimals::percent,
     .value = [](const GuyView& v) { return design_band_end(v, &DesignBand::low); },
     .shown = both, .group = "chart", .json_key = "band_low_percent", .title = "band low %"},
    {.id = Out::band_high_percent_of_design, .name = "band_high_percent_of_design", .unit = "%", .decimals = decimals::percent,
     .value = [](const GuyView& v) { return design_band_end(v, &DesignBand::high); },
     .shown = both, .group = "chart", .json_key = "band_high_percent", .title = "band high %"},
    {.id = Out::since_previous, .name = "since_previous", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) {
         const Change* c = v.since != nullptr ? v.since->of(v.guy, v.site) : nullptr;
         return Value::words_of(c != nullptr ? since_text(*c) : "");
     },
     .shown = both, .group = "previous", .json_key = "since", .title = "since", .words = true,
     .gone = [](const GoneView&) { return Value::words_of("gone"); }},
    }), each_method<PreviousColumn>(Out::previous_intercept_percent_of_design),
    each_method<ChangeColumn>(Out::intercept_change_percent_of_design), std::to_array<OutputColumn>({
    {.id = Out::adjust_from, .name = "adjust_from", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(v.adjustment().from); },
     .shown = both, .title = "from", .words = true, .width = 9},
    {.id = Out::adjust_length_in, .name = "adjust_length_in", .unit = "in", .decimals = adjust_decimals,
     .value = [](const GuyView& v) { return Value::of(v.adjustment().length); },
     .shown = both, .title = "adjust in", .width = 9, .quantity = Quantity::short_length},
    {.id = Out::adjust_length_low_in, .name = "adjust_length_low_in", .unit = "in", .decimals = adjust_decimals,
     .value = [](const GuyView& v) { return adjust_end(v, &Adjustment::low, &Adjustment::low_unbounded); },
     .shown = both, .title = "low in", .width = 9, .quantity = Quantity::short_length},
    {.id = Out::adjust_length_high_in, .name = "adjust_length_high_in", .unit = "in", .decimals = adjust_decimals,
     .value = [](const GuyView& v) { return adjust_end(v, &Adjustment::high, &Adjustment::high_unbounded); },
     .shown = both, .title = "high in", .width = 9, .quantity = Quantity::short_length},
    {.id = Out::adjust_turns, .name = "adjust_turns", .unit = "", .decimals = 2,
     .value = [](const GuyView& v) { return Value::of(v.adjustment().turns); },
     .shown = both, .title = "turns", .width = 6},
    {.id = Out::adjust_why_none, .name = "adjust_why_none", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::words_of(v.adjustment().why_none); },
     .shown = both, .title = "why none", .words = true},
    {.id = Out::rows_left_out, .name = "rows_left_out", .unit = "", .decimals = 0,
     .value = [](const GuyView& v) { return Value::whole(v.rows_left_out); },
     .shown = in_csv, .gone = [](const GoneView& g) { return Value::whole(g.rows_left_out); }},
}));
// clang-format on

namespace {

constexpr bool columns_in_id_order()
{
    for (std::size_t i = 0; i < std::size(output_columns); ++i)
        if (static_cast<std::size_t>(output_columns[i].id) != i)
            return false;
    return true;
}
static_assert(columns_in_id_order(), "output_columns holds each column at the place of its id");
// The last id of Out, so that every id has its record.
static_assert(output_columns[std::size(output_columns) - 1].id == Out::rows_left_out,
              "output_columns ends with the last id of Out");

// A column of a quantity is named, keyed, titled and united in US units, at
// the places quantity.h turns into SI.
constexpr bool columns_in_us_units()
{
    for (const OutputColumn& c : output_columns) {
        if (c.quantity == Quantity::none)
            continue;
        if (!has_us_name(c.name, c.quantity) || !has_us_name(c.key(), c.quantity) ||
            std::string_view(c.unit) != names_of(c.quantity).us_unit ||
            (c.title != nullptr && !has_us_title(c.title, c.quantity)))
            return false;
    }
    for (const MeasureColumn& c : measure_columns)
        if (!has_us_name(c.name, c.quantity) || !has_us_title(c.title, c.quantity))
            return false;
    return true;
}
// GCC under its sanitizers (which keep null checks) cannot take the address
// of a method's made title for non-null while compiling; the plain build checks it.
#if !defined(__SANITIZE_ADDRESS__)
static_assert(columns_in_us_units(), "each column of a quantity is written in its US units");
#endif

}  // namespace

std::string json_string(const std::string& text)
{
    std::string quoted(1, '"');
    quoted += json_escaped(text);
    quoted += '"';
    return quoted;
}

std::string json_value(const Field& f)
{
    switch (f.kind) {
    case Field::number:
        return f.text();
    case Field::marker:
    case Field::blank:
        break;
    }
    return "null";
}

std::string null_reason(const Field& f)
{
    if (f.kind != Field::marker)
        return "";
    return std::string("too big for the worksheet's field, which shows ") + f.mark();
}

std::string null_reason(const Value& v) { return v.kind == Value::field ? null_reason(v.number) : ""; }

std::string json_text(int decimals, const Value& v)
{
    switch (v.kind) {
    case Value::field: {
        std::string s;
        append_json_number(s, v.number, decimals);
        return s;
    }
    case Value::text:
        return v.words.empty() ? "null" : json_string(v.words);
    case Value::label:
        break;
    }
    return json_string(v.words);
}

namespace {

// A record of a column in SI: its name, unit, key and title converted,
// kept in `texts`.
template <class Record>
Record si_record(Record c, std::string (&texts)[4])
{
    if (c.quantity == Quantity::none)
        return c;
    texts[0] = name_in(c.name, c.quantity, Units::si);
    texts[1] = names_of(c.quantity).si_unit;
    c.name = texts[0].c_str();
    c.unit = texts[1].c_str();
    if (c.json_key != nullptr) {
        texts[2] = name_in(c.json_key, c.quantity, Units::si);
        c.json_key = texts[2].c_str();
    }
    if (c.title != nullptr) {
        texts[3] = title_in(c.title, c.quantity, Units::si);
        c.title = texts[3].c_str();
    }
    c.decimals = si_decimals(c.quantity, c.decimals);
    return c;
}

// A table of column records in SI, made once.
template <class Record, std::size_t N>
struct SiTable {
    Record columns[N];
    std::string texts[N][4];  // name, unit, key, title

    explicit SiTable(std::span<const Record, N> us)
    {
        for (std::size_t i = 0; i < N; ++i)
            columns[i] = si_record(us[i], texts[i]);
    }
};
template <class Record, std::size_t N>
SiTable(const Record (&)[N]) -> SiTable<Record, N>;
template <class Record, std::size_t N>
SiTable(const std::array<Record, N>&) -> SiTable<Record, N>;

}  // namespace

std::span<const OutputColumn> output_columns_in(Units units)
{
    if (units != Units::si)
        return output_columns;
    static const SiTable si(output_columns);
    return si.columns;
}

Value value_in(Value v, Quantity q, Units units, int decimals)
{
    if (units == Units::si && q != Quantity::none && v.kind == Value::field && v.number.is_number())
        v.number = Field::of(to_si(q, v.number.value), decimals);
    return v;
}

int measure_decimals(const MeasureColumn& c, Units units)
{
    return units == Units::si ? si_decimals(c.quantity, c.decimals) : c.decimals;
}

Field measure_in(const MeasureColumn& c, Units units, const Field& f)
{
    return value_in(Value::of(f), c.quantity, units, measure_decimals(c, units)).number;
}

namespace {

Value level_spread(const LevelView& v, Field Level::*spread) { return Value::of(v.level.*spread); }

// The spread of the level's tensions by one method, in the levels table.
template <std::size_t M>
struct SpreadLevelColumn {
    static constexpr const TensionMethod& method = tension_methods[M];
    static constexpr MethodText name{"", method.name, "_spread_percent"}, title{"", method.name, " spread %"};
    static constexpr LevelColumn columns[] = {
        {.name = name.text,
         .unit = "%",
         .decimals = decimals::percent,
         .value = [](const LevelView& v) { return level_spread(v, method.spread); },
         .title = title.text},
    };
};

void json_level_guys(std::ostream& out, const LevelView& v)
{
    out << "[";
    for (std::size_t k = 0; k < v.level.guys.size(); ++k)
        out << (k == 0 ? "" : ", ") << json_string(v.site.guys[v.level.guys[k]].label);
    out << "]";
}

}  // namespace

// clang-format off
constexpr auto level_columns = joined_columns(std::to_array<LevelColumn>({
    {.name = "level", .unit = "", .decimals = 0,
     .value = [](const LevelView& v) { return v.level.name.empty() ? Value::words_of("") : Value::label_of(v.level.name); },
     .title = "level", .words = true, .names_the_level = true, .narrow = Narrow::cut},
    {.name = "height_ft", .unit = "ft", .decimals = decimals::feet,
     .value = [](const LevelView& v) { return Value::of(v.level.height); },
     .title = "height ft", .quantity = Quantity::length, .names_the_level = true},
    {.name = "guys", .unit = "", .decimals = 0,
     .value = [](const LevelView& v) {
         std::string guys;
         for (const std::uint32_t g : v.level.guys)
             guys += (guys.empty() ? "" : " ") + v.site.guys[g].label;
         return Value::label_of(guys);
     },
     .title = "guys", .words = true, .json = json_level_guys},
}), each_method<SpreadLevelColumn>());

constexpr BalanceColumn balance_columns[] = {
    {.name = "method", .unit = "", .decimals = 0,
     .value = [](const BalanceView& v) { return Value::words_of(v.method); },
     .shown = 0, .title = "method", .words = true, .narrow = Narrow::kept},
    {.name = "mean_horizontal_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const BalanceView& v) { return Value::of(v.balance.mean); },
     .title = "mean pull lb", .quantity = Quantity::force},
    {.name = "net_pull_lb", .unit = "lb", .decimals = decimals::pounds,
     .value = [](const BalanceView& v) { return Value::of(v.balance.net); },
     .title = "net lb", .quantity = Quantity::force},
    {.name = "net_pull_percent", .unit = "%", .decimals = decimals::percent,
     .value = [](const BalanceView& v) { return Value::of(v.balance.net_percent); },
     .title = "net %"},
    {.name = "direction_deg", .unit = "deg", .decimals = decimals::degrees,
     .value = [](const BalanceView& v) { return Value::of(v.balance.direction); },
     .title = "toward deg"},
    {.name = "horizontal_spread_percent", .unit = "%", .decimals = decimals::percent,
     .value = [](const BalanceView& v) { return Value::of(v.balance.spread_percent); },
     .title = "pull spread %"},
};
// clang-format on

std::span<const LevelColumn> level_columns_in(Units units)
{
    if (units != Units::si)
        return level_columns;
    static const SiTable si(level_columns);
    return si.columns;
}

std::span<const BalanceColumn> balance_columns_in(Units units)
{
    if (units != Units::si)
        return balance_columns;
    static const SiTable si(balance_columns);
    return si.columns;
}
