// The pulse method in feet and in metres, the stopwatch figure, and the unit
// conversions: metric twins must give the tensions of their feet twins.
#include "calc_core.h"
#include "catenary.h"
#include "pulse.h"
#include "units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The published example of the feet version: a 100 ft guy of 0.2264 lb/ft
// whose pulse returns in 0.75 s is at 500 lb.
TEST(PulseMethod, FeetExampleIsFiveHundredPounds)
{
    EXPECT_NEAR(pulse_mean_tension_lb(0.2264, 100, 0.75), 500, 0.05);
}

// Its metric statement: 30.48 m of 0.3369 kg/m returning in 0.75 s. The
// exact SI formula gives newtons directly, 2225.8 N; 0.3369 is 0.2264 lb/ft
// to four places, which alone is worth 0.33 N either way.
TEST(PulseMethod, MetricExampleExactIs2225Point8Newtons)
{
    EXPECT_NEAR(pulse_mean_tension_n_exact(0.3369, 30.48, 0.75), 2225.8, 0.35);
    EXPECT_NEAR(pulse_mean_tension_n_exact(lb_per_ft_to_kg_per_m(0.2264), 30.48, 0.75), 2225.8, 0.05);
}

// 2225.8 N is 500.4 lbf, not 500: the feet version's g of 32.2 ft/s^2 is
// above standard gravity. The metric twin that a site file uses shares that
// g and gives the feet tension exactly, 0.08 % below the exact one.
TEST(PulseMethod, MetricTwinGivesTheFeetTension)
{
    const double feet = pulse_mean_tension_lb(0.2264, 100, 0.75);
    const double twin = pulse_mean_tension_n(lb_per_ft_to_kg_per_m(0.2264), ft_to_m(100), 0.75);
    EXPECT_NEAR(twin, lbf_to_n(feet), 1e-9 * twin);
    EXPECT_NEAR(n_to_lbf(twin), 500, 0.05);
    const double exact = pulse_mean_tension_n_exact(lb_per_ft_to_kg_per_m(0.2264), ft_to_m(100), 0.75);
    EXPECT_NEAR(twin / exact, 32.174049 / 32.2, 1e-7);
    for (double length_ft : {40.0, 250.0, 1200.0})
        for (double round_trip : {0.3, 1.7, 4.0}) {
            const double lb = pulse_mean_tension_lb(0.517, length_ft, round_trip);
            const double n = pulse_mean_tension_n(lb_per_ft_to_kg_per_m(0.517), ft_to_m(length_ft),
                                                  round_trip);
            EXPECT_NEAR(n_to_lbf(n), lb, 1e-9 * lb);
        }
}

// With t = pulse_tx / pulses it is the worksheet's own tm: 300 ft by 400 ft,
// 0.273 lb/ft, 12 pulses in 10 s gives about 12208.70 lb.
TEST(PulseMethod, IsTheWorksheetsMeanTension)
{
    EXPECT_NEAR(pulse_mean_tension_lb(0.273, 500, pulse_round_trip(12, 10)), 12208.70, 0.01);
}

// The stopwatch figure, read back through the worksheet's calculation as 10
// pulses in that time, gives the target anchor tension; and an exact
// catenary at that anchor tension takes that long for 10 returns, to the
// pulse formula's own accuracy (0.13 % on the 1170 ft guy, the longest).
TEST(TimeForReturns, GivesTheTargetThroughTheWorksheetAndTheCatenary)
{
    struct Case {
        double dist, hght, wght, target;
    };
    const Case cases[] = {{300, 400, 0.273, 1540},
                          {50, 50, 0.120, 665},
                          {150, 260, 0.517, 2690},
                          {400, 1100, 1.581, 7970},
                          {200, 115, 0.073, 399}};
    for (const Case& k : cases) {
        const auto time = time_for_returns(k.target, k.wght, k.dist, k.hght);
        ASSERT_TRUE(time);
        CalcInputs in;
        in.guy_dist = k.dist;
        in.guy_hght = k.hght;
        in.guy_wght = k.wght;
        in.pulse_tx = *time;
        in.pulses = 10;
        EXPECT_NEAR(calc_core(in).pulse_tens, k.target, 1e-9 * k.target) << k.dist;
        const CatenaryReadings c = catenary_at(k.dist, k.hght, k.wght, k.target);
        EXPECT_NEAR(*time / (10 * c.round_trip), 1, 0.002) << k.dist;
    }
}

// A slow guy: 4.9 pulses in 10 s. The stopwatch reads 20.41 s for 10
// returns; rounding the pulses to 0.1 is 2 % of the tension, 0.01 s on that
// time is 0.1 %.
TEST(TimeForReturns, SlowGuyTimesToHundredths)
{
    CalcInputs in;
    in.guy_dist = 300;
    in.guy_hght = 400;
    in.guy_wght = 0.273;
    in.pulse_tx = 10;
    in.pulses = 4.9;
    const double ta = calc_core(in).pulse_tens;
    const auto time = time_for_returns(ta, 0.273, 300, 400);
    ASSERT_TRUE(time);
    EXPECT_NEAR(*time, 100 / 4.9, 1e-9);
    EXPECT_EQ(std::round(*time * 100) / 100, 20.41);
}

TEST(TimeForReturns, NothingBelowTheLeastTensionOrWithoutReturns)
{
    // t2 = W d / 2L = 0.273 * 500 * 300 / 1000 = 40.95 lb.
    EXPECT_FALSE(time_for_returns(40, 0.273, 300, 400));
    EXPECT_TRUE(time_for_returns(41, 0.273, 300, 400));
    EXPECT_FALSE(time_for_returns(1540, 0.273, 300, 400, 0));
    EXPECT_FALSE(time_for_returns(1540, 0, 300, 400));
    EXPECT_FALSE(time_for_returns(1540, 0.273, 0, 400));
}

TEST(Units, KnownValuesAndRoundTrips)
{
    EXPECT_DOUBLE_EQ(ft_to_m(100), 30.48);
    EXPECT_NEAR(lbf_to_n(1), 4.4482216152605, 1e-12);
    EXPECT_NEAR(lbf_to_kn(500), 2.22411, 1e-5);
    EXPECT_NEAR(lb_per_ft_to_kg_per_m(1), 1.48816394, 1e-8);
    EXPECT_NEAR(lb_per_ft_to_kg_per_m(0.2264), 0.3369, 0.00005);
    EXPECT_DOUBLE_EQ(f_to_c(32), 0);
    EXPECT_DOUBLE_EQ(f_to_c(212), 100);
    EXPECT_DOUBLE_EQ(f_to_c(-40), -40);
    EXPECT_DOUBLE_EQ(c_to_f(15.5), 59.9);
    EXPECT_NEAR(per_c_to_per_f(11.5e-6), 6.3889e-6, 1e-10);
    EXPECT_NEAR(ksi_to_mpa(1), 6.894757, 1e-6);
    EXPECT_NEAR(in2_to_mm2(1), 645.16, 1e-9);
    for (double v : {0.001, 1.0, 12345.678}) {
        EXPECT_NEAR(m_to_ft(ft_to_m(v)), v, 1e-12 * v);
        EXPECT_NEAR(kg_per_m_to_lb_per_ft(lb_per_ft_to_kg_per_m(v)), v, 1e-12 * v);
        EXPECT_NEAR(n_to_lbf(lbf_to_n(v)), v, 1e-12 * v);
        EXPECT_NEAR(kn_to_lbf(lbf_to_kn(v)), v, 1e-12 * v);
        EXPECT_NEAR(c_to_f(f_to_c(v)), v, 1e-12 * (v + 100));
        EXPECT_NEAR(per_f_to_per_c(per_c_to_per_f(v)), v, 1e-12 * v);
        EXPECT_NEAR(mpa_to_ksi(ksi_to_mpa(v)), v, 1e-12 * v);
        EXPECT_NEAR(mm2_to_in2(in2_to_mm2(v)), v, 1e-12 * v);
    }
}

}  // namespace
