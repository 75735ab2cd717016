// Expected readings as bands: the readings at a band's two edges, fed back
// through the cable as the tests model it (cable_model.h), give the edges.
#include "cable_model.h"
#include "expected_band.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

double tension_at(const ModelGuy& g, TensionAt at)
{
    return at == TensionAt::tower ? g.tower : at == TensionAt::average ? g.average : g.anchor;
}

struct Guy {
    double dist, hght, w;
};

Guy guy_at(double angle_deg, double chord, double w)
{
    return {chord * std::cos(angle_deg * pi / 180), chord * std::sin(angle_deg * pi / 180), w};
}

TEST(ExpectedBand, ReadingsAtTheEdgesGiveTheEdgesThroughTheModel)
{
    for (const Guy g : {guy_at(45, 100, 0.120), guy_at(60, 600, 0.813), guy_at(30, 1500, 2.1)})
        for (TensionAt at : {TensionAt::anchor, TensionAt::tower, TensionAt::average}) {
            const double target = g.w * 5000;  // 600 lb on the 1/4 inch guy
            const double low = 0.9 * target, high = 1.1 * target;
            const ExpectedBand band = expected_band({g.dist, g.hght, g.w}, low, target, high, at);
            ASSERT_TRUE(band) << refusal_text(band.refusal);
            const double hint = catenary_at_tension({g.dist, g.hght, g.w}, target, at).catenary.horizontal_lb;
            struct Edge {
                double tension;
                double angle, distance, time;
            };
            const Edge edges[] = {
                {low, band.intercept_angle_deg.at_low, band.intercept_distance_ft.at_low,
                 band.time_10_returns_s.at_low},
                {target, band.intercept_angle_deg.at_target, band.intercept_distance_ft.at_target,
                 band.time_10_returns_s.at_target},
                {high, band.intercept_angle_deg.at_high, band.intercept_distance_ft.at_high,
                 band.time_10_returns_s.at_high},
            };
            for (const Edge& e : edges) {
                SCOPED_TRACE(std::to_string(g.dist) + " ft at " + tension_at_name(at) + ", " +
                             std::to_string(e.tension));
                const ModelGuy by_angle = model_guy_of(g.dist, g.hght, g.w, model_angle, e.angle, true, hint);
                const ModelGuy by_distance = model_guy_of(g.dist, g.hght, g.w, model_distance, e.distance,
                                                          false, hint);
                const ModelGuy by_time = model_guy_of(g.dist, g.hght, g.w, model_round_trip, e.time / 10,
                                                      false, hint);
                EXPECT_NEAR(tension_at(by_angle, at) / e.tension, 1, 1e-3);
                EXPECT_NEAR(tension_at(by_distance, at) / e.tension, 1, 1e-3);
                EXPECT_NEAR(tension_at(by_time, at) / e.tension, 1, 1e-3);
            }
            // A higher tension is a steeper tangent, a smaller intercept, a faster pulse.
            EXPECT_LT(band.intercept_angle_deg.at_low, band.intercept_angle_deg.at_high);
            EXPECT_GT(band.intercept_distance_ft.at_low, band.intercept_distance_ft.at_high);
            EXPECT_GT(band.time_10_returns_s.at_low, band.time_10_returns_s.at_high);
        }
}

// Printed to its decimals, each edge stands two units or more from the other,
// and never to fewer decimals than the instrument reads.
TEST(ExpectedBand, DecimalsTellTheEdgesApart)
{
    for (const Guy g : {guy_at(45, 100, 0.120), guy_at(45, 50, 0.120), guy_at(60, 600, 0.813)}) {
        const ExpectedBand band = expected_band({g.dist, g.hght, g.w}, 598.5, 665, 731.5, TensionAt::anchor);
        ASSERT_TRUE(band);
        struct Check {
            const BandReading& r;
            int least;
        };
        for (const Check& c : {Check{band.intercept_angle_deg, 1}, Check{band.intercept_distance_ft, 2},
                               Check{band.time_10_returns_s, 2}}) {
            EXPECT_GE(c.r.decimals, c.least);
            const double unit = std::pow(10.0, -c.r.decimals);
            EXPECT_GE(std::fabs(std::round(c.r.at_high / unit) - std::round(c.r.at_low / unit)), 2);
            if (c.r.decimals > c.least) {
                const double coarser = unit * 10;
                EXPECT_LT(std::fabs(std::round(c.r.at_high / coarser) - std::round(c.r.at_low / coarser)), 2);
            }
        }
    }
}

// On the 100 ft 1/4 inch guy the band's angles lie under a tenth of a degree
// apart, finer than an angle finder reads; on a 600 ft 5/8 inch guy at 5 % of
// its strength they do not.
TEST(ExpectedBand, FlagsWhatAnInstrumentCannotTellApart)
{
    const Guy fine = guy_at(45, 100, 0.120);
    const ExpectedBand a = expected_band({fine.dist, fine.hght, fine.w}, 598.5, 665, 731.5,
                                         TensionAt::anchor);
    ASSERT_TRUE(a);
    EXPECT_LT(a.intercept_angle_deg.at_high - a.intercept_angle_deg.at_low, 0.2);
    EXPECT_TRUE(a.intercept_angle_deg.finer_than_instrument);
    EXPECT_GE(a.intercept_angle_deg.decimals, 2);

    const Guy coarse = guy_at(45, 600, 0.813);
    const ExpectedBand b = expected_band({coarse.dist, coarse.hght, coarse.w}, 1908, 2120, 2332,
                                         TensionAt::anchor);
    ASSERT_TRUE(b);
    EXPECT_GT(b.intercept_angle_deg.at_high - b.intercept_angle_deg.at_low, 0.2);
    EXPECT_FALSE(b.intercept_angle_deg.finer_than_instrument);
    EXPECT_FALSE(b.intercept_distance_ft.finer_than_instrument);
    EXPECT_EQ(b.intercept_angle_deg.decimals, 1);
}

TEST(ExpectedBand, NoBandBelowTheLeastTension)
{
    const Guy g = guy_at(10, 2000, 0.073);
    const double least = *least_tension({g.dist, g.hght, g.w}, TensionAt::anchor);
    const ExpectedBand band = expected_band({g.dist, g.hght, g.w}, 0.9 * least, least * 1.2, least * 1.5,
                                            TensionAt::anchor);
    EXPECT_EQ(band.refusal, CatenaryRefusal::below_least_tension);
    EXPECT_TRUE(
        expected_band({g.dist, g.hght, g.w}, 1.01 * least, least * 1.2, least * 1.5, TensionAt::anchor));
}

TEST(ExpectedBand, DecimalsToTellApart)
{
    EXPECT_EQ(decimals_to_tell_apart(44.59, 44.68, 1), 2);
    EXPECT_EQ(decimals_to_tell_apart(40.0, 42.0, 1), 1);
    EXPECT_EQ(decimals_to_tell_apart(0.8947, 0.8951, 2), 4);
    EXPECT_EQ(decimals_to_tell_apart(1.0, 1.0, 1), 6);
}

}  // namespace
