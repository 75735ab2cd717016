#include "pulse.h"

#include "units.h"

#include <cmath>

namespace {

constexpr double worksheet_gravity_m_s2 = worksheet_gravity_ft_s2 * metres_per_foot;

}  // namespace

double pulse_round_trip(double pulses, double pulse_tx) { return pulse_tx / pulses; }

double pulse_mean_tension_lb(double weight_lb_per_ft, double length_ft, double round_trip_s)
{
    // One pulse in each round trip: the worksheet's tm with pulses / pulse_tx
    // = 1 / round_trip_s.
    return pulse_mean_tension(weight_lb_per_ft * length_ft, length_ft, 1, round_trip_s);
}

double pulse_mean_tension_n_exact(double mass_kg_per_m, double length_m, double round_trip_s)
{
    const double speed = 2 * length_m / round_trip_s;
    return mass_kg_per_m * speed * speed;
}

double pulse_mean_tension_n(double mass_kg_per_m, double length_m, double round_trip_s)
{
    return pulse_mean_tension_n_exact(mass_kg_per_m, length_m, round_trip_s) * standard_gravity_m_s2 /
           worksheet_gravity_m_s2;
}

std::optional<double> mean_tension_for_anchor_tension(double ta, double weight_lb_per_ft, double guy_dist,
                                                      double guy_hght)
{
    if (!(guy_dist > 0 && guy_hght > 0 && weight_lb_per_ft >= 0))
        return std::nullopt;
    const double chord = std::hypot(guy_dist, guy_hght);
    const HalfWeight half = half_weight(weight_lb_per_ft * chord, guy_dist, guy_hght, chord);
    if (!(ta >= half.across))
        return std::nullopt;
    return half.along + std::sqrt(ta * ta - half.across * half.across);
}

double round_trip_for_mean_tension(double tm_lb, double weight_lb_per_ft, double length_ft)
{
    return 2 * length_ft * std::sqrt(weight_lb_per_ft / (worksheet_gravity_ft_s2 * tm_lb));
}

std::optional<double> time_for_returns(double ta_lb, double weight_lb_per_ft, double guy_dist,
                                       double guy_hght, int returns)
{
    if (returns < 1 || !(weight_lb_per_ft > 0))
        return std::nullopt;
    const auto tm = mean_tension_for_anchor_tension(ta_lb, weight_lb_per_ft, guy_dist, guy_hght);
    if (!tm || !(*tm > 0))
        return std::nullopt;
    return returns * round_trip_for_mean_tension(*tm, weight_lb_per_ft, std::hypot(guy_dist, guy_hght));
}
