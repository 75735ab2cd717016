// The uncertainty of the readings and the verdicts on it, against the cable
// as the tests model it (cable_model.h): intervals that hold the model's
// tension for readings rounded to their resolution, verdicts by ISO 14253-1
// and the finer reading that decides an unsure one.
#include "cable_model.h"
#include "uncertainty.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using std::numbers::pi;

double rounded(double v, double step) { return std::round(v / step) * step; }

TEST(Resolution, HalfAUnitOfTheLastWrittenDecimal)
{
    struct Case {
        const char* written;
        double half;
    };
    const Case cases[] = {{"44.6", 0.05}, {"4.41", 0.005},  {"8", 0.5},       {"8.7", 0.05},
                          {" 120 ", 0.5}, {"-3.20", 0.005}, {"+8.0", 0.05},   {"5.", 0.5},
                          {".5", 0.05},   {"1.2e3", 50},    {"25E-2", 0.005}, {"0.000", 0.0005}};
    for (const Case& c : cases) {
        const auto r = resolution_of_written(c.written);
        ASSERT_TRUE(r) << c.written;
        EXPECT_NEAR(*r, c.half, 1e-12 * c.half) << c.written;
    }
    for (const char* bad : {"", " ", "abc", "1.2.3", "1e", "1e+", "-", ".", "8 pulses", "1,5", "0x10"})
        EXPECT_FALSE(resolution_of_written(bad)) << bad;
}

// GUM: the resolution as a rectangular distribution of half-width a has u =
// a / sqrt(3); several readings add the standard error of their mean.
TEST(Resolution, TypeAAndTypeBCombine)
{
    EXPECT_NEAR(reading_of(44.6, 0.05).standard_uncertainty(), 0.05 / std::sqrt(3.0), 1e-15);
    const std::vector<double> three{10.0, 10.2, 9.8};
    const Measured r = reading_of_several(three, 0.05);
    EXPECT_NEAR(r.value, 10.0, 1e-12);
    // s = 0.2, s / sqrt(3) = 0.11547.
    EXPECT_NEAR(r.type_a, 0.2 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(r.standard_uncertainty(), std::sqrt(0.04 / 3 + 0.0025 / 3), 1e-12);
    const std::vector<double> one{7.5};
    EXPECT_EQ(reading_of_several(one, 0.5).type_a, 0);
    EXPECT_NE(std::string(stopwatch_source).find("reaction time"), std::string::npos);
}

// Random guys, each read as a crew reads it: distances to 0.1 ft, the angle
// to 0.1 deg, the intercept distance to 0.01 ft, and whole pulses counted in
// what a stopwatch says is 10 s but is 10 s give or take 0.2. The model's
// tension lies inside the interval for at least 95 % of them, at each place.
TEST(TensionInterval, HoldsTheModelsTensionForRoundedReadings)
{
    std::mt19937 rng(20240522);
    std::uniform_real_distribution<double> angle_of(20, 70), chord_of(50, 600), percent_of(3, 15),
        unit(-1, 1);
    std::uniform_int_distribution<int> type_of(1, 11);
    constexpr int guys = 300;
    int inside[3][3] = {}, finite[3] = {};
    for (int i = 0; i < guys; ++i) {
        const WireType& wv = wire_type(type_of(rng));
        const double angle = angle_of(rng) * pi / 180, chord = chord_of(rng);
        const double dist = chord * std::cos(angle), hght = chord * std::sin(angle);
        const GuySpan truth{dist, hght, wv.weight_lb_per_ft};
        const CatenaryResult picked = catenary_at_tension(
            truth, wv.breaking_strength_lb * percent_of(rng) / 100, TensionAt::anchor);
        ASSERT_TRUE(picked);
        const ModelGuy m = model_guy(dist, hght, wv.weight_lb_per_ft, picked.catenary.horizontal_lb);

        const SpanReadings span{reading_of(rounded(dist, 0.1), 0.05), reading_of(rounded(hght, 0.1), 0.05),
                                wv.weight_lb_per_ft};
        MethodReading by_angle, by_distance;
        by_angle.method = Method::intercept_angle;
        by_angle.reading = reading_of(rounded(m.angle_deg, 0.1), 0.05);
        by_distance.method = Method::intercept_distance;
        by_distance.reading = reading_of(rounded(m.intercept_distance, 0.01), 0.005);
        const double period = 10 + 0.2 * unit(rng);
        const MethodReading by_pulses = pulses_counted(std::round(period / m.round_trip), 10);

        const MethodReading* methods[3] = {&by_angle, &by_distance, &by_pulses};
        for (int k = 0; k < 3; ++k) {
            const TensionEstimate e = estimate_tension(span, *methods[k]);
            if (!e)
                continue;
            inside[k][0] += e.anchor.contains(m.anchor);
            inside[k][1] += e.tower.contains(m.tower);
            inside[k][2] += e.average.contains(m.average);
            finite[k] += std::isfinite(e.anchor.high);
            EXPECT_LE(e.anchor.low, e.nominal.anchor_lb);
            EXPECT_GE(e.anchor.high, e.nominal.anchor_lb);
        }
    }
    for (int k = 0; k < 3; ++k) {
        for (int p = 0; p < 3; ++p)
            EXPECT_GE(inside[k][p], 0.95 * guys) << "method " << k << ", place " << p;
        // An interval that says nothing would hold every tension.
        EXPECT_GE(finite[k], 0.8 * guys) << "method " << k;
    }
}

// The interval of a reading whose tension curves away: a single input, the
// angle, moved by its expanded uncertainty through the model.
TEST(TensionInterval, OneReadingsIntervalIsTheModelsAtItsEdges)
{
    const double d = 100 * std::sqrt(0.5);
    const SpanReadings span{reading_of(d, 0), reading_of(d, 0), 0.120};
    MethodReading m;
    m.method = Method::intercept_angle;
    m.reading = reading_of(44.6, 0.05);
    const TensionEstimate e = estimate_tension(span, m);
    ASSERT_TRUE(e);
    const double spread = 2 * 0.05 / std::sqrt(3.0);
    const double hint = e.nominal.horizontal_lb;
    const ModelGuy low = model_guy_of(d, d, 0.120, model_angle, 44.6 - spread, true, hint);
    const ModelGuy high = model_guy_of(d, d, 0.120, model_angle, 44.6 + spread, true, hint);
    EXPECT_NEAR(e.anchor.low / low.anchor, 1, 1e-4);
    EXPECT_NEAR(e.anchor.high / high.anchor, 1, 1e-4);
    EXPECT_NEAR(e.tower.high / high.tower, 1, 1e-4);
    // Up by far more than down: the tangent nears the chord.
    EXPECT_GT(e.anchor.high - e.nominal.anchor_lb, 1.2 * (e.nominal.anchor_lb - e.anchor.low));

    // A tangent that can reach the chord opens the interval upward.
    m.reading = reading_of(44.97, 0.05);
    const TensionEstimate open = estimate_tension(span, m);
    ASSERT_TRUE(open);
    EXPECT_TRUE(std::isinf(open.anchor.high));
    EXPECT_GT(open.anchor.low, 0);
}

TEST(Conformity, ByTheDecisionRuleOfIso14253)
{
    const Interval band{600, 730};
    struct Case {
        Interval tension;
        Conformity verdict;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{610, 700}, Conformity::ok},     {{600, 730}, Conformity::ok},     {{590, 700}, Conformity::unsure},
        {{650, 740}, Conformity::unsure}, {{550, 800}, Conformity::unsure}, {{731, 800}, Conformity::high},
        {{731, inf}, Conformity::high},   {{700, inf}, Conformity::unsure}, {{0, 599}, Conformity::low},
        {{500, 600}, Conformity::unsure},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verdict_of(c.tension, band), c.verdict) << c.tension.low << ".." << c.tension.high;
    EXPECT_STREQ(verdict_name(Conformity::unsure), "UNSURE");
    EXPECT_STREQ(verdict_name(Conformity::high), "HIGH");
    EXPECT_STREQ(verdict_name(Conformity::low), "LOW");
    EXPECT_STREQ(verdict_name(Conformity::ok), "ok");
}

// Edges known exactly judge as the plain band does; an edge whose
// uncertainty is unbounded, or not known at all, decides nothing.
TEST(Conformity, ABandsEdgesExactOrUnknown)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Interval& t : {Interval{610, 700}, Interval{600, 730}, Interval{590, 700}, Interval{731, inf},
                              Interval{0, 599}, Interval{500, 600}})
        EXPECT_EQ(verdict_of(t, Band{{600, 730}}), verdict_of(t, Interval{600, 730}))
            << t.low << ".." << t.high;
    for (const Band& b : {Band{{600, 730}, inf, inf}, Band{{600, 730}, nan, nan}})
        for (const Interval& t : {Interval{650, 680}, Interval{900, 950}, Interval{100, 200}})
            EXPECT_EQ(verdict_of(t, b), Conformity::unsure) << t.low << ".." << t.high;
}

// The 100 ft 1/4 inch EHS guy at 45 degrees with a 665 lb target and 10 %
// either way. Each verdict is checked against the model at the edges of the
// reading's expanded uncertainty.
struct QuarterInchGuy : ::testing::Test {
    const double d = 100 * std::sqrt(0.5);
    const double w = 0.120;
    const Interval band{598.5, 731.5};
    const SpanReadings span{reading_of(d, 0), reading_of(d, 0), w};

    MethodReading angle(double value, double half) const
    {
        MethodReading m;
        m.method = Method::intercept_angle;
        m.reading = reading_of(value, half);
        return m;
    }
    // The verdict the model gives the angle read to half-width `half`.
    Conformity model_verdict(double value, double half) const
    {
        const double spread = 2 * half / std::sqrt(3.0);
        const double hint = catenary_from_intercept_angle({d, d, w}, value).catenary.horizontal_lb;
        const double low = model_guy_of(d, d, w, model_angle, value - spread, true, hint).anchor;
        const double high = value + spread < 45
                                ? model_guy_of(d, d, w, model_angle, value + spread, true, hint).anchor
                                : std::numeric_limits<double>::infinity();
        return verdict_of({low, high}, band);
    }
};

TEST_F(QuarterInchGuy, AnAngleReadToATenthIsUnsureAndAFinerOneDecides)
{
    const MethodReading m = angle(44.6, 0.05);
    const TensionEstimate e = estimate_tension(span, m);
    ASSERT_TRUE(e);
    EXPECT_TRUE(band.contains(e.nominal.anchor_lb));
    EXPECT_EQ(model_verdict(44.6, 0.05), Conformity::unsure);
    EXPECT_EQ(verdict_of(e.anchor, band), Conformity::unsure);

    // An angle finder reads to 0.01 deg at its finest, and that leaves it
    // unsure by the model; the search goes on to the intercept distance,
    // which the model says decides at the step advised.
    EXPECT_EQ(model_verdict(44.6, finest_angle_deg / 2), Conformity::unsure);
    const Decider decide = what_would_decide(span, m, Band{band}, TensionAt::anchor);
    ASSERT_EQ(decide.kind, Decider::Kind::read_distance_to);
    const double hint = e.nominal.horizontal_lb;
    const ModelGuy at = model_guy_of(d, d, w, model_angle, 44.6, true, hint);
    const double read = rounded(at.intercept_distance, decide.step);
    const double spread = 2 * decide.step / 2 / std::sqrt(3.0);
    const double high = model_guy_of(d, d, w, model_distance, read - spread, false, hint).anchor;
    const double low = model_guy_of(d, d, w, model_distance, read + spread, false, hint).anchor;
    EXPECT_EQ(verdict_of({low, high}, band), Conformity::ok) << low << ".." << high;
    EXPECT_EQ(decide.verdict, Conformity::ok);
    EXPECT_EQ(decide.text(), "read the intercept distance to " +
                                 std::string(decide.step == 0.01   ? "0.01"
                                             : decide.step == 0.02 ? "0.02"
                                                                   : "0.05") +
                                 " ft");
}

TEST_F(QuarterInchGuy, WellInsideIsOkAndWellOutsideIsHighOrLow)
{
    // 665 lb read by the intercept distance to a thousandth of a foot.
    MethodReading inside;
    inside.method = Method::intercept_distance;
    inside.reading = reading_of(0.895, 0.0005);
    const TensionEstimate e = estimate_tension(span, inside);
    ASSERT_TRUE(e);
    EXPECT_EQ(verdict_of(e.anchor, band), Conformity::ok);
    EXPECT_EQ(what_would_decide(span, inside, Band{band}, TensionAt::anchor).kind, Decider::Kind::decided);

    struct Case {
        double angle;
        Conformity verdict;
    };
    for (const Case& c : {Case{44.8, Conformity::high}, Case{44.2, Conformity::low}}) {
        EXPECT_EQ(model_verdict(c.angle, 0.05), c.verdict) << c.angle;
        const TensionEstimate out = estimate_tension(span, angle(c.angle, 0.05));
        ASSERT_TRUE(out);
        EXPECT_EQ(verdict_of(out.anchor, band), c.verdict) << c.angle;
    }
}

// Eight pulses counted in 10 s is half a pulse in eight, 12.5 % in tension:
// too coarse for a band of 10 % either way. Timing 10 returns with a
// stopwatch decides, as the model shows.
TEST(Decider, PulsesCountedAreDecidedByTimingReturns)
{
    const double angle = 45 * pi / 180, chord = 600;
    const double d = chord * std::cos(angle), h = chord * std::sin(angle), w = 0.517;
    const CatenaryResult guy = catenary_from_round_trip({d, h, w}, 1.25);
    ASSERT_TRUE(guy);
    const double t = guy.catenary.anchor_lb;
    const Interval band{0.9 * t, 1.1 * t};
    const SpanReadings span{reading_of(d, 0.05), reading_of(h, 0.05), w};
    const MethodReading counted = pulses_counted(8, 10);
    const TensionEstimate e = estimate_tension(span, counted);
    ASSERT_TRUE(e);
    EXPECT_EQ(verdict_of(e.anchor, band), Conformity::unsure);

    const Decider decide = what_would_decide(span, counted, Band{band}, TensionAt::anchor);
    EXPECT_EQ(decide.kind, Decider::Kind::time_returns);
    EXPECT_EQ(decide.step, 10);
    EXPECT_EQ(decide.verdict, Conformity::ok);
    EXPECT_EQ(decide.text(), "time 10 returns with a stopwatch");

    // The model at 12.5 s for 10 returns, give or take twice the stopwatch's
    // standard uncertainty.
    const double spread = 2 * 0.2 / std::sqrt(3.0) / 10;
    const double hint = guy.catenary.horizontal_lb;
    const double slow = model_guy_of(d, h, w, model_round_trip, 1.25 + spread, false, hint).anchor;
    const double fast = model_guy_of(d, h, w, model_round_trip, 1.25 - spread, false, hint).anchor;
    EXPECT_EQ(verdict_of({slow, fast}, band), Conformity::ok);
}

// A tension on the band's very edge is unsure however finely it is read:
// the advice says how near it lies.
TEST(Decider, AtTheEdgeNothingDecides)
{
    const double d = 100 * std::sqrt(0.5);
    const GuySpan g{d, d, 0.120};
    const CatenaryResult edge = catenary_at_tension(g, 598.5, TensionAt::anchor);
    ASSERT_TRUE(edge);
    const SpanReadings span{reading_of(d, 0.05), reading_of(d, 0.05), 0.120};
    MethodReading m;
    m.method = Method::intercept_distance;
    m.reading = reading_of(edge.catenary.intercept_distance_ft, 0.005);
    const Decider decide = what_would_decide(span, m, Interval{598.5, 731.5}, TensionAt::anchor);
    EXPECT_EQ(decide.kind, Decider::Kind::near_lower_edge);
    EXPECT_EQ(decide.step, 0.1);
    EXPECT_EQ(decide.text().find("within 0.1 % of the lower edge"), 0u) << decide.text();
}

}  // namespace
