#include "calc_core.h"

#include <cmath>
#include <limits>

const double rad_to_deg = 180 / (4 * std::atan(1.0));

namespace {

constexpr double largest_chord = 9999.99;
constexpr double largest_weight = 9999.99;
constexpr double largest_intr_tens = 99999.9;

Shown number_or_marker(double value, double largest)
{
    return value > largest ? Shown::too_big : Shown::number;
}

}  // namespace

double pulse_mean_tension(double tguy_wght, double guy_chord, double pulses, double pulse_tx)
{
    return (tguy_wght * guy_chord * pulses * pulses) / (pulse_divisor * pulse_tx * pulse_tx);
}

HalfWeight half_weight(double tguy_wght, double guy_dist, double guy_hght, double guy_chord)
{
    return {(tguy_wght * guy_hght) / (2 * guy_chord), (tguy_wght * guy_dist) / (2 * guy_chord)};
}

// By moments of the whole guy about its attachment: the weight acts half way
// out, the anchor pulls along the line of sight, which rises guy_hght - x
// over guy_dist. A zero distance means a line of sight along the guy itself:
// the tension is unbounded.
double intercept_tension(double tguy_wght, double guy_hght, double guy_dist, double x)
{
    if (x == 0)
        return std::numeric_limits<double>::infinity();
    double ta = (tguy_wght * guy_dist) / 2;
    const double t1 = guy_hght - x;
    const double t2 = guy_dist * x;
    ta = std::sqrt(guy_dist * guy_dist + t1 * t1) * ta / t2;
    return ta;
}

double intercept_distance_of(double intr_angl, double guy_dist, double guy_hght)
{
    return guy_hght - std::tan(intr_angl / rad_to_deg) * guy_dist;
}

double intercept_angle_of(double intr_dist, double guy_dist, double guy_hght)
{
    return std::atan2(guy_hght - intr_dist, guy_dist) * rad_to_deg;
}

CalcResults calc_core(const CalcInputs& in)
{
    CalcResults r;
    r.guy_chord = in.guy_chord;
    r.guy_angl = in.guy_angl;
    const bool geometry = in.guy_dist > 0 && in.guy_hght > 0;

    if (geometry) {
        r.guy_chord = std::sqrt(in.guy_dist * in.guy_dist + in.guy_hght * in.guy_hght);
        r.guy_angl = std::atan2(in.guy_hght, in.guy_dist) * rad_to_deg;
        r.angle = Shown::number;
        r.chord = number_or_marker(r.guy_chord, largest_chord);
    }

    // The total weight uses the stored chord, even when the geometry is gone.
    if (in.guy_wght > 0 && r.guy_chord > 0) {
        r.tguy_wght = in.guy_wght * r.guy_chord;
        r.weight = number_or_marker(r.tguy_wght, largest_weight);
    }

    if (r.tguy_wght > 0 && r.guy_chord > 0 && in.pulses > 0 && in.pulse_tx > 0 && geometry) {
        const double tm = pulse_mean_tension(r.tguy_wght, r.guy_chord, in.pulses, in.pulse_tx);
        const HalfWeight half = half_weight(r.tguy_wght, in.guy_dist, in.guy_hght, r.guy_chord);
        r.pulse_tens = std::sqrt((tm - half.along) * (tm - half.along) + half.across * half.across);
        r.pulse_tension = Shown::number;
    }

    // An entered angle wins over an entered distance.
    if (geometry && in.intr_angl > 0) {
        r.dist = intercept_distance_of(in.intr_angl, in.guy_dist, in.guy_hght);
        r.intercept = Intercept::angle_entered;
    } else if (geometry && in.intr_dist > 0) {
        r.angl = intercept_angle_of(in.intr_dist, in.guy_dist, in.guy_hght);
        r.intercept = Intercept::distance_entered;
    }

    if (r.tguy_wght > 0 && geometry && in.intr_dist > 0) {
        r.intr_tens = intercept_tension(r.tguy_wght, in.guy_hght, in.guy_dist, in.intr_dist);
        r.intr_tension = number_or_marker(r.intr_tens, largest_intr_tens);
    }
    if (r.tguy_wght > 0 && geometry && in.intr_angl > 0) {
        const double int_dist = intercept_distance_of(in.intr_angl, in.guy_dist, in.guy_hght);
        r.intr_tens = intercept_tension(r.tguy_wght, in.guy_hght, in.guy_dist, int_dist);
        r.intr_tension = number_or_marker(r.intr_tens, largest_intr_tens);
    }

    r.reset_dist_row = in.guy_dist == 0;
    r.reset_angle_row = r.guy_angl == 0;
    r.reset_intr_tension = r.intr_tens == 0;
    r.reset_pulse_tension = r.pulse_tens == 0;
    return r;
}
