// What a report shows of a guy, worked out from its readings and what its
// searches found; nothing here searches.
#include "guy_results.h"

#include "expected_band.h"
#include "methods.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every reading of one quantity of the guy and the coarsest resolution among them.
struct Gathered {
    std::vector<double> values;
    double half_width = 0;
    void take(double v, double resolution)
    {
        if (std::isnan(v))
            return;
        values.push_back(v);
        if (std::isfinite(resolution))
            half_width = std::max(half_width, resolution);
    }
    bool any() const { return !values.empty(); }
    // GUM: the mean, the standard error of the mean (type A) and the
    // resolution (type B).
    Measured measured() const { return reading_of_several(values, half_width); }
};

// The means and spreads of the readings the report uses, summed in the order
// of the file.
void take_means(const Site& site, const Guy& guy, GuyReadings& out)
{
    Summary angle, distance, period, pulses, temperature;
    bool timed = false;  // the pulses are returns timed (all of them: SiteBuilder)
    bool heard = false;  // the pulses are frequencies heard, in one second each
    site.each_reading(guy, [&](const KeptReading& r) {
        angle.take(r.intercept_angle);
        distance.take(r.intercept_distance);
        period.take(r.pulse_period);
        pulses.take(r.pulses);
        temperature.take(r.temperature);
        timed = timed || (r.returns_timed && !std::isnan(r.pulses));
        heard = heard || (r.heard && !std::isnan(r.pulses));
        ++out.count;
    });
    out.temperature = temperature.mean_field(decimals::temperature);
    out.mean.intercept_angle = angle.mean_field(decimals::degrees);
    out.mean.intercept_distance = distance.mean_field(decimals::feet);
    out.spread.intercept_angle = angle.spread_field(decimals::degrees);
    out.spread.intercept_distance = distance.spread_field(decimals::feet);
    if (heard) {
        out.mean.frequency = pulses.mean_field(decimals::hertz);
        out.spread.frequency = pulses.spread_field(decimals::hertz);
    } else if (timed) {
        // A mean count of returns of unequal counts keeps its decimal.
        const int places = pulses.low == pulses.high ? decimals::returns : decimals::pulses;
        out.mean.returns = pulses.mean_field(places);
        out.mean.returns_time = period.mean_field(decimals::stopwatch);
        out.spread.returns = pulses.spread_field(decimals::returns);
        out.spread.returns_time = period.spread_field(decimals::stopwatch);
    } else {
        out.mean.pulse_period = period.mean_field(decimals::seconds);
        out.mean.pulses = pulses.mean_field(decimals::pulses);
        out.spread.pulse_period = period.spread_field(decimals::seconds);
        out.spread.pulses = pulses.spread_field(decimals::pulses);
    }
    CalcInputs& in = out.in;
    in.intr_angl = angle.mean();
    in.intr_dist = distance.mean();
    in.pulse_tx = period.mean();
    in.pulses = pulses.mean();
    in.guy_dist = guy.anchor_distance.value_or(0);
    in.guy_hght = guy.guy_height.value_or(0);
    in.guy_wght = guy.weight_per_ft.value_or(0);
    const bool has_angle = out.mean.intercept_angle.is_number(),
               has_distance = out.mean.intercept_distance.is_number();
    out.both_intercepts = has_angle && has_distance;
    // With both, the worksheet takes one intercept value: each is worked out alone.
    if (out.both_intercepts)
        out.intercept = site.settings.judge_by_angle ? Intercept::angle_entered : Intercept::distance_entered;
    else if (has_angle)
        out.intercept = Intercept::angle_entered;
    else if (has_distance)
        out.intercept = Intercept::distance_entered;
    out.span = {reading_of(in.guy_dist, guy.anchor_distance_resolution),
                reading_of(in.guy_hght, guy.guy_height_resolution), in.guy_wght};
}

// Returns timed in several rows, as one timing of their mean count: the
// count exact, and the time of that count each row's round trip gives, their
// mean and its standard error as the type A part, so that rows of 10 and of
// 20 returns add no spread of their own.
MethodReading returns_timed_several(const std::vector<double>& returns, const std::vector<double>& times,
                                    double half_width)
{
    double count = 0;
    for (const double n : returns)
        count += n;
    count /= static_cast<double>(returns.size());
    std::vector<double> scaled(times.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        scaled[i] = times[i] * count / returns[i];
    MethodReading m;
    m.method = Method::pulses;
    m.reading = reading_of(count, 0);
    m.period = reading_of_several(scaled, half_width);
    return m;
}

// The readings of each method, as the exact catenary takes them; none for
// a guy without its span.
TensionReadings tension_readings(const Site& site, const Guy& g, const GuyReadings& readings)
{
    TensionReadings used;
    if (!g.anchor_distance || !g.guy_height || !g.weight_per_ft)
        return used;
    for (const TensionMethod& m : tension_methods)
        m.gather(site, g, readings, used);
    return used;
}

}  // namespace

void gather_intercept(const Site& site, const Guy& g, const GuyReadings& readings, TensionReadings& used)
{
    const Settings& s = site.settings;
    Gathered angle, distance;
    for (Gathered* each : {&angle, &distance})
        each->values.reserve(static_cast<std::size_t>(readings.count));
    site.each_reading(g, [&](const KeptReading& r) {
        angle.take(r.intercept_angle, r.angle_resolution);
        distance.take(r.intercept_distance, r.distance_resolution);
    });
    const MethodReading by_angle{Method::intercept_angle, angle.measured(), {}};
    const MethodReading by_distance{Method::intercept_distance, distance.measured(), {}};
    if (readings.both_intercepts) {
        used.intercept = s.judge_by_angle ? by_angle : by_distance;
        used.other_intercept = s.judge_by_angle ? by_distance : by_angle;
    } else if (angle.any() || distance.any()) {
        used.intercept = angle.any() ? by_angle : by_distance;
    }
}

void gather_pulse(const Site& site, const Guy& g, const GuyReadings& readings, TensionReadings& used)
{
    const Settings& s = site.settings;
    Gathered period, pulses;
    bool timed = false, heard = false;
    for (Gathered* each : {&period, &pulses})
        each->values.reserve(static_cast<std::size_t>(readings.count));
    site.each_reading(g, [&](const KeptReading& r) {
        period.take(r.pulse_period, std::isnan(r.period_resolution) ? s.stopwatch_s : r.period_resolution);
        pulses.take(r.pulses, r.pulses_resolution);
        timed = timed || (r.returns_timed && !std::isnan(r.pulses));
        heard = heard || (r.heard && !std::isnan(r.pulses));
    });
    if (timed && pulses.values.size() == period.values.size())
        used.pulse = returns_timed_several(pulses.values, period.values, period.half_width);
    else if (pulses.any() && period.any())
        used.pulse = MethodReading{Method::pulses, pulses.measured(), period.measured()};
    // A frequency heard is f pulses in an exact second; listening longer
    // reads it finer.
    if (heard && used.pulse)
        used.pulse->record_s = listening_record_s;
}

// A dynamometer's readings: their mean to the coarsest resolution, at the
// place they all stand (SiteBuilder), to the least accuracy of any of them.
void gather_direct(const Site& site, const Guy& g, const GuyReadings&, TensionReadings& used)
{
    if (site.direct.empty())
        return;
    Gathered tension;
    double accuracy = 0;
    TensionAt at = TensionAt::anchor;
    site.each_reading_at(g, [&](std::uint32_t i, const KeptReading&) {
        const KeptDirect* d = site.direct_of(i);
        if (d == nullptr || std::isnan(d->tension))
            return;
        tension.take(d->tension, d->resolution);
        accuracy = std::max(accuracy, static_cast<double>(d->accuracy_percent));
        at = d->at;
    });
    if (tension.any())
        used.direct = dynamometer_reading(tension.measured(), at, accuracy);
}

namespace {

// The tension and its share of the breaking strength; the verdict comes
// once the design tension is known.
Tension measured(Field pounds, double tension, std::optional<double> breaking_strength)
{
    Tension t;
    t.pounds = pounds;
    if (pounds.kind == Field::blank || !breaking_strength)
        return t;
    if (pounds.kind == Field::marker) {
        t.percent = Field::marked(pounds_marker);
        return t;
    }
    t.percent = Field::of(tension / *breaking_strength * 100, decimals::percent);
    return t;
}

Verdict verdict_of_conformity(Conformity c)
{
    switch (c) {
    case Conformity::ok:
        return Verdict::ok;
    case Conformity::high:
        return Verdict::high;
    case Conformity::low:
        return Verdict::low;
    case Conformity::unsure:
        break;
    }
    return Verdict::unsure;
}

// ISO 14253-1: ok only when the whole interval of the tension lies within
// the allowed band narrowed by its edges' uncertainty, HIGH or LOW only when
// it lies wholly outside the band so widened; otherwise UNSURE, with what
// would decide it.
void judge(Tension& t, const Decider& decider, const Guy& g, const GuyResults& r, const Settings& s)
{
    if (!t.judged.is_number())
        return;
    const Design& d = r.design;
    if (d.at_temperature.is_number() && d.at_temperature.value > 0) {
        const double off = (t.judged.value - d.at_temperature.value) / d.at_temperature.value * 100;
        // Less than half a tenth either way prints as 0.0, never -0.0.
        t.deviation = Field::of(std::fabs(off) < 0.05 ? 0.0 : off, decimals::percent);
    }
    // No guy holds more than half its breaking strength: a reading is wrong.
    if (t.percent.is_number() && t.percent.shown() > check_above_percent) {
        t.verdict = Verdict::check;
    } else if (const std::optional<Band> allowed = allowed_band_of(g, r, s)) {
        t.verdict = verdict_of_conformity(verdict_of(t.interval, *allowed));
        if (t.verdict == Verdict::unsure)
            t.decider = decider;
    }
}

// With both intercept values, the tension of each while the guy is worked
// out; the guy keeps the one judged and the pounds of both.
struct BothTensions {
    Tension angle, distance;
};

void calculate(const Guy& guy, const GuyReadings& readings, GuyResults& out, BothTensions& both,
               const Settings& s)
{
    const CalcInputs& in = readings.in;
    const CalcResults r = calc_core(in);
    out.tguy_wght = r.tguy_wght;
    out.chord = Field::shown(r.chord, r.guy_chord, decimals::feet, chord_marker);
    out.angle = Field::shown(r.angle, r.guy_angl, decimals::degrees, nullptr);
    out.weight = Field::shown(r.weight, r.tguy_wght, decimals::pounds, pounds_marker);
    const auto intercept_tension = [&](const CalcResults& c) {
        return measured(Field::shown(c.intr_tension, c.intr_tens, decimals::pounds, pounds_marker),
                        c.intr_tens, guy.breaking_strength);
    };
    if (readings.both_intercepts) {
        CalcInputs by_angle = in, by_distance = in;
        by_angle.intr_dist = 0;
        by_distance.intr_angl = 0;
        const CalcResults a = calc_core(by_angle), d = calc_core(by_distance);
        out.intercept_angle = Field::of(in.intr_angl, decimals::degrees);
        out.intercept_distance = Field::of(in.intr_dist, decimals::feet);
        both.angle = intercept_tension(a);
        both.distance = intercept_tension(d);
        out.intercept_tension = s.judge_by_angle ? both.angle : both.distance;
        if (both.angle.pounds.is_number() && both.distance.pounds.is_number())
            out.intercept_difference = Field::of(d.intr_tens - a.intr_tens, decimals::pounds);
    } else if (readings.intercept == Intercept::angle_entered) {
        out.intercept_angle = Field::of(in.intr_angl, decimals::degrees);
        if (r.intercept == Intercept::angle_entered)
            out.intercept_distance = Field::of(r.dist, decimals::feet);
        out.intercept_tension = intercept_tension(r);
    } else if (readings.intercept == Intercept::distance_entered) {
        out.intercept_distance = Field::of(in.intr_dist, decimals::feet);
        if (r.intercept == Intercept::distance_entered)
            out.intercept_angle = Field::of(r.angl, decimals::degrees);
        out.intercept_tension = intercept_tension(r);
    } else {
        out.intercept_tension = intercept_tension(r);
    }
    out.pulse_tension = measured(Field::shown(r.pulse_tension, r.pulse_tens, decimals::pounds, nullptr),
                                 r.pulse_tens, guy.breaking_strength);
}

// The tension of one method's readings by the exact catenary, with its
// interval at Settings::tension_at; blank with the catenary's refusal when
// it has none.
void exact_tension(Tension& t, const Solved& e, const Guy& g, const Settings& s)
{
    const Field worksheet = t.pounds;
    t = Tension{};
    t.worksheet = worksheet;
    if (e.refusal != CatenaryRefusal::none) {
        t.refusal = e.refusal;
        return;
    }
    const Catenary& c = e.nominal;
    t.pounds = Field::of(c.anchor_lb, decimals::pounds);
    t.tower = Field::of(c.tower_lb, decimals::pounds);
    t.average = Field::of(c.average_lb, decimals::pounds);
    t.judged = Field::of(c.tension(s.tension_at), decimals::pounds);
    t.interval = e.interval;
    t.low = Field::of(t.interval.low, decimals::pounds);
    // A reading that allows any tension above its lowest has no upper end.
    t.high = std::isfinite(t.interval.high) ? Field::of(t.interval.high, decimals::pounds)
                                            : Field::marked(pounds_marker);
    t.horizontal = Field::of(c.horizontal_lb, decimals::pounds);
    if (g.breaking_strength)
        t.percent = Field::of(t.judged.value / *g.breaking_strength * 100, decimals::percent);
}

// The report's tensions from the exact catenary through the guy's two ends;
// what the worksheet's formulas make of the same means stays beside them.
void exact(const Guy& g, const GuyReadings& readings, const Found& found, GuyResults& out, BothTensions& both,
           const Settings& s)
{
    const TensionReadings& used = readings.tension;
    const auto by = [&](Tension& t, const std::optional<MethodReading>& m, const Solved& e) {
        if (!m) {
            t.worksheet = t.pounds;
            t.pounds = t.percent = Field{};
            return Catenary{};
        }
        exact_tension(t, e, g, s);
        return e.nominal;
    };
    Catenary intercept_catenary;
    if (readings.both_intercepts) {
        const bool by_angle = s.judge_by_angle;
        by(both.angle, by_angle ? used.intercept : used.other_intercept,
           by_angle ? found.intercept : found.other_intercept);
        by(both.distance, by_angle ? used.other_intercept : used.intercept,
           by_angle ? found.other_intercept : found.intercept);
        const Field worksheet = out.intercept_tension.pounds;
        out.intercept_tension = by_angle ? both.angle : both.distance;
        out.intercept_tension.worksheet = worksheet;
        out.angle_tension_lb = both.angle.pounds;
        out.distance_tension_lb = both.distance.pounds;
        out.intercept_difference = out.angle_tension_lb.is_number() && out.distance_tension_lb.is_number()
                                       ? Field::of(out.distance_tension_lb.value - out.angle_tension_lb.value,
                                                   decimals::pounds)
                                       : Field{};
    }
    // Each method's tension from its own catenary; both intercepts are done.
    for (const TensionMethod& m : tension_methods) {
        const bool intercept = m.reading == &TensionReadings::intercept;
        if (intercept && readings.both_intercepts)
            continue;
        const Catenary c = by(out.*m.tension, used.*m.reading, found.*m.found);
        if (intercept)
            intercept_catenary = c;
    }
    // The intercept value not entered, from the catenary's tangent.
    if (!readings.both_intercepts && out.intercept_tension.pounds.is_number()) {
        if (readings.intercept == Intercept::angle_entered)
            out.intercept_distance = Field::of(intercept_catenary.intercept_distance_ft, decimals::feet);
        else if (readings.intercept == Intercept::distance_entered)
            out.intercept_angle = Field::of(intercept_catenary.anchor_angle_deg, decimals::degrees);
    }
}

// The constants the file gives for the guy, when it gives all three.
std::optional<GuyConstants> given_constants(const Guy& g)
{
    if (!g.modulus_ksi || !g.area_in2 || !g.expansion_per_f)
        return std::nullopt;
    return GuyConstants{*g.modulus_ksi, *g.area_in2, *g.expansion_per_f};
}

// Two methods apart by more than the limit: one reading is wrong. Of
// several, the two furthest apart, in percent of their mean; of as far, the
// first in the table's order.
void compare_methods(GuyResults& g, const Settings& s)
{
    double most = -1;
    for (std::size_t i = 0; i < method_count; ++i)
        for (std::size_t j = i + 1; j < method_count; ++j) {
            const Field& a = (g.*tension_methods[i].tension).pounds;
            const Field& b = (g.*tension_methods[j].tension).pounds;
            if (!a.is_number() || !b.is_number() || a.value + b.value <= 0)
                continue;
            const double apart = std::fabs(a.value - b.value) / ((a.value + b.value) / 2) * 100;
            if (apart > most) {
                most = apart;
                g.differ = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j)};
            }
        }
    if (most < 0)
        return;
    g.methods_differ = Field::of(most, decimals::percent);
    g.check = g.methods_differ.shown() > s.check_limit;
}

// Whether a value of a measured column lies within what the report takes.
bool accepted(Column c, double v)
{
    const auto [low, high] = kept_limits(input_column(c));
    return v >= low && v <= high;
}

// A reading at the band's edges or target, when the report would take it.
Field band_field(Column c, double v, int places) { return accepted(c, v) ? Field::of(v, places) : Field{}; }

// The readings that give the design tension at the readings' temperature,
// and those at the allowed band's edges, by the exact catenary, all at
// Settings::tension_at.
void expect(const Guy& guy, const GuyResults& out, Expected& e, const CalcInputs& in, const Settings& s,
            const FoundExpected& found)
{
    if (!out.design.at_temperature.is_number())
        return;
    e.target = Field::of(out.design.at_temperature.value, decimals::pounds);
    if (!expected_span(guy, out, in))
        return;
    const double period = out.mean.pulse_period.is_number() ? out.mean.pulse_period.value : s.period;
    e.pulse_period = Field::of(period, decimals::seconds);
    const CatenaryResult& at_target = found.target;
    if (!at_target) {
        e.refusal = at_target.refusal;
        return;
    }
    const Catenary& c = at_target.catenary;
    if (c.round_trip_s > 0 && accepted(Column::pulses, period / c.round_trip_s))
        e.pulses = Field::of(period / c.round_trip_s, decimals::pulses);
    const std::optional<Interval> allowed = allowed_of(guy, out, s);
    ExpectedBand band;
    if (allowed) {
        if (found.band_low && found.band_high)
            band = expected_band_of(found.band_low.catenary, at_target.catenary, found.band_high.catenary);
        else
            band.refusal = !found.band_low ? found.band_low.refusal : found.band_high.refusal;
        e.band_refusal = band.refusal;
    }
    const bool banded = allowed && band;
    // Without a band, the target's readings to what their instruments read.
    ExpectedPlaces places = found.places;
    using At = ExpectedPlaces::At;
    if (!banded) {
        places.angle[At::target] = decimals::degrees;
        places.distance[At::target] = decimals::feet;
        places.time_10_returns[At::target] = decimals::stopwatch;
    }
    e.intercept_angle = band_field(Column::intercept_angle_deg, c.anchor_angle_deg, places.angle[At::target]);
    // No expected reading lies outside what the report takes.
    const auto distance_field = [&](double x, int places) {
        return x <= in.guy_hght ? band_field(Column::intercept_distance_ft, x, places) : Field{};
    };
    e.intercept_distance = distance_field(c.intercept_distance_ft, places.distance[At::target]);
    const int time_places = places.time_10_returns[At::target];
    e.returns_time = Field::of(c.time_of_returns(10), time_places);
    // The crew times again as many returns as it timed.
    const Field& timed = out.mean.returns;
    const int count = timed.is_number() && timed.places == 0 && timed.value >= 1
                          ? static_cast<int>(timed.value)
                          : 10;
    e.returns_text = std::to_string(count) + " returns in " + fixed(c.time_of_returns(count), time_places) +
                     " s";
    if (!banded)
        return;
    e.angle_low = band_field(Column::intercept_angle_deg, band.intercept_angle_deg.at_low,
                             places.angle[At::low]);
    e.angle_high = band_field(Column::intercept_angle_deg, band.intercept_angle_deg.at_high,
                              places.angle[At::high]);
    e.distance_low = distance_field(band.intercept_distance_ft.at_low, places.distance[At::low]);
    e.distance_high = distance_field(band.intercept_distance_ft.at_high, places.distance[At::high]);
    e.returns_low = Field::of(band.time_10_returns_s.at_low, places.time_10_returns[At::low]);
    e.returns_high = Field::of(band.time_10_returns_s.at_high, places.time_10_returns[At::high]);
    const auto finer = [](std::initializer_list<const Field*> fields, int instrument) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const Field* f) { return f->is_number() && f->places > instrument; });
    };
    for (const auto& [reading, name] :
         {std::pair{finer({&e.angle_low, &e.intercept_angle, &e.angle_high}, instrument_places::angle_finder),
                    "angle"},
          std::pair{
              finer({&e.distance_low, &e.intercept_distance, &e.distance_high}, instrument_places::sight_bar),
              "distance"},
          std::pair{finer({&e.returns_low, &e.returns_time, &e.returns_high}, instrument_places::stopwatch),
                    "time of 10 returns"}})
        if (reading)
            e.finer_than_instrument += (e.finer_than_instrument.empty() ? "" : ", ") + std::string(name);
    e.reach_returns = places.returns;
    if (places.returns > 0) {
        const auto reach = [&](const Catenary& at) {
            return Field::of(at.time_of_returns(places.returns), instrument_places::stopwatch);
        };
        e.reach_low = reach(found.band_low.catenary);
        e.reach_target = reach(at_target.catenary);
        e.reach_high = reach(found.band_high.catenary);
    }
}

// A tension as the guy keeps it: the catenary of its k, without the round
// trip, which no tension shown takes.
Solved kept_solved(const GuySpan& span, const KeptTension& kept)
{
    Solved out;
    out.refusal = kept.refusal;
    if (out.refusal == CatenaryRefusal::none && !std::isnan(kept.k)) {
        out.nominal = catenary_of_k(span, kept.k, false).catenary;
        out.interval = kept.interval;
    }
    return out;
}

std::optional<double> kept_corrected(const Guy& g)
{
    return std::isnan(g.design_corrected) ? std::nullopt : std::optional<double>(g.design_corrected);
}

GuySpan kept_span(const Guy& g)
{
    return {g.anchor_distance.value_or(0), g.guy_height.value_or(0), g.weight_per_ft.value_or(0)};
}

}  // namespace

GuyReadings readings_of(const Site& site, const Guy& g, bool tensions)
{
    if (site.gathered && g.readings >= gathered_from_readings) {
        const auto& of = site.gathered->of;
        const auto at = std::lower_bound(of.begin(), of.end(), &g, [](const auto& e, const Guy* guy) {
            return std::less<const Guy*>()(e.first, guy);
        });
        if (at != of.end() && at->first == &g) {
            GuyReadings readings = at->second;
            if (!tensions)
                readings.tension = {};
            return readings;
        }
    }
    GuyReadings readings;
    take_means(site, g, readings);
    if (tensions)
        readings.tension = tension_readings(site, g, readings);
    return readings;
}

static_assert(sizeof(std::pair<const Guy*, GuyReadings>) <= gathered_from_readings * sizeof(KeptReading),
              "a guy's gathered readings take less room than the readings it takes them from");

void gather_readings(Site& site)
{
    site.gathered.reset();
    std::vector<std::pair<const Guy*, GuyReadings>> of;
    for (const Guy& g : site.guys)
        if (g.readings >= gathered_from_readings)
            of.emplace_back(&g, readings_of(site, g));
    gather_readings(site, std::move(of));
}

void gather_readings(Site& site, std::vector<std::pair<const Guy*, GuyReadings>> of)
{
    auto gathered = std::make_shared<GatheredReadings>();
    gathered->of = std::move(of);
    std::sort(gathered->of.begin(), gathered->of.end(),
              [](const auto& a, const auto& b) { return std::less<const Guy*>()(a.first, b.first); });
    site.gathered = std::move(gathered);
}

Found kept_found(const Guy& g, bool expected)
{
    Found f;
    const GuySpan span = kept_span(g);
    for (const TensionMethod& m : tension_methods) {
        f.*m.found = kept_solved(span, g.*m.kept);
        f.*m.decider = (g.*m.kept).decider();
    }
    // The intercept not judged keeps only its k.
    KeptTension other;
    other.k = g.other_intercept_k;
    other.refusal = std::isnan(other.k) ? CatenaryRefusal::not_a_number : CatenaryRefusal::none;
    f.other_intercept = kept_solved(span, other);
    f.design_corrected = kept_corrected(g);
    f.design_u = g.design_corrected_u;
    if (expected)
        f.expected = kept_expected(g);
    return f;
}

FoundExpected kept_expected(const Guy& g)
{
    const GuySpan span = kept_span(g);
    // A k of none is the refusal its search ended in.
    const CatenaryRefusal refused = g.expected_refusal != CatenaryRefusal::none
                                        ? g.expected_refusal
                                        : CatenaryRefusal::below_least_tension;
    const auto kept = [&](double k) {
        return std::isnan(k) ? CatenaryResult{refused, {}} : catenary_of_k(span, k);
    };
    return {kept(g.target_k), kept(g.band_low_k), kept(g.band_high_k),
            ExpectedPlaces::of_packed(g.expected_places)};
}

std::optional<Interval> allowed_of(const Guy& g, const GuyResults& r, const Settings& s)
{
    if (s.band) {
        if (!g.breaking_strength)
            return std::nullopt;
        return Interval{s.band_low / 100 * *g.breaking_strength, s.band_high / 100 * *g.breaking_strength};
    }
    const Design& d = r.design;
    if (!d.at_temperature.is_number() || d.at_temperature.value <= 0)
        return std::nullopt;
    return Interval{d.low.value, d.high.value};
}

std::optional<Band> allowed_band_of(const Guy& g, const GuyResults& r, const Settings& s)
{
    const std::optional<Interval> edges = allowed_of(g, r, s);
    if (!edges)
        return std::nullopt;
    Band band{*edges};
    if (!s.band) {
        band.low_u = r.design.u * (1 - s.tolerance / 100);
        band.high_u = r.design.u * (1 + s.tolerance / 100);
    }
    return band;
}

std::optional<GuySpan> expected_span(const Guy& g, const GuyResults& r, const CalcInputs& in)
{
    if (!r.design.at_temperature.is_number() || !g.anchor_distance || !g.guy_height || !g.weight_per_ft ||
        in.guy_dist <= 0 || in.guy_hght <= 0 || in.guy_wght <= 0)
        return std::nullopt;
    return GuySpan{in.guy_dist, in.guy_hght, in.guy_wght};
}

Design design_from(const Guy& guy, const GuyReadings& readings, const Settings& s,
                   const std::optional<double>& corrected, double u)
{
    Design d;
    d.reading_temperature = readings.temperature;
    d.temperature = guy.design_temperature.value_or(s.design_temperature);
    std::optional<double> pounds = guy.design_tension;
    if (!pounds && guy.breaking_strength)
        pounds = guy.design_percent.value_or(s.target) / 100 * *guy.breaking_strength;
    d.constants = constants_for_guy(guy.wire.value_or(0), given_constants(guy));
    const bool some_given = guy.modulus_ksi || guy.area_in2 || guy.expansion_per_f;
    if (!pounds)
        return d;
    d.pounds = Field::of(*pounds, decimals::pounds);
    if (guy.breaking_strength)
        d.percent = Field::of(*pounds / *guy.breaking_strength * 100, decimals::percent);
    double at = *pounds;
    if (!d.reading_temperature.is_number()) {
        d.correction = Correction::no_temperature;
    } else if (some_given && !given_constants(guy)) {
        // Some of the guy's own constants and the table's others would
        // describe no guy at all.
        d.correction = Correction::partial_constants;
    } else if (d.constants.from == ConstantsFrom::none) {
        d.correction = Correction::no_constants;
    } else if (corrected) {
        // A design tension that warming takes to nothing gives no
        // tension to be within a percent of: no verdict.
        d.correction = *corrected > 0 ? Correction::made : Correction::slack;
        at = *corrected;
        d.u = u;
    } else {
        d.correction = Correction::outside;
    }
    d.at_temperature = Field::of(at, decimals::pounds);
    d.low = Field::of(at * (1 - s.tolerance / 100), decimals::pounds);
    d.high = Field::of(at * (1 + s.tolerance / 100), decimals::pounds);
    if (d.correction == Correction::made && !s.band) {
        // Each edge is a share of the design tension then, and so is its uncertainty.
        const auto edge_u = [&](double share) {
            const double v = d.u * share;
            return std::isfinite(v) ? Field::of(v, decimals::pounds) : Field::marked(pounds_marker);
        };
        d.low_u = edge_u(1 - s.tolerance / 100);
        d.high_u = edge_u(1 + s.tolerance / 100);
    }
    return d;
}

GuyResults results_from(const Guy& g, const GuyReadings& readings, const Found& found, const Settings& s,
                        bool with_expected)
{
    GuyResults r;
    r.mean = readings.mean;
    r.spread = readings.spread;
    r.design.reading_temperature = readings.temperature;
    if (g.readings == 0)
        return r;
    BothTensions both;
    calculate(g, readings, r, both, s);
    exact(g, readings, found, r, both, s);
    r.design = design_from(g, readings, s, found.design_corrected, found.design_u);
    for (const TensionMethod& m : tension_methods)
        judge(r.*m.tension, found.*m.decider, g, r, s);
    compare_methods(r, s);
    if (with_expected)
        expect(g, r, r.expected, readings.in, s, found.expected);
    return r;
}

std::string why_not_judged(const Guy& g, const GuyResults& r)
{
    if (g.readings == 0)
        return "no row of it could be used; see the messages of its rows";
    if (g.judged())
        return "";
    bool worked_out = false;
    for (const TensionMethod& m : tension_methods)
        worked_out = worked_out || (r.*m.tension).pounds.kind != Field::blank;
    if (worked_out)
        return g.breaking_strength ? "" : "no breaking strength (give wire or breaking_strength_lb)";
    std::string why;
    const auto lacks = [&](bool missing, const char* what) {
        if (missing)
            why += (why.empty() ? "" : ", ") + std::string(what);
    };
    lacks(!g.weight_per_ft, "no weight per foot (give wire or weight_lb_per_ft)");
    lacks(!g.anchor_distance, "no anchor distance");
    lacks(!g.guy_height, "no guy height");
    const bool intercept = !r.mean.intercept_angle.is_number() && !r.mean.intercept_distance.is_number();
    lacks(intercept && !r.mean.pulses.is_number() && !r.mean.returns.is_number() &&
              !r.mean.frequency.is_number(),
          "no intercept and no pulses");
    lacks(intercept && r.mean.pulses.is_number() && !r.mean.pulse_period.is_number(),
          "pulses without a pulse period");
    lacks(!g.breaking_strength, "no breaking strength");
    return why.empty() ? "the tension cannot be worked out from these values" : why;
}

GuyResults results_of(const Site& site, const Guy& g, bool expected)
{
    return results_from(g, readings_of(site, g), kept_found(g, expected), site.settings, expected);
}

Expected expected_of(const Site& site, const Guy& g, const GuyResults& r)
{
    Expected e;
    if (g.readings > 0)
        expect(g, r, e, readings_of(site, g, false).in, site.settings, kept_expected(g));
    return e;
}

MeanAndSpread mean_and_spread_of(const Site& site, const Guy& g)
{
    const GuyReadings readings = readings_of(site, g, false);
    return {readings.mean, readings.spread};
}

bool has_design(const Guy& g) { return g.design_tension || g.breaking_strength; }

Design design_of(const Site& site, const Guy& g)
{
    const GuyReadings readings = readings_of(site, g, false);
    if (g.readings == 0) {
        Design d;
        d.reading_temperature = readings.temperature;
        return d;
    }
    return design_from(g, readings, site.settings, kept_corrected(g), g.design_corrected_u);
}
