// A guy's frequency is read as a pulse: its sideways (out-of-plane) modes
// ring at f_n = n / t, t the round trip of the exact catenary. Checked here
// against those modes solved apart from the report's code: a string along
// the catenary's arc whose tension rises from the anchor as the wire's
// weight adds to its vertical component, T(s) = sqrt(H^2 + (V_a + w s)^2),
// with (T y')' + (w / g) w_n^2 y = 0 and both ends held, by finite
// differences and the eigenvalues of that tridiagonal matrix counted by
// Sturm sequences.
// core's catenary, through its user (tests/catenary.h is the tests' own).
#include "uncertainty.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using std::numbers::pi;

// ft/s^2: a pulse runs at sqrt(T g / w) with T in lbf and w in lb/ft.
constexpr double g_n = 9.80665 / 0.3048;

struct Modes {
    std::vector<double> hz;  // the lowest modes, f_1 first
};

// The sideways modes of a string of `cells` cells along the arc of the
// catenary with horizontal tension h_lb, anchor at (0, 0), attachment at
// (dist, hght), weight w lb/ft.
Modes sideways_modes(double dist, double hght, double w, double h_lb, int count, int cells)
{
    // y = a cosh((x - x0) / a) + c, a = H / w; x0 the lowest point's.
    const double a = h_lb / w;
    const double x0 = dist / 2 - a * std::asinh(hght / (2 * a * std::sinh(dist / (2 * a))));
    const double v_anchor = h_lb * std::sinh(-x0 / a);  // lb, upward at the anchor
    const double arc = a * (std::sinh((dist - x0) / a) - std::sinh(-x0 / a));
    const double ds = arc / cells;
    const double mass = w / g_n;  // slug/ft
    const auto tension = [&](double s) { return std::hypot(h_lb, v_anchor + w * s); };
    // Row i of the inner nodes 1..cells-1: diagonal d_i, off-diagonal e_i
    // between nodes i and i+1, divided by the mass per foot so that the
    // eigenvalues are w_n^2.
    const int n = cells - 1;
    std::vector<double> d(n), e(n);
    for (int i = 0; i < n; ++i) {
        const double left = tension((i + 0.5) * ds), right = tension((i + 1.5) * ds);
        d[i] = (left + right) / (ds * ds * mass);
        e[i] = -right / (ds * ds * mass);
    }
    // How many eigenvalues lie below x.
    const auto below = [&](double x) {
        int negative = 0;
        double q = d[0] - x;
        for (int i = 0;;) {
            if (q < 0)
                ++negative;
            if (++i == n)
                break;
            if (q == 0)
                q = 1e-300;
            q = d[i] - x - e[i - 1] * e[i - 1] / q;
        }
        return negative;
    };
    Modes m;
    // The string of its greatest tension bounds every mode above.
    const double t_max = std::max(tension(0), tension(arc));
    for (int k = 1; k <= count; ++k) {
        double lo = 0, hi = std::pow(k * pi / arc, 2) * t_max / mass * 4;
        for (int step = 0; step < 200 && hi - lo > 1e-15 * hi; ++step) {
            const double mid = (lo + hi) / 2;
            (below(mid) >= k ? hi : lo) = mid;
        }
        m.hz.push_back(std::sqrt((lo + hi) / 2) / (2 * pi));
    }
    return m;
}

struct Case {
    const char* name;
    double dist, hght;
    int wire;         // of the guy line table
    double fraction;  // of the breaking strength, at the anchor
    double within;    // how far f_n = n / t may miss, relative
};

// f_1 misses most: the tension's change along the guy bends its mode away
// from a sine, and each mode above follows n / t more closely.
constexpr Case cases[] = {
    {"200 x 100 ft, 1/4 EHS at 10 %", 200, 100, 2, 0.10, 0.00002},
    {"600 x 800 ft, 1/2 EHS at 10 %", 600, 800, 6, 0.10, 0.00012},
    {"2,000 ft chord at 45 deg, 3/8 EHS at 4 %", 2000 / std::numbers::sqrt2, 2000 / std::numbers::sqrt2, 4,
     0.04, 0.0025},
};

TEST(SidewaysModes, RingAtWholeMultiplesOfTheInverseRoundTrip)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WireType& wire = wire_type(c.wire);
        const GuySpan span{c.dist, c.hght, wire.weight_lb_per_ft};
        const CatenaryResult r = catenary_at_tension(span, c.fraction * wire.breaking_strength_lb,
                                                     TensionAt::anchor);
        ASSERT_TRUE(r);
        const Modes fine = sideways_modes(c.dist, c.hght, wire.weight_lb_per_ft, r.catenary.horizontal_lb, 5,
                                          40000);
        const Modes coarse = sideways_modes(c.dist, c.hght, wire.weight_lb_per_ft, r.catenary.horizontal_lb,
                                            5, 20000);
        for (std::size_t i = 0; i < fine.hz.size(); ++i) {
            const double n = static_cast<double>(i + 1);
            // Halving the cells moves the modes by a quarter of what is left:
            // the solution's own error is far inside what is checked.
            EXPECT_NEAR(coarse.hz[i] / fine.hz[i], 1, c.within / 20) << "mode " << n;
            const double by_pulse = n / r.catenary.round_trip_s;
            EXPECT_NEAR(by_pulse / fine.hz[i], 1, c.within) << "mode " << n;
        }
    }
}

// Where it stops holding: the same 2,000 ft of 3/8 EHS at 4 % laid flat sags
// a tenth of its span, its tension changes most along the arc where it
// dips, and f_1 is above 1 / t by more than 1 %; the report warns of such a
// guy by Irvine's lambda^2.
TEST(SidewaysModes, MissByMoreThanAPercentOnAFlatGuySaggingATenthOfItsSpan)
{
    const WireType& wire = wire_type(4);
    const GuySpan span{2000, 0, wire.weight_lb_per_ft};
    const CatenaryResult r = catenary_at_tension(span, 0.04 * wire.breaking_strength_lb, TensionAt::anchor);
    ASSERT_TRUE(r);
    const Modes m = sideways_modes(2000, 0, wire.weight_lb_per_ft, r.catenary.horizontal_lb, 1, 40000);
    EXPECT_GT(m.hz[0] * r.catenary.round_trip_s, 1.01);
}

}  // namespace
