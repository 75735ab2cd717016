// A guy as an elastic catenary, apart from the code, for the tests of the
// design tension at a temperature: its unstretched length follows its own
// expansion and the tower's height the tower's.
#pragma once

#include "../core/catenary.h"  // the code's rigid catenary, only to start the search

#include <cmath>
#include <numbers>

// An elastic catenary, apart from the code: a wire of unstretched length L0,
// weight w per unstretched foot and stiffness E A, pulled by H and, at the
// anchor, V0 upward. Along its unstretched length s the vertical pull is V0 +
// w s, and each piece stretches by T / E A, so its end lies at
//   x = H L0 / EA + (H / w) (asinh(V1 / H) - asinh(V0 / H)),
//   y = (V0 L0 + w L0^2 / 2) / EA + (H / w) (sqrt(1 + (V1 / H)^2) - sqrt(1 + (V0 / H)^2)),
// V1 = V0 + w L0 (Irvine, Cable Structures, 2.2).
struct ElasticEnd {
    double x, y;
};

inline ElasticEnd elastic_end(double h_tens, double v0, double l0, double w, double ea)
{
    const double v1 = v0 + w * l0;
    return {h_tens * l0 / ea + h_tens / w * (std::asinh(v1 / h_tens) - std::asinh(v0 / h_tens)),
            (v0 * l0 + w * l0 * l0 / 2) / ea + h_tens / w *
                                                   (std::sqrt(1 + v1 * v1 / (h_tens * h_tens)) -
                                                    std::sqrt(1 + v0 * v0 / (h_tens * h_tens)))};
}

// The pulls (H, V0) that bring a wire of length l0 from the anchor to (d, h),
// by Newton's method from a nearby guess.
inline void elastic_pulls(double d, double h, double w, double ea, double l0, double& h_tens, double& v0)
{
    for (int i = 0; i < 60; ++i) {
        const ElasticEnd e = elastic_end(h_tens, v0, l0, w, ea);
        const double fx = e.x - d, fy = e.y - h;
        if (std::fabs(fx) < 1e-12 * d && std::fabs(fy) < 1e-12 * (d + h))
            return;
        const double dh = 1e-7 * h_tens, dv = 1e-7 * (std::fabs(v0) + h_tens);
        const ElasticEnd eh = elastic_end(h_tens + dh, v0, l0, w, ea);
        const ElasticEnd ev = elastic_end(h_tens, v0 + dv, l0, w, ea);
        const double a = (eh.x - e.x) / dh, b = (ev.x - e.x) / dv, c = (eh.y - e.y) / dh,
                     q = (ev.y - e.y) / dv;
        const double det = a * q - b * c;
        h_tens -= (q * fx - b * fy) / det;
        v0 -= (a * fy - c * fx) / det;
    }
}

// A guy of stiffness E A, set to its design tension at the anchor at 60 F,
// as the elastic catenary holds it: its unstretched length, and the pulls at
// the anchor.
struct ElasticGuy {
    double d, h, w, ea, l0, h_tens, v0;
};

inline ElasticGuy elastic_guy(double ea, double w, double d, double h, double design)
{
    // The unstretched length whose anchor tension is the design's: the rigid
    // catenary of that tension, shortened until the elastic one pulls that hard.
    const Catenary rigid = catenary_at_tension({d, h, w}, design, TensionAt::anchor).catenary;
    double h_tens = rigid.horizontal_lb;
    double v0 = h_tens * std::tan(rigid.anchor_angle_deg * std::numbers::pi / 180);
    // Stretched by T / EA, never by three times the mean.
    double lo = rigid.arc_length_ft * (1 - 3 * rigid.average_lb / ea);
    double hi = rigid.arc_length_ft * (1 + 1e-6);
    for (int i = 0; i < 100; ++i) {
        const double l0 = (lo + hi) / 2;
        double ht = h_tens, vt = v0;
        elastic_pulls(d, h, w, ea, l0, ht, vt);
        (std::hypot(ht, vt) > design ? lo : hi) = l0;
    }
    const double l0 = (lo + hi) / 2;
    elastic_pulls(d, h, w, ea, l0, h_tens, v0);
    return {d, h, w, ea, l0, h_tens, v0};
}

// Its anchor tension at t: the guy's unstretched length follows its own
// coefficient and the tower's height the tower's.
inline double elastic_tension_at(const ElasticGuy& e, double guy_expansion, double tower_expansion, double t)
{
    double ht = e.h_tens, vt = e.v0;
    elastic_pulls(e.d, e.h * (1 + tower_expansion * (t - 60)), e.w, e.ea,
                  e.l0 * (1 + guy_expansion * (t - 60)), ht, vt);
    return std::hypot(ht, vt);
}
