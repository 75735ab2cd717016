#include "makeup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

// Along a wire piece of w lb/ft from V_s, V = V_s + w s and the tangent's
// slope is V / H = sinh u: the piece is the catenary of a = H / w from u_s =
// asinh(V_s / H), so that it runs a (u_e - u_s) across and, from T = sqrt(H^2
// + V^2), (T_e - T_s) / w up. A point piece adds its weight to V and moves
// nothing. The chain is walked from the anchor with the last wire piece run
// on until it reaches the tower, x = d; the height it reaches there, against
// h, is what the searches solve for. Every walk with H and V at the anchor
// is one chain; the searches below are over log H (the tension's scale) and
// over u at the anchor (the tangent), each bracketed, so that a chain that
// cannot be is refused rather than returned.

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// No wire piece sags more than the uniform guy's largest k, w d / 2H = 350,
// and no horizontal tension is above the uniform guy's largest.
constexpr double largest_k = 350;
constexpr double largest_horizontal_lb = 1e12;
// A guy of pieces leaves its anchor at or above the horizontal: one that
// would dip below its anchor lies on the ground, and is too slack. Above it
// every V along the guy is positive, so that the height the chain reaches
// at the tower moves one way as H or the tangent at the anchor moves.
constexpr double lowest_anchor_u = 0;

// The searches' tolerances: the search for u at the anchor ends on a
// bracket u_tolerance wide (absolute where |u| is below one, else
// relative), the height at the tower then within about d * 1e-15 of the
// attachment's; a search over log H ends on a bracket log_h_tolerance wide,
// the tensions then within about 1e-12 of those of a search run to the last
// bit (the search for u under each step keeps them from going finer). A
// search not there within most_steps is refused as no_convergence.
constexpr double u_tolerance = 4 * std::numeric_limits<double>::epsilon();
constexpr double log_h_tolerance = 1e-12;
constexpr double minimum_tolerance = 1e-10;  // golden section in log H: the least is flat there
constexpr int most_steps = 200;
// A chain of H and V kept is taken to come through the attachment when it
// passes within this much of the chord's length of it: a millionth, since
// a chain a heavy point weight turns up steeply near the tower moves its
// end by far more than H moves, and a search's bracket of 1e-12 in log H
// leaves it within some 1e-7 of the chord there.
constexpr double end_tolerance = 1e-6;

CatenaryRefusal span_refusal(const ChainSpan& s)
{
    if (!(s.guy_dist > 0 && std::isfinite(s.guy_dist) && s.guy_hght >= 0 && std::isfinite(s.guy_hght)))
        return CatenaryRefusal::no_span;
    return CatenaryRefusal::none;
}

ChainResult refused(CatenaryRefusal r)
{
    ChainResult out;
    out.refusal = r;
    return out;
}

double chord_of(const ChainSpan& s) { return std::hypot(s.guy_dist, s.guy_hght); }

std::size_t last_wire_of(const Makeup& m)
{
    std::size_t last = 0;
    for (std::size_t i = 0; i < m.pieces.size(); ++i)
        if (m.pieces[i].kind == MakeupPiece::Kind::wire)
            last = i;
    return last;
}

// The length of the wire pieces below the last.
double fixed_length(const Makeup& m)
{
    const std::size_t last = last_wire_of(m);
    double sum = 0;
    for (std::size_t i = 0; i < last; ++i)
        if (m.pieces[i].kind == MakeupPiece::Kind::wire)
            sum += m.pieces[i].length_ft;
    return sum;
}

double heaviest_wire(const Makeup& m)
{
    double w = 0;
    for (const MakeupPiece& p : m.pieces)
        if (p.kind == MakeupPiece::Kind::wire)
            w = std::max(w, p.weight);
    return w;
}

// What the guy weighs with its last wire piece as long as the chord leaves
// it: the scale of V along a taut chain.
double chord_load(const Makeup& m, const ChainSpan& s)
{
    const std::size_t last = last_wire_of(m);
    double load = 0;
    for (std::size_t i = 0; i < m.pieces.size(); ++i) {
        const MakeupPiece& p = m.pieces[i];
        if (p.kind == MakeupPiece::Kind::point)
            load += p.weight;
        else if (i == last)
            load += p.weight * std::max(0.0, chord_of(s) - fixed_length(m));
        else
            load += p.weight * p.length_ft;
    }
    return load;
}

// asinh(q + delta) - asinh(q), delta above zero, without the cancellation
// of the difference on a taut piece, where delta is far below q.
double asinh_step(double q, double delta)
{
    const double p = q + delta;
    if (q < 0 && p > 0)
        return std::asinh(p) - std::asinh(q);
    // asinh p - asinh q = asinh(p sqrt(1 + q^2) - q sqrt(1 + p^2)), the
    // argument's cancellation taken out as (p^2 - q^2) over its sum; by
    // symmetry on the negative side.
    const double a = q >= 0 ? q : -p;  // the smaller magnitude
    const double b = a + delta;
    if (a > 1e100)
        return std::log1p(delta / a);
    return std::asinh(delta * (a + b) / (b * std::hypot(1.0, a) + a * std::hypot(1.0, b)));
}

// The scaled integrand of a pulse's time, sqrt(cosh u), without overflow.
double root_cosh(double u)
{
    const double au = std::fabs(u);
    return std::exp(au / 2) * std::sqrt((1 + std::exp(-2 * au)) / 2);
}

// The integral of sqrt(cosh u) from u to u + width: Gauss-Legendre of 8
// points over panels at most half a u wide (sqrt(cosh u) is analytic but for
// its branch points at +-i pi / 2, so these keep it to its last bits).
double root_cosh_integral(double u, double width)
{
    static constexpr double node[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                       0.9602898564975363};
    static constexpr double weight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                         0.1012285362903763};
    const double panels_wanted = std::ceil(width / 0.5);
    const int panels = panels_wanted < 1     ? 1
                       : panels_wanted > 1e6 ? 1000000
                                             : static_cast<int>(panels_wanted);
    const double half = width / (2 * panels);
    double sum = 0;
    for (int p = 0; p < panels; ++p) {
        const double mid = u + (2 * p + 1) * half;
        for (int i = 0; i < 4; ++i)
            sum += weight[i] * (root_cosh(mid - half * node[i]) + root_cosh(mid + half * node[i]));
    }
    return sum * half;
}

// One walk of the chain from H and V at the anchor.
struct Walk {
    double tower_y = 0;            // the height where it reaches x = d
    std::size_t ends_in = 0;       // the piece it reaches the tower in
    double tower_vertical_lb = 0;  // V there
    double moment_lb_ft = 0;       // the integral of T ds along it
    double length_ft = 0;
    double round_trip_s = 0;
};

// With `hung`, each piece as it hangs too, and the round trip with
// `with_round_trip`. The walk stops in the piece that reaches the tower.
Walk walk(const Makeup& m, const ChainSpan& s, double h_lb, double v0_lb,
          std::vector<HungPiece>* hung = nullptr, bool with_round_trip = false)
{
    const std::size_t last = last_wire_of(m);
    const double d = s.guy_dist;
    const auto degrees = [h_lb](double v) { return std::atan2(v, h_lb) * 180 / std::numbers::pi; };
    Walk out;
    double x = 0, y = 0, v = v0_lb, t = std::hypot(h_lb, v0_lb);
    if (hung != nullptr)
        hung->assign(m.pieces.size(), HungPiece{});
    for (std::size_t i = 0; i < m.pieces.size(); ++i) {
        const MakeupPiece& p = m.pieces[i];
        HungPiece* piece = hung != nullptr ? &(*hung)[i] : nullptr;
        if (piece != nullptr) {
            piece->start_x_ft = x;
            piece->start_y_ft = y;
            piece->lower_lb = t;
            piece->lower_angle_deg = degrees(v);
        }
        double length = 0, dv = 0, du = 0;
        bool at_tower = i == last;
        if (p.kind == MakeupPiece::Kind::point) {
            dv = p.weight;
        } else {
            const double w = p.weight;
            if (!at_tower) {
                length = p.length_ft;
                dv = w * length;
                du = asinh_step(v / h_lb, dv / h_lb);
                at_tower = !(x + h_lb / w * du < d);
            }
            if (at_tower) {
                // Run on to x = d: u grows by (d - x) w / H, and V by H
                // (sinh(u + du) - sinh u) = 2 H cosh(u + du / 2) sinh(du / 2).
                du = (d - x) * w / h_lb;
                dv = 2 * h_lb * std::cosh(std::asinh(v / h_lb) + du / 2) * std::sinh(du / 2);
                length = dv / w;
            }
        }
        const double v_end = v + dv, t_end = std::hypot(h_lb, v_end);
        if (p.kind == MakeupPiece::Kind::wire) {
            // Up by (T_e - T_s) / w, and the integral of T ds, (V T + H^2
            // asinh(V / H)) / 2w between the ends, written without the
            // differences that cancel on a taut piece.
            const double across = at_tower ? d - x : h_lb / p.weight * du;
            const double sum_v = v + v_end, sum_t = t + t_end;
            y += length * sum_v / sum_t;
            out.moment_lb_ft += (length * t_end + length * v * sum_v / sum_t + h_lb * across) / 2;
            out.length_ft += length;
            x += across;
            if (with_round_trip) {
                const double trip = 2 * std::sqrt(h_lb / (p.weight * standard_gravity_ft_s2)) *
                                    root_cosh_integral(std::asinh(v / h_lb), du);
                out.round_trip_s += trip;
                if (piece != nullptr)
                    piece->round_trip_s = trip;
            }
        }
        v = v_end;
        t = t_end;
        if (piece != nullptr) {
            piece->length_ft = length;
            piece->upper_lb = t;
            piece->upper_angle_deg = degrees(v);
        }
        if (at_tower) {
            out.ends_in = i;
            break;
        }
    }
    out.tower_y = y;
    out.tower_vertical_lb = v;
    return out;
}

// The height the chain misses the attachment by, infinity for a chain that
// runs off any number.
double miss(const Makeup& m, const ChainSpan& s, double h_lb, double v0_lb)
{
    const double y = walk(m, s, h_lb, v0_lb).tower_y;
    return std::isnan(y) ? infinity : y - s.guy_hght;
}

// The root of f between lo and hi, f(lo) below zero and f(hi) above (or
// at) it: secant steps through the two newest points, a bisection where one
// leaves the bracket or where two steps have not halved it, and a step below
// the tolerance (relative past one) taken as the tolerance, so that the
// bracket closes over the root: a secant's tiny step says nothing where f
// is far from straight (a chain that a point weight turns up at the
// tower). Ends on a bracket the tolerance wide or an f of zero; nothing
// when it is not there within most_steps.
template <class F>
std::optional<double> root_between(F f, double lo, double flo, double hi, double fhi, double tolerance,
                                   int& steps)
{
    if (flo == 0)
        return lo;
    if (fhi == 0)
        return hi;
    double a = lo, fa = flo, b = hi, fb = fhi, width = hi - lo;
    for (int i = 0;; ++i) {
        if (hi - lo <= tolerance * std::max(1.0, std::max(std::fabs(lo), std::fabs(hi))))
            return (lo + hi) / 2;
        if (i == most_steps)
            return std::nullopt;
        double x = fb != fa && std::isfinite(fa) && std::isfinite(fb) ? b - fb * (b - a) / (fb - fa)
                                                                      : (lo + hi) / 2;
        const double least_step = tolerance * std::max(1.0, std::fabs(b));
        if (std::fabs(x - b) < least_step)
            x = x >= b ? b + least_step : b - least_step;
        if (!(x > lo && x < hi) || (i % 2 == 1 && hi - lo > width / 2))
            x = (lo + hi) / 2;
        if (i % 2 == 1)
            width = hi - lo;
        const double fx = f(x);
        ++steps;
        if (std::isnan(fx))
            return std::nullopt;
        if (fx == 0)
            return x;
        (fx < 0 ? lo : hi) = x;
        (fx < 0 ? flo : fhi) = fx;
        a = b;
        fa = fb;
        b = x;
        fb = fx;
    }
}

// V at the anchor of the chain of horizontal h_lb through both ends. The
// height at the tower rises with u at the anchor: at the chord's u the
// chain, curving up, is above the attachment; below, the bracket widens
// from where a taut chain would be (the chord's slope less its load over H)
// until the chain passes below it. Nothing where no u does (too_slack: a
// chain that even leaving its anchor level ends above the attachment) or
// the search fails.
std::optional<double> anchor_vertical_of(const Makeup& m, const ChainSpan& s, double h_lb, int& steps,
                                         CatenaryRefusal& why)
{
    const double chord_u = std::asinh(s.guy_hght / s.guy_dist);
    const auto f = [&](double u) { return miss(m, s, h_lb, h_lb * std::sinh(u)); };
    double hi = chord_u, fhi = f(hi);
    ++steps;
    if (std::isnan(fhi)) {
        why = CatenaryRefusal::no_convergence;
        return std::nullopt;
    }
    // A chain so taut that its weight is lost to rounding runs along the
    // chord.
    if (fhi <= 0)
        return h_lb * (s.guy_hght / s.guy_dist);
    double gap = std::max(chord_u - std::asinh(s.guy_hght / s.guy_dist - chord_load(m, s) / h_lb), 1e-300);
    double lo = 0, flo = 0;
    for (;;) {
        lo = std::max(chord_u - gap, lowest_anchor_u);
        flo = f(lo);
        ++steps;
        if (std::isnan(flo)) {
            why = CatenaryRefusal::no_convergence;
            return std::nullopt;
        }
        if (flo < 0)
            break;
        if (lo == lowest_anchor_u) {
            why = CatenaryRefusal::too_slack;
            return std::nullopt;
        }
        hi = lo;
        fhi = flo;
        gap *= 4;
    }
    const std::optional<double> u = root_between(f, lo, flo, hi, fhi, u_tolerance, steps);
    if (!u) {
        why = CatenaryRefusal::no_convergence;
        return std::nullopt;
    }
    return h_lb * std::sinh(*u);
}

// The smallest and the largest log H searched.
double least_log_h(const Makeup& m, const ChainSpan& s)
{
    return std::log(heaviest_wire(m) * s.guy_dist / (2 * largest_k));
}
const double most_log_h = std::log(largest_horizontal_lb);

CatenaryRefusal check(const Makeup& m, const ChainSpan& s)
{
    if (const CatenaryRefusal r = span_refusal(s); r != CatenaryRefusal::none)
        return r;
    if (const CatenaryRefusal r = makeup_refusal(m); r != CatenaryRefusal::none)
        return r;
    if (!(fixed_length(m) < chord_of(s)))
        return CatenaryRefusal::pieces_longer_than_guy;
    return CatenaryRefusal::none;
}

bool uniform(const Makeup& m) { return m.pieces.size() == 1; }

GuySpan uniform_span(const Makeup& m, const ChainSpan& s)
{
    return {s.guy_dist, s.guy_hght, m.pieces[0].weight};
}

// The uniform guy's catenary as a chain of its one piece.
ChainResult chain_of_catenary(const CatenaryResult& c)
{
    if (!c)
        return refused(c.refusal);
    ChainResult out;
    out.guy = c.catenary;
    out.anchor_vertical_lb = c.catenary.horizontal_lb *
                             std::tan(c.catenary.anchor_angle_deg * std::numbers::pi / 180);
    HungPiece p;
    p.length_ft = c.catenary.arc_length_ft;
    p.lower_lb = c.catenary.anchor_lb;
    p.upper_lb = c.catenary.tower_lb;
    p.lower_angle_deg = c.catenary.anchor_angle_deg;
    p.upper_angle_deg = c.catenary.tower_angle_deg;
    p.round_trip_s = c.catenary.round_trip_s;
    out.pieces.push_back(p);
    out.steps = c.steps;
    return out;
}

ChainResult with_steps(ChainResult r, int steps)
{
    r.steps += steps;
    return r;
}

// A bracket of a function of log H falling as H rises, from `start`,
// widened by a factor of 4 in H a step towards its sign's side, kept within
// least and most: lo below the root (f above zero), hi above it. Refuses
// `too_low` where f is still below zero at the least H, `too_high` where it
// is still above zero at the most.
struct Bracket {
    double lo = 0, flo = 0, hi = 0, fhi = 0;
};
template <class F>
std::optional<Bracket> bracket_falling(F f, double start, double least, double most, CatenaryRefusal too_low,
                                       CatenaryRefusal too_high, CatenaryRefusal& why)
{
    const double widest = std::log(4.0);
    double x = std::clamp(start, least, most);
    double fx = f(x);
    if (std::isnan(fx)) {
        why = CatenaryRefusal::no_convergence;
        return std::nullopt;
    }
    Bracket b;
    for (int i = 0;; ++i) {
        if (i == most_steps) {
            why = CatenaryRefusal::no_convergence;
            return std::nullopt;
        }
        const bool below = fx < 0;  // the root is at a lower H
        if (below && x <= least) {
            why = too_low;
            return std::nullopt;
        }
        if (!below && x >= most) {
            why = too_high;
            return std::nullopt;
        }
        const double next = below ? std::max(x - widest, least) : std::min(x + widest, most);
        const double fnext = f(next);
        if (std::isnan(fnext)) {
            why = CatenaryRefusal::no_convergence;
            return std::nullopt;
        }
        if ((fnext < 0) != below) {
            if (below)
                b = {next, fnext, x, fx};
            else
                b = {x, fx, next, fnext};
            return b;
        }
        x = next;
        fx = fnext;
    }
}

// The root of f(log H), falling, within a bracket: root_between on -f.
template <class F>
std::optional<double> falling_root(F f, const Bracket& b, int& steps)
{
    const auto rising = [&](double x) { return -f(x); };
    return root_between(rising, b.lo, -b.flo, b.hi, -b.fhi, log_h_tolerance, steps);
}

// The chain of H through both ends, found and then walked whole.
ChainResult chain_of_horizontal(const Makeup& m, const ChainSpan& s, double h_lb, int steps)
{
    CatenaryRefusal why = CatenaryRefusal::none;
    const std::optional<double> v0 = anchor_vertical_of(m, s, h_lb, steps, why);
    if (!v0)
        return refused(why);
    return with_steps(chain_of_ends(m, s, h_lb, *v0), steps);
}

// The tension at `at` of the chain of horizontal h_lb through both ends;
// NaN where there is none.
double tension_of_horizontal(const Makeup& m, const ChainSpan& s, double h_lb, TensionAt at, int& steps)
{
    CatenaryRefusal why = CatenaryRefusal::none;
    const std::optional<double> v0 = anchor_vertical_of(m, s, h_lb, steps, why);
    if (!v0)
        return why == CatenaryRefusal::too_slack ? infinity : std::numeric_limits<double>::quiet_NaN();
    if (at == TensionAt::anchor)
        return std::hypot(h_lb, *v0);
    const Walk w = walk(m, s, h_lb, *v0);
    if (at == TensionAt::tower)
        return std::hypot(h_lb, w.tower_vertical_lb);
    return w.moment_lb_ft / w.length_ft;
}

// The least log H between slack (where no chain through both ends leaves
// its anchor at or above the level) and taut (where one does) at which a
// chain does, to log_h_tolerance, by bisection; nothing where a search
// under it fails.
std::optional<double> slackest(const Makeup& m, const ChainSpan& s, double slack, double taut, int& steps)
{
    for (int i = 0; taut - slack > log_h_tolerance * std::max(1.0, std::fabs(taut)); ++i) {
        if (i == most_steps)
            return std::nullopt;
        const double mid = (slack + taut) / 2;
        CatenaryRefusal why = CatenaryRefusal::none;
        if (anchor_vertical_of(m, s, std::exp(mid), steps, why))
            taut = mid;
        else if (why == CatenaryRefusal::too_slack)
            slack = mid;
        else
            return std::nullopt;
    }
    return taut;
}

}  // namespace

CatenaryRefusal makeup_refusal(const Makeup& m)
{
    if (m.pieces.empty() || m.pieces.front().kind != MakeupPiece::Kind::wire ||
        m.pieces.back().kind != MakeupPiece::Kind::wire)
        return CatenaryRefusal::makeup_not_a_guy;
    const std::size_t last = m.pieces.size() - 1;
    for (std::size_t i = 0; i < m.pieces.size(); ++i) {
        const MakeupPiece& p = m.pieces[i];
        const bool weight_ok = std::isfinite(p.weight) &&
                               (p.kind == MakeupPiece::Kind::wire ? p.weight > 0 : p.weight >= 0);
        const bool length_ok = p.kind == MakeupPiece::Kind::point || i == last ||
                               (p.length_ft > 0 && std::isfinite(p.length_ft));
        if (!weight_ok || !length_ok)
            return CatenaryRefusal::makeup_not_a_guy;
    }
    return CatenaryRefusal::none;
}

ChainResult chain_of_ends(const Makeup& m, const ChainSpan& s, double h_lb, double v0_lb)
{
    if (const CatenaryRefusal r = check(m, s); r != CatenaryRefusal::none)
        return refused(r);
    if (!std::isfinite(h_lb) || !std::isfinite(v0_lb))
        return refused(CatenaryRefusal::not_a_number);
    if (!(h_lb > 0) || std::log(h_lb) < least_log_h(m, s) || v0_lb < 0)
        return refused(CatenaryRefusal::too_slack);
    if (h_lb > largest_horizontal_lb)
        return refused(CatenaryRefusal::too_taut);
    ChainResult out;
    const Walk w = walk(m, s, h_lb, v0_lb, &out.pieces, true);
    out.steps = 1;
    if (w.ends_in != last_wire_of(m))
        return refused(CatenaryRefusal::pieces_longer_than_guy);
    if (!(std::fabs(w.tower_y - s.guy_hght) <= end_tolerance * chord_of(s)))
        return refused(CatenaryRefusal::no_convergence);
    Catenary& c = out.guy;
    c.horizontal_lb = h_lb;
    c.anchor_lb = std::hypot(h_lb, v0_lb);
    c.tower_lb = std::hypot(h_lb, w.tower_vertical_lb);
    c.average_lb = w.moment_lb_ft / w.length_ft;
    c.arc_length_ft = w.length_ft;
    c.anchor_angle_deg = std::atan2(v0_lb, h_lb) * 180 / std::numbers::pi;
    c.tower_angle_deg = std::atan2(w.tower_vertical_lb, h_lb) * 180 / std::numbers::pi;
    c.intercept_distance_ft = s.guy_hght - s.guy_dist * (v0_lb / h_lb);
    c.round_trip_s = w.round_trip_s;
    out.anchor_vertical_lb = v0_lb;
    const double all[] = {c.anchor_lb,     c.tower_lb,     c.average_lb,
                          c.arc_length_ft, c.round_trip_s, c.intercept_distance_ft};
    for (double v : all)
        if (!std::isfinite(v))
            return refused(CatenaryRefusal::too_slack);
    return out;
}

// The tangent fixes V / H at the anchor; the chain's height at the tower
// then falls as H rises, to d times that slope, below the attachment, on a
// chain taut as a string. The search starts where a taut chain would be,
// its mean slope the tangent's and half its load over H.
ChainResult chain_from_intercept_angle(const Makeup& m, const ChainSpan& s, double intr_angl)
{
    if (const CatenaryRefusal r = check(m, s); r != CatenaryRefusal::none)
        return refused(r);
    if (uniform(m))
        return chain_of_catenary(catenary_from_intercept_angle(uniform_span(m, s), intr_angl));
    if (!std::isfinite(intr_angl))
        return refused(CatenaryRefusal::not_a_number);
    if (!(intr_angl > -90))
        return refused(CatenaryRefusal::tangent_not_above_straight_down);
    if (intr_angl >= std::atan2(s.guy_hght, s.guy_dist) * 180 / std::numbers::pi)
        return refused(CatenaryRefusal::tangent_not_below_chord);
    if (intr_angl < 0)
        return refused(CatenaryRefusal::too_slack);
    const double slope = std::tan(intr_angl * std::numbers::pi / 180);
    int steps = 0;
    const auto f = [&](double log_h) {
        ++steps;
        const double h_lb = std::exp(log_h);
        return miss(m, s, h_lb, h_lb * slope);
    };
    const double chord_slope = s.guy_hght / s.guy_dist;
    const double estimate = chord_slope > slope ? chord_load(m, s) / (2 * (chord_slope - slope)) : 1;
    CatenaryRefusal why = CatenaryRefusal::none;
    const std::optional<Bracket> b = bracket_falling(f, std::log(estimate), least_log_h(m, s), most_log_h,
                                                     CatenaryRefusal::too_slack, CatenaryRefusal::too_taut,
                                                     why);
    if (!b)
        return refused(why);
    const std::optional<double> x = falling_root(f, *b, steps);
    if (!x)
        return refused(CatenaryRefusal::no_convergence);
    const double h_lb = std::exp(*x);
    return with_steps(chain_of_ends(m, s, h_lb, h_lb * slope), steps);
}

ChainResult chain_from_intercept_distance(const Makeup& m, const ChainSpan& s, double intr_dist)
{
    if (const CatenaryRefusal r = check(m, s); r != CatenaryRefusal::none)
        return refused(r);
    if (uniform(m))
        return chain_of_catenary(catenary_from_intercept_distance(uniform_span(m, s), intr_dist));
    if (!std::isfinite(intr_dist))
        return refused(CatenaryRefusal::not_a_number);
    if (!(intr_dist > 0))
        return refused(CatenaryRefusal::intercept_not_below_attachment);
    const double angle = std::atan((s.guy_hght - intr_dist) / s.guy_dist) * 180 / std::numbers::pi;
    return chain_from_intercept_angle(m, s, angle);
}

// The round trip falls as H rises, as the uniform guy's does; each H's chain
// through both ends is found by its own search for V at the anchor. The
// search starts at the taut string's tension, the round trip 2 sum L
// sqrt(w / (T g)) over the pieces as long as the chord leaves them.
ChainResult chain_from_round_trip(const Makeup& m, const ChainSpan& s, double round_trip_s)
{
    if (const CatenaryRefusal r = check(m, s); r != CatenaryRefusal::none)
        return refused(r);
    if (uniform(m))
        return chain_of_catenary(catenary_from_round_trip(uniform_span(m, s), round_trip_s));
    if (!std::isfinite(round_trip_s))
        return refused(CatenaryRefusal::not_a_number);
    if (!(round_trip_s > 0))
        return refused(CatenaryRefusal::too_fast);
    int steps = 0;
    bool slack_met = false;
    const double target = std::log(round_trip_s);
    const auto f = [&](double log_h) {
        const double h_lb = std::exp(log_h);
        CatenaryRefusal why = CatenaryRefusal::none;
        const std::optional<double> v0 = anchor_vertical_of(m, s, h_lb, steps, why);
        slack_met = slack_met || why == CatenaryRefusal::too_slack;
        if (!v0)
            return why == CatenaryRefusal::too_slack ? infinity : std::numeric_limits<double>::quiet_NaN();
        ++steps;
        return std::log(walk(m, s, h_lb, *v0, nullptr, true).round_trip_s) - target;
    };
    double root_w_length = 0;
    const std::size_t last = last_wire_of(m);
    for (std::size_t i = 0; i < m.pieces.size(); ++i) {
        const MakeupPiece& p = m.pieces[i];
        if (p.kind == MakeupPiece::Kind::wire)
            root_w_length += std::sqrt(p.weight) * (i == last ? chord_of(s) - fixed_length(m) : p.length_ft);
    }
    const double mean_tension = 4 * root_w_length * root_w_length /
                                (standard_gravity_ft_s2 * round_trip_s * round_trip_s);
    const double estimate = mean_tension * s.guy_dist / chord_of(s);
    CatenaryRefusal why = CatenaryRefusal::none;
    const std::optional<Bracket> b = bracket_falling(f, std::log(estimate), least_log_h(m, s), most_log_h,
                                                     CatenaryRefusal::too_slack, CatenaryRefusal::too_fast,
                                                     why);
    if (!b)
        return refused(why);
    const std::optional<double> x = falling_root(f, *b, steps);
    if (!x)
        return refused(CatenaryRefusal::no_convergence);
    ChainResult r = chain_of_horizontal(m, s, std::exp(*x), steps);
    if (r.refusal == CatenaryRefusal::too_taut)
        return refused(CatenaryRefusal::too_fast);
    // A round trip longer than that of the slackest chain, one leaving its
    // anchor level, brackets the H where chains end, not a root.
    if (r && !(std::fabs(r.guy.round_trip_s / round_trip_s - 1) <= 1e-9))
        return refused(slack_met ? CatenaryRefusal::too_slack : CatenaryRefusal::no_convergence);
    return r;
}

// From H = tension_lb, which no tension along the guy is below, the tension
// falls as H falls: walk down by steps of a third until it is below the
// wanted one (then solve between the last two steps) or rises again (then
// the least lies within the last three), as the uniform guy's search does.
ChainResult chain_at_tension(const Makeup& m, const ChainSpan& s, double tension_lb, TensionAt at)
{
    if (const CatenaryRefusal r = check(m, s); r != CatenaryRefusal::none)
        return refused(r);
    if (uniform(m))
        return chain_of_catenary(catenary_at_tension(uniform_span(m, s), tension_lb, at));
    if (!std::isfinite(tension_lb))
        return refused(CatenaryRefusal::not_a_number);
    if (!(tension_lb > 0))
        return refused(CatenaryRefusal::below_least_tension);
    if (tension_lb > largest_horizontal_lb)
        return refused(CatenaryRefusal::too_taut);
    int steps = 0;
    bool failed = false;
    // Of log H, rising as H falls on the taut side: the tension's excess
    // over the wanted one, negated.
    const auto excess = [&](double log_h) {
        const double t = tension_of_horizontal(m, s, std::exp(log_h), at, steps);
        if (std::isnan(t))
            failed = true;
        return t - tension_lb;
    };
    const double step = std::log(1.5);
    const double least = least_log_h(m, s);
    double before = std::log(tension_lb), last = before, last_excess = excess(last);
    const auto found = [&](std::optional<double> x) {
        if (!x || failed)
            return refused(CatenaryRefusal::no_convergence);
        ChainResult r = chain_of_horizontal(m, s, std::exp(*x), steps);
        if (r && !(std::fabs(r.guy.tension(at) - tension_lb) <= 1e-9 * tension_lb))
            return refused(CatenaryRefusal::no_convergence);
        return r;
    };
    // Within log(1e12 / least H) / log 1.5 steps, the walk passes the least H.
    for (int i = 0;; ++i) {
        if (failed || i == 10 * most_steps)
            return refused(CatenaryRefusal::no_convergence);
        double next = last - step;
        if (next < least)
            return refused(CatenaryRefusal::below_least_tension);
        double e = excess(next);
        if (failed)
            return refused(CatenaryRefusal::no_convergence);
        // Past the slackest chain, the one leaving its anchor level: the
        // step ends where chains end instead, and a tension still falling
        // there is the least.
        bool at_end = false;
        if (e == infinity) {
            const std::optional<double> end = slackest(m, s, next, last, steps);
            if (!end)
                return refused(CatenaryRefusal::no_convergence);
            next = *end;
            e = excess(next);
            at_end = true;
        }
        if (failed)
            return refused(CatenaryRefusal::no_convergence);
        if (e <= 0)
            return found(root_between(excess, next, e, last, last_excess, log_h_tolerance, steps));
        if (at_end && e <= last_excess)
            return refused(CatenaryRefusal::below_least_tension);
        if (e > last_excess) {
            // Golden section over [next, before] for the least.
            const double r = (std::sqrt(5.0) - 1) / 2;
            double a = next, b = before;
            double c = b - r * (b - a), d = a + r * (b - a);
            double fc = excess(c), fd = excess(d);
            for (int j = 0; b - a > minimum_tolerance * std::max(1.0, std::fabs(b)); ++j) {
                if (j == most_steps || failed)
                    return refused(CatenaryRefusal::no_convergence);
                if (fc < fd) {
                    b = d;
                    d = c;
                    fd = fc;
                    c = b - r * (b - a);
                    fc = excess(c);
                } else {
                    a = c;
                    c = d;
                    fc = fd;
                    d = a + r * (b - a);
                    fd = excess(d);
                }
            }
            const double lowest = (a + b) / 2, lowest_excess = excess(lowest);
            if (lowest_excess > 0)
                return refused(CatenaryRefusal::below_least_tension);
            return found(
                root_between(excess, lowest, lowest_excess, before, excess(before), log_h_tolerance, steps));
        }
        before = last;
        last = next;
        last_excess = e;
    }
}
