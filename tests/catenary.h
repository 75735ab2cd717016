// An exact catenary of a guy, the physical model the worksheet's two methods
// are checked against: a uniform, perfectly flexible wire hung from its anchor
// at (0, 0) to its attachment at (guy_dist, guy_hght), with horizontal tension
// h_tens and weight per foot w. Nothing here comes from the worksheet's code.
#pragma once

#include <cmath>
#include <numbers>

struct CatenaryReadings {
    double anchor_tension;      // lb, along the wire at the anchor
    double intercept_distance;  // ft, where the anchor's tangent meets the tower
    double intercept_angle;     // degrees, slope of the wire at the anchor
    double round_trip;          // s, a pulse up the wire and back
};

inline CatenaryReadings catenary(double guy_dist, double guy_hght, double w, double h_tens)
{
    constexpr double g = 32.2;  // ft/s^2
    using std::numbers::pi;
    // y = a cosh((x - x0) / a) + c with a = H / w, its lowest point at x0
    // chosen so that the wire rises guy_hght over guy_dist.
    const double a = h_tens / w;
    const double x0 = guy_dist / 2 - a * std::asinh(guy_hght / (2 * a * std::sinh(guy_dist / (2 * a))));
    const double slope = std::sinh(-x0 / a);

    CatenaryReadings r{};
    r.anchor_tension = h_tens * std::cosh(-x0 / a);
    r.intercept_distance = guy_hght - slope * guy_dist;
    r.intercept_angle = std::atan(slope) * 180 / pi;

    // A transverse pulse runs at sqrt(T g / w), with T = H cosh u along the
    // arc ds = cosh u dx: the time one way is sqrt(w / (H g)) times the
    // integral of sqrt(cosh u) dx, summed by Simpson's rule.
    constexpr int steps = 2000;
    const double dx = guy_dist / steps;
    auto f = [&](double x) { return std::sqrt(std::cosh((x - x0) / a)); };
    double sum = f(0) + f(guy_dist);
    for (int i = 1; i < steps; ++i)
        sum += (i % 2 ? 4 : 2) * f(i * dx);
    r.round_trip = 2 * std::sqrt(w / (h_tens * g)) * sum * dx / 3;
    return r;
}

// The catenary whose anchor tension is `anchor_tension`, found by bisection on
// the horizontal tension, which is always below it.
inline CatenaryReadings catenary_at(double guy_dist, double guy_hght, double w, double anchor_tension)
{
    double lo = 0, hi = anchor_tension;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        if (catenary(guy_dist, guy_hght, w, mid).anchor_tension < anchor_tension)
            lo = mid;
        else
            hi = mid;
    }
    return catenary(guy_dist, guy_hght, w, (lo + hi) / 2);
}
