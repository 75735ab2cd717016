// The exact catenary of core/ against the cable as the tests model it apart
// from it: the equilibrium integrated by RK4 (cable_model.h) and the closed
// form of catenary.h, over the guy line table's steel wires, angles of 10 to
// 80 degrees, 2 to 15 % of the breaking strength and chords of 50 to 2,000 ft.
// "catenary.h" here is the tests' own; core's comes in through its users.
#include "cable_model.h"
#include "catenary.h"
#include "uncertainty.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

namespace {

using std::numbers::pi;

// Both methods and all three tensions within 0.01 % of the model, ten times
// inside what the report needs.
constexpr double tolerance = 1e-4;

// The horizontal tension of the taut wire whose anchor tension is
// anchor_tension, by the tests' closed form: the anchor tension falls from a
// slack wire's as H rises, to a least, then rises to infinity; the taut root
// lies above the least. Nothing when the tension is below it.
std::optional<double> taut_horizontal(double dist, double hght, double w, double anchor_tension)
{
    auto at = [&](double h) { return catenary(dist, hght, w, h).anchor_tension; };
    double least = anchor_tension, least_t = at(anchor_tension);
    for (double h = anchor_tension; h > anchor_tension * 1e-6; h /= 1.05)
        if (const double t = at(h); t < least_t) {
            least = h;
            least_t = t;
        }
    if (least_t > anchor_tension)
        return std::nullopt;
    double lo = least, hi = anchor_tension;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (at(mid) < anchor_tension ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

void expect_tensions(const CatenaryResult& r, const ModelGuy& m, const char* how)
{
    ASSERT_TRUE(r) << how << ": " << refusal_text(r.refusal);
    EXPECT_NEAR(r.catenary.anchor_lb / m.anchor, 1, tolerance) << how << " at the anchor";
    EXPECT_NEAR(r.catenary.tower_lb / m.tower, 1, tolerance) << how << " at the tower";
    EXPECT_NEAR(r.catenary.average_lb / m.average, 1, tolerance) << how << " on average";
}

TEST(ExactCatenary, BothMethodsGiveTheModelsTensionsOverTheGrid)
{
    int solved = 0, without = 0;
    for (const double angle : {10.0, 20.0, 35.0, 45.0, 55.0, 70.0, 80.0})
        for (int type = 1; type <= 11; ++type)
            for (const double percent : {2.0, 5.0, 10.0, 15.0})
                for (const double chord : {50.0, 100.0, 300.0, 600.0, 1000.0, 1500.0, 2000.0}) {
                    const WireType& wire_values = wire_type(type);
                    const double w = wire_values.weight_lb_per_ft;
                    const double dist = chord * std::cos(angle * pi / 180);
                    const double hght = chord * std::sin(angle * pi / 180);
                    const double tension = wire_values.breaking_strength_lb * percent / 100;
                    SCOPED_TRACE("type " + std::to_string(type) + " at " + std::to_string(angle) + " deg, " +
                                 std::to_string(percent) + " %, chord " + std::to_string(chord));
                    const GuySpan span{dist, hght, w};
                    const CatenaryResult back = catenary_at_tension(span, tension, TensionAt::anchor);
                    if (!back) {
                        // No wire of this weight reaches that far with so little tension.
                        EXPECT_EQ(back.refusal, CatenaryRefusal::below_least_tension);
                        EXPECT_FALSE(taut_horizontal(dist, hght, w, tension));
                        ++without;
                        continue;
                    }
                    const ModelGuy m = model_guy(dist, hght, w, back.catenary.horizontal_lb);
                    ASSERT_NEAR(m.anchor / tension, 1, tolerance);

                    expect_tensions(catenary_from_intercept_angle(span, m.angle_deg), m, "by the angle");
                    expect_tensions(catenary_from_intercept_distance(span, m.intercept_distance), m,
                                    "by the distance");
                    expect_tensions(catenary_from_round_trip(span, m.round_trip), m, "by the pulse");
                    expect_tensions(catenary_from_pulses(span, 10, 10 * m.round_trip), m, "by 10 returns");
                    expect_tensions(catenary_at_tension(span, m.anchor, TensionAt::anchor), m, "anchor");
                    expect_tensions(catenary_at_tension(span, m.tower, TensionAt::tower), m, "tower");
                    expect_tensions(catenary_at_tension(span, m.average, TensionAt::average), m, "average");

                    EXPECT_NEAR(back.catenary.anchor_angle_deg, m.angle_deg, 1e-6);
                    EXPECT_NEAR(back.catenary.intercept_distance_ft, m.intercept_distance, 1e-6 * chord);
                    EXPECT_NEAR(back.catenary.round_trip_s / m.round_trip, 1, tolerance);
                    ++solved;
                }
    // The grid reaches past what a light wire can span at 2 %.
    EXPECT_GT(without, 0);
    EXPECT_GT(solved, 1800);
}

// The figures a crew met with: a 100 ft 1/4 inch EHS guy at 45 degrees is
// 539, 606 and 693 lb at 44.55, 44.60 and 44.65 degrees, and wants 0.89 ft
// for 665 lb.
TEST(ExactCatenary, QuarterInchGuyAtFortyFiveDegrees)
{
    const double d = 100 * std::sqrt(0.5);
    const GuySpan span{d, d, 0.120};
    struct Case {
        double angle, tension;
    };
    for (const Case& c : {Case{44.55, 539}, Case{44.60, 606}, Case{44.65, 693}}) {
        const double h_tens = *taut_horizontal(d, d, 0.120, c.tension);
        const ModelGuy m = model_guy(d, d, 0.120, h_tens);
        EXPECT_NEAR(m.angle_deg, c.angle, 0.001);
        EXPECT_NEAR(catenary_from_intercept_angle(span, c.angle).catenary.anchor_lb, c.tension, 1);
    }
    EXPECT_NEAR(catenary_at_tension(span, 665, TensionAt::anchor).catenary.intercept_distance_ft, 0.89, 0.01);
}

// An intercept of half a foot on a 40 x 30 ft guy is a reading: the tangent
// meets the tower below the attachment, and the pulses of the same guy give
// the same tension.
TEST(ExactCatenary, FortyByThirtyGuyWithHalfAFootIsJudgedByBothMethods)
{
    for (int type : {1, 2, 3, 8}) {
        const double w = wire_type(type).weight_lb_per_ft;
        const GuySpan span{40, 30, w};
        const CatenaryResult by_distance = catenary_from_intercept_distance(span, 0.5);
        ASSERT_TRUE(by_distance) << type;
        const double h_tens = *taut_horizontal(40, 30, w, by_distance.catenary.anchor_lb);
        const ModelGuy m = model_guy(40, 30, w, h_tens);
        EXPECT_NEAR(m.intercept_distance, 0.5, 1e-6) << type;
        const double pulses = 10 / m.round_trip;
        const CatenaryResult by_pulses = catenary_from_pulses(span, pulses, 10);
        expect_tensions(by_pulses, m, "by the pulses");

        const SpanReadings read{reading_of(40, 0.5), reading_of(30, 0.5), w};
        MethodReading intercept;
        intercept.method = Method::intercept_distance;
        intercept.reading = reading_of(0.5, 0.005);
        const TensionEstimate a = estimate_tension(read, intercept);
        const TensionEstimate b = estimate_tension(read, pulses_counted(pulses, 10, 0.05));
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        EXPECT_TRUE(a.anchor.contains(m.anchor));
        EXPECT_TRUE(b.anchor.contains(m.anchor));
    }
}

// Where no catenary passes through both ends the answer says why, and never
// a number.
TEST(ExactCatenary, RefusesWhatNoCatenaryCanBe)
{
    const GuySpan span{300, 400, 0.273};
    const double chord_angle = std::atan2(400, 300) * 180 / pi;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        CatenaryResult result;
        CatenaryRefusal refusal;
    };
    const Case cases[] = {
        {catenary_from_intercept_angle(span, chord_angle), CatenaryRefusal::tangent_not_below_chord},
        {catenary_from_intercept_angle(span, 60), CatenaryRefusal::tangent_not_below_chord},
        {catenary_from_intercept_angle(span, -90), CatenaryRefusal::tangent_not_above_straight_down},
        {catenary_from_intercept_angle(span, nan), CatenaryRefusal::not_a_number},
        {catenary_from_intercept_distance(span, 0), CatenaryRefusal::intercept_not_below_attachment},
        {catenary_from_intercept_distance(span, -1), CatenaryRefusal::intercept_not_below_attachment},
        {catenary_from_pulses(span, 8, 0), CatenaryRefusal::no_period},
        {catenary_from_pulses(span, 0, 10), CatenaryRefusal::no_pulses},
        {catenary_from_pulses(span, 8, -10), CatenaryRefusal::no_period},
        {catenary_from_round_trip(span, 0), CatenaryRefusal::too_fast},
        {catenary_from_round_trip(span, 1e-9), CatenaryRefusal::too_fast},
        {catenary_from_round_trip(span, 1e200), CatenaryRefusal::too_slack},
        {catenary_from_intercept_angle({0, 400, 0.273}, 30), CatenaryRefusal::no_span},
        {catenary_from_intercept_angle({300, -1, 0.273}, -30), CatenaryRefusal::no_span},
        {catenary_from_intercept_angle({300, 400, 0}, 30), CatenaryRefusal::no_weight},
        {catenary_at_tension(span, 10, TensionAt::anchor), CatenaryRefusal::below_least_tension},
        {catenary_at_tension(span, 0, TensionAt::tower), CatenaryRefusal::below_least_tension},
        {catenary_of_horizontal(span, 0), CatenaryRefusal::too_slack},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].result.refusal, cases[i].refusal) << "case " << i;
        EXPECT_FALSE(cases[i].result) << "case " << i;
        EXPECT_STRNE(refusal_text(cases[i].refusal), "") << "case " << i;
    }
}

// Every tangent below the chord has a catenary, from just under the chord
// to nearly straight down, and every one of its numbers is finite: the
// search never overflows cosh however small H becomes.
TEST(ExactCatenary, EveryTangentBelowTheChordHasOne)
{
    for (const GuySpan span : {GuySpan{30, 40, 0.073}, GuySpan{1970, 347, 2.1}, GuySpan{100, 0, 0.12}}) {
        const double chord = std::atan2(span.guy_hght, span.guy_dist) * 180 / pi;
        for (double below : {1e-9, 1e-6, 1e-3, 0.1, 1.0, 10.0, 45.0, 80.0}) {
            const double angle = std::max(chord - below, -89.9999);
            const CatenaryResult r = catenary_from_intercept_angle(span, angle);
            if (!r && below <= 1e-9) {
                // Within a billionth of a degree of the chord: over 1e12 lb.
                EXPECT_EQ(r.refusal, CatenaryRefusal::too_taut);
                continue;
            }
            ASSERT_TRUE(r) << angle << ": " << refusal_text(r.refusal);
            EXPECT_NEAR(r.catenary.anchor_angle_deg, angle, 1e-7 * std::max(1.0, below)) << angle;
            for (double v :
                 {r.catenary.anchor_lb, r.catenary.tower_lb, r.catenary.average_lb, r.catenary.round_trip_s})
                EXPECT_TRUE(std::isfinite(v) && v > 0) << angle;
            // The slope rises along the wire, and so does the tension above the lowest point.
            EXPECT_GT(r.catenary.tower_angle_deg, r.catenary.anchor_angle_deg);
            // Round trip back to the same catenary.
            const CatenaryResult p = catenary_from_round_trip(span, r.catenary.round_trip_s);
            ASSERT_TRUE(p) << angle;
            EXPECT_NEAR(p.catenary.horizontal_lb / r.catenary.horizontal_lb, 1, 1e-9) << angle;
        }
    }
}

// A nearly weightless wire is its chord: a tangent along it, one tension all
// along, a pulse at sqrt(T g / w) over the chord.
TEST(ExactCatenary, ATautLightWireIsItsChord)
{
    const GuySpan span{300, 400, 1e-6};
    const CatenaryResult r = catenary_at_tension(span, 1000, TensionAt::anchor);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r.catenary.anchor_angle_deg, std::atan2(400, 300) * 180 / pi, 1e-4);
    EXPECT_NEAR(r.catenary.tower_lb, 1000, 1e-3);
    EXPECT_NEAR(r.catenary.average_lb, 1000, 1e-3);
    EXPECT_NEAR(r.catenary.arc_length_ft, 500, 1e-6);
    EXPECT_NEAR(r.catenary.round_trip_s / (2 * 500 / std::sqrt(1000 * model_gravity / 1e-6)), 1, 1e-6);
}

// The tension at the attachment exceeds the anchor's by the weight of the
// wire times its rise, w h, as statics of the whole wire demands.
TEST(ExactCatenary, AttachmentIsHigherByTheWeightTimesTheRise)
{
    for (const GuySpan span : {GuySpan{70.71, 70.71, 0.12}, GuySpan{300, 519.6, 1.581}}) {
        const CatenaryResult r = catenary_at_tension(span, 5000, TensionAt::average);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r.catenary.tower_lb - r.catenary.anchor_lb, span.guy_wght * span.guy_hght, 1e-6);
        EXPECT_GT(r.catenary.average_lb, r.catenary.anchor_lb);
        EXPECT_LT(r.catenary.average_lb, r.catenary.tower_lb);
    }
}

TEST(ExactCatenary, TensionPlacesByName)
{
    for (TensionAt at : {TensionAt::anchor, TensionAt::tower, TensionAt::average})
        EXPECT_EQ(tension_at_of(tension_at_name(at)), at);
    EXPECT_FALSE(tension_at_of("middle"));
    EXPECT_FALSE(tension_at_of("Anchor"));
}

}  // namespace
