// An elastic catenary, apart from the code: a wire of unstretched length
// L0, weight w per unstretched foot and stiffness E A, pulled at the anchor
// by H and V0 upward. Along its unstretched length s, dV/ds = w and each
// piece stretches by T / EA, so dx/ds = (H / T)(1 + T / EA), dy/ds = (V /
// T)(1 + T / EA), summed by RK4; the pulls or the length are shot by
// Newton's method until the wire ends at the attachment.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace elastic {

struct Wire {
    double w, ea;  // lb per unstretched foot, lb
};

struct End {
    double x, y;
};

inline End integrate(const Wire& wire, double h_tens, double v0, double l0, int steps = 4000)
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
        const double most = std::max(std::fabs(step_a) / (0.1 * scale_a),
                                     std::fabs(step_b) / (0.1 * scale_b));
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
inline Hanging hanging_at_anchor_tension(const Wire& wire, double d, double h, double t)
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
inline Hanging hanging_of_length(const Wire& wire, double d, double h, double l0, const Hanging& near)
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

}  // namespace elastic
