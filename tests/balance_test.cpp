// The balance of a level: horizontal components against an exact catenary,
// and the net pull of a level's guys.
#include "balance.h"
#include "catenary.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using std::numbers::pi;

// The catenary's own horizontal tension, from its tension and slope at the
// anchor.
double exact_horizontal(const CatenaryReadings& c)
{
    return c.anchor_tension * std::cos(c.intercept_angle * pi / 180);
}

TEST(HorizontalComponent, AtTheAnchorSlopeIsTheCatenarysOwn)
{
    for (double h_tens : {300.0, 1500.0, 6000.0}) {
        const CatenaryReadings c = catenary(250, 400, 0.273, h_tens);
        EXPECT_NEAR(horizontal_component_at_slope(c.anchor_tension, c.intercept_angle), h_tens,
                    1e-9 * h_tens);
    }
}

// From the chord alone, against exact catenaries of the table's steel guys
// at anchor distances of 25 to 400 ft, within the bounds the header states;
// the chord angle alone (T cos theta) would be several times further off.
TEST(HorizontalComponent, FromTheChordAgainstAnExactCatenary)
{
    struct Band {
        double percent, angle, within;
    };
    const Band bands[] = {{8, 20, 0.0025},  {8, 45, 0.0025}, {8, 60, 0.0025}, {8, 70, 0.005},
                          {15, 60, 0.0025}, {15, 70, 0.005}, {3, 60, 0.011},  {3, 70, 0.024}};
    for (const Band& b : bands)
        for (int type = 1; type <= 11; ++type)
            for (double dist : {25.0, 100.0, 400.0}) {
                const WireType& wv = wire_type(type);
                const double hght = dist * std::tan(b.angle * pi / 180);
                const double ta = b.percent / 100 * wv.breaking_strength_lb;
                const CatenaryReadings c = catenary_at(dist, hght, wv.weight_lb_per_ft, ta);
                const double exact = exact_horizontal(c);
                const auto h = horizontal_component(ta, dist, hght, wv.weight_lb_per_ft);
                ASSERT_TRUE(h);
                EXPECT_NEAR(*h / exact, 1, b.within)
                    << "type " << type << " at " << b.angle << " deg, " << dist << " ft";
                const double chord_only = ta * dist / std::hypot(dist, hght);
                EXPECT_GT(std::fabs(chord_only / exact - 1), 2 * std::fabs(*h / exact - 1));
            }
}

TEST(HorizontalComponent, WeightlessIsTensionTimesCosine)
{
    EXPECT_NEAR(*horizontal_component(1000, 300, 400, 0), 600, 1e-9);
}

TEST(HorizontalComponent, NothingBelowTheLeastTensionOrWithoutAGuy)
{
    // W cos(theta) / 2 = 0.273 * 500 * 0.6 / 2 = 40.95 lb.
    EXPECT_FALSE(horizontal_component(40, 300, 400, 0.273));
    EXPECT_TRUE(horizontal_component(41, 300, 400, 0.273));
    EXPECT_FALSE(horizontal_component(1000, 0, 400, 0.273));
    EXPECT_FALSE(horizontal_component(1000, 300, 400, -1));
    EXPECT_FALSE(horizontal_component(std::numeric_limits<double>::quiet_NaN(), 300, 400, 0.273));
}

std::vector<LevelGuy> three_guys(double first_azimuth, double h0, double h1, double h2)
{
    return {{h0, first_azimuth}, {h1, first_azimuth + 120}, {h2, first_azimuth + 240}};
}

TEST(LevelBalance, ThreeEqualGuysCancel)
{
    for (double az : {0.0, 17.0, 200.0}) {
        const auto b = level_balance(three_guys(az, 1200, 1200, 1200));
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->has_resultant);
        EXPECT_EQ(b->resultant_lb, 0);
        EXPECT_EQ(b->resultant_percent, 0);
        EXPECT_FALSE(b->resultant_direction_deg);
        EXPECT_EQ(b->spread_lb, 0);
        EXPECT_EQ(b->mean_horizontal_lb, 1200);
    }
}

// One guy 10 % tighter leaves 10 % of one guy's horizontal component, pulling
// the tower toward that guy's anchor.
TEST(LevelBalance, OneGuyTenPercentTighterPullsTowardItsAnchor)
{
    struct Case {
        double first_azimuth;
        int tighter;
        double direction;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 120}, {0, 2, 240}, {17, 2, 257}, {230, 1, 350}, {250, 1, 10}};
    for (const Case& k : cases) {
        double h[3] = {1000, 1000, 1000};
        h[k.tighter] = 1100;
        const auto b = level_balance(three_guys(k.first_azimuth, h[0], h[1], h[2]));
        ASSERT_TRUE(b);
        EXPECT_NEAR(b->resultant_lb, 100, 1e-9);
        EXPECT_NEAR(b->resultant_percent, 100 * 100 / (3100.0 / 3), 1e-9);
        ASSERT_TRUE(b->resultant_direction_deg);
        EXPECT_NEAR(*b->resultant_direction_deg, k.direction, 1e-9) << k.first_azimuth;
        EXPECT_NEAR(b->spread_lb, 100, 1e-9);
    }
}

// Four guys at right angles: the two pairs' differences add as vectors.
TEST(LevelBalance, DifferencesAddAsVectors)
{
    const std::vector<LevelGuy> guys = {{1030, 0}, {1000, 180}, {1040, 90}, {1000, 270}};
    const auto b = level_balance(guys);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->resultant_lb, 50, 1e-9);
    EXPECT_NEAR(*b->resultant_direction_deg, std::atan2(40, 30) * 180 / pi, 1e-9);
}

// Without azimuths only the spread, and it is of the horizontal components:
// guys at 40 and 60 degrees pulling the same on the tower carry tensions far
// apart, yet their components, found from those tensions, agree.
TEST(LevelBalance, SpreadOfHorizontalComponentsNotOfTensions)
{
    const double h_tens = 1400;
    const CatenaryReadings low = catenary(300, 300 * std::tan(40 * pi / 180), 0.273, h_tens);
    const CatenaryReadings steep = catenary(173.2, 300, 0.273, h_tens);
    ASSERT_GT(steep.anchor_tension / low.anchor_tension, 1.2);
    const auto h_low = horizontal_component(low.anchor_tension, 300, 300 * std::tan(40 * pi / 180), 0.273);
    const auto h_steep = horizontal_component(steep.anchor_tension, 173.2, 300, 0.273);
    const auto b = level_balance({{*h_low, std::nullopt}, {*h_steep, std::nullopt}, {*h_low, std::nullopt}});
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->has_resultant);
    EXPECT_LT(b->spread_percent, 0.1);
}

TEST(LevelBalance, ResultantOnlyWhenEveryGuyHasAnAzimuth)
{
    const auto b = level_balance({{1000, 0.0}, {1100, std::nullopt}, {1000, 240.0}});
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->has_resultant);
    EXPECT_FALSE(b->resultant_direction_deg);
    EXPECT_NEAR(b->spread_percent, 100 * 100 / (3100.0 / 3), 1e-9);
}

TEST(LevelBalance, NothingWithoutGuysOrWithABadComponent)
{
    EXPECT_FALSE(level_balance({}));
    EXPECT_FALSE(level_balance({{1000, 0.0}, {-5, 120.0}}));
    EXPECT_FALSE(level_balance({{std::numeric_limits<double>::quiet_NaN(), 0.0}}));
}

}  // namespace
