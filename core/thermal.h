// The design tension of a guy at the temperature of a reading. A guy and a
// steel tower both lengthen when warm; with the anchor fixed in the ground
// the guy slackens by the difference, so a tension specified at one
// temperature is another at the next.
#pragma once

#include "catenary.h"
#include "uncertainty.h"
#include "wire_constants.h"

#include <optional>

struct ThermalGuy {
    GuyConstants guy;                  // modulus (ksi), metallic area, guy's expansion per F
    double tower_expansion_per_f = 0;  // the tower's, usually steel_tower_expansion_per_f
    double weight_lb_per_ft = 0;       // w
    double anchor_distance_ft = 0;     // D, horizontal, from the tower to the anchor
    double guy_angle_deg = 0;          // theta, of the chord above the horizontal
};

// Ernst's equivalent modulus, ksi, of a guy sagging under its own weight:
// E_eq = E / (1 + (w D)^2 E A / (12 T^3)), E in psi, A in in^2, w in lb/ft,
// D in ft, T in lb, so that (w D)^2 E A / T^3 has no unit. D is the horizontal
// span, the anchor distance, not the chord: the sag of an inclined wire comes
// from the part of its weight across the chord, w cos(theta) over the chord
// length L, and w cos(theta) L = w D. T is the tension along the guy. The
// modulus is a tangent modulus, valid for small changes about T.
double ernst_modulus_ksi(double modulus_ksi, double area_in2, double weight_lb_per_ft, double span_ft,
                         double tension_lb);

// The strain a guy loses per degree F of warming, a_guy - a_tower sin^2(theta):
// the guy lengthens by a_guy L per degree, while the tower's rise of a_tower
// H per degree lengthens the chord by a_tower H sin(theta) = a_tower L
// sin^2(theta). With the same coefficient for both it is a cos^2(theta).
double thermal_strain_per_f(double guy_expansion_per_f, double tower_expansion_per_f, double guy_angle_deg);

// How fast the tension changes at tension_lb, lb per degree F:
// dT/dt = -E_eq(T) A (a_guy - a_tower sin^2(theta)); negative when warming
// slackens the guy. Zero for a slack guy (tension_lb <= 0).
double tension_rate_lb_per_f(const ThermalGuy& g, double tension_lb);

// The design tension at temperature_f of a guy whose design tension is
// design_tension_lb at design_temperature_f, both at `at` along the guy.
// E_eq depends on T, falling as a warmed guy slackens and sags, so the
// tension is not the design tension minus one rate times the difference:
// dT/dt is integrated from the design temperature to the reading's by RK4 in
// 400 steps, exact to far better than the constants are known. T there is
// the mean tension along the guy: the design tension is taken to it, and the
// result back to `at`, through the exact catenary of the guy's span (height
// D tan theta); so taken, the model agrees with an exact elastic catenary to
// 0.1 %, where the anchor tension put into E_eq of a long guy is off by a
// percent in tension and a fifth in the change. Without sag (w D = 0) it is
// the straight line T_design - E A (a_guy - a_tower sin^2 theta)(t -
// t_design), ending at 0 when that crosses zero: the guy is then slack. Nothing when an input is outside
// its domain (tension, modulus and area above zero, weight and distance not
// negative, angle 0 to 90, finite temperatures). Celsius readings are
// converted by the caller (c_to_f), and so are per-C coefficients.
// Also nothing when the design tension is below the least a guy of this
// span can have at `at`.
std::optional<double> design_tension_at_f(const ThermalGuy& g, double design_tension_lb,
                                          double design_temperature_f, double temperature_f,
                                          TensionAt at = TensionAt::anchor);

// What is known of the inputs of the design tension at a temperature beyond
// their values: the half-width of the range of the guy's modulus and of each
// coefficient of expansion, each a rectangular distribution (GUM 4.3.7), and
// the reading of the temperature, with its resolution and spread.
struct ThermalRanges {
    double modulus_half_width_ksi = 0;
    double guy_expansion_half_width_per_f = 0;
    double tower_expansion_half_width_per_f = 0;
    Measured temperature;  // F; its value is the temperature of the readings
};

// Each input's part of the expanded uncertainty of the design tension at the
// readings' temperature, lb: the larger move of the tension when that input
// alone is moved by k u either way (u = a / sqrt(3) of a range of half-width
// a), the others as they are, as the tensions' intervals are made. Infinite
// where a moved input leaves the model without an answer.
struct ThermalUncertainty {
    double modulus = 0, temperature = 0, guy_expansion = 0, tower_expansion = 0;
    // All four in quadrature (GUM 5.1.2, the inputs independent), and all
    // but the modulus's.
    double combined() const;
    double without_modulus() const;
};

// The parts for the design tension that design_tension_at_f gives for this
// guy at r.temperature.value; an input known exactly has no part and costs
// nothing. Every part is infinite for inputs outside the model's domain.
ThermalUncertainty design_tension_uncertainty(const ThermalGuy& g, double design_tension_lb,
                                              double design_temperature_f, const ThermalRanges& r,
                                              TensionAt at = TensionAt::anchor, double k = coverage_factor);
