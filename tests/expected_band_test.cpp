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

// About an edge, the readings at the ends of each window, set on the model,
// hold the edge's tension less and more the reach asked for.
TEST(ExpectedBand, EdgeWindowsEndAtTheTensionsNearTheEdge)
{
    for (const Guy g : {guy_at(45, 100, 0.120), guy_at(10, 50, 0.120), guy_at(60, 600, 0.813)})
        for (TensionAt at : {TensionAt::anchor, TensionAt::tower, TensionAt::average}) {
            const GuySpan span{g.dist, g.hght, g.w};
            const double edge = g.w * 5500, near = 0.01 * g.w * 5000;
            const CatenaryResult c = catenary_at_tension(span, edge, at);
            ASSERT_TRUE(c);
            const EdgeWindows w = edge_windows(span, c.catenary, near, at);
            SCOPED_TRACE(std::to_string(g.dist) + " ft at " + tension_at_name(at));
            const double hint = c.catenary.horizontal_lb;
            const auto tension = [&](auto reading, double value, bool rising) {
                return tension_at(model_guy_of(g.dist, g.hght, g.w, reading, value, rising, hint), at);
            };
            EXPECT_NEAR(tension(model_angle, w.angle_deg.least, true), edge - near, 1e-3 * near);
            EXPECT_NEAR(tension(model_angle, w.angle_deg.most, true), edge + near, 1e-3 * near);
            EXPECT_NEAR(tension(model_distance, w.distance_ft.least, false), edge + near, 1e-3 * near);
            EXPECT_NEAR(tension(model_distance, w.distance_ft.most, false), edge - near, 1e-3 * near);
            EXPECT_NEAR(tension(model_round_trip, w.round_trip_s.least, false), edge + near, 1e-3 * near);
            EXPECT_NEAR(tension(model_round_trip, w.round_trip_s.most, false), edge - near, 1e-3 * near);
            EXPECT_TRUE(w.angle_deg.holds(c.catenary.anchor_angle_deg));
            EXPECT_TRUE(w.distance_ft.holds(c.catenary.intercept_distance_ft));
            EXPECT_TRUE(w.round_trip_s.holds(c.catenary.round_trip_s));
        }
}

// Where the tension below the edge has no catenary, the window ends at the
// edge's own reading on that side.
TEST(ExpectedBand, AWindowBelowTheLeastTensionEndsAtTheEdge)
{
    const Guy g = guy_at(10, 2000, 0.073);
    const GuySpan span{g.dist, g.hght, g.w};
    const double least = *least_tension(span, TensionAt::anchor);
    const CatenaryResult c = catenary_at_tension(span, 1.001 * least, TensionAt::anchor);
    ASSERT_TRUE(c);
    const EdgeWindows w = edge_windows(span, c.catenary, 0.01 * least, TensionAt::anchor);
    EXPECT_EQ(w.angle_deg.least, c.catenary.anchor_angle_deg);
    EXPECT_GT(w.angle_deg.most, c.catenary.anchor_angle_deg);
    EXPECT_EQ(w.round_trip_s.most, c.catenary.round_trip_s);
    EXPECT_LT(w.round_trip_s.least, c.catenary.round_trip_s);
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

}  // namespace
