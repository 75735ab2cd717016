// How far to turn a guy, against an elastic catenary integrated apart from
// the code (elastic_cable.h).
#include "adjust.h"
#include "elastic_cable.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using std::numbers::pi;
using namespace elastic;

double printed(double inches) { return std::round(inches * 100) / 100; }

struct Case {
    int wire;
    double chord_ft, angle_deg;
    double today_percent_of_target;
};

}  // namespace

// A guy let out or taken in by the length printed (to 0.01 in) carries its
// target within 1 %, by the elastic catenary; unrounded, within 0.05 %.
// Short and long, light and heavy, HIGH and LOW.
TEST(AdjustLength, TheGuySetToTheLengthCarriesTheTarget)
{
    const Case cases[] = {
        {2, 150, 45, 130},   {2, 150, 45, 70},   {2, 1200, 30, 125}, {2, 1200, 60, 75},
        {5, 350, 55, 164},   {5, 350, 55, 72},   {8, 900, 45, 140},  {8, 150, 60, 60},
        {10, 1500, 45, 120}, {10, 1500, 45, 80}, {11, 400, 50, 115}, {11, 400, 50, 88},
    };
    for (const Case& c : cases) {
        const WireType& type = wire_type(c.wire);
        const GuyConstants k = wire_constants(c.wire).values;
        const Wire wire{type.weight_lb_per_ft, k.modulus_ksi * 1000 * k.area_in2};
        const double d = c.chord_ft * std::cos(c.angle_deg * pi / 180),
                     h = c.chord_ft * std::sin(c.angle_deg * pi / 180);
        const double target = 0.1 * type.breaking_strength_lb,
                     today = target * c.today_percent_of_target / 100;
        SCOPED_TRACE("wire " + std::to_string(c.wire) + ", " + std::to_string(c.chord_ft) + " ft, " +
                     std::to_string(c.today_percent_of_target) + " % of the target");

        const AdjustLength change = adjust_length({d, h, type.weight_lb_per_ft}, k, today, target);
        ASSERT_TRUE(change);
        // HIGH lets out, LOW takes in.
        EXPECT_EQ(change.inches > 0, today > target);

        const Hanging now = hanging_at_anchor_tension(wire, d, h, today);
        ASSERT_NEAR(now.anchor_tension() / today, 1, 1e-12);
        const Hanging set = hanging_of_length(wire, d, h, now.l0 + printed(change.inches) / 12, now);
        EXPECT_NEAR(set.anchor_tension() / target, 1, 0.01);
        const Hanging exact = hanging_of_length(wire, d, h, now.l0 + change.inches / 12, now);
        EXPECT_NEAR(exact.anchor_tension() / target, 1, 5e-4);
    }
}

// The same with the tensions at the attachment: today's and the target's at
// the top of the guy, where the elastic catenary's pull is H and V0 + w L0.
TEST(AdjustLength, AtTheTowerTooTheGuyCarriesTheTarget)
{
    for (int type : {3, 9})
        for (double today_percent : {140.0, 70.0}) {
            const WireType& t = wire_type(type);
            const GuyConstants k = wire_constants(type).values;
            const Wire wire{t.weight_lb_per_ft, k.modulus_ksi * 1000 * k.area_in2};
            const double d = 400, h = 600, target = 0.1 * t.breaking_strength_lb,
                         today = target * today_percent / 100;
            const auto tower = [&](const Hanging& g) { return std::hypot(g.h_tens, g.v0 + wire.w * g.l0); };
            // The hanging whose pull at the tower is `at`, by its pull at the anchor,
            // which is less by about the weight of the height.
            const auto at_tower = [&](double at) {
                double lo = at - wire.w * h * 2, hi = at;
                Hanging g{};
                for (int i = 0; i < 60; ++i) {
                    g = hanging_at_anchor_tension(wire, d, h, (lo + hi) / 2);
                    (tower(g) < at ? lo : hi) = (lo + hi) / 2;
                }
                return g;
            };
            SCOPED_TRACE("wire " + std::to_string(type) + ", " + std::to_string(today_percent) + " %");
            const AdjustLength change = adjust_length({d, h, t.weight_lb_per_ft}, k, today, target,
                                                      TensionAt::tower);
            ASSERT_TRUE(change);
            const Hanging now = at_tower(today);
            ASSERT_NEAR(tower(now) / today, 1, 1e-9);
            const Hanging set = hanging_of_length(wire, d, h, now.l0 + printed(change.inches) / 12, now);
            EXPECT_NEAR(tower(set) / target, 1, 0.01);
            const Hanging exact = hanging_of_length(wire, d, h, now.l0 + change.inches / 12, now);
            EXPECT_NEAR(tower(exact) / target, 1, 5e-4);
        }
}

// No length without a stiffness, nor from a tension no catenary of the guy holds.
TEST(AdjustLength, RefusedWithoutAStrandOrACatenary)
{
    const GuySpan span{200, 100, 0.205};
    const GuyConstants strand = wire_constants(3).values;
    EXPECT_FALSE(adjust_length(span, GuyConstants{}, 1500, 1120));
    EXPECT_FALSE(adjust_length(span, GuyConstants{0, 0.05, 6.4e-6}, 1500, 1120));
    EXPECT_EQ(adjust_length(span, strand, 1, 1120).refusal, CatenaryRefusal::below_least_tension);
    EXPECT_EQ(adjust_length(span, strand, 1500, 1).refusal, CatenaryRefusal::below_least_tension);
    // At the target already: nothing to turn.
    const AdjustLength none = adjust_length(span, strand, 1120, 1120);
    ASSERT_TRUE(none);
    EXPECT_EQ(none.inches, 0);
}
