// The pulse method in feet and in metres, and the stopwatch figure a crew
// looks for: the tension along a guy from the time a pulse takes to run up
// to the attachment and back, and that time from a wanted anchor tension.
#pragma once

#include "calc_core.h"

#include <optional>

// The gravity the worksheet's pulse method implies: its divisor 8.05 is g / 4
// with g = 32.2 ft/s^2 (9.81456 m/s^2), a little above standard gravity
// (32.174 ft/s^2), so its tensions are 0.08 % below the exact ones.
constexpr double worksheet_gravity_ft_s2 = 4 * pulse_divisor;

// The round trip of one pulse, s: the period over the pulses counted in it.
double pulse_round_trip(double pulses, double pulse_tx);

// Mean tension along the chord, lb, of a guy of weight_lb_per_ft and chord
// length_ft whose pulse returns in round_trip_s: a transverse wave runs at
// sqrt(T g / w), so 2 L / t = sqrt(T g / w) and T = 4 L^2 w / (g t^2), with the
// worksheet's g. This is the worksheet's tm with t = pulse_tx / pulses.
double pulse_mean_tension_lb(double weight_lb_per_ft, double length_ft, double round_trip_s);

// The same tension in newtons from mass per metre: the wave runs at
// sqrt(T / m), so T = m (2 L / t)^2; kg/m times m^2/s^2 is kg m/s^2, newtons,
// with no g at all. Exact, and therefore 0.08 % above the feet version.
double pulse_mean_tension_n_exact(double mass_kg_per_m, double length_m, double round_trip_s);

// The metric twin of pulse_mean_tension_lb, which a metric site file uses so
// that it gives the tensions of its feet twin: the mass is taken as the
// weight m g_n it has, divided by the worksheet's g, T = 4 L^2 m g_n /
// (g_ws t^2) with g_ws = 32.2 ft/s^2 in m/s^2.
double pulse_mean_tension_n(double mass_kg_per_m, double length_m, double round_trip_s);

// The mean tension along the chord that gives anchor tension ta by the
// worksheet's correction to the anchor, ta = sqrt((tm - t1)^2 + t2^2) with
// t1 = W h / 2L and t2 = W d / 2L, W = weight_lb_per_ft L: the root with tm
// above t1, a taut guy. Nothing when ta is below t2, the least anchor
// tension the correction gives, or when the geometry is not a guy.
std::optional<double> mean_tension_for_anchor_tension(double ta, double weight_lb_per_ft, double guy_dist,
                                                      double guy_hght);

// The round trip, s, at mean tension tm_lb: pulse_mean_tension_lb solved for
// t, t = 2 L sqrt(w / (g tm)).
double round_trip_for_mean_tension(double tm_lb, double weight_lb_per_ft, double length_ft);

// The stopwatch figure: the time, s, for `returns` returns of the pulse on a
// guy at anchor tension ta_lb, by the worksheet's pulse formula inverted. A
// crew times 10 returns and compares to 0.01 s, which the pulses counted in
// a fixed period cannot resolve on a slow guy. Nothing when the formula gives
// no such tension (see mean_tension_for_anchor_tension) or returns < 1.
// Metric readings are converted to feet and pounds first: the twin formulas
// share the worksheet's g, so the time is the same.
std::optional<double> time_for_returns(double ta_lb, double weight_lb_per_ft, double guy_dist,
                                       double guy_hght, int returns = 10);
