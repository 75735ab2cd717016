#include "catenary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// The wire is y = a cosh(u) + c with u = (x - x0) / a and a = H / w. With k,
// half the anchor distance in units of a, u runs from m - k at the anchor to
// m + k at the attachment, and the rise h = 2 a sinh(m) sinh(k) gives the
// middle m = asinh((h / d) k / sinh k). Everything is a function of k alone:
// tension H cosh u, slope sinh u, arc a (sinh u1 - sinh u0). Every search
// below is over k (or its logarithm), which keeps H = w d / 2k away from
// overflow however slack or taut the wire.

namespace {

// Past this the wire sags by more than e^300 of its span: no guy.
constexpr double largest_k = 350;
// A horizontal tension above this is no wire's (the strongest guy in the
// table breaks at 122,000 lb).
constexpr double largest_horizontal_lb = 1e12;

CatenaryRefusal span_refusal(const GuySpan& s)
{
    if (!(s.guy_dist > 0 && std::isfinite(s.guy_dist) && s.guy_hght >= 0 && std::isfinite(s.guy_hght)))
        return CatenaryRefusal::no_span;
    if (!(s.guy_wght > 0 && std::isfinite(s.guy_wght)))
        return CatenaryRefusal::no_weight;
    return CatenaryRefusal::none;
}

CatenaryResult refused(CatenaryRefusal r)
{
    CatenaryResult out;
    out.refusal = r;
    return out;
}

// k / sinh k and its derivative, without 0/0 near zero or overflow far out.
double k_over_sinh(double k)
{
    if (k < 1e-4)
        return 1 - k * k / 6;
    if (k > 40)
        return 2 * k * std::exp(-k);
    return k / std::sinh(k);
}

// k / sinh k as k_over_sinh gives it, with its first and second
// derivatives from the same sinh k (cosh k = sqrt(1 + sinh^2 k)): the
// series near zero, where the closed forms cancel, and the tails far out.
struct KOverSinh {
    double value = 0, rate = 0, curve = 0;
    double sinh_k = 0, cosh_k = 0;
};

KOverSinh k_over_sinh_rates(double k)
{
    KOverSinh r;
    r.sinh_k = std::sinh(k);
    r.cosh_k = std::sqrt(1 + r.sinh_k * r.sinh_k);
    if (k > 40) {
        const double e = std::exp(-k);
        r.value = 2 * k * e;
        r.rate = 2 * (1 - k) * e;
        r.curve = 2 * (k - 2) * e;
        return r;
    }
    const double s = r.sinh_k, c = r.cosh_k;
    r.value = k < 1e-4 ? 1 - k * k / 6 : k / s;
    r.rate = k < 1e-3 ? -k / 3 + 7 * k * k * k / 90 : (s - k * c) / (s * s);
    r.curve = k < 0.01 ? -1.0 / 3 + 7 * k * k / 30 - 31 * k * k * k * k / 504
                       : (k * s * s - 2 * s * c + 2 * k) / (s * s * s);
    return r;
}

double horizontal_of_k(const GuySpan& s, double k) { return s.guy_wght * s.guy_dist / (2 * k); }

// Whether the wire's u stays within 300, where cosh u is far from
// overflow and e^u and e^-u are worked out as they are; without its asinh:
// m = asinh q is below 231 for q up to 1e100, and k up to 60 keeps m + k
// below 300.
bool within_unscaled(double q, double k) { return q <= 1e100 && k <= 60; }

// The wire's hyperbolic values at k: those of the middle from sinh m = q
// (cosh m = sqrt(1 + q^2), e^m = q + cosh m), those of the ends from e^m
// and e^k, with two transcendental calls where each was one of its own.
struct Hyperbolic {
    double kos = 0;  // k / sinh k
    double q = 0;    // sinh m, (h / d) k / sinh k
    double m = 0;    // only where !within_unscaled
    double cosh_m = 0, sinh_k = 0, cosh_k = 0;
    double kos_rate = 0;  // (k / sinh k)', for the tensions' rates
    double sinh_u0 = 0, cosh_u0 = 0, sinh_u1 = 0, cosh_u1 = 0;
};

Hyperbolic hyperbolic_of(const GuySpan& s, double k)
{
    Hyperbolic w;
    w.kos = k_over_sinh(k);
    w.q = s.guy_hght / s.guy_dist * w.kos;
    if (!within_unscaled(w.q, k)) {
        w.m = std::asinh(w.q);
        w.cosh_m = std::cosh(w.m);
        w.sinh_k = std::sinh(k);
        w.cosh_k = std::cosh(k);
        w.kos_rate = k_over_sinh_rates(k).rate;
        w.sinh_u0 = std::sinh(w.m - k);
        w.cosh_u0 = std::cosh(w.m - k);
        w.sinh_u1 = std::sinh(w.m + k);
        w.cosh_u1 = std::cosh(w.m + k);
        return w;
    }
    const double sinh_k = w.sinh_k = k < 1e-4 || k > 40 ? std::sinh(k) : k / w.kos;
    w.cosh_k = std::sqrt(1 + sinh_k * sinh_k);
    w.kos_rate = k < 1e-3 ? -k / 3 + 7 * k * k * k / 90
                 : k > 40 ? 2 * (1 - k) * std::exp(-k)
                          : (sinh_k - k * w.cosh_k) / (sinh_k * sinh_k);
    w.cosh_m = std::sqrt(1 + w.q * w.q);
    const double e_m = w.q + w.cosh_m, e_k = sinh_k + w.cosh_k;
    const double e_u0 = e_m / e_k, e_u1 = e_m * e_k;
    w.sinh_u0 = (e_u0 - 1 / e_u0) / 2;
    w.cosh_u0 = (e_u0 + 1 / e_u0) / 2;
    w.sinh_u1 = (e_u1 - 1 / e_u1) / 2;
    w.cosh_u1 = (e_u1 + 1 / e_u1) / 2;
    return w;
}

// The searches' tolerances and their bound: a Newton or secant step in k
// (relative) or in log k within step_tolerance ends a search with that step,
// whose error is then far smaller still; a bracket (the secant's, golden
// section) ends when it is bracket_tolerance wide, relative. A search not
// there within most_steps is refused as no_convergence, never returned as
// if it were.
constexpr double step_tolerance = 1e-14;
// A step of Newton's with the exact slope leaves an error of the order of
// its square times f'' / 2f', of order one or less on log t(log k): one
// below 1e-9 is done (over guys from taut to slack the answers are within
// 1e-14 of a search run to the last bit).
constexpr double newton_tolerance = 1e-9;
// A step of Halley's (with the curvature) leaves an error of the order of
// its cube times (f'' / 2f')^2 - f''' / 6f', below one on log t(log k)
// from taut to slack: one below 1e-5 is done.
constexpr double halley_tolerance = 1e-5;
// The error a step of Newton's leaves, relative, where the curvature
// tells it.
constexpr double newton_error = 1e-16;
constexpr double bracket_tolerance = 1e-15;
constexpr double minimum_tolerance = 1e-12;  // golden section: the least is flat there
constexpr int most_steps = 100;

// The logarithm of the round trip 2 sqrt(H / (w g)) integral of sqrt(cosh u)
// du from u0 to u1, the integral by Gauss-Legendre. sqrt(cosh u) is
// analytic but for its branch points at u = +-i pi / 2, so a few points do
// over panels at most half a u wide: one panel for every guy of k below
// 0.25. With `slope`, also d log t / d log k: -1/2 from H = w d / 2k, and k
// times the integrand at each end times the rate its end moves at, u1' =
// m' + 1 and u0' = m' - 1, over the integral; with `curve` too, its own
// rate in log k.
thread_local std::uint64_t integrals = 0;

// Gauss-Legendre of 4, 6 and 8 points (half of each, the nodes in (0, 1)),
// the fewest that keep the integral to its last bits: 4 up to k = 0.01 (at
// 0.1 they are 1.4e-15 off), 6 up to 0.1, 8 over panels up to half a u wide
// (CatenarySearch checks each edge against Simpson's).
struct Rule {
    int points;
    double node[4], weight[4];
};
constexpr Rule rules[3] = {
    {2, {0.3399810435848563, 0.8611363115940526}, {0.6521451548625461, 0.3478548451374538}},
    {3,
     {0.2386191860831969, 0.6612093864662645, 0.9324695142031521},
     {0.4679139345726910, 0.3607615730481386, 0.1713244923791704}},
    {4,
     {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363},
     {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763}},
};
const Rule& rule_of(double k) { return k <= 0.01 ? rules[0] : k <= 0.1 ? rules[1] : rules[2]; }

// The integral scaled by e^(-max|u| / 2), so that it never overflows,
// with one exp a point; the ends' sqrt(cosh u) scaled alike. For the
// wires whose u does not stay within_unscaled.
double scaled_integral(double k, double m, double& top, double& at_u0, double& at_u1)
{
    const Rule& rule = rule_of(k);
    const double u0 = m - k;
    top = std::max(std::fabs(u0), std::fabs(m + k));
    const double scale = std::exp(-top / 2);
    const double root_half = std::sqrt(0.5);
    // sqrt(cosh u) e^(-top / 2); past |u| = 19, e^(-2|u|) is below the last
    // bit of 1 and sqrt(cosh u) is e^(|u| / 2) sqrt(1/2).
    auto scaled = [top, scale, root_half](double u) {
        const double au = std::fabs(u);
        if (au > 19)
            return std::exp((au - top) / 2) * root_half;
        const double e = std::exp(au);
        return scale * std::sqrt((e + 1 / e) / 2);
    };
    // The width is 2k itself: u1 - u0 would lose a taut wire's k to rounding.
    const int panels = std::max(1, static_cast<int>(std::ceil(2 * k / 0.5)));
    const double half = k / panels;
    double sum = 0;
    for (int p = 0; p < panels; ++p) {
        const double mid = u0 + (2 * p + 1) * half;
        for (int i = 0; i < rule.points; ++i)
            sum += rule.weight[i] * (scaled(mid - half * rule.node[i]) + scaled(mid + half * rule.node[i]));
    }
    at_u0 = scaled(u0);
    at_u1 = scaled(m + k);
    return sum * half;
}

// Within_unscaled the integral is summed as it is, each point's e^u the
// product of its panel's middle's and its node's, both ends' from e^m = q +
// sqrt(1 + q^2) and e^k.

double log_round_trip(const GuySpan& s, double k, double* slope = nullptr, double* curve = nullptr)
{
    ++integrals;
    const double ratio = s.guy_hght / s.guy_dist;
    const KOverSinh kos = k_over_sinh_rates(k);
    const double sinh_k = kos.sinh_k, cosh_k = kos.cosh_k;
    const double q = ratio * kos.value;
    double sum = 0, at_u0 = 0, at_u1 = 0, e_u0 = 0, e_u1 = 0;
    double m = 0;          // only where the integral is scaled
    double log_scale = 0;  // of sum and the ends
    if (within_unscaled(q, k)) {
        const Rule& rule = rule_of(k);
        const int panels = std::max(1, static_cast<int>(std::ceil(2 * k / 0.5)));
        const double half = k / panels;
        const double e_m = q + std::sqrt(1 + q * q), e_k = sinh_k + cosh_k;
        e_u0 = e_m / e_k;
        e_u1 = e_m * e_k;
        double e_node[4];
        for (int i = 0; i < rule.points; ++i)
            e_node[i] = std::exp(half * rule.node[i]);
        for (int p = 0; p < panels; ++p) {
            const double e_mid = panels == 1 ? e_m : std::exp(std::asinh(q) - k + (2 * p + 1) * half);
            for (int i = 0; i < rule.points; ++i) {
                const double up = e_mid * e_node[i], down = e_mid / e_node[i];
                sum += rule.weight[i] * (std::sqrt((up + 1 / up) / 2) + std::sqrt((down + 1 / down) / 2));
            }
        }
        sum *= half;
        at_u0 = std::sqrt((e_u0 + 1 / e_u0) / 2);
        at_u1 = std::sqrt((e_u1 + 1 / e_u1) / 2);
    } else {
        double top = 0;
        m = std::asinh(q);
        sum = scaled_integral(k, m, top, at_u0, at_u1);
        log_scale = top / 2;
    }
    if (slope != nullptr) {
        const double q_rate = kos.rate, q_curve = kos.curve;
        const double root = std::sqrt(1 + q * q);
        const double m_rate = ratio * q_rate / root;
        const double rate = k * (at_u1 * (m_rate + 1) - at_u0 * (m_rate - 1)) / sum;
        *slope = -0.5 + rate;
        if (curve != nullptr) {
            // d/d log k of k I'(k) / I is rate - rate^2 + k^2 I''(k) / I,
            // I'' from the ends' second rates (m'' the same at both) and
            // d sqrt(cosh u) / du = sqrt(cosh u) tanh(u) / 2.
            const double m_curve = (ratio * q_curve * root * root - q * ratio * ratio * q_rate * q_rate) /
                                   (root * root * root);
            const auto tanh_of = [&](double e, double u) {
                return e > 0 ? (e * e - 1) / (e * e + 1) : std::tanh(u);
            };
            const double a1 = m_rate + 1, a0 = m_rate - 1;
            const double second = at_u1 * (tanh_of(e_u1, m + k) / 2 * a1 * a1 + m_curve) -
                                  at_u0 * (tanh_of(e_u0, m - k) / 2 * a0 * a0 + m_curve);
            *curve = rate - rate * rate + k * k * second / sum;
        }
    }
    const double h = horizontal_of_k(s, k);
    return std::log(2 * std::sqrt(h / (s.guy_wght * standard_gravity_ft_s2)) * sum) + log_scale;
}

// What a search's answer is worked out with: a moved reading wants only its
// tensions, and most readings no round trip.
enum class Wanted { all, no_round_trip, tensions };

CatenaryResult catenary_of_k(const GuySpan& s, double k, Wanted wanted)
{
    if (!(k > 0) || k > largest_k)
        return refused(CatenaryRefusal::too_slack);
    const double h = horizontal_of_k(s, k);
    if (h > largest_horizontal_lb)
        return refused(CatenaryRefusal::too_taut);
    const Hyperbolic w = hyperbolic_of(s, k);
    Catenary c;
    c.horizontal_lb = h;
    c.anchor_lb = h * w.cosh_u0;
    c.tower_lb = h * w.cosh_u1;
    // (1 / arc) integral of H cosh u ds, ds = a cosh u du, in a form that
    // neither cancels on a taut wire nor divides by its tiny sinh k;
    // cosh 2m = 1 + 2 sinh^2 m.
    c.average_lb = h * (w.kos + (1 + 2 * w.q * w.q) * w.cosh_k) / (2 * w.cosh_m);
    c.k = k;
    if (wanted != Wanted::tensions) {
        c.arc_length_ft = s.guy_dist * w.cosh_m / w.kos;
        c.anchor_angle_deg = std::atan(w.sinh_u0) * 180 / std::numbers::pi;
        c.tower_angle_deg = std::atan(w.sinh_u1) * 180 / std::numbers::pi;
        c.intercept_distance_ft = s.guy_hght - s.guy_dist * w.sinh_u0;
    }
    if (wanted == Wanted::all)
        c.round_trip_s = std::exp(log_round_trip(s, k));
    const double all[] = {c.anchor_lb,     c.tower_lb,     c.average_lb,
                          c.arc_length_ft, c.round_trip_s, c.intercept_distance_ft};
    for (double v : all)
        if (!std::isfinite(v))
            return refused(CatenaryRefusal::too_slack);
    CatenaryResult out;
    out.catenary = c;
    return out;
}

Wanted wanted_of(const SearchStart& from)
{
    return from.only_tensions ? Wanted::tensions : from.with_round_trip ? Wanted::all : Wanted::no_round_trip;
}

// The tension at `at` of k, as catenary_of_k works it out, without the rest;
// infinity where catenary_of_k refuses k.
double tension_of_k(const GuySpan& s, double k, TensionAt at, double* log_rate = nullptr)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (!(k > 0) || k > largest_k)
        return infinity;
    const double h = horizontal_of_k(s, k);
    if (h > largest_horizontal_lb)
        return infinity;
    const Hyperbolic w = hyperbolic_of(s, k);
    const double ratio = s.guy_hght / s.guy_dist;
    // d log T / d log k: -1 from H = w d / 2k, and k times the rate of the
    // rest; m' = (h / d) (k / sinh k)' / cosh m.
    const double m_rate = ratio * w.kos_rate / w.cosh_m;
    double t = 0, rate = 0;
    switch (at) {
    case TensionAt::tower:
        t = h * w.cosh_u1;
        rate = -1 + k * w.sinh_u1 / w.cosh_u1 * (m_rate + 1);
        break;
    case TensionAt::average: {
        const double a = w.kos + (1 + 2 * w.q * w.q) * w.cosh_k;
        const double a_rate = w.kos_rate + 4 * w.q * ratio * w.kos_rate * w.cosh_k +
                              (1 + 2 * w.q * w.q) * w.sinh_k;
        t = h * a / (2 * w.cosh_m);
        rate = -1 + k * (a_rate / a - w.q * m_rate / w.cosh_m);
        break;
    }
    case TensionAt::anchor:
        t = h * w.cosh_u0;
        rate = -1 + k * w.sinh_u0 / w.cosh_u0 * (m_rate - 1);
        break;
    }
    if (log_rate != nullptr)
        *log_rate = rate;
    return std::isfinite(t) ? t : infinity;
}

}  // namespace

CatenaryResult catenary_of_k(const GuySpan& s, double k, bool with_round_trip)
{
    return catenary_of_k(s, k, with_round_trip ? Wanted::all : Wanted::no_round_trip);
}

namespace {

// The root of an increasing f between lo (f(lo) = flo <= 0) and hi (fhi >=
// 0), by secant steps through the two newest points, a step that leaves the
// bracket replaced by bisection; ends on a step within step_tolerance (in
// log k) or a bracket bracket_tolerance wide. NaN when it is not there
// within most_steps.
template <class F>
double increasing_root(F f, double lo, double flo, double hi, double fhi)
{
    if (flo == 0)
        return lo;
    if (fhi == 0)
        return hi;
    double a = lo, fa = flo, b = hi, fb = fhi, width = hi - lo;
    for (int i = 0; hi - lo > bracket_tolerance * std::max(1.0, std::fabs(hi)); ++i) {
        if (i == most_steps)
            return std::numeric_limits<double>::quiet_NaN();
        double x = fb != fa ? b - fb * (b - a) / (fb - fa) : (lo + hi) / 2;
        const bool inside = x > lo && x < hi;
        if (inside && std::fabs(x - b) <= step_tolerance * std::max(1.0, std::fabs(b)))
            return x;
        // A bisection where the secant leaves the bracket, or where it
        // creeps up on the root from one side: the bracket shrinks by half
        // at least every other step.
        if (!inside || (i % 2 == 1 && hi - lo > width / 2))
            x = (lo + hi) / 2;
        if (i % 2 == 1)
            width = hi - lo;
        const double fx = f(x);
        if (fx == 0)
            return x;
        (fx < 0 ? lo : hi) = x;
        (fx < 0 ? flo : fhi) = fx;
        a = b;
        fa = fb;
        b = x;
        fb = fx;
    }
    return (lo + hi) / 2;
}

// The least of f over [a, b], f falling then rising, by golden section to
// minimum_tolerance; NaN when it is not there within most_steps (which a
// bracket shrinking by 0.618 a step always is, unless f is not a number).
template <class F>
double golden_minimum(F f, double a, double b)
{
    const double r = (std::sqrt(5.0) - 1) / 2;
    double c = b - r * (b - a), d = a + r * (b - a);
    double fc = f(c), fd = f(d);
    for (int i = 0; b - a > minimum_tolerance * std::max(1.0, std::fabs(b)); ++i) {
        if (i == most_steps)
            return std::numeric_limits<double>::quiet_NaN();
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - r * (b - a);
            fc = f(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + r * (b - a);
            fd = f(d);
        }
    }
    return (a + b) / 2;
}

double tension_of_log_k(const GuySpan& s, double log_k, TensionAt at)
{
    return tension_of_k(s, std::exp(log_k), at);
}

// The tangent at the anchor of slope sinh(target_u0), solved for k: the
// anchor's u0(k) = m(k) - k falls steadily from asinh(h / d), the chord, at k
// = 0, so f(k) = u0(k) - target_u0 has one root in (0, asinh(h / d) -
// target_u0], the estimate, at which f is below zero by a little of the
// order of its square. Newton's steps from there (or from a solved
// neighbour's ratio to its estimate), kept inside the bracket by bisection.
CatenaryResult catenary_from_anchor_slope(const GuySpan& s, double target_u0, const SearchStart& from)
{
    const double ratio = s.guy_hght / s.guy_dist;
    const double top = std::asinh(ratio) - target_u0;
    if (!(top > 0))
        return refused(CatenaryRefusal::tangent_not_below_chord);

    double lo = 0, hi = top;
    double k = from.ratio > 0 && from.ratio < 1 ? top * from.ratio : top;
    int steps = 0;
    for (;;) {
        if (steps == most_steps)
            return refused(CatenaryRefusal::no_convergence);
        // f(k) = m(k) - k - target_u0, its slope m' - 1 and its curve m'',
        // from one sinh k.
        const KOverSinh kos = k_over_sinh_rates(k);
        const double q = ratio * kos.value;
        const double fk = std::asinh(q) - k - target_u0;
        ++steps;
        if (fk == 0)
            break;
        (fk > 0 ? lo : hi) = k;
        const double root = std::sqrt(1 + q * q);
        const double slope = ratio * kos.rate / root - 1;
        const double newton = k - fk / slope;
        const double curve = (ratio * kos.curve * root * root - q * ratio * ratio * kos.rate * kos.rate) /
                             (root * root * root);
        const double step = std::fabs(newton - k);
        // A step within the tolerance ends it, even one that rounding put
        // a hair past the bracket: bisecting then would start over. So does
        // a small step whose error, |f'' / 2f'| step^2, is within
        // newton_error of k.
        if (step <= step_tolerance * k ||
            (step <= 1e-4 * k && std::fabs(curve / (2 * slope)) * step * step <= newton_error * k)) {
            if (newton > lo && newton < hi)
                k = newton;
            break;
        }
        const double next = newton > lo && newton < hi ? newton : (lo + hi) / 2;
        const bool done = hi - lo <= bracket_tolerance * hi;
        k = next;
        if (done)
            break;
    }
    CatenaryResult out = catenary_of_k(s, k, wanted_of(from));
    out.steps = steps;
    out.from_estimate = k / top;
    return out;
}

}  // namespace

double Catenary::tension(TensionAt at) const
{
    switch (at) {
    case TensionAt::tower:
        return tower_lb;
    case TensionAt::average:
        return average_lb;
    case TensionAt::anchor:
        break;
    }
    return anchor_lb;
}

const char* refusal_text(CatenaryRefusal r)
{
    switch (r) {
    case CatenaryRefusal::none:
        return "";
    case CatenaryRefusal::no_span:
        return "no catenary: the anchor distance must be above zero and the height not below it";
    case CatenaryRefusal::no_weight:
        return "no catenary: the weight per foot must be above zero";
    case CatenaryRefusal::not_a_number:
        return "the reading is not a number";
    case CatenaryRefusal::tangent_not_below_chord:
        return "no catenary: the tangent at the anchor is not below the chord";
    case CatenaryRefusal::tangent_not_above_straight_down:
        return "no catenary: the intercept angle is not above -90 degrees";
    case CatenaryRefusal::intercept_not_below_attachment:
        return "no catenary: the intercept is not below the attachment (distance above zero)";
    case CatenaryRefusal::no_period:
        return "no catenary: the pulse period must be above zero";
    case CatenaryRefusal::no_pulses:
        return "no catenary: no pulses counted";
    case CatenaryRefusal::too_fast:
        return "no catenary: the pulse is faster than any tension a guy can carry";
    case CatenaryRefusal::too_taut:
        return "no catenary: the reading would take more tension than any wire carries";
    case CatenaryRefusal::too_slack:
        return "no catenary: the guy would sag beyond any real wire";
    case CatenaryRefusal::below_least_tension:
        return "no catenary: below the least tension a guy of this span can have";
    case CatenaryRefusal::no_convergence:
        return "no catenary: its search did not converge (a fault of the program; please report the "
               "readings)";
    case CatenaryRefusal::makeup_not_a_guy:
        return "no catenary: the makeup's pieces make no guy (a wire piece first and last, each weight above "
               "zero, a length to each wire piece below the last)";
    case CatenaryRefusal::pieces_longer_than_guy:
        return "no catenary: the makeup's pieces below the last reach past the attachment (longer than the "
               "guy)";
    }
    return "";
}

const char* tension_at_name(TensionAt at)
{
    switch (at) {
    case TensionAt::tower:
        return "tower";
    case TensionAt::average:
        return "average";
    case TensionAt::anchor:
        break;
    }
    return "anchor";
}

std::optional<TensionAt> tension_at_of(std::string_view name)
{
    for (TensionAt at : {TensionAt::anchor, TensionAt::tower, TensionAt::average})
        if (name == tension_at_name(at))
            return at;
    return std::nullopt;
}

CatenaryResult catenary_of_horizontal(const GuySpan& span, double horizontal_lb)
{
    if (const CatenaryRefusal r = span_refusal(span); r != CatenaryRefusal::none)
        return refused(r);
    if (!std::isfinite(horizontal_lb))
        return refused(CatenaryRefusal::not_a_number);
    if (!(horizontal_lb > 0))
        return refused(CatenaryRefusal::too_slack);
    return catenary_of_k(span, horizontal_of_k(span, 1) / horizontal_lb);
}

CatenaryResult catenary_from_intercept_angle(const GuySpan& span, double intr_angl, const SearchStart& from)
{
    if (const CatenaryRefusal r = span_refusal(span); r != CatenaryRefusal::none)
        return refused(r);
    if (!std::isfinite(intr_angl))
        return refused(CatenaryRefusal::not_a_number);
    if (!(intr_angl > -90))
        return refused(CatenaryRefusal::tangent_not_above_straight_down);
    if (intr_angl >= std::atan2(span.guy_hght, span.guy_dist) * 180 / std::numbers::pi)
        return refused(CatenaryRefusal::tangent_not_below_chord);
    return catenary_from_anchor_slope(span, std::asinh(std::tan(intr_angl * std::numbers::pi / 180)), from);
}

CatenaryResult catenary_from_intercept_distance(const GuySpan& span, double intr_dist,
                                                const SearchStart& from)
{
    if (const CatenaryRefusal r = span_refusal(span); r != CatenaryRefusal::none)
        return refused(r);
    if (!std::isfinite(intr_dist))
        return refused(CatenaryRefusal::not_a_number);
    if (!(intr_dist > 0))
        return refused(CatenaryRefusal::intercept_not_below_attachment);
    return catenary_from_anchor_slope(span, std::asinh((span.guy_hght - intr_dist) / span.guy_dist), from);
}

// log t(k) rises steadily with k (t falls as H rises), from zero on a taut
// wire to infinity on a slack one, at a slope in log k of 1/2 on a taut wire
// (t goes as 1 / sqrt(H), as sqrt(k), there) and steeper on a slack one. The
// search starts at the worksheet's estimate, the mean tension 4 L^2 w / (g
// t^2), good to about 1 % on a guy (or at a solved neighbour's ratio to its
// estimate), and takes Newton's steps on log k, each kept within the
// bracket found so far and within a factor 4 of the last where no bracket is
// yet: three or four integrals from the estimate, two or three from a
// neighbour. A Newton step below newton_tolerance ends it: the error after
// it is of the order of its square.
CatenaryResult catenary_from_round_trip(const GuySpan& span, double round_trip_s, const SearchStart& from)
{
    if (const CatenaryRefusal r = span_refusal(span); r != CatenaryRefusal::none)
        return refused(r);
    if (!std::isfinite(round_trip_s))
        return refused(CatenaryRefusal::not_a_number);
    if (!(round_trip_s > 0))
        return refused(CatenaryRefusal::too_fast);
    const double target = std::log(round_trip_s);
    const double chord_sq = span.guy_dist * span.guy_dist + span.guy_hght * span.guy_hght;
    const double estimate = span.guy_dist * standard_gravity_ft_s2 * round_trip_s * round_trip_s /
                            (8 * chord_sq);
    const double least = std::log(horizontal_of_k(span, 1) / largest_horizontal_lb);
    const double most = std::log(largest_k);
    const double widest = std::log(4.0);
    const double ratio = from.ratio > 0 && std::isfinite(from.ratio) ? from.ratio : 1;
    double x = std::clamp(std::log(estimate * ratio), least, most);
    double lo = least, hi = most;
    bool lo_known = false, hi_known = false;
    int steps = 0;
    for (;;) {
        if (steps == most_steps)
            return refused(CatenaryRefusal::no_convergence);
        double slope = 0, curve = 0;
        const double fx = log_round_trip(span, std::exp(x), &slope, &curve) - target;
        ++steps;
        if (!std::isfinite(fx))
            return refused(CatenaryRefusal::no_convergence);
        if (fx == 0)
            break;
        if (fx < 0) {
            if (x >= most)
                return refused(CatenaryRefusal::too_slack);
            lo = x;
            lo_known = true;
        } else {
            if (x <= least)
                return refused(CatenaryRefusal::too_fast);
            hi = x;
            hi_known = true;
        }
        // Halley's step where the curve bends it by less than half again
        // Newton's, Newton's otherwise.
        double next = x - 2 * fx;
        bool halley = false;
        if (slope > 0 && std::isfinite(slope)) {
            const double bend = 2 * slope * slope - fx * curve;
            halley = std::isfinite(curve) && bend > slope * slope;
            next = halley ? x - 2 * fx * slope / bend : x - fx / slope;
        }
        if (!lo_known)
            next = std::max({next, x - widest, least});
        if (!hi_known)
            next = std::min({next, x + widest, most});
        const bool outside = (lo_known && next <= lo) || (hi_known && next >= hi);
        // A step within the tolerance ends it, even one that rounding put
        // a hair past the bracket: bisecting then would start over.
        const double within = std::max(1.0, std::fabs(x));
        if (std::fabs(next - x) <= (halley ? halley_tolerance : newton_tolerance) * within) {
            if (!outside)
                x = next;
            break;
        }
        // Both sides are known whenever a step leaves the bracket: the
        // newest point is always on the side it steps away from.
        x = outside ? (lo + hi) / 2 : next;
        if (lo_known && hi_known && hi - lo <= bracket_tolerance * std::max(1.0, std::fabs(hi)))
            break;
    }
    CatenaryResult r = catenary_of_k(span, std::exp(x), wanted_of(from));
    if (r.refusal == CatenaryRefusal::too_taut)
        return refused(CatenaryRefusal::too_fast);
    r.steps = steps;
    r.from_estimate = std::exp(x) / estimate;
    return r;
}

CatenaryResult catenary_from_pulses(const GuySpan& span, double pulses, double pulse_tx,
                                    const SearchStart& from)
{
    if (!std::isfinite(pulses) || !std::isfinite(pulse_tx))
        return refused(CatenaryRefusal::not_a_number);
    if (!(pulse_tx > 0))
        return refused(CatenaryRefusal::no_period);
    if (!(pulses > 0))
        return refused(CatenaryRefusal::no_pulses);
    return catenary_from_round_trip(span, pulse_tx / pulses, from);
}

// From H = tension_lb, which no tension along the wire is below, the tension
// falls as k grows: walk out by steps of half again until it is below the
// wanted one (then solve between the last two steps) or rises again (then
// the least lies within the last two steps). Only the tension is worked out
// at each step, the round trip once at the end.
CatenaryResult catenary_at_tension(const GuySpan& span, double tension_lb, TensionAt at)
{
    if (const CatenaryRefusal r = span_refusal(span); r != CatenaryRefusal::none)
        return refused(r);
    if (!std::isfinite(tension_lb))
        return refused(CatenaryRefusal::not_a_number);
    if (!(tension_lb > 0))
        return refused(CatenaryRefusal::below_least_tension);
    int steps = 0;
    auto excess = [&](double log_k) {
        ++steps;
        return tension_of_log_k(span, log_k, at) - tension_lb;
    };
    auto found = [&](double log_k) {
        if (std::isnan(log_k))
            return refused(CatenaryRefusal::no_convergence);
        CatenaryResult r = catenary_of_k(span, std::exp(log_k));
        // A root at the step where the tension leaves largest_horizontal_lb
        // for infinity is no root: the tension needs more than any wire.
        if (r && !(std::fabs(r.catenary.tension(at) - tension_lb) <= 1e-9 * tension_lb))
            return refused(CatenaryRefusal::too_taut);
        r.steps = steps;
        return r;
    };
    const double step = std::log(1.5);
    double before = std::log(horizontal_of_k(span, 1) / tension_lb);
    if (std::exp(before) > largest_k)
        return refused(CatenaryRefusal::below_least_tension);
    double last = before, last_excess = excess(last);
    // At most log(350 / 1e-300) / log 1.5 steps before the walk passes
    // largest_k: the walk ends.
    for (;;) {
        const double next = last + step;
        if (std::exp(next) > largest_k)
            return refused(CatenaryRefusal::below_least_tension);
        const double e = excess(next);
        const auto falling = [&](double x) { return -excess(x); };
        if (e <= 0)
            return found(increasing_root(falling, last, -last_excess, next, -e));
        if (e > last_excess) {
            const double least = golden_minimum(excess, before, next);
            if (std::isnan(least))
                return refused(CatenaryRefusal::no_convergence);
            const double least_excess = excess(least);
            if (least_excess > 0)
                return refused(CatenaryRefusal::below_least_tension);
            return found(increasing_root(falling, before, -excess(before), least, -least_excess));
        }
        before = last;
        last = next;
        last_excess = e;
    }
}

// Newton's steps on log T(log k) = log tension_lb, the rate worked out
// with the tension, from the k that a tension falling as 1 / k would put
// the root at from near's. A step within step_tolerance, one whose error
// (estimated from the step before it) is within newton_error, or a
// tension within four bits of the wanted one ends them, each on the taut
// side (the tension falling there) and the tension within the check of
// `found` above; any other end (a point with no tension, a tension not
// falling, most_steps) hands over to the search from H = tension_lb.
CatenaryResult catenary_at_tension(const GuySpan& span, double tension_lb, TensionAt at, const Catenary& near)
{
    const double near_tension = near.tension(at);
    if (span_refusal(span) != CatenaryRefusal::none || !std::isfinite(tension_lb) || !(tension_lb > 0) ||
        !(near.k > 0) || !(near_tension > 0) || !std::isfinite(near_tension))
        return catenary_at_tension(span, tension_lb, at);
    int steps = 0;
    const double target = std::log(tension_lb);
    double x = std::log(near.k) - std::log(tension_lb / near_tension);
    double last_step = 0;
    for (;;) {
        if (steps == most_steps)
            return catenary_at_tension(span, tension_lb, at);
        double rate = 0;
        const double t = tension_of_k(span, std::exp(x), at, &rate);
        ++steps;
        if (!std::isfinite(t) || !(rate < 0) || !std::isfinite(rate))
            return catenary_at_tension(span, tension_lb, at);
        const double step = -(std::log(t) - target) / rate;
        // Within a few bits of the tension, f is rounding: the step from
        // there is the last that says anything. Newton's steps shrink as
        // the square of the last, step = C last^2, so the error after this
        // one is C step^2 = step^3 / last^2.
        const double within = std::max(1.0, std::fabs(x));
        const bool done = std::fabs(t - tension_lb) <=
                              4 * std::numeric_limits<double>::epsilon() * tension_lb ||
                          std::fabs(step) <= step_tolerance * within ||
                          (steps > 1 && std::fabs(step) <= 1e-4 * within &&
                           std::fabs(step * step * step) <= newton_error * within * last_step * last_step);
        x += step;
        last_step = step;
        if (done)
            break;
    }
    const double b = x;
    CatenaryResult r = catenary_of_k(span, std::exp(b));
    if (!r || !(std::fabs(r.catenary.tension(at) - tension_lb) <= 1e-9 * tension_lb))
        return catenary_at_tension(span, tension_lb, at);
    r.steps = steps;
    return r;
}

std::uint64_t round_trip_integrals() { return integrals; }

std::optional<double> least_tension(const GuySpan& span, TensionAt at)
{
    if (span_refusal(span) != CatenaryRefusal::none)
        return std::nullopt;
    auto t = [&](double log_k) { return tension_of_log_k(span, log_k, at); };
    const double step = std::log(1.5);
    const double first = std::log(1e-3), end = std::log(largest_k);
    double best = first, best_t = t(first);
    for (double x = first + step; x <= end; x += step)
        if (const double v = t(x); v < best_t) {
            best = x;
            best_t = v;
        }
    const double least = golden_minimum(t, best - step, std::min(end, best + step));
    if (std::isnan(least))
        return std::nullopt;
    return t(least);
}
