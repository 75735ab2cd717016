#include "uncertainty.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

const char* const stopwatch_source =
    "a pulse period timed by hand to 0.2 s: a person's simple reaction time to a visual signal, "
    "about 0.19 s (R. J. Kosinski, A Literature Review on Reaction Time, Clemson University, "
    "after Galton 1899 and Welford 1980)";

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The refusals of a moved reading that mean the tension ran away upward: a
// tangent reaching the chord, an intercept reaching the attachment, a round
// trip of nothing. The others (no pulses, more sag than any wire) mean it
// fell away to nothing.
bool opens_above(CatenaryRefusal r)
{
    return r == CatenaryRefusal::tangent_not_below_chord ||
           r == CatenaryRefusal::intercept_not_below_attachment || r == CatenaryRefusal::too_fast ||
           r == CatenaryRefusal::too_taut || r == CatenaryRefusal::no_period;
}

std::string step_text(double step)
{
    int decimals = 0;
    while (decimals < 9 &&
           std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, step);
    return buf;
}

// The four inputs that can move, by number, in and out of the readings.
constexpr int input_count = 4;

Measured& input(SpanReadings& s, MethodReading& m, int i)
{
    switch (i) {
    case 0:
        return s.guy_dist;
    case 1:
        return s.guy_hght;
    case 2:
        return m.reading;
    default:
        return m.period;
    }
}

GuySpan span_of(const SpanReadings& s) { return {s.guy_dist.value, s.guy_hght.value, s.guy_wght}; }

}  // namespace

std::optional<double> resolution_of_written(std::string_view w)
{
    while (!w.empty() && std::isspace(static_cast<unsigned char>(w.front())))
        w.remove_prefix(1);
    while (!w.empty() && std::isspace(static_cast<unsigned char>(w.back())))
        w.remove_suffix(1);
    std::size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-'))
        ++i;
    int digits = 0, decimals = 0;
    while (i < w.size() && is_digit(w[i])) {
        ++i;
        ++digits;
    }
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && is_digit(w[i])) {
            ++i;
            ++digits;
            ++decimals;
        }
    }
    if (digits == 0)
        return std::nullopt;
    long exponent = 0;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        const std::size_t start = i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-'))
            ++i;
        const std::size_t first_digit = i;
        while (i < w.size() && is_digit(w[i]))
            ++i;
        if (i == first_digit || i - start > 5)
            return std::nullopt;
        exponent = std::strtol(std::string(w.substr(start, i - start)).c_str(), nullptr, 10);
    }
    if (i != w.size())
        return std::nullopt;
    return 0.5 * std::pow(10.0, static_cast<double>(exponent - decimals));
}

double Measured::standard_uncertainty() const
{
    const double type_b = half_width / std::sqrt(3.0);
    return std::sqrt(type_a * type_a + type_b * type_b);
}

Measured reading_of(double value, double half_width) { return {value, 0, half_width}; }

Measured reading_of_several(std::span<const double> values, double half_width)
{
    Measured r;
    r.half_width = half_width;
    if (values.empty())
        return r;
    double sum = 0;
    for (double v : values)
        sum += v;
    const double n = static_cast<double>(values.size());
    r.value = sum / n;
    if (values.size() > 1) {
        double squares = 0;
        for (double v : values)
            squares += (v - r.value) * (v - r.value);
        r.type_a = std::sqrt(squares / (n - 1) / n);
    }
    return r;
}

MethodReading pulses_counted(double pulses, double pulse_tx, double pulses_half_width,
                             double period_half_width)
{
    MethodReading m;
    m.method = Method::pulses;
    m.reading = reading_of(pulses, pulses_half_width);
    m.period = reading_of(pulse_tx, period_half_width);
    return m;
}

MethodReading returns_timed(int returns, double time_s, double time_half_width)
{
    return pulses_counted(returns, time_s, 0, time_half_width);
}

CatenaryResult catenary_of_readings(const GuySpan& span, const MethodReading& m, const SearchStart& from)
{
    switch (m.method) {
    case Method::intercept_distance:
        return catenary_from_intercept_distance(span, m.reading.value, from);
    case Method::pulses:
        return catenary_from_pulses(span, m.reading.value, m.period.value, from);
    case Method::intercept_angle:
        break;
    }
    return catenary_from_intercept_angle(span, m.reading.value, from);
}

Interval TensionEstimate::interval(TensionAt at) const
{
    switch (at) {
    case TensionAt::tower:
        return tower;
    case TensionAt::average:
        return average;
    case TensionAt::anchor:
        break;
    }
    return anchor;
}

namespace {

// The catenaries of readings already solved, by their values: what_would_decide
// asks for the same moved readings again and again (only one resolution
// changes at a time), and each is searched for once.
class Solutions {
public:
    CatenaryResult of(const GuySpan& span, const MethodReading& m, const SearchStart& from)
    {
        // Pulses counted and returns timed are searched for as their round
        // trip alone.
        double reading = m.reading.value, period = m.period.value;
        if (m.method == Method::pulses && reading > 0 && period > 0 && std::isfinite(reading) &&
            std::isfinite(period)) {
            reading = period / reading;
            period = 0;
        }
        for (const Entry& e : entries_)
            if (e.method == m.method && same(e.span, span) && e.reading == reading && e.period == period &&
                e.from.ratio == from.ratio && e.from.with_round_trip == from.with_round_trip &&
                e.from.only_tensions == from.only_tensions)
                return e.result;
        const CatenaryResult r = catenary_of_readings(span, m, from);
        entries_.push_back({m.method, span, reading, period, from, r});
        return r;
    }

private:
    struct Entry {
        Method method;
        GuySpan span;
        double reading, period;
        SearchStart from;
        CatenaryResult result;
    };
    static bool same(const GuySpan& a, const GuySpan& b)
    {
        return a.guy_dist == b.guy_dist && a.guy_hght == b.guy_hght && a.guy_wght == b.guy_wght;
    }
    std::vector<Entry> entries_;
};

TensionEstimate estimate_with(const SpanReadings& span, const MethodReading& m, double k,
                              Solutions& solutions)
{
    TensionEstimate e;
    const CatenaryResult read = solutions.of(span_of(span), m, {});
    e.refusal = read.refusal;
    if (!read)
        return e;
    e.nominal = read.catenary;
    constexpr TensionAt places[3] = {TensionAt::anchor, TensionAt::tower, TensionAt::average};
    double rises[3] = {}, falls[3] = {};
    const int inputs = m.method == Method::pulses ? input_count : input_count - 1;
    for (int i = 0; i < inputs; ++i) {
        SpanReadings s = span;
        MethodReading r = m;
        const double spread = k * input(s, r, i).standard_uncertainty();
        if (!(spread > 0))
            continue;
        double rise[3] = {}, fall[3] = {};
        for (double sign : {-1.0, 1.0}) {
            SpanReadings moved_span = span;
            MethodReading moved = m;
            input(moved_span, moved, i).value += sign * spread;
            // A moved reading starts from the reading's own solution and
            // wants only its tensions.
            const CatenaryResult c = solutions.of(span_of(moved_span), moved,
                                                  {read.from_estimate, false, true});
            if (c.refusal == CatenaryRefusal::no_convergence) {
                e.refusal = c.refusal;
                return e;
            }
            for (int p = 0; p < 3; ++p) {
                if (!c) {
                    (opens_above(c.refusal) ? rise[p] : fall[p]) = infinity;
                    continue;
                }
                const double d = c.catenary.tension(places[p]) - read.catenary.tension(places[p]);
                rise[p] = std::max(rise[p], d);
                fall[p] = std::max(fall[p], -d);
            }
        }
        for (int p = 0; p < 3; ++p) {
            rises[p] += rise[p] * rise[p];
            falls[p] += fall[p] * fall[p];
        }
    }
    Interval* out[3] = {&e.anchor, &e.tower, &e.average};
    for (int p = 0; p < 3; ++p) {
        const double t = read.catenary.tension(places[p]);
        out[p]->low = std::max(0.0, t - std::sqrt(falls[p]));
        out[p]->high = t + std::sqrt(rises[p]);
    }
    return e;
}

}  // namespace

TensionEstimate estimate_tension(const SpanReadings& span, const MethodReading& m, double k)
{
    Solutions solutions;
    return estimate_with(span, m, k, solutions);
}

Conformity verdict_of(const Interval& tension, const Interval& allowed)
{
    if (tension.low >= allowed.low && tension.high <= allowed.high)
        return Conformity::ok;
    if (tension.low > allowed.high)
        return Conformity::high;
    if (tension.high < allowed.low)
        return Conformity::low;
    return Conformity::unsure;
}

const char* verdict_name(Conformity v)
{
    switch (v) {
    case Conformity::high:
        return "HIGH";
    case Conformity::low:
        return "LOW";
    case Conformity::unsure:
        return "UNSURE";
    case Conformity::ok:
        break;
    }
    return "ok";
}

std::string Decider::text() const
{
    switch (kind) {
    case Kind::decided:
        return "";
    case Kind::read_angle_to:
        return "read the angle to " + step_text(step) + " deg";
    case Kind::read_distance_to:
        return "read the intercept distance to " + step_text(step) + " ft";
    case Kind::time_returns:
        return "time " + step_text(step) + " returns with a stopwatch";
    case Kind::measure_span_to:
        return "measure the anchor distance and the height to " + step_text(step) + " ft";
    case Kind::all_of_these:
        return "read everything finer at once: the reading to its finest step (0.001 deg, 0.001 ft or 50 "
               "returns timed) and the anchor distance and the height to 0.01 ft";
    case Kind::none:
        break;
    }
    return "no finer reading decides it: the tension is at the edge of the band";
}

Decider what_would_decide(const SpanReadings& span, const MethodReading& m, const Interval& allowed,
                          TensionAt at, double k)
{
    Solutions solutions;
    auto verdict = [&](const SpanReadings& s, const MethodReading& r) {
        const TensionEstimate e = estimate_with(s, r, k, solutions);
        return e ? verdict_of(e.interval(at), allowed) : Conformity::unsure;
    };
    Decider d;
    if (!solutions.of(span_of(span), m, {}))
        return d;
    d.verdict = verdict(span, m);
    if (d.verdict != Conformity::unsure) {
        d.kind = Decider::Kind::decided;
        return d;
    }
    auto decides = [&](const SpanReadings& s, const MethodReading& r, Decider::Kind kind, double step) {
        const Conformity v = verdict(s, r);
        if (v == Conformity::unsure)
            return false;
        d.kind = kind;
        d.step = step;
        d.verdict = v;
        return true;
    };

    // The method's own reading, finer.
    const bool intercept = m.method != Method::pulses;
    const Decider::Kind finer_kind = m.method == Method::intercept_angle ? Decider::Kind::read_angle_to
                                                                         : Decider::Kind::read_distance_to;
    const double reading_steps[] = {0.01, 0.001};
    if (intercept)
        for (double step : reading_steps)
            if (step / 2 < m.reading.half_width) {
                MethodReading r = m;
                r.reading.half_width = step / 2;
                r.reading.type_a = 0;
                if (decides(span, r, finer_kind, step))
                    return d;
            }

    // Timing returns instead of counting pulses in a fixed period.
    const bool counted = m.method == Method::pulses && m.reading.half_width > 0;
    if (m.method == Method::pulses)
        for (int returns : {10, 20, 50})
            if (counted || returns > m.reading.value) {
                const double round_trip = m.period.value / m.reading.value;
                if (decides(span, returns_timed(returns, returns * round_trip, m.period.half_width),
                            Decider::Kind::time_returns, returns))
                    return d;
            }

    // The span, finer.
    for (double step : {0.1, 0.01}) {
        if (!(step / 2 < span.guy_dist.half_width || step / 2 < span.guy_hght.half_width))
            continue;
        SpanReadings s = span;
        s.guy_dist.half_width = std::min(s.guy_dist.half_width, step / 2);
        s.guy_hght.half_width = std::min(s.guy_hght.half_width, step / 2);
        if (decides(s, m, Decider::Kind::measure_span_to, step))
            return d;
    }

    // All of them at once.
    SpanReadings s = span;
    s.guy_dist.half_width = std::min(s.guy_dist.half_width, 0.005);
    s.guy_hght.half_width = std::min(s.guy_hght.half_width, 0.005);
    MethodReading r = m;
    if (intercept) {
        r.reading.half_width = std::min(r.reading.half_width, 0.0005);
        r.reading.type_a = 0;
    } else {
        r = returns_timed(50, 50 * m.period.value / m.reading.value, m.period.half_width);
    }
    if (decides(s, r, Decider::Kind::all_of_these, 0))
        return d;
    d.kind = Decider::Kind::none;
    d.verdict = Conformity::unsure;
    return d;
}
