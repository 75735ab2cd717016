// The worksheet's tensions against an exact catenary of the same guy: what
// row 15 and row 19 show for the readings a real guy would give.
#include "catenary.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace {

struct Wire {
    const char* name;
    double breaking_strength, weight_per_foot;  // as the guy line table gives them
};

const Wire wires[] = {
    {"3/16 EHS", 3990, 0.073},
    {"3/8 EHS", 15400, 0.273},
    {"5/8 EHS", 42400, 0.813},
    {"1.0 Bridge-strand", 122000, 2.100},
};

double shown_number(const Rig& rig, int row) { return std::strtod(rig.text(18, row, 8).c_str(), nullptr); }

// Puts the readings in the data items and calculates, as an Enter would.
void calculate(Rig& rig, double dist, double hght, double w, double intr_angl, double intr_dist,
               double pulses)
{
    Worksheet& ws = *rig.ws;
    ws.guy_dist = dist;
    ws.guy_hght = hght;
    ws.guy_wght = w;
    ws.intr_angl = intr_angl;
    ws.intr_dist = intr_dist;
    ws.pulse_tx = 10;
    ws.pulses = pulses;
    ws.re_calc = 1;
    calc_data(ws);
}

// Guys from 20 to 70 degrees, 3/16 EHS to 1 inch bridge strand, 5 to 15 % of
// breaking strength, chords up to 600 ft. The tangent intercept method
// neglects the sag's own slope change and the pulse method takes the mean
// tension along the chord; both stay within a few percent of the catenary.
TEST(Catenary, BothMethodsGiveTheAnchorTensionOfAnExactCatenary)
{
    Rig rig;
    rig.started();
    for (const double angle : {20.0, 35.0, 45.0, 55.0, 70.0})
        for (const Wire& wire : wires)
            for (const double percent : {5.0, 10.0, 15.0})
                for (const double chord : {100.0, 300.0, 600.0}) {
                    const double rad = angle * std::numbers::pi / 180;
                    const double dist = chord * std::cos(rad), hght = chord * std::sin(rad);
                    const double tension = wire.breaking_strength * percent / 100;
                    SCOPED_TRACE(std::string(wire.name) + " at " + std::to_string(angle) + " deg, " +
                                 std::to_string(percent) + " %, chord " + std::to_string(chord));
                    const CatenaryReadings c = catenary_at(dist, hght, wire.weight_per_foot, tension);
                    const double pulses = 10 / c.round_trip;

                    calculate(rig, dist, hght, wire.weight_per_foot, 0, c.intercept_distance, pulses);
                    const double by_distance = rig.ws->intr_tens;
                    EXPECT_NEAR(by_distance, tension, 0.04 * tension);
                    EXPECT_NEAR(shown_number(rig, 15), by_distance, 0.05);
                    EXPECT_NEAR(rig.ws->pulse_tens, tension, 0.01 * tension);
                    EXPECT_NEAR(shown_number(rig, 19), rig.ws->pulse_tens, 0.05);
                    EXPECT_NEAR(by_distance, rig.ws->pulse_tens, 0.04 * rig.ws->pulse_tens);

                    calculate(rig, dist, hght, wire.weight_per_foot, c.intercept_angle, 0, 0);
                    EXPECT_NEAR(rig.ws->intr_tens, tension, 0.04 * tension);
                    EXPECT_NEAR(shown_number(rig, 15), rig.ws->intr_tens, 0.05);
                }
}

// Two guys measured as a catenary would be measured, that the old reading of
// the intercept tension put at a third and at nearly twice their tension.
TEST(Catenary, GuysAwayFromFortyFiveDegreesReadTheirTension)
{
    struct Case {
        double dist, hght, tension;
    };
    for (const Case& k : {Case{200, 100, 1108}, Case{200, 290, 1732}}) {
        SCOPED_TRACE(std::to_string(k.dist) + " by " + std::to_string(k.hght));
        Rig rig;
        rig.started();
        const CatenaryReadings c = catenary_at(k.dist, k.hght, 0.205, k.tension);
        calculate(rig, k.dist, k.hght, 0.205, 0, c.intercept_distance, 0);
        EXPECT_NEAR(shown_number(rig, 15), k.tension, 0.01 * k.tension);
    }
}

// The model itself against what a taut wire must give: a nearly weightless
// wire points straight at its attachment, and its pulse runs at
// sqrt(T g / w) over the chord.
TEST(Catenary, ATautLightWireIsItsChord)
{
    const CatenaryReadings c = catenary(300, 400, 1e-6, 1000);
    EXPECT_NEAR(c.intercept_distance, 0, 1e-4);
    EXPECT_NEAR(c.intercept_angle, std::atan2(400, 300) * 180 / std::numbers::pi, 1e-5);
    EXPECT_NEAR(c.anchor_tension, 1000 / 0.6, 1e-3);
    EXPECT_NEAR(c.round_trip, 2 * 500 / std::sqrt(1000 / 0.6 * 32.2 / 1e-6), 1e-9);
}

}  // namespace
