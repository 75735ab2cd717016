// A dynamometer in line with the guy, against the cable as the tests model
// it (cable_model.h): the catenary through the tension it shows, at the
// anchor or at the attachment, the interval its resolution and accuracy
// give, and the tensions no guy of the span can hold.
#include "cable_model.h"
#include "uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Span {
    double dist, hght, w, tension;
};

// 1/4" to 3/4" EHS, shallow to steep, slack to taut.
constexpr Span spans[] = {
    {100, 150, 0.121, 600}, {300, 400, 0.273, 1540}, {500, 600, 0.399, 2500},
    {250, 100, 0.121, 350}, {800, 1500, 1.04, 9000}, {120, 400, 0.517, 4000},
};

SpanReadings exact(const Span& s) { return {reading_of(s.dist, 0), reading_of(s.hght, 0), s.w}; }

ModelGuy model_at(const Span& s, bool at_tower)
{
    const double hint = s.tension * s.dist / std::hypot(s.dist, s.hght);
    if (at_tower)
        return model_guy_of(
            s.dist, s.hght, s.w, [](const ModelGuy& g) { return g.tower; }, s.tension, true, hint);
    return model_guy_of(
        s.dist, s.hght, s.w, [](const ModelGuy& g) { return g.anchor; }, s.tension, true, hint);
}

TEST(Direct, TheCatenaryThroughTheTensionItShows)
{
    for (const bool at_tower : {false, true})
        for (const Span& s : spans) {
            const MethodReading m = dynamometer_reading(reading_of(s.tension, 0.5),
                                                        at_tower ? TensionAt::tower : TensionAt::anchor);
            const TensionEstimate e = estimate_tension(exact(s), m);
            ASSERT_TRUE(e) << s.dist << " " << s.hght << " " << refusal_text(e.refusal);
            const ModelGuy g = model_at(s, at_tower);
            const auto near = [](double v, double want) { return std::fabs(v - want) <= 0.001 * want; };
            EXPECT_TRUE(near(e.nominal.anchor_lb, g.anchor)) << e.nominal.anchor_lb << " " << g.anchor;
            EXPECT_TRUE(near(e.nominal.tower_lb, g.tower)) << e.nominal.tower_lb << " " << g.tower;
            EXPECT_TRUE(near(e.nominal.average_lb, g.average)) << e.nominal.average_lb << " " << g.average;
            // The two ends differ by the wire's weight over the height.
            EXPECT_NEAR(e.nominal.tower_lb - e.nominal.anchor_lb, s.w * s.hght, 1e-6 * s.tension);
            // Where it stands, the tension is the reading itself.
            EXPECT_NEAR(e.nominal.tension(at_tower ? TensionAt::tower : TensionAt::anchor), s.tension,
                        1e-9 * s.tension);
        }
}

// At the dynamometer, with the span exact, the tension moves as the reading
// does: its resolution a and its accuracy p of the reading, each rectangular,
// give k sqrt(a^2 / 3 + (p T)^2 / 3) either way.
TEST(Direct, ItsIntervalFromResolutionAndAccuracy)
{
    struct Case {
        double tension, half_width, percent;
    };
    const Case cases[] = {{1540, 0.5, 1}, {1540, 5, 1}, {1540, 50, 0.25}, {600, 0.05, 2}, {2500, 0.5, 0}};
    const Span s = spans[1];
    for (const bool at_tower : {false, true})
        for (const Case& c : cases) {
            const TensionAt at = at_tower ? TensionAt::tower : TensionAt::anchor;
            const MethodReading m = dynamometer_reading(reading_of(c.tension, c.half_width), at, c.percent);
            const TensionEstimate e = estimate_tension(exact(s), m);
            ASSERT_TRUE(e);
            const double p = c.percent / 100 * c.tension;
            const double half = 2 * std::sqrt(c.half_width * c.half_width / 3 + p * p / 3);
            const Interval i = e.interval(at);
            EXPECT_NEAR(i.low, c.tension - half, 1e-6 * c.tension) << c.tension << " " << c.half_width;
            EXPECT_NEAR(i.high, c.tension + half, 1e-6 * c.tension) << c.tension << " " << c.half_width;
        }
}

// The span read to its resolution moves the tensions away from the
// dynamometer, never the one it shows.
TEST(Direct, TheSpanMovesOnlyTheOtherEnd)
{
    const Span s = spans[1];
    SpanReadings span = exact(s);
    span.guy_dist.half_width = span.guy_hght.half_width = 0.5;
    const TensionEstimate e = estimate_tension(span, dynamometer_reading(reading_of(s.tension, 0.5)));
    const TensionEstimate fixed = estimate_tension(exact(s), dynamometer_reading(reading_of(s.tension, 0.5)));
    ASSERT_TRUE(e && fixed);
    EXPECT_NEAR(e.anchor.low, fixed.anchor.low, 1e-9 * s.tension);
    EXPECT_NEAR(e.anchor.high, fixed.anchor.high, 1e-9 * s.tension);
    EXPECT_GT(e.tower.high - e.tower.low, fixed.tower.high - fixed.tower.low);
}

TEST(Direct, TensionsNoGuyOfTheSpanHolds)
{
    const Span s = spans[1];
    const GuySpan g{s.dist, s.hght, s.w};
    for (const bool at_tower : {false, true}) {
        const TensionAt at = at_tower ? TensionAt::tower : TensionAt::anchor;
        const double least = *least_tension(g, at);
        struct Case {
            double tension;
            CatenaryRefusal refusal;
        };
        const Case cases[] = {{-100, CatenaryRefusal::below_least_tension},
                              {0, CatenaryRefusal::below_least_tension},
                              {least * 0.99, CatenaryRefusal::below_least_tension},
                              {NAN, CatenaryRefusal::not_a_number}};
        for (const Case& c : cases)
            EXPECT_EQ(estimate_tension(exact(s), dynamometer_reading(reading_of(c.tension, 0.5), at)).refusal,
                      c.refusal)
                << c.tension;
        EXPECT_TRUE(estimate_tension(exact(s), dynamometer_reading(reading_of(least * 1.05, 0.5), at)));
    }
}

// A dynamometer's reading is not read finer: an unsure verdict at the
// dynamometer is told how near the edge it lies, and one elsewhere along the
// guy the span read finer where that decides, which re-estimated it does.
TEST(Direct, WhatWouldDecideIsNeverAFinerReading)
{
    const Span s = spans[1];
    const MethodReading m = dynamometer_reading(reading_of(s.tension, 0.5));
    // 1540 lb to 1 %: k sqrt(0.5^2 / 3 + 15.4^2 / 3) = 17.8 lb either way,
    // 10 lb below the edge: 0.65 % of it, told as 0.7.
    const Decider at_anchor = what_would_decide(exact(s), m, Band{{1400, 1550}}, TensionAt::anchor);
    EXPECT_EQ(at_anchor.kind, Decider::Kind::near_upper_edge);
    EXPECT_DOUBLE_EQ(at_anchor.step, 0.7);

    // The tower's tension is the anchor's and w h (the vertical pull of the
    // wire's weight): with an exact dynamometer the height read to 10 ft
    // moves it by 2 w (5 / sqrt 3) = 1.6 lb either way.
    const MethodReading exact_reading = dynamometer_reading(reading_of(s.tension, 0.005), TensionAt::anchor,
                                                            0);
    SpanReadings coarse = exact(s);
    coarse.guy_dist.half_width = coarse.guy_hght.half_width = 5;
    const TensionEstimate e = estimate_tension(coarse, exact_reading);
    ASSERT_TRUE(e);
    const double tower = e.nominal.tower_lb;
    int by_span = 0;
    for (double edge = tower + 0.2; edge < tower + 3; edge += 0.2) {
        SCOPED_TRACE(edge);
        const Band band{{tower / 2, edge}};
        const Decider d = what_would_decide(coarse, exact_reading, band, TensionAt::tower);
        switch (d.kind) {
        case Decider::Kind::decided:
        case Decider::Kind::near_upper_edge:
        case Decider::Kind::near_lower_edge:
            break;
        case Decider::Kind::measure_anchor_distance_to:
        case Decider::Kind::measure_height_to:
        case Decider::Kind::measure_span_to: {
            ++by_span;
            SpanReadings finer = coarse;
            if (d.kind != Decider::Kind::measure_height_to)
                finer.guy_dist.half_width = d.step / 2;
            if (d.kind != Decider::Kind::measure_anchor_distance_to)
                finer.guy_hght.half_width = d.step / 2;
            EXPECT_NE(verdict_of(estimate_tension(finer, exact_reading).interval(TensionAt::tower), band),
                      Conformity::unsure);
            break;
        }
        default:
            ADD_FAILURE() << d.text(false);
        }
    }
    EXPECT_GT(by_span, 0);
}

}  // namespace
