#include "site.h"

#include "expected.h"
#include "wire_type.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace {

// The guy's own values: all its readings must agree on each one given.
struct Property {
    Column column;
    std::optional<double> Reading::*value;
};

constexpr Property guy_numbers[] = {
    {Column::anchor_distance_ft, &Reading::anchor_distance},
    {Column::guy_height_ft, &Reading::guy_height},
    {Column::breaking_strength_lb, &Reading::breaking_strength},
    {Column::weight_lb_per_ft, &Reading::weight_per_ft},
};

// The first reading of the guy that gives each property, for the messages.
struct Givers {
    std::map<Column, const Reading*> first;
    const Reading* intercept = nullptr;  // the first with an intercept value
};

std::string given_on(const std::string& value, const Reading& r)
{
    return value + " given for " + r.guy + " on line " + std::to_string(r.line);
}

// Why the reading contradicts the readings taken so far for its guy, if it does.
std::optional<Problem> contradiction(const Reading& r, const Givers& g)
{
    for (const Property& p : guy_numbers) {
        const auto it = g.first.find(p.column);
        if (!(r.*p.value) || it == g.first.end())
            continue;
        const double before = *(it->second->*p.value);
        if (*(r.*p.value) != before)
            return Problem{r.line, column_name(p.column),
                           plain_number(*(r.*p.value)) + " differs from " +
                               given_on(plain_number(before), *it->second)};
    }
    const auto wire = g.first.find(Column::wire);
    if (r.wire && wire != g.first.end() && *r.wire != *wire->second->wire)
        return Problem{r.line, column_name(Column::wire),
                       std::to_string(*r.wire) + " differs from " +
                           given_on(std::to_string(*wire->second->wire), *wire->second)};
    // A mean of angles and a mean of distances do not make one reading.
    if (g.intercept && r.intercept_angle && g.intercept->intercept_distance)
        return Problem{r.line, column_name(Column::intercept_angle_deg),
                       "an intercept angle where line " + std::to_string(g.intercept->line) +
                           " gives " + r.guy +
                           " an intercept distance; give the same in every reading"};
    if (g.intercept && r.intercept_distance && g.intercept->intercept_angle)
        return Problem{r.line, column_name(Column::intercept_distance_ft),
                       "an intercept distance where line " + std::to_string(g.intercept->line) +
                           " gives " + r.guy +
                           " an intercept angle; give the same in every reading"};
    return std::nullopt;
}

void take(const Reading& r, Givers& g)
{
    for (const Property& p : guy_numbers)
        if (r.*p.value && !g.first.count(p.column))
            g.first[p.column] = &r;
    if (r.wire && !g.first.count(Column::wire))
        g.first[Column::wire] = &r;
    if ((r.intercept_angle || r.intercept_distance) && !g.intercept)
        g.intercept = &r;
}

// The readings grouped by guy in the order the guys first appear, without
// the rows that contradict the ones before them.
std::vector<Guy> grouped(const std::vector<Reading>& readings, std::vector<Problem>& problems)
{
    std::vector<Guy> guys;
    std::vector<Givers> givers;
    std::unordered_map<std::string, std::size_t> index;
    for (const Reading& r : readings) {
        const auto [it, added] = index.try_emplace(r.guy, guys.size());
        if (added) {
            guys.push_back(Guy{});
            guys.back().label = r.guy;
            givers.emplace_back();
        }
        if (const auto p = contradiction(r, givers[it->second])) {
            problems.push_back(*p);
            continue;
        }
        take(r, givers[it->second]);
        guys[it->second].readings.push_back(r);
    }
    return guys;
}

// An intercept distance is never above the guy height; a row without a
// height of its own is held to the height its guy's other readings give.
void check_intercepts(Guy& guy, std::vector<Problem>& problems)
{
    std::optional<double> height;
    for (const Reading& r : guy.readings)
        if (r.guy_height && !height)
            height = r.guy_height;
    std::erase_if(guy.readings, [&](const Reading& r) {
        if (!r.intercept_distance || r.guy_height)
            return false;
        const std::string column = column_name(Column::intercept_distance_ft);
        if (!height) {
            problems.push_back({r.line, column,
                                "an intercept distance needs the guy height, and no reading of " +
                                    guy.label + " gives one"});
            return true;
        }
        if (*r.intercept_distance > *height) {
            problems.push_back({r.line, column,
                                plain_number(*r.intercept_distance) + " is above the guy height " +
                                    plain_number(*height) + " of " + guy.label});
            return true;
        }
        return false;
    });
}

template <class T>
std::optional<T> first_given(const std::vector<Reading>& readings, std::optional<T> Reading::*value)
{
    for (const Reading& r : readings)
        if (r.*value)
            return r.*value;
    return std::nullopt;
}

std::string trimmed(const char* text)
{
    std::string s = text;
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

void take_properties(Guy& guy)
{
    const std::vector<Reading>& rs = guy.readings;
    guy.anchor_distance = first_given(rs, &Reading::anchor_distance);
    guy.guy_height = first_given(rs, &Reading::guy_height);
    guy.wire = first_given(rs, &Reading::wire);
    guy.breaking_strength = first_given(rs, &Reading::breaking_strength);
    guy.weight_per_ft = first_given(rs, &Reading::weight_per_ft);
    if (guy.wire) {
        const WireValues w = read_wire_type(wire, *guy.wire);
        guy.guy_type = trimmed(w.guy_type);
        if (!guy.breaking_strength)
            guy.breaking_strength = w.guy_brk;
        if (!guy.weight_per_ft)
            guy.weight_per_ft = w.guy_wght;
    }
}

Field optional_field(std::optional<double> v, int places)
{
    return v ? Field::of(*v, places) : Field{};
}

Measures measures_of(const Reading& r)
{
    return {optional_field(r.intercept_angle, decimals::degrees),
            optional_field(r.intercept_distance, decimals::feet),
            optional_field(r.pulse_period, decimals::seconds),
            optional_field(r.pulses, decimals::pulses)};
}

struct Summary {
    std::optional<double> mean;
    std::optional<double> spread;
};

Summary summary(const std::vector<Reading>& readings, std::optional<double> Reading::*value)
{
    double sum = 0;
    int count = 0;
    double low = 0, high = 0;
    for (const Reading& r : readings) {
        if (!(r.*value))
            continue;
        const double v = *(r.*value);
        low = count == 0 ? v : std::min(low, v);
        high = count == 0 ? v : std::max(high, v);
        sum += v;
        ++count;
    }
    if (count == 0)
        return {};
    return {sum / count, count > 1 ? std::optional<double>(high - low) : std::nullopt};
}

void take_means(Guy& guy)
{
    const auto measure = [&](std::optional<double> Reading::*value, int places,
                             Field Measures::*field) {
        const Summary s = summary(guy.readings, value);
        guy.mean.*field = optional_field(s.mean, places);
        guy.spread.*field = optional_field(s.spread, places);
        return s.mean.value_or(0);
    };
    for (const Reading& r : guy.readings)
        guy.measured.push_back(measures_of(r));
    CalcInputs& in = guy.inputs;
    in.intr_angl =
        measure(&Reading::intercept_angle, decimals::degrees, &Measures::intercept_angle);
    in.intr_dist =
        measure(&Reading::intercept_distance, decimals::feet, &Measures::intercept_distance);
    in.pulse_tx = measure(&Reading::pulse_period, decimals::seconds, &Measures::pulse_period);
    in.pulses = measure(&Reading::pulses, decimals::pulses, &Measures::pulses);
    in.guy_dist = guy.anchor_distance.value_or(0);
    in.guy_hght = guy.guy_height.value_or(0);
    in.guy_wght = guy.weight_per_ft.value_or(0);
}

// The verdict follows the percentage as printed, so that 15.04 % reads 15.0
// and passes a band up to 15.
Tension judged(Field pounds, double tension, std::optional<double> breaking_strength,
               const Settings& s)
{
    Tension t;
    t.pounds = pounds;
    if (pounds.kind == Field::blank || !breaking_strength)
        return t;
    if (pounds.kind == Field::marker) {
        t.percent = Field::marked(pounds_marker);
        t.verdict = Verdict::high;
        return t;
    }
    t.percent = Field::of(tension / *breaking_strength * 100, decimals::percent);
    const double shown = std::strtod(t.percent.text().c_str(), nullptr);
    if (tension < 0)
        t.verdict = Verdict::check;
    else if (shown < s.band_low)
        t.verdict = Verdict::low;
    else if (shown > s.band_high)
        t.verdict = Verdict::high;
    else
        t.verdict = Verdict::ok;
    return t;
}

void calculate(Guy& guy, const Settings& s)
{
    const CalcInputs& in = guy.inputs;
    const CalcResults& r = guy.results = calc_core(in);
    guy.chord = Field::shown(r.chord, r.guy_chord, decimals::feet, chord_marker);
    guy.angle = Field::shown(r.angle, r.guy_angl, decimals::degrees, nullptr);
    guy.weight = Field::shown(r.weight, r.tguy_wght, decimals::pounds, pounds_marker);
    if (in.intr_angl > 0) {
        guy.intercept = Intercept::angle_entered;
        guy.intercept_angle = Field::of(in.intr_angl, decimals::degrees);
        if (r.intercept == Intercept::angle_entered)
            guy.intercept_distance = Field::of(r.dist, decimals::feet);
    } else if (in.intr_dist > 0) {
        guy.intercept = Intercept::distance_entered;
        guy.intercept_distance = Field::of(in.intr_dist, decimals::feet);
        if (r.intercept == Intercept::distance_entered)
            guy.intercept_angle = Field::of(r.angl, decimals::degrees);
    }
    guy.intercept_tension =
        judged(Field::shown(r.intr_tension, r.intr_tens, decimals::pounds, pounds_marker),
               r.intr_tens, guy.breaking_strength, s);
    guy.pulse_tension =
        judged(Field::shown(r.pulse_tension, r.pulse_tens, decimals::pounds, nullptr), r.pulse_tens,
               guy.breaking_strength, s);
}

void expect(Guy& guy, const Settings& s)
{
    if (!guy.breaking_strength)
        return;
    const double target = s.target / 100 * *guy.breaking_strength;
    Expected& e = guy.expected;
    e.target = Field::of(target, decimals::pounds);
    const CalcInputs& in = guy.inputs;
    const double tguy_wght = guy.results.tguy_wght;
    if (tguy_wght <= 0 || in.guy_dist <= 0 || in.guy_hght <= 0)
        return;
    const double period = in.pulse_tx > 0 ? in.pulse_tx : s.period;
    e.pulse_period = Field::of(period, decimals::seconds);
    if (const auto n = pulses_for_tension(target, tguy_wght, in.guy_dist, in.guy_hght, period))
        e.pulses = Field::of(*n, decimals::pulses);
    if (const auto x =
            intercept_distance_for_tension(target, tguy_wght, in.guy_dist, in.guy_hght)) {
        e.intercept_distance = Field::of(*x, decimals::feet);
        e.intercept_angle =
            Field::of(intercept_angle_of(*x, in.guy_dist, in.guy_hght), decimals::degrees);
    } else {
        e.below_least_intercept = true;
    }
}

// The spread of the guys' tensions by one method, in percent of their mean;
// a tension too large to print makes the spread too large as well.
Field level_spread(const std::vector<const Guy*>& guys, Tension Guy::*method)
{
    std::vector<double> tensions;
    bool too_big = false;
    for (const Guy* g : guys) {
        const Field& f = (g->*method).pounds;
        too_big = too_big || f.kind == Field::marker;
        if (f.kind == Field::marker || (f.is_number() && f.value > 0))
            tensions.push_back(f.value);
    }
    if (tensions.size() < 2)
        return {};
    if (too_big)
        return Field::marked(pounds_marker);
    const auto [low, high] = std::minmax_element(tensions.begin(), tensions.end());
    double sum = 0;
    for (const double t : tensions)
        sum += t;
    const double mean = sum / static_cast<double>(tensions.size());
    return Field::of((*high - *low) / mean * 100, decimals::percent);
}

// Guys whose heights print alike stand at one level.
std::vector<Level> levels_of(const std::vector<Guy>& guys)
{
    std::map<double, std::vector<const Guy*>> by_height;
    std::map<std::string, double> height_of_text;
    for (const Guy& g : guys) {
        if (!g.guy_height)
            continue;
        const std::string text = fixed(*g.guy_height, decimals::feet);
        const auto [it, added] = height_of_text.try_emplace(text, *g.guy_height);
        by_height[it->second].push_back(&g);
    }
    std::vector<Level> levels;
    for (const auto& [height, members] : by_height) {
        Level level;
        level.height = Field::of(height, decimals::feet);
        for (const Guy* g : members)
            level.guys.push_back(g->label);
        level.intercept_spread = level_spread(members, &Guy::intercept_tension);
        level.pulse_spread = level_spread(members, &Guy::pulse_tension);
        levels.push_back(std::move(level));
    }
    return levels;
}

}  // namespace

const char* verdict_text(Verdict v)
{
    switch (v) {
    case Verdict::ok:
        return "ok";
    case Verdict::low:
        return "LOW";
    case Verdict::high:
        return "HIGH";
    case Verdict::check:
        return "CHECK";
    case Verdict::none:
        break;
    }
    return "";
}

Site build_site(const std::vector<Reading>& readings, const Settings& settings,
                std::vector<Problem>& problems)
{
    Site site;
    site.settings = settings;
    site.guys = grouped(readings, problems);
    for (Guy& g : site.guys)
        check_intercepts(g, problems);
    std::erase_if(site.guys, [](const Guy& g) { return g.readings.empty(); });
    for (Guy& g : site.guys) {
        take_properties(g);
        take_means(g);
        calculate(g, settings);
        expect(g, settings);
        site.readings += static_cast<int>(g.readings.size());
    }
    site.levels = levels_of(site.guys);
    return site;
}
