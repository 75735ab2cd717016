// How far to turn a guy, against an elastic catenary integrated here apart
// from the code: a wire of unstretched length L0, weight w per unstretched
// foot and stiffness E A, pulled at the anchor by H and V0 upward. Along its
// unstretched length s, dV/ds = w and each piece stretches by T / EA, so
// dx/ds = (H / T)(1 + T / EA), dy/ds = (V / T)(1 + T / EA), summed by RK4.
#include "adjust.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using std::numbers::pi;

struct Wire {
    double w, ea;  // lb per unstretched foot, lb
};

struct End {
    double x, y;
};

End integrate(const Wire& wire, double h_tens, double v0, double l0, int steps = 4000)
{
    const auto rates = [&](double v, double out[2]) {
        const double t = std::hypot(h_tens, v), stretch = 1 + t / wire.ea;
        out[0] = h_tens / t * stretch;
        out[1] = v / t * stretch;
    };
    double x = 0, y = 0;
    const double ds = l0 / steps;
    for (int i = 0; i < steps; ++i) {
        const double v = v0 + wire.w * ds * i;
        double k1[2], k2[2], k3[2], k4[2];
        rates(v, k1);
        rates(v + wire.w * ds / 2, k2);
        rates(v + wire.w * ds / 2, k3);
        rates(v + wire.w * ds, k4);
        x += ds * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]) / 6;
        y += ds * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1]) / 6;
    }
    return {x, y};
}

// Newton's method on two unknowns whose miss at the far end is `miss`, to
// a millionth of an inch of a span of `size` feet; each step at most a
// tenth of each unknown's scale, so that it never leaves the taut wire.
template <class Miss>
void solve2(Miss miss, double& a, double& b, double scale_a, double scale_b, double size)
{
    for (int i = 0; i < 200; ++i) {
        const End m = miss(a, b);
        if (std::fabs(m.x) < 1e-12 * size && std::fabs(m.y) < 1e-12 * size)
            return;
        const double da = 1e-7 * scale_a, db = 1e-7 * scale_b;
        const End ma = miss(a + da, b), mb = miss(a, b + db);
        const double j11 = (ma.x - m.x) / da, j12 = (mb.x - m.x) / db, j21 = (ma.y - m.y) / da,
                     j22 = (mb.y - m.y) / db;
        const double det = j11 * j22 - j12 * j21;
        double step_a = (j22 * m.x - j12 * m.y) / det, step_b = (j11 * m.y - j21 * m.x) / det;
        const double most = std::max(std::fabs(step_a) / (0.1 * scale_a), std::fabs(step_b) / (0.1 * scale_b));
        if (most > 1) {
            step_a /= most;
            step_b /= most;
        }
        a -= step_a;
        b -= step_b;
    }
    ADD_FAILURE() << "the elastic catenary did not reach the attachment";
}

// A wire from the anchor at (0, 0) to the attachment at (d, h): its
// unstretched length and its pulls at the anchor.
struct Hanging {
    double l0, h_tens, v0;
    double anchor_tension() const { return std::hypot(h_tens, v0); }
};

// The wire whose tension at the anchor is t: the angle there and the length
// shot until the wire ends at the attachment.
Hanging hanging_at_anchor_tension(const Wire& wire, double d, double h, double t)
{
    const double size = d + h;
    double angle = std::atan2(h, d), l0 = std::hypot(d, h);
    solve2(
        [&](double phi, double l) {
            const End e = integrate(wire, t * std::cos(phi), t * std::sin(phi), l);
            return End{e.x - d, e.y - h};
        },
        angle, l0, 1, l0, size);
    return {l0, t * std::cos(angle), t * std::sin(angle)};
}

// The wire of unstretched length l0, from the pulls of one near it.
Hanging hanging_of_length(const Wire& wire, double d, double h, double l0, const Hanging& near)
{
    Hanging out = near;
    out.l0 = l0;
    const double t = near.anchor_tension();
    solve2(
        [&](double ht, double v) {
            const End e = integrate(wire, ht, v, l0);
            return End{e.x - d, e.y - h};
        },
        out.h_tens, out.v0, t, t, d + h);
    return out;
}

double printed(double inches) { return std::round(inches * 100) / 100; }

struct Case {
    int wire;
    double chord_ft, angle_deg;
    double today_percent_of_target;
};

}  // namespace

// A guy let out or taken in by the length printed (to 0.01 in) carries its
// target within 1 %, by the elastic catenary; unrounded, within 0.05 %.
// Short and long, light and heavy, HIGH and LOW.
TEST(AdjustLength, TheGuySetToTheLengthCarriesTheTarget)
{
    const Case cases[] = {
        {2, 150, 45, 130},  {2, 150, 45, 70},  {2, 1200, 30, 125}, {2, 1200, 60, 75},
        {5, 350, 55, 164},  {5, 350, 55, 72},  {8, 900, 45, 140},  {8, 150, 60, 60},
        {10, 1500, 45, 120}, {10, 1500, 45, 80}, {11, 400, 50, 115}, {11, 400, 50, 88},
    };
    for (const Case& c : cases) {
        const WireType& type = wire_type(c.wire);
        const GuyConstants k = wire_constants(c.wire).values;
        const Wire wire{type.weight_lb_per_ft, k.modulus_ksi * 1000 * k.area_in2};
        const double d = c.chord_ft * std::cos(c.angle_deg * pi / 180),
                     h = c.chord_ft * std::sin(c.angle_deg * pi / 180);
        const double target = 0.1 * type.breaking_strength_lb, today = target * c.today_percent_of_target / 100;
        SCOPED_TRACE("wire " + std::to_string(c.wire) + ", " + std::to_string(c.chord_ft) + " ft, " +
                     std::to_string(c.today_percent_of_target) + " % of the target");

        const AdjustLength change = adjust_length({d, h, type.weight_lb_per_ft}, k, today, target);
        ASSERT_TRUE(change);
        // HIGH lets out, LOW takes in.
        EXPECT_EQ(change.inches > 0, today > target);

        const Hanging now = hanging_at_anchor_tension(wire, d, h, today);
        ASSERT_NEAR(now.anchor_tension() / today, 1, 1e-12);
        const Hanging set = hanging_of_length(wire, d, h, now.l0 + printed(change.inches) / 12, now);
        EXPECT_NEAR(set.anchor_tension() / target, 1, 0.01);
        const Hanging exact = hanging_of_length(wire, d, h, now.l0 + change.inches / 12, now);
        EXPECT_NEAR(exact.anchor_tension() / target, 1, 5e-4);
    }
}
