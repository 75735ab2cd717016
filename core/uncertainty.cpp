#include "uncertainty.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numbers>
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

// The inputs that move for a method: the period, or a dynamometer's
// accuracy, beside the span and the reading.
int inputs_of(Method m) { return m == Method::pulses || m == Method::direct ? input_count : input_count - 1; }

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

MethodReading frequency_heard(double frequency_hz, double half_width_hz, double record_s)
{
    MethodReading m = pulses_counted(frequency_hz, 1, half_width_hz, 0);
    m.record_s = record_s;
    return m;
}

MethodReading returns_timed(int returns, double time_s, double time_half_width)
{
    return pulses_counted(returns, time_s, 0, time_half_width);
}

MethodReading dynamometer_reading(Measured tension_lb, TensionAt at, double accuracy_percent)
{
    MethodReading m;
    m.method = Method::direct;
    m.reading = tension_lb;
    m.period = reading_of(1, accuracy_percent / 100);
    m.at = at;
    return m;
}

CatenaryResult catenary_of_readings(const GuySpan& span, const MethodReading& m, const SearchStart& from)
{
    switch (m.method) {
    case Method::direct:
        if (!std::isfinite(m.reading.value) || !std::isfinite(m.period.value))
            return {CatenaryRefusal::not_a_number, {}, 0, 1};
        return catenary_at_tension(span, m.reading.value * m.period.value, m.at);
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

constexpr TensionAt places[3] = {TensionAt::anchor, TensionAt::tower, TensionAt::average};

// A moved reading starts from the reading's own solution and wants only its
// tensions.
SearchStart moved_from(double from_estimate) { return {from_estimate, false, true}; }

// What moving input i by its expanded uncertainty either way does to the
// tension; no_convergence in `refusal` when a search does not converge.
InputMoves moves_of(const SpanReadings& span, const MethodReading& m, int i, double k, const Catenary& read,
                    double from_estimate, CatenaryRefusal& refusal)
{
    InputMoves out;
    SpanReadings s = span;
    MethodReading r = m;
    out.spread = k * input(s, r, i).standard_uncertainty();
    if (!(out.spread > 0))
        return out;
    double lowest = infinity;
    for (double sign : {-1.0, 1.0}) {
        SpanReadings moved_span = span;
        MethodReading moved = m;
        input(moved_span, moved, i).value += sign * out.spread;
        const CatenaryResult c = catenary_of_readings(span_of(moved_span), moved, moved_from(from_estimate));
        if (c.refusal == CatenaryRefusal::no_convergence) {
            refusal = c.refusal;
            return out;
        }
        if (!c && !opens_above(c.refusal))
            lowest = -infinity, out.falling = static_cast<int>(sign);
        else if (c && c.catenary.anchor_lb < read.anchor_lb && c.catenary.anchor_lb < lowest)
            lowest = c.catenary.anchor_lb, out.falling = static_cast<int>(sign);
        for (int p = 0; p < 3; ++p) {
            if (!c) {
                (opens_above(c.refusal) ? out.rise[p] : out.fall[p]) = infinity;
                continue;
            }
            const double d = c.catenary.tension(places[p]) - read.tension(places[p]);
            out.rise[p] = std::max(out.rise[p], d);
            out.fall[p] = std::max(out.fall[p], -d);
        }
    }
    return out;
}

// The least tension at place p that the readings, every input moved at
// once the way that lowers it, still allow: the tension of that catenary,
// or where there is none the least any catenary of their span can have.
// The readings all moved the way that lowers the tension, searched once
// for the three places.
struct AllMoved {
    bool searched = false;
    SpanReadings span;
    CatenaryResult catenary;
};

double least_allowed(const SpanReadings& span, const MethodReading& m, const InputMoves* moves,
                     const Catenary& read, double from_estimate, int p, AllMoved& all)
{
    if (!all.searched) {
        SpanReadings s = span;
        MethodReading r = m;
        for (int i = 0; i < input_count; ++i)
            input(s, r, i).value += moves[i].falling * moves[i].spread;
        all = {true, s, catenary_of_readings(span_of(s), r, moved_from(from_estimate))};
    }
    const SpanReadings& s = all.span;
    const CatenaryResult& c = all.catenary;
    if (c)
        return std::min(c.catenary.tension(places[p]), read.tension(places[p]));
    for (const SpanReadings* of : {static_cast<const SpanReadings*>(&s), &span})
        if (const std::optional<double> least = least_tension(span_of(*of), places[p]))
            return std::min(*least, read.tension(places[p]));
    return 0;
}

// The interval at place p: the rises and the falls of the inputs each summed
// in quadrature, the fall bounded by what the moved readings allow.
Interval interval_at(const SpanReadings& span, const MethodReading& m, const InputMoves* moves,
                     const Catenary& read, double from_estimate, int p, AllMoved& all)
{
    double rises = 0, falls = 0;
    for (int i = 0; i < input_count; ++i) {
        rises += moves[i].rise[p] * moves[i].rise[p];
        falls += moves[i].fall[p] * moves[i].fall[p];
    }
    const double t = read.tension(places[p]);
    Interval out{t - std::sqrt(falls), t + std::sqrt(rises)};
    if (!(out.low > t / 2))
        out.low = std::max(out.low, least_allowed(span, m, moves, read, from_estimate, p, all));
    return out;
}

}  // namespace

TensionEstimate estimate_tension(const SpanReadings& span, const MethodReading& m, double k)
{
    TensionEstimate e;
    const CatenaryResult read = catenary_of_readings(span_of(span), m, {});
    e.refusal = read.refusal;
    if (!read)
        return e;
    e.nominal = read.catenary;
    e.from_estimate = read.from_estimate;
    const int inputs = inputs_of(m.method);
    for (int i = 0; i < inputs; ++i) {
        e.moves[i] = moves_of(span, m, i, k, read.catenary, read.from_estimate, e.refusal);
        if (!e)
            return e;
    }
    Interval* out[3] = {&e.anchor, &e.tower, &e.average};
    AllMoved all;
    for (int p = 0; p < 3; ++p)
        *out[p] = interval_at(span, m, e.moves, read.catenary, read.from_estimate, p, all);
    return e;
}

Conformity verdict_of(const Interval& tension, const Band& allowed)
{
    const Interval& band = allowed.edges;
    if (tension.low >= band.low + allowed.low_u && tension.high <= band.high - allowed.high_u)
        return Conformity::ok;
    if (tension.low > band.high + allowed.high_u)
        return Conformity::high;
    if (tension.high < band.low - allowed.low_u)
        return Conformity::low;
    return Conformity::unsure;
}

Conformity verdict_of(const Interval& tension, const Interval& allowed)
{
    return verdict_of(tension, Band{allowed});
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

namespace {

// A step in feet as the round step in metres (1, 2, 5 x 10^n) no coarser
// than it, which decides as well.
double metric_step(double feet)
{
    const double metres = feet * metres_per_foot;
    double e = std::pow(10.0, std::floor(std::log10(metres)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * e <= metres * (1 + 1e-9))
            return m * e;
    return e;
}

std::string length_text(double feet, bool metric)
{
    return metric ? step_text(metric_step(feet)) + " m" : step_text(feet) + " ft";
}

}  // namespace

std::string Decider::text(bool metric) const
{
    const std::string span = " and measure the anchor distance and the height to " +
                             length_text(finest_span_ft, metric);
    const std::string near = " nearer than any reading within reach tells: measure the tension directly or "
                             "set the guy to its target";
    switch (kind) {
    case Kind::decided:
    case Kind::none:
        break;
    case Kind::read_angle_to:
        return "read the angle to " + step_text(step) + " deg";
    case Kind::read_distance_to:
        return "read the intercept distance to " + length_text(step, metric);
    case Kind::time_returns:
        return "time " + step_text(step) + " returns with a stopwatch";
    case Kind::measure_anchor_distance_to:
        return "measure the anchor distance to " + length_text(step, metric);
    case Kind::measure_height_to:
        return "measure the height to " + length_text(step, metric);
    case Kind::measure_span_to:
        return "measure the anchor distance and the height to " + length_text(step, metric);
    case Kind::angle_and_span:
        return "read the angle to " + step_text(step) + " deg" + span;
    case Kind::distance_and_span:
        return "read the intercept distance to " + length_text(step, metric) + span;
    case Kind::returns_and_span:
        return "time " + step_text(step) + " returns with a stopwatch" + span;
    case Kind::listen_for:
        return "listen for " + step_text(step) + " s";
    case Kind::listen_and_span:
        return "listen for " + step_text(step) + " s" + span;
    case Kind::near_upper_edge:
        return "within " + step_text(step) + " % of the upper edge," + near;
    case Kind::near_lower_edge:
        return "within " + step_text(step) + " % of the lower edge," + near;
    case Kind::read_temperature_to:
        return "read the temperature to " + step_text(step) + (metric ? " C" : " F");
    case Kind::give_modulus:
        return metric ? "give the guy's modulus_mpa, with area_mm2 and expansion_per_c"
                      : "give the guy's modulus_ksi, with area_in2 and expansion_per_f";
    }
    return "";
}

namespace {

// An effort below another by more than rounding: two efforts within
// effort_tie of each other are the same.
constexpr double effort_tie = 1e-9;
bool less_effort(double a, double b) { return a < b * (1 - effort_tie); }

// What a reading taken again may turn out to be, anywhere within its step,
// moves the tension by up to sqrt(3) / k of what its expanded uncertainty
// does (a rectangular half-width a has u = a / sqrt(3)); the advice allows
// for that, so that the reading taken again decides whatever it reads.
double margin_of(double k) { return std::sqrt(3.0) / k; }

// The round steps 1, 2, 5 x 10^n finer than `coarser_than` down to
// `finest`, coarsest first; or round counts of returns above `fewer_than`.
struct Steps {
    double at[24] = {};
    int count = 0;
};

Steps round_steps(double coarser_than, double finest)
{
    // 1, 2, 5 x 10^n from 50 down to a ten-thousandth.
    static constexpr double round[] = {50,   20,   10,   5,     2,     1,     0.5,    0.2,    0.1,
                                       0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002, 0.0001};
    Steps out;
    for (double v : round)
        if (v < coarser_than * (1 - 1e-9) && v >= finest * (1 - 1e-9))
            out.at[out.count++] = v;
    return out;
}

// Round lengths of a record longer than `longer_than`, s.
Steps round_records(double longer_than)
{
    Steps out;
    for (double s : {30.0, 40.0, 60.0, 90.0, 120.0, 180.0, 240.0, longest_listening_s})
        if (s > longer_than * (1 + 1e-9))
            out.at[out.count++] = s;
    return out;
}

Steps round_counts(double more_than)
{
    Steps out;
    for (int n : {10, 20, 30, 40, 50, 60, 80, 100, 150, most_returns})
        if (n > more_than)
            out.at[out.count++] = n;
    return out;
}

// One method's readings, their tension and what each input moved does to it.
struct Base {
    SpanReadings span;
    MethodReading m;
    Catenary read;
    double from_estimate = 1;
    InputMoves moves[input_count];
    double round_trip() const { return m.period.value / m.reading.value; }
};

// What is read again, and the inputs that then change.
enum class Retake : std::uint8_t { reading, returns, listen, anchor_distance, height, span };

bool changes(Retake what, int i)
{
    switch (what) {
    case Retake::reading:
    case Retake::listen:
        return i == 2;
    case Retake::returns:
        return i >= 2;
    case Retake::anchor_distance:
        return i == 0;
    case Retake::height:
        return i == 1;
    case Retake::span:
        return i <= 1;
    }
    return false;
}

struct Candidate {
    Decider::Kind kind;
    Retake what;
    const Base* base;
    Steps steps;
    double period_half_width = stopwatch_resolution_s;  // of returns timed
};

class Search {
public:
    Search(const Band& band, TensionAt at, double k) : band_(band), p_(static_cast<int>(at)), k_(k) {}

    // The readings of `c` taken again to its step j.
    void retaken(const Candidate& c, int j, SpanReadings& s, MethodReading& r) const
    {
        s = c.base->span;
        r = c.base->m;
        const double step = c.steps.at[j];
        switch (c.what) {
        case Retake::reading:
            r.reading = reading_of(r.reading.value, step / 2);
            break;
        case Retake::returns:
            r = returns_timed(static_cast<int>(step), step * c.base->round_trip(), c.period_half_width);
            break;
        case Retake::listen:
            // The same frequency from a record `step` s long: its resolution
            // narrows as the record lengthens.
            r = frequency_heard(r.reading.value, r.reading.half_width * r.record_s / step, step);
            break;
        case Retake::anchor_distance:
            s.guy_dist.half_width = step / 2;
            break;
        case Retake::height:
            s.guy_hght.half_width = step / 2;
            break;
        case Retake::span:
            s.guy_dist.half_width = std::min(s.guy_dist.half_width, step / 2);
            s.guy_hght.half_width = std::min(s.guy_hght.half_width, step / 2);
            break;
        }
    }

    // The verdict of an interval widened by what the inputs taken again may
    // still read; unsure when it does not decide.
    Conformity verdict(double low, double high, double rise, double fall) const
    {
        const double m = margin_of(k_);
        return verdict_of(Interval{low - m * fall, high + m * rise}, band_);
    }

    // What the moves of the inputs taken again would be at step j, from
    // today's by proportion (the half-width is nearly linear in each
    // resolution); false where today's tell nothing (an input that did not
    // move, or one whose move left every catenary).
    bool predicted(const Candidate& c, int j, double* rise, double* fall) const
    {
        SpanReadings s;
        MethodReading r;
        retaken(c, j, s, r);
        const Base& b = *c.base;
        if (c.what == Retake::returns) {
            // The round trip moves by the period's spread over the count.
            const InputMoves& by = b.moves[3].spread > 0 ? b.moves[3] : b.moves[2];
            const double today = b.moves[3].spread > 0 ? by.spread / b.m.reading.value
                                                       : by.spread * b.round_trip() / b.m.reading.value;
            const double then = k_ * r.period.standard_uncertainty() / r.reading.value;
            if (!(today > 0) || !std::isfinite(by.rise[p_]) || !std::isfinite(by.fall[p_]))
                return false;
            rise[2] = fall[2] = 0;
            rise[3] = by.rise[p_] * then / today;
            fall[3] = by.fall[p_] * then / today;
            return true;
        }
        for (int i = 0; i < input_count; ++i) {
            if (!changes(c.what, i))
                continue;
            const InputMoves& mv = b.moves[i];
            SpanReadings s2 = s;
            MethodReading r2 = r;
            const double then = k_ * input(s2, r2, i).standard_uncertainty();
            if (!(mv.spread > 0) || !std::isfinite(mv.rise[p_]) || !std::isfinite(mv.fall[p_]))
                return false;
            rise[i] = mv.rise[p_] * then / mv.spread;
            fall[i] = mv.fall[p_] * then / mv.spread;
        }
        return true;
    }

    // How far past deciding the prediction at step j is: at most 1 decides.
    double predicted_excess(const Candidate& c, int j) const
    {
        double rise[input_count] = {}, fall[input_count] = {};
        if (!predicted(c, j, rise, fall))
            return infinity;
        const Base& b = *c.base;
        double rises = 0, falls = 0, rise_taken = 0, fall_taken = 0;
        for (int i = 0; i < input_count; ++i) {
            const bool taken = changes(c.what, i);
            const double up = taken ? rise[i] : b.moves[i].rise[p_];
            const double down = taken ? fall[i] : b.moves[i].fall[p_];
            rises += up * up;
            falls += down * down;
            if (taken) {
                rise_taken += up;
                fall_taken += down;
            }
        }
        const double m = margin_of(k_);
        const double up = std::sqrt(rises) + m * rise_taken, down = std::sqrt(falls) + m * fall_taken;
        const double t = b.read.tension(places[p_]);
        const Interval& e = band_.edges;
        switch (target(t)) {
        case Conformity::ok:
            return std::max(up / (e.high - band_.high_u - t), down / (t - e.low - band_.low_u));
        case Conformity::high:
            return down / (t - e.high - band_.high_u);
        case Conformity::low:
            return up / (e.low - band_.low_u - t);
        case Conformity::unsure:
            break;
        }
        return infinity;
    }

    // The verdict of the readings of `c` taken again to step j, from their
    // own moves; unsure also where a search does not converge.
    Conformity confirmed(const Candidate& c, int j)
    {
        SpanReadings s;
        MethodReading r;
        retaken(c, j, s, r);
        const Base& b = *c.base;
        InputMoves moves[input_count];
        double rise = 0, fall = 0;
        for (int i = 0; i < input_count; ++i) {
            if (!changes(c.what, i)) {
                moves[i] = b.moves[i];
                continue;
            }
            CatenaryRefusal refusal = CatenaryRefusal::none;
            moves[i] = moves_of(s, r, i, k_, b.read, b.from_estimate, refusal);
            if (refusal != CatenaryRefusal::none)
                return Conformity::unsure;
            rise += moves[i].rise[p_];
            fall += moves[i].fall[p_];
        }
        AllMoved all;
        const Interval e = interval_at(s, r, moves, b.read, b.from_estimate, p_, all);
        return verdict(e.low, e.high, rise, fall);
    }

    // The side a reading taken again can decide for: ok within the band
    // narrowed by its edges' uncertainty, HIGH or LOW beyond it widened;
    // unsure between, where no reading decides.
    Conformity target(double t) const
    {
        const Interval& e = band_.edges;
        if (t >= e.low + band_.low_u && t <= e.high - band_.high_u)
            return Conformity::ok;
        if (t > e.high + band_.high_u)
            return Conformity::high;
        if (t < e.low - band_.low_u)
            return Conformity::low;
        return Conformity::unsure;
    }

    // The coarsest step of `c` that decides, or -1; its verdict in `v`. The
    // prediction's coarsest is j, n where none, and `known` where today's
    // moves tell.
    int coarsest_deciding(const Candidate& c, int j, bool known, Conformity& v)
    {
        const int n = c.steps.count;
        if (n == 0)
            return -1;
        if (j < n && known) {
            // Confirm the prediction; finer until it holds, or a coarser one.
            for (int tries = 0; j < n; ++j, ++tries) {
                if (tries == 2)
                    j = n - 1;
                if ((v = confirmed(c, j)) != Conformity::unsure)
                    break;
            }
            if (j == n)
                return -1;
            // A coarser step only where the prediction nearly had it.
            Conformity coarser;
            if (j > 0 && predicted_excess(c, j - 1) < 1.1 &&
                (coarser = confirmed(c, j - 1)) != Conformity::unsure) {
                v = coarser;
                return j - 1;
            }
            return j;
        }
        // Where today's moves tell nothing, or the prediction just misses,
        // the finest step settles whether any does, and halving finds the
        // coarsest.
        if (known && predicted_excess(c, n - 1) > 1.25)
            return -1;
        if ((v = confirmed(c, n - 1)) == Conformity::unsure)
            return -1;
        int fails = -1, holds = n - 1;
        while (holds - fails > 1) {
            const int mid = (fails + holds) / 2;
            Conformity w;
            if ((w = confirmed(c, mid)) != Conformity::unsure) {
                holds = mid;
                v = w;
            } else {
                fails = mid;
            }
        }
        return holds;
    }

    // How many times less the tension moves with the readings of `c` taken
    // again at step j than today; 0 where the prediction tells nothing.
    double effort(const Candidate& c, int j) const
    {
        double rise[input_count] = {}, fall[input_count] = {};
        if (!predicted(c, j, rise, fall))
            return 0;
        double today = 0, then = 0;
        for (int i = 0; i < input_count; ++i)
            if (changes(c.what, i)) {
                today += std::max(c.base->moves[i].rise[p_], c.base->moves[i].fall[p_]);
                then += std::max(rise[i], fall[i]);
            }
        return then > 0 ? today / then : 0;
    }

    // The candidate of `cs` that decides with the least effort.
    bool least_of(Candidate* cs, int n, Decider& d)
    {
        struct Ranked {
            int c, j;
            double effort;
            bool known;
        };
        Ranked ranked[8];
        int count = 0;
        for (int i = 0; i < n; ++i) {
            // From the finest step, which decides if any does.
            const int n = cs[i].steps.count;
            int j = n;
            bool known = n > 0;
            for (int at = n - 1; at >= 0; --at) {
                const double excess = predicted_excess(cs[i], at);
                known = known && (at < n - 1 || excess < infinity);
                if (!known || excess > 1)
                    break;
                j = at;
            }
            // Unknown or predicted not to decide: last, in their order.
            const double e = j < n ? effort(cs[i], j) : 0;
            ranked[count++] = {i, j, e > 0 ? e : infinity, known};
        }
        // Least effort first, ties in their order: efforts that are the
        // same ratio of spreads worked out two ways differ by rounding.
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && less_effort(ranked[j].effort, ranked[j - 1].effort); --j)
                std::swap(ranked[j], ranked[j - 1]);
        for (int i = 0; i < count; ++i) {
            const Candidate& c = cs[ranked[i].c];
            Conformity v = Conformity::unsure;
            const int j = coarsest_deciding(c, ranked[i].j, ranked[i].known, v);
            if (j >= 0) {
                d.kind = c.kind;
                d.step = c.steps.at[j];
                d.verdict = v;
                const double e = effort(c, j);
                chosen_effort = e > 0 ? e : infinity;
                return true;
            }
        }
        return false;
    }

    // How many times less the tension moves with the reading least_of chose.
    double chosen_effort = 0;

private:
    Band band_;
    int p_;
    double k_;
};

// The temperature read again at the coarsest round step that decides
// today's interval against the band its parts then give, the temperature's
// part scaled by how its standard uncertainty shrinks and each edge moved
// by what a reading anywhere within the new step moves it (margin_of); in
// `effort`, how many times its uncertainty shrinks. False where none does.
bool temperature_decides(const Interval& tension, const Band& allowed, double k, Decider& d, double& effort)
{
    const Measured& t = allowed.temperature;
    const double today = t.standard_uncertainty();
    if (!(today > 0) || !(allowed.low_temperature_u > 0 || allowed.high_temperature_u > 0) ||
        !std::isfinite(allowed.low_temperature_u) || !std::isfinite(allowed.high_temperature_u))
        return false;
    const double f_per_step = allowed.celsius ? 1.8 : 1.0;
    const Steps steps = round_steps(2 * t.half_width / f_per_step, finest_temperature);
    for (int j = 0; j < steps.count; ++j) {
        Measured then = t;
        then.half_width = steps.at[j] / 2 * f_per_step;
        const double scale = then.standard_uncertainty() / today;
        const auto edge_u = [&](double u, double part) {
            const double moved = part * scale;
            return std::sqrt(std::max(0.0, u * u - part * part) + moved * moved) + margin_of(k) * moved;
        };
        Band b = allowed;
        b.low_u = edge_u(allowed.low_u, allowed.low_temperature_u);
        b.high_u = edge_u(allowed.high_u, allowed.high_temperature_u);
        const Conformity v = verdict_of(tension, b);
        if (v == Conformity::unsure)
            continue;
        // The coarsest that decides: finer steps decide too.
        d = Decider{steps.at[j], Decider::Kind::read_temperature_to, v};
        effort = 1 / scale;
        return true;
    }
    return false;
}

Decider::Kind reading_kind(Method m)
{
    switch (m) {
    case Method::intercept_distance:
        return Decider::Kind::read_distance_to;
    case Method::pulses:
        return Decider::Kind::time_returns;
    case Method::intercept_angle:
    case Method::direct:  // its own reading is not taken again (what_would_decide)
        break;
    }
    return Decider::Kind::read_angle_to;
}

Decider::Kind with_span_kind(Method m)
{
    switch (m) {
    case Method::intercept_distance:
        return Decider::Kind::distance_and_span;
    case Method::pulses:
        return Decider::Kind::returns_and_span;
    case Method::intercept_angle:
    case Method::direct:
        break;
    }
    return Decider::Kind::angle_and_span;
}

// The method's own reading taken again, finer than today's.
Candidate own_reading(const Base& b, Decider::Kind kind)
{
    const MethodReading& m = b.m;
    if (m.record_s > 0)
        return {kind == Decider::Kind::returns_and_span ? Decider::Kind::listen_and_span
                                                        : Decider::Kind::listen_for,
                Retake::listen, &b, round_records(m.record_s)};
    if (m.method != Method::pulses) {
        const double finest = m.method == Method::intercept_angle ? finest_angle_deg : finest_intercept_ft;
        return {kind, Retake::reading, &b, round_steps(2 * m.reading.half_width, finest)};
    }
    // Returns timed: more than today's count when it is exact, any when
    // pulses were counted in a fixed period.
    const bool timed = m.reading.half_width == 0;
    return {kind, Retake::returns, &b, round_counts(timed ? m.reading.value : 0), m.period.half_width};
}

// The readings of `method` that today's catenary gives, read as an
// instrument first reads them (an angle finder to 0.1 deg, a sight bar to
// 0.1 ft, 10 returns), and what each input moved does to their tension.
// The angle and the intercept distance are one tangent: the other of the
// two shares today's catenary and search, and its reading's moves are
// today's through the tangent's slope, scaled.
bool base_of(Method method, const SpanReadings& span, const Base& today, double k, double period_half_width,
             Base& b)
{
    b.span = span;
    const Catenary& c = today.read;
    switch (method) {
    case Method::intercept_angle:
        b.m = {method, reading_of(c.anchor_angle_deg, 0.05), {}};
        break;
    case Method::intercept_distance:
        b.m = {method, reading_of(c.intercept_distance_ft, 0.05), {}};
        break;
    case Method::pulses:
        if (!(c.round_trip_s > 0))
            return false;
        b.m = returns_timed(10, 10 * c.round_trip_s, period_half_width);
        break;
    case Method::direct:
        return false;
    }
    const bool tangent = method != Method::pulses && today.m.method != Method::pulses;
    int first_solved = 0;
    if (tangent) {
        b.read = today.read;
        b.from_estimate = today.from_estimate;
        // d(angle)/d(distance) at the span: the angle is atan((h - x) / d).
        const double d = span.guy_dist.value, rise = span.guy_hght.value - c.intercept_distance_ft;
        const double degrees_per_foot = d / (d * d + rise * rise) * 180 / std::numbers::pi;
        const InputMoves& read = today.moves[2];
        const double spread = k * b.m.reading.standard_uncertainty();
        const double as_today = method == Method::intercept_distance ? spread * degrees_per_foot
                                                                     : spread / degrees_per_foot;
        InputMoves& moved = b.moves[2];
        moved.spread = spread;
        bool finite = read.spread > 0;
        for (int p = 0; p < 3 && finite; ++p) {
            moved.rise[p] = read.rise[p] * as_today / read.spread;
            moved.fall[p] = read.fall[p] * as_today / read.spread;
            finite = std::isfinite(moved.rise[p]) && std::isfinite(moved.fall[p]);
        }
        first_solved = finite ? 3 : 2;
        b.moves[2].falling = -read.falling;
    } else {
        const CatenaryResult read = catenary_of_readings(span_of(span), b.m, {});
        if (!read)
            return false;
        b.read = read.catenary;
        b.from_estimate = read.from_estimate;
    }
    const int inputs = inputs_of(method);
    for (int i = 0; i < inputs; ++i) {
        if (i == 2 && first_solved == 3)
            continue;
        CatenaryRefusal refusal = CatenaryRefusal::none;
        b.moves[i] = moves_of(span, b.m, i, k, b.read, b.from_estimate, refusal);
        if (refusal != CatenaryRefusal::none)
            return false;
    }
    return true;
}

// Another method's reading, from the coarsest step an instrument reads.
Candidate other_reading(const Base& b)
{
    switch (b.m.method) {
    case Method::intercept_angle:
        return {Decider::Kind::read_angle_to, Retake::reading, &b, round_steps(0.2, finest_angle_deg)};
    case Method::intercept_distance:
        return {Decider::Kind::read_distance_to, Retake::reading, &b, round_steps(0.2, finest_intercept_ft)};
    case Method::pulses:
    case Method::direct:
        break;
    }
    return {Decider::Kind::time_returns, Retake::returns, &b, round_counts(0), b.m.period.half_width};
}

}  // namespace

Decider what_would_decide(const SpanReadings& span, const MethodReading& m, const Band& allowed, TensionAt at,
                          double k, double stopwatch_s)
{
    return what_would_decide(estimate_tension(span, m, k), span, m, allowed, at, k, stopwatch_s);
}

Decider what_would_decide(const TensionEstimate& today, const SpanReadings& span, const MethodReading& m,
                          const Band& allowed, TensionAt at, double k, double stopwatch_s)
{
    Decider d;
    if (!today)
        return d;
    d.verdict = verdict_of(today.interval(at), allowed);
    if (d.verdict != Conformity::unsure) {
        d.kind = Decider::Kind::decided;
        return d;
    }
    Search search(allowed, at, k);
    const double t = today.nominal.tension(at);
    Base own{span, m, today.nominal, today.from_estimate, {}};
    std::copy(std::begin(today.moves), std::end(today.moves), std::begin(own.moves));
    const double period_half_width = m.method == Method::pulses ? m.period.half_width : stopwatch_s;

    Decider by_temperature;
    double temperature_effort = 0;
    const bool temperature = temperature_decides(today.interval(at), allowed, k, by_temperature,
                                                 temperature_effort);
    if (search.target(t) != Conformity::unsure) {
        // The method's own reading or one span reading, or the temperature
        // where it needs no more; then both span readings. A dynamometer's
        // reading is what it shows to its accuracy: no finer one is within
        // reach, and the span moves only its tensions elsewhere along the guy.
        const bool direct = m.method == Method::direct;
        Candidate singles[3] = {{Decider::Kind::measure_anchor_distance_to, Retake::anchor_distance, &own,
                                 round_steps(2 * span.guy_dist.half_width, finest_span_ft)},
                                {Decider::Kind::measure_height_to, Retake::height, &own,
                                 round_steps(2 * span.guy_hght.half_width, finest_span_ft)},
                                {}};
        if (!direct) {
            singles[2] = singles[1];
            singles[1] = singles[0];
            singles[0] = own_reading(own, reading_kind(m.method));
        }
        if (search.least_of(singles, direct ? 2 : 3, d))
            return temperature && !less_effort(search.chosen_effort, temperature_effort) ? by_temperature : d;
        if (temperature)
            return by_temperature;
        Candidate both{
            Decider::Kind::measure_span_to, Retake::span, &own,
            round_steps(2 * std::max(span.guy_dist.half_width, span.guy_hght.half_width), finest_span_ft)};
        if (search.least_of(&both, 1, d))
            return d;

        // The reading of another method, the intercept's other reading
        // first (the same sight line), returns timed last; each one's
        // readings are solved only when those before it do not decide.
        const Method order[3][2] = {{Method::intercept_distance, Method::pulses},
                                    {Method::intercept_angle, Method::pulses},
                                    {Method::intercept_distance, Method::intercept_angle}};
        for (Method method : order[static_cast<int>(m.method) % 3]) {
            if (direct)
                break;
            Base other;
            if (!base_of(method, span, own, k, period_half_width, other))
                continue;
            Candidate c = other_reading(other);
            if (search.least_of(&c, 1, d))
                return d;
        }

        // The method's own reading with the span at its finest.
        if (!direct && (span.guy_dist.half_width > finest_span_ft / 2 ||
                        span.guy_hght.half_width > finest_span_ft / 2)) {
            Base fine = own;
            fine.span.guy_dist.half_width = std::min(span.guy_dist.half_width, finest_span_ft / 2);
            fine.span.guy_hght.half_width = std::min(span.guy_hght.half_width, finest_span_ft / 2);
            bool solved = true;
            for (int i = 0; i < 2 && solved; ++i) {
                CatenaryRefusal refusal = CatenaryRefusal::none;
                fine.moves[i] = moves_of(fine.span, m, i, k, fine.read, fine.from_estimate, refusal);
                solved = refusal == CatenaryRefusal::none;
            }
            Candidate with_span = own_reading(fine, with_span_kind(m.method));
            if (solved && search.least_of(&with_span, 1, d))
                return d;
        }
    }

    if (temperature)
        return by_temperature;

    // How near the edge the tension lies, percent of that edge, rounded up
    // to a tenth.
    const Interval& e = allowed.edges;
    const bool upper = t > e.high || (t >= e.low && e.high - t < t - e.low);
    const double edge = upper ? e.high : e.low;
    d.kind = upper ? Decider::Kind::near_upper_edge : Decider::Kind::near_lower_edge;
    d.step = std::max(0.1, std::ceil(std::fabs(t - edge) / edge * 1000 - 1e-9) / 10);
    d.verdict = Conformity::unsure;
    return d;
}
