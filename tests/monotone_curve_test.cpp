// The monotone cubic through a chart's points, against values worked out by
// hand from Fritsch and Carlson's steps.
#include "monotone_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GaugeCurve, FollowsFritschCarlsonWorkedByHand)
{
    // Secants 12.5, 17.5, 25, 35; slopes at the points 12.5, 15, 21.25,
    // 30, 35, none beyond the circle of radius 3. At 50 (t = 1/2 between
    // 40 and 60): 800/2 + 20 * 21.25 / 8 + 1300/2 - 20 * 30 / 8 = 1028.125,
    // slope (-1.5 * 800 - 0.25 * 20 * 21.25 + 1.5 * 1300 - 0.25 * 20 * 30) / 20.
    const double x[] = {0, 20, 40, 60, 80}, y[] = {200, 450, 800, 1300, 2000};
    const MonotoneCurve c(x, y);
    EXPECT_NEAR(c.value(50), 1028.125, 1e-9);
    EXPECT_NEAR(c.slope(50), 24.6875, 1e-9);
    // At a quarter of the first interval: H00 27/32, H10 9/64, H01 5/32, H11 -3/64.
    EXPECT_NEAR(c.value(5), 200 * 27.0 / 32 + 20 * 12.5 * 9 / 64 + 450 * 5.0 / 32 - 20 * 15 * 3.0 / 64, 1e-9);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(c.value(x[i]), y[i]);
}

TEST(GaugeCurve, HoldsItsSlopesWhereTheCubicWouldOvershoot)
{
    // Secants 10 and 1: the slopes 5.5 and 1 of the second interval are 5.5
    // and 1 times its secant, beyond radius 3, and are scaled by
    // 3 / sqrt(31.25); unscaled, the cubic would reach 11.0625 at 1.5, above
    // the last point.
    const double x[] = {0, 1, 2}, y[] = {0, 10, 11};
    const MonotoneCurve c(x, y);
    const double tau = 3 / std::sqrt(31.25);
    EXPECT_NEAR(c.tangents()[1], 5.5 * tau, 1e-12);
    EXPECT_NEAR(c.tangents()[2], tau, 1e-12);
    EXPECT_NEAR(c.value(1.5), 10.5 + (5.5 * tau - tau) / 8, 1e-12);
    double before = c.value(0);
    for (int i = 1; i <= 2000; ++i) {
        const double v = c.value(i / 1000.0);
        EXPECT_GE(v, before) << i / 1000.0;
        EXPECT_LE(v, 11);
        before = v;
    }
}

TEST(GaugeCurve, FindsWherePointsStopRising)
{
    const double x[] = {0, 1, 2, 2, 3}, y[] = {0, 1, 2, 3, 4};
    EXPECT_EQ(first_fall(x, y), 2u);
    const double rising[] = {0, 1, 2, 3, 4};
    EXPECT_EQ(first_fall(rising, rising), 5u);
    const double flat[] = {0, 1, 1, 2, 3};
    EXPECT_EQ(first_fall(rising, flat), 1u);
}

}  // namespace
