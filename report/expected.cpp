#include "expected.h"

#include "calc_core.h"

#include <cmath>

namespace {

constexpr double pulse_divisor = 8.05;

}  // namespace

double pulse_mean_tension(double tguy_wght, double guy_chord, double pulses, double pulse_tx)
{
    return (tguy_wght * guy_chord * pulses * pulses) / (pulse_divisor * pulse_tx * pulse_tx);
}

// ta = sqrt((tm - t1)^2 + t2^2), taking the root with tm above t1: a taut guy
// whose tension along the chord exceeds the sag term.
std::optional<double> pulses_for_tension(double ta, double tguy_wght, double guy_dist,
                                         double guy_hght, double pulse_tx)
{
    const double guy_chord = std::sqrt(guy_dist * guy_dist + guy_hght * guy_hght);
    const double t1 = (tguy_wght * guy_hght) / (2 * guy_chord);
    const double t2 = (tguy_wght * guy_dist) / (2 * guy_chord);
    if (ta < t2)
        return std::nullopt;
    const double tm = t1 + std::sqrt(ta * ta - t2 * t2);
    return pulse_tx * std::sqrt(pulse_divisor * tm / (tguy_wght * guy_chord));
}

// ta = k * sqrt(h^2 + (h - x)^2) / x with k = W h / 2d falls from infinity at
// x = 0 to k at x = h; its root in between, written so that it does not
// cancel: x = 2 k h / (sqrt(2 ta^2 - k^2) + k).
std::optional<double> intercept_distance_for_tension(double ta, double tguy_wght, double guy_dist,
                                                     double guy_hght)
{
    const double k = (tguy_wght * guy_hght) / (2 * guy_dist);
    if (ta < k)
        return std::nullopt;
    return 2 * k * guy_hght / (std::sqrt(2 * ta * ta - k * k) + k);
}

double intercept_angle_of(double intr_dist, double guy_dist, double guy_hght)
{
    return std::atan2(guy_hght - intr_dist, guy_dist) * rad_to_deg;
}
