// A guy as the tests know it, apart from the code under test: the
// equilibrium of a hanging wire integrated numerically. With p = dy/dx the
// slope and H the horizontal tension, a wire of weight w per foot obeys
// dp/dx = (w / H) sqrt(1 + p^2); its tension is H sqrt(1 + p^2), its arc ds =
// sqrt(1 + p^2) dx, and a pulse runs at sqrt(T g / w). The slope at the
// anchor is shot until the wire reaches the attachment; everything else is
// summed along the way by RK4.
#pragma once

#include <cmath>
#include <numbers>

struct ModelGuy {
    double anchor, tower, average;  // lb
    double angle_deg;               // of the tangent at the anchor
    double intercept_distance;      // ft, attachment down to that tangent
    double round_trip;              // s
};

// Standard gravity in ft/s^2 from its definition in m/s^2.
constexpr double model_gravity = 9.80665 / 0.3048;

struct ModelEnd {
    double p, y, arc, tension_arc, time;
};

// From the anchor at slope p0 to x = guy_dist.
inline ModelEnd model_integrate(double guy_dist, double w, double h_tens, double p0, int steps = 1000)
{
    auto rates = [&](double p, double out[5]) {
        const double q = std::sqrt(1 + p * p);
        out[0] = w / h_tens * q;                                   // dp/dx
        out[1] = p;                                                // dy/dx
        out[2] = q;                                                // ds/dx
        out[3] = h_tens * q * q;                                   // T ds/dx
        out[4] = q * std::sqrt(w / (model_gravity * h_tens * q));  // ds / c per dx
    };
    double s[5] = {p0, 0, 0, 0, 0};
    const double dx = guy_dist / steps;
    for (int i = 0; i < steps; ++i) {
        double k1[5], k2[5], k3[5], k4[5];
        rates(s[0], k1);
        rates(s[0] + dx / 2 * k1[0], k2);
        rates(s[0] + dx / 2 * k2[0], k3);
        rates(s[0] + dx * k3[0], k4);
        for (int j = 0; j < 5; ++j)
            s[j] += dx * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]) / 6;
    }
    return {s[0], s[1], s[2], s[3], s[4]};
}

// The wire of horizontal tension h_tens through both ends: the rise at the
// tower grows with the slope at the anchor, so the slope is found between
// one below the root and the chord's, which is above, by false position
// (every other step a bisection).
inline ModelGuy model_guy(double guy_dist, double guy_hght, double w, double h_tens)
{
    using std::numbers::pi;
    auto miss = [&](double p0) { return model_integrate(guy_dist, w, h_tens, p0).y - guy_hght; };
    double hi = guy_hght / guy_dist, lo = hi - 1;
    while (model_integrate(guy_dist, w, h_tens, lo, 200).y > guy_hght)
        lo -= 2 * (hi - lo);
    double flo = miss(lo), fhi = miss(hi);
    for (int i = 0; i < 100 && hi - lo > 1e-15 * (1 + std::fabs(hi)); ++i) {
        const double mid = i % 2 ? (lo + hi) / 2 : lo + (hi - lo) * flo / (flo - fhi);
        const double f = miss(mid);
        if (f == 0) {
            lo = hi = mid;
            break;
        }
        (f < 0 ? lo : hi) = mid;
        (f < 0 ? flo : fhi) = f;
    }
    const double p0 = (lo + hi) / 2;
    const ModelEnd end = model_integrate(guy_dist, w, h_tens, p0);
    ModelGuy g;
    g.anchor = h_tens * std::sqrt(1 + p0 * p0);
    g.tower = h_tens * std::sqrt(1 + end.p * end.p);
    g.average = end.tension_arc / end.arc;
    g.angle_deg = std::atan(p0) * 180 / pi;
    g.intercept_distance = guy_hght - guy_dist * p0;
    g.round_trip = 2 * end.time;
    return g;
}

// The model's guy whose reading, reading(guy), is `value`: by bisection on
// log H between h_hint / 2 and h_hint * 2, where the intercept angle rises
// with H and the intercept distance and the round trip fall (`rising`
// false). The hint only brackets; the model decides.
template <class ReadingOf>
inline ModelGuy model_guy_of(double guy_dist, double guy_hght, double w, ReadingOf reading, double value,
                             bool rising, double h_hint)
{
    double lo = std::log(h_hint / 2), hi = std::log(h_hint * 2);
    for (int i = 0; i < 45; ++i) {
        const double mid = (lo + hi) / 2;
        const bool below = reading(model_guy(guy_dist, guy_hght, w, std::exp(mid))) < value;
        (below == rising ? lo : hi) = mid;
    }
    return model_guy(guy_dist, guy_hght, w, std::exp((lo + hi) / 2));
}

inline double model_angle(const ModelGuy& g) { return g.angle_deg; }
inline double model_distance(const ModelGuy& g) { return g.intercept_distance; }
inline double model_round_trip(const ModelGuy& g) { return g.round_trip; }
