// The physics of the two methods, and the expected readings worked back
// from a tension: each must give again the reading it came from.
#include "expected.h"
#include "calc_core.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CalcInputs guy(double dist, double hght, double wght)
{
    CalcInputs in;
    in.guy_dist = dist;
    in.guy_hght = hght;
    in.guy_wght = wght;
    return in;
}

// A 60 by 80 ft guy has a chord of 100 ft; at 0.2264 lb/ft it weighs 22.64 lb,
// and 4 pulses in 3 s mean a tension along the chord of W L n^2 / (8.05 t^2)
// = 22.64 x 100 x 16 / 72.45, about 500 lb. The anchor takes that tension
// less the sag term W h / 2L = 9.056 lb, with the horizontal W d / 2L = 6.792
// lb beside it.
TEST(PulsePhysics, SixtyByEightyGuyWithFourPulsesInThreeSeconds)
{
    CalcInputs in = guy(60, 80, 0.2264);
    in.pulses = 4;
    in.pulse_tx = 3.0;
    const CalcResults r = calc_core(in);
    EXPECT_DOUBLE_EQ(r.guy_chord, 100);
    EXPECT_DOUBLE_EQ(r.tguy_wght, 22.64);

    const double tm = pulse_mean_tension(r.tguy_wght, r.guy_chord, 4, 3.0);
    EXPECT_NEAR(tm, 500, 0.05);
    const double t1 = 22.64 * 80 / 200, t2 = 22.64 * 60 / 200;
    EXPECT_NEAR(r.pulse_tens, std::sqrt((tm - t1) * (tm - t1) + t2 * t2), 1e-9);
    EXPECT_NEAR(r.pulse_tens, 490.98, 0.005);
}

struct Geometry {
    double dist, hght, wght;
};

const Geometry geometries[] = {
    {60, 80, 0.2264},
    {300, 400, 0.273},
    {200, 290, 0.399},
    {8000, 8000, 2.1},
};

TEST(ExpectedReadings, PulsesComeBackFromTheirTension)
{
    for (const Geometry& g : geometries)
        for (const double pulses : {0.99, 4.0, 12.0, 150.0})
            for (const double period : {1.0, 3.0, 10.0, 99.9}) {
                SCOPED_TRACE(std::to_string(g.dist) + " by " + std::to_string(g.hght) + ", " +
                             std::to_string(pulses) + " in " + std::to_string(period));
                CalcInputs in = guy(g.dist, g.hght, g.wght);
                in.pulses = pulses;
                in.pulse_tx = period;
                const CalcResults r = calc_core(in);
                // A count so slow that the tension along the chord is below the
                // sag term is not one a taut guy gives, and not the root taken.
                if (pulse_mean_tension(r.tguy_wght, r.guy_chord, pulses, period) <
                    r.tguy_wght * g.hght / (2 * r.guy_chord))
                    continue;
                const auto back = pulses_for_tension(r.pulse_tens, r.tguy_wght, g.dist, g.hght, period);
                ASSERT_TRUE(back.has_value());
                EXPECT_NEAR(*back, pulses, 1e-9 * pulses);
            }
}

TEST(ExpectedReadings, InterceptDistanceComesBackFromItsTension)
{
    for (const Geometry& g : geometries)
        for (const double fraction : {0.001, 0.05, 0.3, 0.9, 1.0}) {
            const double x = std::max(0.99, fraction * g.hght);
            SCOPED_TRACE(std::to_string(g.dist) + " by " + std::to_string(g.hght) + ", x " +
                         std::to_string(x));
            CalcInputs in = guy(g.dist, g.hght, g.wght);
            in.intr_dist = x;
            const CalcResults r = calc_core(in);
            const auto back = intercept_distance_for_tension(r.intr_tens, r.tguy_wght, g.dist, g.hght);
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(*back, x, 1e-9 * g.hght);
            EXPECT_NEAR(intercept_angle_of(*back, g.dist, g.hght), r.angl, 1e-9);
        }
}

TEST(ExpectedReadings, InterceptAngleComesBackFromItsTension)
{
    // Angles between the level and the guy line give positive tensions.
    for (const Geometry& g : geometries) {
        const double guy_angle = std::atan2(g.hght, g.dist) * rad_to_deg;
        for (const double fraction : {0.1, 0.5, 0.9, 0.999}) {
            const double angle = fraction * guy_angle;
            SCOPED_TRACE(std::to_string(g.dist) + " by " + std::to_string(g.hght) + ", angle " +
                         std::to_string(angle));
            CalcInputs in = guy(g.dist, g.hght, g.wght);
            in.intr_angl = angle;
            const CalcResults r = calc_core(in);
            const auto x = intercept_distance_for_tension(r.intr_tens, r.tguy_wght, g.dist, g.hght);
            ASSERT_TRUE(x.has_value());
            EXPECT_NEAR(*x, r.dist, 1e-7 * g.hght);
            EXPECT_NEAR(intercept_angle_of(*x, g.dist, g.hght), angle, 1e-7);
        }
    }
}

TEST(ExpectedReadings, TensionsNoReadingCanGiveHaveNone)
{
    // The 300 by 400 guy at 0.273 lb/ft: W d / 2h = 51.1875 lb with the sight
    // line at the anchor's level, the least the intercept method gives; the
    // pulse method never gives less than the horizontal term t2 = 40.95 lb.
    const double tguy_wght = 136.5;
    EXPECT_FALSE(intercept_distance_for_tension(51.1, tguy_wght, 300, 400).has_value());
    EXPECT_NEAR(*intercept_distance_for_tension(51.1875, tguy_wght, 300, 400), 400, 1e-9);
    EXPECT_FALSE(pulses_for_tension(40.9, tguy_wght, 300, 400, 10).has_value());
    EXPECT_TRUE(pulses_for_tension(41.0, tguy_wght, 300, 400, 10).has_value());
}

}  // namespace
