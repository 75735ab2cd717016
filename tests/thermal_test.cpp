// The design tension at a temperature and the constants of the wire types,
// against a published temperature table, the closed form of the sagging
// guy's equation and the guy line table's own weights.
#include "catenary.h"  // the tests' own closed form, for the guy at its design tension
#include "elastic_catenary.h"
#include "thermal.h"
#include "units.h"
#include "wire_constants.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using std::numbers::pi;

ThermalGuy table_guy(int type, double guy_angle_deg, double anchor_distance_ft)
{
    const WireConstants c = wire_constants(type);
    ThermalGuy g;
    g.guy = c.values;
    g.tower_expansion_per_f = steel_tower_expansion_per_f;
    g.weight_lb_per_ft = wire_type(type).weight_lb_per_ft;
    g.anchor_distance_ft = anchor_distance_ft;
    g.guy_angle_deg = guy_angle_deg;
    return g;
}

// A published table for 1/4 inch EHS guys at 45 degrees, 665 lb at 60 F:
// 829 lb at 0 F, 747 at 30, 583 at 90 and 502 at 120. Its steps are 82 lb
// for every 30 F, a straight line: it was made with a constant stiffness, its
// slope 2.73 lb per F being E A a cos^2(45) with E A a = 5.47 lb per F (E
// 24,300 ksi on 0.0352 in^2 at 6.4e-6). What span, if any, it assumes is not
// stated. The model's modulus for A475 strand, 24,100 ksi, gives that slope
// within 3 % without sag, and every span up to 150 ft, guyed to a steel
// tower or to one of the guy's own coefficient, lands within 5 % of each
// published figure (a 200 ft span's sag softens it to 5.7 % at 120 F).
TEST(DesignTensionAtTemperature, PublishedQuarterInchEhsTable)
{
    struct Point {
        double temperature_f, tension_lb;
    };
    const Point published[] = {{0, 829}, {30, 747}, {90, 583}, {120, 502}};
    for (double span : {0.0, 50.0, 100.0, 150.0}) {
        ThermalGuy g = table_guy(2, 45, span);
        for (double tower : {steel_tower_expansion_per_f, g.guy.expansion_per_f}) {
            g.tower_expansion_per_f = tower;
            for (const Point& p : published) {
                const auto t = design_tension_at_f(g, 665, 60, p.temperature_f);
                ASSERT_TRUE(t);
                EXPECT_NEAR(*t / p.tension_lb, 1, 0.05)
                    << "span " << span << " ft, tower " << tower << ", " << p.temperature_f << " F";
            }
        }
    }
    // The published slope is the guy's without sag, and a 200 ft span's
    // sag lowers it.
    const double published_slope = (829.0 - 502) / 120;
    const double rate_no_sag = -tension_rate_lb_per_f(table_guy(2, 45, 0), 665);
    const double rate_200 = -tension_rate_lb_per_f(table_guy(2, 45, 200), 665);
    EXPECT_NEAR(rate_no_sag / published_slope, 1, 0.03);
    EXPECT_LT(rate_200, rate_no_sag);
}

TEST(DesignTensionAtTemperature, IsTheDesignTensionAtTheDesignTemperature)
{
    for (int type : {1, 2, 6, 10, 11})
        for (double t_design : {-20.0, 60.0, 95.5}) {
            const ThermalGuy g = table_guy(type, 50, 300);
            const double design = 0.1 * wire_type(type).breaking_strength_lb;
            EXPECT_EQ(design_tension_at_f(g, design, t_design, t_design), design) << type;
        }
}

// Without sag the tension is a straight line, and a steel guy on a steel
// tower loses E A a cos^2(theta) per degree: the hand formula, not the code's.
TEST(DesignTensionAtTemperature, SteelOnSteelWithoutSagLosesEAaCosSquaredPerDegree)
{
    const double a = 6.5e-6;
    for (double angle : {0.0, 30.0, 45.0, 60.0, 90.0})
        for (double t : {-40.0, 0.0, 100.0}) {
            ThermalGuy g;
            g.guy = {26000, 0.08, a};
            g.tower_expansion_per_f = a;
            g.weight_lb_per_ft = 0.273;
            g.anchor_distance_ft = 0;  // no sag term: w D = 0
            const double c = std::cos(angle * pi / 180);
            g.guy_angle_deg = angle;
            const double expected = 1540 - 26000e3 * 0.08 * a * c * c * (t - 60);
            const auto got = design_tension_at_f(g, 1540, 60, t);
            ASSERT_TRUE(got);
            EXPECT_NEAR(*got, expected, 1e-9 * 1540) << angle << " deg, " << t << " F";
            EXPECT_NEAR(thermal_strain_per_f(a, a, angle), a * c * c, 1e-20);
        }
}

// dT/dt = -k A E / (1 + c / T^3), c = (w D)^2 E A / 12, separates:
// (T - T0) - (c / 2)(1 / T^2 - 1 / T0^2) = -k A E (t - t0), T the mean
// tension along the guy. The integration must satisfy it.
TEST(DesignTensionAtTemperature, SatisfiesTheClosedFormOfTheSaggingGuy)
{
    struct Case {
        int type;
        double angle, span, percent;
    };
    const Case cases[] = {{2, 45, 200, 10}, {6, 60, 400, 8}, {11, 30, 600, 10}, {1, 70, 150, 4}};
    for (const Case& k : cases) {
        const ThermalGuy g = table_guy(k.type, k.angle, k.span);
        const double t0 = k.percent / 100 * wire_type(k.type).breaking_strength_lb;
        const double ea = g.guy.modulus_ksi * 1000 * g.guy.area_in2;
        const double wd = g.weight_lb_per_ft * g.anchor_distance_ft;
        const double c = wd * wd * ea / 12;
        const double s = std::sin(k.angle * pi / 180);
        const double strain = g.guy.expansion_per_f - g.tower_expansion_per_f * s * s;
        const GuySpan span{k.span, k.span * std::tan(k.angle * pi / 180), g.weight_lb_per_ft};
        auto mean_of = [&](double anchor) {
            return catenary_at_tension(span, anchor, TensionAt::anchor).catenary.average_lb;
        };
        const double m0 = mean_of(t0);
        for (double temp : {-40.0, 0.0, 30.0, 100.0, 130.0}) {
            const auto t = design_tension_at_f(g, t0, 60, temp);
            ASSERT_TRUE(t);
            const double m = mean_of(*t);
            const double lhs = (m - m0) - c / 2 * (1 / (m * m) - 1 / (m0 * m0));
            EXPECT_NEAR(lhs, -strain * ea * (temp - 60), 1e-6 * t0)
                << "type " << k.type << " at " << temp << " F";
        }
    }
}

// Warming slackens a steel guy, always, and sag softens it: the change is
// smaller than the straight line's. An aramid-like guy given a negative
// coefficient tightens instead.
TEST(DesignTensionAtTemperature, FallsAsItWarmsAndSagSoftensTheChange)
{
    const ThermalGuy sagging = table_guy(4, 50, 350);
    ThermalGuy straight = sagging;
    straight.anchor_distance_ft = 0;
    ThermalGuy aramid = sagging;
    aramid.guy = {7000, 0.12, -1e-6};
    double last = std::numeric_limits<double>::infinity();
    double last_aramid = 0;
    for (double t = -40; t <= 130; t += 10) {
        const double with_sag = *design_tension_at_f(sagging, 1540, 60, t);
        const double without = *design_tension_at_f(straight, 1540, 60, t);
        EXPECT_LT(with_sag, last) << t;
        if (t != 60) {
            EXPECT_LT(std::fabs(with_sag - 1540), std::fabs(without - 1540)) << t;
        }
        last = with_sag;
        const double a = *design_tension_at_f(aramid, 1540, 60, t);
        EXPECT_GT(a, last_aramid) << t;
        last_aramid = a;
    }
}

// A straight guy warmed past the point where it carries nothing is slack: its
// tension is zero, never negative. A sagging one only approaches zero.
TEST(DesignTensionAtTemperature, SlackGuyCarriesNothing)
{
    ThermalGuy g = table_guy(1, 10, 0);
    EXPECT_EQ(design_tension_at_f(g, 100, 60, 400), 0.0);
    g.anchor_distance_ft = 100;
    const auto sagging = design_tension_at_f(g, 100, 60, 400);
    ASSERT_TRUE(sagging);
    EXPECT_GT(*sagging, 0);
    EXPECT_LT(*sagging, 100);
}

TEST(DesignTensionAtTemperature, NothingOutsideTheDomain)
{
    const ThermalGuy good = table_guy(2, 45, 100);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<ThermalGuy> bad(5, good);
    bad[0].guy.modulus_ksi = 0;
    bad[1].guy.area_in2 = -1;
    bad[2].guy_angle_deg = 95;
    bad[3].anchor_distance_ft = -5;
    bad[4].guy.expansion_per_f = nan;
    for (const ThermalGuy& g : bad)
        EXPECT_FALSE(design_tension_at_f(g, 665, 60, 0));
    EXPECT_FALSE(design_tension_at_f(good, 0, 60, 0));
    EXPECT_FALSE(design_tension_at_f(good, 665, nan, 0));
    EXPECT_FALSE(design_tension_at_f(good, 665, 60, nan));
}

// A Celsius reading converted by the caller gives the Fahrenheit result.
TEST(DesignTensionAtTemperature, CelsiusThroughTheConversions)
{
    const ThermalGuy g = table_guy(2, 45, 100);
    EXPECT_NEAR(*design_tension_at_f(g, 665, c_to_f(15.5556), c_to_f(-17.7778)),
                *design_tension_at_f(g, 665, 60, 0), 0.01);
}

// A steel guy set to 10 % of its strength at the anchor at 60 F, then cooled
// to 0 F and warmed to 120 F. The design tension at those temperatures
// agrees with the elastic catenary's anchor tension to 0.1 % on guys up to
// 1,500 ft, and its change to 2 %: E_eq is taken at the mean tension along
// the guy.
TEST(DesignTensionAtTemperature, AgreesWithAnExactElasticCatenary)
{
    for (int type : {2, 8, 10, 11})
        for (double angle : {30.0, 45.0, 60.0})
            for (double chord : {100.0, 600.0, 1500.0}) {
                const WireType& wv = wire_type(type);
                const GuyConstants k = wire_constants(type).values;
                const double ea = k.modulus_ksi * 1000 * k.area_in2, w = wv.weight_lb_per_ft;
                const double d = chord * std::cos(angle * pi / 180), h = chord * std::sin(angle * pi / 180);
                const double design = 0.1 * wv.breaking_strength_lb;
                const ElasticGuy e = elastic_guy(ea, w, d, h, design);
                ASSERT_NEAR(std::hypot(e.h_tens, e.v0) / design, 1, 1e-9);

                ThermalGuy g;
                g.guy = k;
                g.tower_expansion_per_f = steel_tower_expansion_per_f;
                g.weight_lb_per_ft = w;
                g.anchor_distance_ft = d;
                g.guy_angle_deg = angle;
                for (double t : {0.0, 120.0}) {
                    SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(angle) + " deg, " +
                                 std::to_string(chord) + " ft, " + std::to_string(t) + " F");
                    const double exact = elastic_tension_at(e, k.expansion_per_f, g.tower_expansion_per_f, t);
                    const auto model = design_tension_at_f(g, design, 60, t);
                    ASSERT_TRUE(model);
                    EXPECT_NEAR(*model / exact, 1, 1e-3);
                    EXPECT_NEAR((*model - design) / (exact - design), 1, 0.02);
                }
            }
}

// The modulus of A475 strand is known only from 21,300 to about 27,000 ksi.
// Over that range the elastic catenary of a short guy judged at 0 F moves by
// some 100 lb: the 100 x 50 ft guy of 5/16 EHS set to 1,120 lb at 60 F holds
// 1,499 lb at 21,300 ksi and 1,599 lb at 27,000, +-4.5 % of its design
// tension; a 1,500 ft guy, whose sag takes up most of the change, moves by
// less than 0.3 %. The model follows each to 0.1 % of the design tension.
TEST(DesignTensionAtTemperature, TheModulusRangeMovesAShortGuyAndHardlyALongOne)
{
    struct Case {
        int type;
        double d, h;
        double low_lb, high_lb;    // the elastic catenary at 21,300 and 27,000 ksi, to 3 lb
        double most_half_percent;  // half the move, percent of the design tension, at most
    };
    const double long_d = 1500 * std::cos(pi / 4);
    const Case cases[] = {
        {3, 100, 50, 1499, 1599, 4.6},
        {3, long_d, long_d, 0, 0, 0.3},
        {8, long_d, long_d, 0, 0, 0.3},
        {11, 1500 * std::cos(pi / 6), 1500 * std::sin(pi / 6), 0, 0, 0.3},
    };
    for (const Case& c : cases) {
        const WireType& wv = wire_type(c.type);
        const GuyConstants k = wire_constants(c.type).values;
        const double design = 0.1 * wv.breaking_strength_lb;
        double exact[2] = {}, model[2] = {};
        const double moduli[2] = {21300, 27000};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.d) + " ft, " +
                         std::to_string(moduli[i]) + " ksi");
            const ElasticGuy e = elastic_guy(moduli[i] * 1000 * k.area_in2, wv.weight_lb_per_ft, c.d, c.h,
                                             design);
            exact[i] = elastic_tension_at(e, k.expansion_per_f, steel_tower_expansion_per_f, 0);
            ThermalGuy g;
            g.guy = {moduli[i], k.area_in2, k.expansion_per_f};
            g.tower_expansion_per_f = steel_tower_expansion_per_f;
            g.weight_lb_per_ft = wv.weight_lb_per_ft;
            g.anchor_distance_ft = c.d;
            g.guy_angle_deg = std::atan2(c.h, c.d) * 180 / pi;
            const auto t = design_tension_at_f(g, design, 60, 0);
            ASSERT_TRUE(t);
            model[i] = *t;
            EXPECT_NEAR(model[i], exact[i], 1e-3 * design);
        }
        if (c.low_lb > 0) {
            EXPECT_NEAR(exact[0], c.low_lb, 3);
            EXPECT_NEAR(exact[1], c.high_lb, 3);
        }
        EXPECT_LT((exact[1] - exact[0]) / 2 / design * 100, c.most_half_percent) << c.type;
        EXPECT_GT(exact[1], exact[0]) << c.type;
    }
}

// Each input known only within a range moves the design tension then by its
// own part: none without a range, none at the design temperature for the
// constants (nothing to correct), the modulus's growing with the change of
// temperature, and an infinite one where a moved input leaves the model
// without an answer.
TEST(DesignTensionUncertainty, EachRangeItsOwnPart)
{
    const ThermalGuy g = table_guy(3, std::atan2(50.0, 100.0) * 180 / pi, 100);
    const auto at = [&](double t) { return *design_tension_at_f(g, 1120, 60, t); };
    ThermalRanges none;
    none.temperature = reading_of(0, 0);
    const ThermalUncertainty exact = design_tension_uncertainty(g, 1120, 60, none);
    EXPECT_EQ(exact.combined(), 0);

    ThermalRanges ranges = none;
    ranges.modulus_half_width_ksi = 2800;
    ranges.temperature = reading_of(0, 0.5);
    ranges.tower_expansion_half_width_per_f = 0.5e-6;
    const ThermalUncertainty cold = design_tension_uncertainty(g, 1120, 60, ranges);
    ranges.temperature.value = 30;
    const ThermalUncertainty cool = design_tension_uncertainty(g, 1120, 60, ranges);
    ranges.temperature.value = 60;
    const ThermalUncertainty design = design_tension_uncertainty(g, 1120, 60, ranges);
    EXPECT_GT(cold.modulus, 1.9 * cool.modulus);
    EXPECT_EQ(design.modulus, 0);
    EXPECT_EQ(design.tower_expansion, 0);
    EXPECT_GT(design.temperature, 0);
    // The temperature's part is the slope times k u, u = 0.5 / sqrt(3).
    const double slope = (at(1) - at(-1)) / 2;
    EXPECT_NEAR(cold.temperature, std::fabs(slope) * 2 * 0.5 / std::sqrt(3.0), 0.01);
    EXPECT_GT(cold.tower_expansion, 0);
    EXPECT_NEAR(cold.combined(),
                std::sqrt(cold.modulus * cold.modulus + cold.temperature * cold.temperature +
                          cold.tower_expansion * cold.tower_expansion),
                1e-9);
    EXPECT_NEAR(cold.without_modulus(), std::hypot(cold.temperature, cold.tower_expansion), 1e-9);

    // A modulus moved below nothing leaves the model without an answer.
    ranges.temperature.value = 0;
    ranges.modulus_half_width_ksi = 30000;
    EXPECT_TRUE(std::isinf(design_tension_uncertainty(g, 1120, 60, ranges).modulus));
}

// The parts take a tenth of the model's steps: each is a difference of runs
// of the same steps, and agrees with the same difference of the model's own
// runs to far below what its input is known to, from short guys to long, cold
// to hot.
TEST(DesignTensionUncertainty, ItsCoarserStepsTellEachPartAsTheModelDoes)
{
    for (int type : {1, 3, 8, 11})
        for (double chord : {60.0, 600.0, 2500.0})
            for (double t : {-40.0, 0.0, 59.0, 160.0}) {
                const ThermalGuy g = table_guy(type, 45, chord * std::sqrt(0.5));
                const double design = 0.1 * wire_type(type).breaking_strength_lb;
                ThermalRanges r;
                r.modulus_half_width_ksi = 2800;
                r.temperature = reading_of(t, 0.5);
                const ThermalUncertainty u = design_tension_uncertainty(g, design, 60, r);
                const auto model = [&](double moved_ksi, double at_f) {
                    ThermalGuy m = g;
                    m.guy.modulus_ksi += moved_ksi;
                    return *design_tension_at_f(m, design, 60, at_f);
                };
                const double e = 2 * 2800 / std::sqrt(3.0), dt = 2 * 0.5 / std::sqrt(3.0), t0 = model(0, t);
                const double by_modulus = std::max(std::fabs(model(e, t) - t0), std::fabs(model(-e, t) - t0));
                const double by_temperature = std::max(std::fabs(model(0, t + dt) - t0),
                                                       std::fabs(model(0, t - dt) - t0));
                EXPECT_NEAR(u.modulus, by_modulus, 1e-7 * design) << type << " " << chord << " " << t;
                EXPECT_NEAR(u.temperature, by_temperature, 1e-7 * design) << type << " " << chord << " " << t;
            }
}

// The design tension given at the tower or as the average comes back at the
// same place, and each is the anchor's plus the catenary's difference.
TEST(DesignTensionAtTemperature, AtTheTowerAndOnAverage)
{
    const ThermalGuy g = table_guy(8, 45, 600);
    const double h = 600;
    const auto anchor = design_tension_at_f(g, 4240, 60, 0, TensionAt::anchor);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(*design_tension_at_f(g, 4240, 60, 60, TensionAt::tower), 4240);
    // The design tension at the tower of the guy whose anchor tension is
    // 4240: statics adds the weight times the rise.
    const double w = g.weight_lb_per_ft;
    const auto tower = design_tension_at_f(g, 4240 + w * h, 60, 0, TensionAt::tower);
    ASSERT_TRUE(tower);
    EXPECT_NEAR(*tower - *anchor, w * h, 1e-6 * 4240);
    const auto average = design_tension_at_f(g, 4240 + w * h / 2, 60, 0, TensionAt::average);
    ASSERT_TRUE(average);
    EXPECT_GT(*average, *anchor);
    EXPECT_LT(*average, *tower);
    // Far below what any catenary of this span holds at its anchor.
    EXPECT_FALSE(design_tension_at_f(g, 1, 60, 0));
}

TEST(ErnstModulus, FallsWithSpanAndRisesWithTension)
{
    EXPECT_EQ(ernst_modulus_ksi(26000, 0.035, 0.12, 0, 665), 26000);
    // (w D)^2 E A / (12 T^3) = 1 halves the modulus.
    const double ea = 26000e3 * 0.035;
    const double t = std::cbrt(ea * 24 * 24 / 12);
    EXPECT_NEAR(ernst_modulus_ksi(26000, 0.035, 0.12, 200, t), 13000, 1e-6);
    EXPECT_LT(ernst_modulus_ksi(26000, 0.035, 0.12, 300, 665),
              ernst_modulus_ksi(26000, 0.035, 0.12, 200, 665));
    EXPECT_GT(ernst_modulus_ksi(26000, 0.035, 0.12, 200, 800),
              ernst_modulus_ksi(26000, 0.035, 0.12, 200, 665));
}

// The steel types' metallic areas against the guy line table's own weights:
// steel of 0.2836 lb/in^3 weighs 3.40 lb/ft per square inch, and zinc and lay
// add a little, so a wrong wire diameter or wire count shows here. The
// moduli lie between the 19-wire and 7-wire strand's and below the wire's.
TEST(WireConstants, SteelTypesAgreeWithTheirWeightsPerFoot)
{
    for (int n = 1; n <= 11; ++n) {
        const WireConstants c = wire_constants(n);
        ASSERT_TRUE(c.sourced) << n;
        const double weight = wire_type(n).weight_lb_per_ft;
        const double per_area = weight / c.values.area_in2;
        EXPECT_GE(per_area, 3.37) << n;
        EXPECT_LE(per_area, 3.47) << n;
        EXPECT_NEAR(steel_area_from_weight_in2(weight) / c.values.area_in2, 1, 0.025) << n;
        EXPECT_GE(c.values.modulus_ksi, 23000) << n;
        EXPECT_LE(c.values.modulus_ksi, 27000) << n;
        EXPECT_NEAR(c.values.expansion_per_f, 6.4e-6, 0.02e-6) << n;
        EXPECT_NE(c.source, nullptr);
        // The EHS strands are A475 guy strand, known from 21,300 ksi (a
        // strand maker's initial modulus) to 26,900 ksi (a rope maker's
        // stretch factor): taken at the middle with half the range either
        // way. The bridge strand keeps A586's minimum, without a range.
        const bool guy_strand = n <= 10;
        EXPECT_EQ(c.values.modulus_ksi - c.half_width.modulus_ksi, guy_strand ? 21300 : 24000) << n;
        EXPECT_EQ(c.values.modulus_ksi + c.half_width.modulus_ksi, guy_strand ? 26900 : 24000) << n;
        EXPECT_EQ(c.half_width.area_in2, 0) << n;
        EXPECT_EQ(c.half_width.expansion_per_f, 0) << n;
        EXPECT_NE(std::strstr(c.modulus_source, guy_strand ? "ASTM A475" : "ASTM A586"), nullptr) << n;
        for (const char* range : {"21,300", "22,760", "26,900"})
            EXPECT_EQ(std::strstr(c.modulus_source, range) != nullptr, guy_strand) << n << " " << range;
        EXPECT_NE(std::strstr(c.area_source, n <= 10 ? "ASTM A475" : "ASTM A586"), nullptr) << n;
        EXPECT_NE(std::strstr(c.expansion_source, "IEC 61089"), nullptr) << n;
    }
    // 1/4 inch EHS: 7 wires of 0.080 in.
    EXPECT_NEAR(wire_constants(2).values.area_in2, 0.0352, 0.0001);
    EXPECT_NEAR(wire_constants(11).values.area_in2, 0.618, 1e-9);
}

TEST(WireConstants, AramidAndUnknownTypesHaveNone)
{
    for (int n : {12, 15, 19, 0, 20, -1}) {
        const WireConstants c = wire_constants(n);
        EXPECT_FALSE(c.sourced) << n;
        EXPECT_NE(std::strstr(c.source, n >= 12 && n <= 19 ? "no sourced value" : "no such"), nullptr) << n;
    }
}

TEST(WireConstants, FileValuesWinAndBadOnesAreIgnored)
{
    const GuyConstants given{7000, 0.12, -1.1e-6};
    const ChosenConstants aramid_given = constants_for_guy(14, given);
    EXPECT_EQ(aramid_given.from, ConstantsFrom::file);
    EXPECT_EQ(aramid_given.values.expansion_per_f, -1.1e-6);

    EXPECT_EQ(constants_for_guy(14, std::nullopt).from, ConstantsFrom::none);
    EXPECT_EQ(constants_for_guy(3, given).from, ConstantsFrom::file);
    EXPECT_EQ(constants_for_guy(3, std::nullopt).from, ConstantsFrom::table);

    const GuyConstants no_area{7000, 0, -1.1e-6};
    EXPECT_FALSE(valid_constants(no_area));
    EXPECT_EQ(constants_for_guy(3, no_area).from, ConstantsFrom::table);
    EXPECT_EQ(constants_for_guy(14, no_area).from, ConstantsFrom::none);
}

}  // namespace
