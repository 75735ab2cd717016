#include "expected.h"

#include "pulse.h"

#include <algorithm>
#include <cmath>

// The mean tension along the chord that gives ta at the anchor, then the
// pulses of its round trip in pulse_tx seconds.
std::optional<double> pulses_for_tension(double ta, double tguy_wght, double guy_dist, double guy_hght,
                                         double pulse_tx)
{
    const double guy_chord = std::sqrt(guy_dist * guy_dist + guy_hght * guy_hght);
    const double per_foot = tguy_wght / guy_chord;
    const auto tm = mean_tension_for_anchor_tension(ta, per_foot, guy_dist, guy_hght);
    if (!tm)
        return std::nullopt;
    return pulse_tx / round_trip_for_mean_tension(*tm, per_foot, guy_chord);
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
    const double x = w * chord_sq /
                     (std::sqrt(4 * ta * ta * chord_sq - w * w * guy_dist * guy_dist) + w * guy_hght);
    // At the least tension itself rounding may put x a hair past the height.
    return std::min(x, guy_hght);
}
