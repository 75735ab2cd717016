// What the catenary's searches cost, counted: the round trips each one
// integrates and the steps it takes, over guys made by the tests' own closed
// form (catenary.h), whose answers the searches must also give back.
#include "catenary.h"
#include "expected_band.h"
#include "uncertainty.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

// catenary.h times the pulse with g = 32.2 ft/s^2, the core with standard
// gravity: t goes as 1 / sqrt(g).
const double to_standard_gravity = std::sqrt(32.2 / standard_gravity_ft_s2);

struct Made {
    GuySpan span;
    double horizontal_lb;
    CatenaryReadings readings;  // round trip at standard gravity
};

// The guy of `percent` of its wire's breaking strength at the anchor, by
// catenary.h's bisection; the wires of the guy line table at angles of 10
// to 80 degrees and chords of 50 to 2,000 ft, as far as the wire spans.
const std::vector<Made>& guys()
{
    static std::vector<Made> out;
    if (!out.empty())
        return out;
    for (const double angle : {10.0, 30.0, 45.0, 60.0, 80.0})
        for (int type = 1; type <= 11; type += 2)
            for (const double percent : {2.0, 10.0, 15.0})
                for (const double chord : {50.0, 300.0, 1000.0, 2000.0}) {
                    const WireType& wire = wire_type(type);
                    const double d = chord * std::cos(angle * std::numbers::pi / 180),
                                 h = chord * std::sin(angle * std::numbers::pi / 180);
                    const double w = wire.weight_lb_per_ft;
                    CatenaryReadings r = catenary_at(d, h, w, wire.breaking_strength_lb * percent / 100);
                    // A wire too heavy for the tension: bisection ends on a slack wire.
                    if (!(std::fabs(r.anchor_tension / (wire.breaking_strength_lb * percent / 100) - 1) <
                          1e-9))
                        continue;
                    double lo = 0, hi = r.anchor_tension;
                    for (int i = 0; i < 200; ++i) {
                        const double mid = (lo + hi) / 2;
                        (catenary(d, h, w, mid).anchor_tension < r.anchor_tension ? lo : hi) = mid;
                    }
                    r.round_trip *= to_standard_gravity;
                    out.push_back({{d, h, w}, (lo + hi) / 2, r});
                }
    return out;
}

// The round trips this thread integrates while f runs.
template <class F>
std::uint64_t integrals_of(F f)
{
    const std::uint64_t before = round_trip_integrals();
    f();
    return round_trip_integrals() - before;
}

std::string name(const Made& g)
{
    return std::to_string(g.span.guy_dist) + " x " + std::to_string(g.span.guy_hght) + ", " +
           std::to_string(g.span.guy_wght) + " lb/ft, H " + std::to_string(g.horizontal_lb);
}

// From its estimate a pulse takes at most six integrals, one of them for the
// round trip of the answer; a tangent at most ten steps and the one
// integral of its answer; a tension the one integral of its answer only;
// and each gives back the guy it came from.
TEST(CatenarySearch, EachSearchTakesAFewStepsAndGivesBackTheGuy)
{
    const std::vector<Made> all = guys();
    ASSERT_GT(all.size(), 250u);
    for (const Made& g : all) {
        SCOPED_TRACE(name(g));
        CatenaryResult p, a, d, t;
        EXPECT_LE(integrals_of([&] { p = catenary_from_round_trip(g.span, g.readings.round_trip); }), 6u);
        EXPECT_EQ(
            integrals_of([&] { a = catenary_from_intercept_angle(g.span, g.readings.intercept_angle); }), 1u);
        EXPECT_EQ(integrals_of([&] {
                      d = catenary_from_intercept_distance(g.span, g.readings.intercept_distance, {1, false});
                  }),
                  0u);
        // The anchor's tension at the tower or on average may be below the
        // least there: refused, without an integral.
        for (TensionAt at : {TensionAt::anchor, TensionAt::tower, TensionAt::average}) {
            const std::uint64_t n = integrals_of(
                [&] { t = catenary_at_tension(g.span, g.readings.anchor_tension, at); });
            EXPECT_EQ(n, t ? 1u : 0u);
        }
        EXPECT_EQ(integrals_of([&] { least_tension(g.span, TensionAt::anchor); }), 0u);
        t = catenary_at_tension(g.span, g.readings.anchor_tension, TensionAt::anchor);
        EXPECT_LE(a.steps, 10);
        EXPECT_LE(d.steps, 10);
        for (const CatenaryResult* r : {&p, &a, &d, &t}) {
            ASSERT_TRUE(*r) << refusal_text(r->refusal);
            EXPECT_NEAR(r->catenary.horizontal_lb / g.horizontal_lb, 1, 1e-9);
            EXPECT_NEAR(r->catenary.anchor_lb / g.readings.anchor_tension, 1, 1e-9);
        }
    }
}

// A reading moved a little (as an interval moves each reading by its
// uncertainty) starts from its neighbour's solution: a pulse in at most
// three integrals, never more steps than from its own estimate, and the
// same catenary as from there.
TEST(CatenarySearch, AMovedReadingStartsFromItsNeighbour)
{
    int warm_steps = 0, cold_steps = 0;
    for (const Made& g : guys()) {
        SCOPED_TRACE(name(g));
        const CatenaryResult p = catenary_from_round_trip(g.span, g.readings.round_trip);
        const CatenaryResult a = catenary_from_intercept_angle(g.span, g.readings.intercept_angle);
        ASSERT_TRUE(p);
        ASSERT_TRUE(a);
        for (double by : {-0.03, -0.005, 0.005, 0.03}) {
            const CatenaryResult warm = catenary_from_round_trip(g.span, g.readings.round_trip * (1 + by),
                                                                 {p.from_estimate, false});
            const CatenaryResult cold = catenary_from_round_trip(g.span, g.readings.round_trip * (1 + by));
            ASSERT_TRUE(warm);
            ASSERT_TRUE(cold);
            EXPECT_LE(warm.steps, 3) << by;
            EXPECT_LE(warm.steps, cold.steps) << by;
            EXPECT_NEAR(warm.catenary.k / cold.catenary.k, 1, 1e-13) << by;
            EXPECT_EQ(warm.catenary.round_trip_s, 0) << "a moved reading wants only its tensions";
            warm_steps += warm.steps;
            cold_steps += cold.steps;

            const double angle = g.readings.intercept_angle - std::fabs(by);
            const CatenaryResult tw = catenary_from_intercept_angle(g.span, angle, {a.from_estimate, false});
            const CatenaryResult tc = catenary_from_intercept_angle(g.span, angle);
            ASSERT_TRUE(tw);
            ASSERT_TRUE(tc);
            EXPECT_NEAR(tw.catenary.k / tc.catenary.k, 1, 1e-12) << by;
        }
    }
    // On the whole, a third fewer.
    EXPECT_LT(warm_steps * 3, cold_steps * 2);
}

// A tension near one solved (the edges of a window about an edge of the
// band, an edge of the band from its target, the target from the guy's
// readings, up to three times as far) starts from that catenary:
// the same answer as the search from H, to 1e-12, its anchor tension that
// of the closed form at its H, and the same refusal below the least, in a
// few steps of the tension alone; a start on the slack side, past the
// least, still ends on the taut side. Within 1 % at most eight steps,
// most of them five.
TEST(CatenarySearch, ATensionNearASolvedOneStartsFromIt)
{
    int warm_steps = 0, cold_steps = 0, refusals = 0;
    const auto compare = [&](const GuySpan& span, double tension, TensionAt at, const Catenary& near,
                             int most) {
        const CatenaryResult warm = catenary_at_tension(span, tension, at, near);
        const CatenaryResult cold = catenary_at_tension(span, tension, at);
        ASSERT_EQ(warm.refusal, cold.refusal)
            << refusal_text(warm.refusal) << " / " << refusal_text(cold.refusal);
        if (!cold) {
            ++refusals;
            return;
        }
        EXPECT_NEAR(warm.catenary.k / cold.catenary.k, 1, 1e-12);
        for (const TensionAt any : {TensionAt::anchor, TensionAt::tower, TensionAt::average})
            EXPECT_NEAR(warm.catenary.tension(any) / cold.catenary.tension(any), 1, 1e-12);
        EXPECT_NEAR(warm.catenary.round_trip_s / cold.catenary.round_trip_s, 1, 1e-12);
        const CatenaryReadings closed = catenary(span.guy_dist, span.guy_hght, span.guy_wght,
                                                 warm.catenary.horizontal_lb);
        EXPECT_NEAR(warm.catenary.anchor_lb / closed.anchor_tension, 1, 1e-11);
        if (most > 0) {
            EXPECT_LE(warm.steps, most);
        }
        warm_steps += warm.steps;
        cold_steps += cold.steps;
    };
    for (const Made& g : guys()) {
        SCOPED_TRACE(name(g));
        for (const TensionAt at : {TensionAt::anchor, TensionAt::tower, TensionAt::average}) {
            SCOPED_TRACE(tension_at_name(at));
            const CatenaryResult own = catenary_at_tension(g.span, g.readings.anchor_tension, at);
            if (own) {
                const double t = own.catenary.tension(at);
                for (const double by : {-0.01, 0.01})
                    compare(g.span, t * (1 + by), at, own.catenary, 8);
                // And as far as the readings of a guy may lie from its target.
                for (const double by : {-0.5, -0.3, -0.1, 0.1, 0.5, 1.0, 2.0})
                    compare(g.span, t * (1 + by), at, own.catenary, 0);
            }
            // About the least: just above it, and below, where both refuse.
            const std::optional<double> least = least_tension(g.span, at);
            ASSERT_TRUE(least);
            const CatenaryResult close = catenary_at_tension(g.span, *least * 1.005, at);
            ASSERT_TRUE(close) << refusal_text(close.refusal);
            for (const double by : {0.99, 1.0001, 1.02})
                compare(g.span, *least * by, at, close.catenary, 0);
            // From the slack side of the least.
            const CatenaryResult slack = catenary_of_k(g.span, 4 * close.catenary.k);
            if (slack)
                compare(g.span, *least * 1.02, at, slack.catenary, 0);
        }
    }
    EXPECT_GT(refusals, 0);
    // On the whole, less than half the steps.
    EXPECT_LT(warm_steps * 2, cold_steps);
}

// An interval costs its readings and no more: by an intercept only the one
// round trip of its catenary, by pulses the nominal search's and three for
// each of the eight moved readings; a band of expected readings the round
// trip of each edge and of its target, and the windows about an edge the
// round trip of each of their two ends.
TEST(CatenarySearch, AnIntervalAndABandCostTheirReadingsOnly)
{
    for (const Made& g : guys()) {
        SCOPED_TRACE(name(g));
        const SpanReadings span{reading_of(g.span.guy_dist, 0.05), reading_of(g.span.guy_hght, 0.05),
                                g.span.guy_wght};
        const MethodReading angle{Method::intercept_angle, reading_of(g.readings.intercept_angle, 0.05), {}};
        TensionEstimate e;
        EXPECT_EQ(integrals_of([&] { e = estimate_tension(span, angle); }), 1u);
        EXPECT_TRUE(e);
        EXPECT_LE(
            integrals_of([&] { e = estimate_tension(span, pulses_counted(10, 10 * g.readings.round_trip)); }),
            6u + 8 * 3);
        EXPECT_TRUE(e);
        const double t = g.readings.anchor_tension;
        EXPECT_EQ(integrals_of([&] { expected_band(g.span, 0.9 * t, t, 1.1 * t, TensionAt::anchor); }), 3u);
        const Catenary edge = catenary_at_tension(g.span, 1.1 * t, TensionAt::anchor).catenary;
        EXPECT_EQ(integrals_of([&] { edge_windows(g.span, edge, 0.01 * t, TensionAt::anchor); }), 2u);
    }
}

// What would decide an unsure guy costs a few moved readings beyond its
// estimate, never the estimate again: less than the estimate of pulses
// itself, whose moved readings take up to three round trips each. The band
// is the tension's own, 1 % either way, where little decides and most
// readings are tried.
TEST(CatenarySearch, WhatWouldDecideCostsAFewMovedReadings)
{
    for (const Made& g : guys()) {
        SCOPED_TRACE(name(g));
        const SpanReadings span{reading_of(g.span.guy_dist, 0.5), reading_of(g.span.guy_hght, 0.5),
                                g.span.guy_wght};
        const double t = g.readings.anchor_tension;
        const Band band{{0.99 * t, 1.01 * t}};
        const MethodReading angle{Method::intercept_angle, reading_of(g.readings.intercept_angle, 0.05), {}};
        const MethodReading pulses = pulses_counted(10, 10 * g.readings.round_trip);
        for (const MethodReading& m : {angle, pulses}) {
            const TensionEstimate e = estimate_tension(span, m);
            ASSERT_TRUE(e);
            Decider d;
            const std::uint64_t cost = integrals_of(
                [&] { d = what_would_decide(e, span, m, band, TensionAt::anchor); });
            // Less than the pulses' estimate itself costs (6 + 8 x 3).
            EXPECT_LE(cost, 24u) << d.text();
        }
    }
}

// The round trip's quadrature against Simpson's rule on 2,000 steps
// (catenary.h), from taut wires to ones sagging by more than their span,
// where the integral takes many panels.
TEST(CatenarySearch, TheRoundTripIsSimpsonsFromTautToSlack)
{
    for (const GuySpan span : {GuySpan{300, 400, 1.0}, GuySpan{1500, 200, 2.0}, GuySpan{50, 10, 0.2}})
        for (double k : {1e-4, 0.01, 0.124, 0.126, 0.3, 1.0, 2.5, 6.0}) {
            const double h_tens = span.guy_wght * span.guy_dist / (2 * k);
            const CatenaryResult r = catenary_of_horizontal(span, h_tens);
            ASSERT_TRUE(r) << k;
            const CatenaryReadings simpson = catenary(span.guy_dist, span.guy_hght, span.guy_wght, h_tens);
            EXPECT_NEAR(r.catenary.round_trip_s / (simpson.round_trip * to_standard_gravity), 1, 1e-10)
                << span.guy_dist << " k " << k;
        }
}

// At the edges where the quadrature changes its rule (4 points to k = 0.01,
// 6 to 0.1, then 8 over panels up to half a u wide), against Simpson's rule
// on 200,000 steps summed with Kahan's compensation, the ends of the wire
// from catenary.h's closed form: to the last bits.
TEST(CatenarySearch, TheRoundTripHoldsAtTheEdgesOfItsRules)
{
    const GuySpan span{300, 400, 1.0};
    for (double k : {0.0099, 0.0101, 0.099, 0.101, 0.249, 0.251, 0.499, 0.501, 1.3}) {
        const double h_tens = span.guy_wght * span.guy_dist / (2 * k);
        const double a = h_tens / span.guy_wght;
        const double x0 = span.guy_dist / 2 -
                          a * std::asinh(span.guy_hght / (2 * a * std::sinh(span.guy_dist / (2 * a))));
        const double u0 = -x0 / a, width = span.guy_dist / a;
        constexpr int steps = 200000;
        const double du = width / steps;
        double sum = 0, carry = 0;
        auto add = [&](double v) {
            const double y = v - carry, t = sum + y;
            carry = (t - sum) - y;
            sum = t;
        };
        for (int i = 0; i <= steps; ++i)
            add((i == 0 || i == steps ? 1 : i % 2 ? 4 : 2) * std::sqrt(std::cosh(u0 + i * du)));
        const double simpson = 2 * std::sqrt(h_tens / (span.guy_wght * standard_gravity_ft_s2)) * sum * du /
                               3;
        const CatenaryResult r = catenary_of_horizontal(span, h_tens);
        ASSERT_TRUE(r) << k;
        // A few units of the last bit: a rule of too few points for its k
        // (4 points to k = 0.1) is off by 1.4e-15 there, by 2e-12 at 0.25.
        EXPECT_NEAR(r.catenary.round_trip_s / simpson, 1, 1.2e-15) << "k " << k;
    }
}

// However taut or slack, every search converges within its bound, and a
// pulse within ten integrals.
TEST(CatenarySearch, EverySearchConvergesFromTautToSlack)
{
    std::uint32_t seed = 31;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 3000; ++i) {
        const double chord = 20 + next() * 3000, angle = (1 + next() * 88) * std::numbers::pi / 180;
        const GuySpan span{chord * std::cos(angle), chord * std::sin(angle), 0.01 + next() * 4};
        const double h_tens = std::pow(10, next() * 8);
        const CatenaryResult c = catenary_of_horizontal(span, h_tens);
        if (!c)
            continue;
        SCOPED_TRACE("chord " + std::to_string(chord) + " H " + std::to_string(h_tens));
        const CatenaryResult p = catenary_from_round_trip(span, c.catenary.round_trip_s);
        const CatenaryResult a = catenary_from_intercept_angle(span, c.catenary.anchor_angle_deg);
        const CatenaryResult t = catenary_at_tension(span, c.catenary.tower_lb, TensionAt::tower);
        for (const CatenaryResult* r : {&p, &a, &t})
            EXPECT_NE(r->refusal, CatenaryRefusal::no_convergence);
        if (p) {
            EXPECT_LE(p.steps, 10);
        }
        // A slack guy's tension at the tower is that of a taut guy only
        // when the taut one needs no more than any wire holds; otherwise
        // refused, and never a catenary of another tension.
        if (t) {
            EXPECT_NEAR(t.catenary.tower_lb / c.catenary.tower_lb, 1, 1e-9);
        } else {
            EXPECT_TRUE(t.refusal == CatenaryRefusal::too_taut ||
                        t.refusal == CatenaryRefusal::below_least_tension)
                << refusal_text(t.refusal);
        }
    }
}

}  // namespace

namespace {

// Each search ends on its own tolerance, not on a count: the k a round trip,
// a tangent or a tension was worked out from comes back from its search to
// within what the reading fixes it to, from taut to slack, from its
// estimate and moved a little from a neighbour; a pulse from its estimate
// in two or three integrals and the one of its answer (three and a half on
// the whole, where Newton's steps took four and more), moved often in
// one.
TEST(CatenarySearch, EachSearchEndsWithinItsToleranceFromTautToSlack)
{
    std::uint32_t seed = 36;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    int moved = 0, moved_in_one = 0, pulses = 0;
    std::uint64_t from_estimate = 0;
    for (int i = 0; i < 4000; ++i) {
        const double chord = 20 + next() * 3000, angle = (1 + next() * 88) * std::numbers::pi / 180;
        const GuySpan span{chord * std::cos(angle), chord * std::sin(angle), 0.01 + next() * 4};
        const double k = std::pow(10, -3 + next() * 3.7);
        const CatenaryResult c = catenary_of_k(span, k);
        if (!c)
            continue;
        SCOPED_TRACE("chord " + std::to_string(chord) + " k " + std::to_string(k));
        CatenaryResult p;
        const std::uint64_t n = integrals_of(
            [&] { p = catenary_from_round_trip(span, c.catenary.round_trip_s); });
        ASSERT_TRUE(p) << refusal_text(p.refusal);
        EXPECT_NEAR(p.catenary.k / k, 1, 1e-13);
        EXPECT_LE(n, 10u);
        from_estimate += n;
        ++pulses;
        for (double by : {-0.05, 0.05}) {
            const CatenaryResult w = catenary_from_round_trip(span, c.catenary.round_trip_s * (1 + by),
                                                              {p.from_estimate, false, true});
            const CatenaryResult cold = catenary_of_k(span, w.catenary.k);
            ASSERT_TRUE(w);
            ASSERT_TRUE(cold);
            EXPECT_NEAR(cold.catenary.round_trip_s / (c.catenary.round_trip_s * (1 + by)), 1, 1e-14);
            EXPECT_LE(w.steps, 3);
            ++moved;
            moved_in_one += w.steps == 1;
        }
        // The tangent fixes k to about 1e-16 over k of the anchor's u.
        const CatenaryResult a = catenary_from_intercept_angle(span, c.catenary.anchor_angle_deg);
        ASSERT_TRUE(a) << refusal_text(a.refusal);
        EXPECT_NEAR(a.catenary.k / k, 1, 1e-12 + 1e-13 / k);
        EXPECT_LE(a.steps, 6);
        const CatenaryResult t = catenary_at_tension(span, c.catenary.anchor_lb * 1.02, TensionAt::anchor,
                                                     c.catenary);
        if (t) {
            EXPECT_NEAR(t.catenary.anchor_lb / (c.catenary.anchor_lb * 1.02), 1, 1e-13);
        }
    }
    // Moved 5 %, two in five take the one integral.
    EXPECT_GT(moved_in_one * 5, moved * 2);
    EXPECT_LT(static_cast<double>(from_estimate) / pulses, 3.7);
}

}  // namespace
