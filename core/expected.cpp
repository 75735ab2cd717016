#include "expected.h"

#include <algorithm>
#include <cmath>

// ta = sqrt((tm - t1)^2 + t2^2), taking the root with tm above t1: a taut guy
// whose tension along the chord exceeds the sag term.
std::optional<double> pulses_for_tension(double ta, double tguy_wght, double guy_dist,
                                         double guy_hght, double pulse_tx)
{
    const double guy_chord = std::sqrt(guy_dist * guy_dist + guy_hght * guy_hght);
    const HalfWeight half = half_weight(tguy_wght, guy_dist, guy_hght, guy_chord);
    if (ta < half.across)
        return std::nullopt;
    const double tm = half.along + std::sqrt(ta * ta - half.across * half.across);
    return pulse_tx * std::sqrt(pulse_divisor * tm / (tguy_wght * guy_chord));
}

// ta = W sqrt(d^2 + (h - x)^2) / 2x falls from infinity at x = 0 to W d / 2h
// at x = h, the sight line at the anchor's level. Squared, it is a quadratic
// in x whose positive root, written so that it does not cancel, is
// x = W L^2 / (sqrt(4 ta^2 L^2 - W^2 d^2) + W h), with L the chord.
std::optional<double> intercept_distance_for_tension(double ta, double tguy_wght, double guy_dist,
                                                     double guy_hght)
{
    const double w = tguy_wght;
    const double chord_sq = guy_dist * guy_dist + guy_hght * guy_hght;
    const double least = (w * guy_dist) / (2 * guy_hght);
    if (!(ta >= least))
        return std::nullopt;
    const double x = w * chord_sq
                     / (std::sqrt(4 * ta * ta * chord_sq - w * w * guy_dist * guy_dist) + w * guy_hght);
    // At the least tension itself rounding may put x a hair past the height.
    return std::min(x, guy_hght);
}
