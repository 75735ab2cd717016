// What a guy's ringing says apart from its string modes, checked against
// models worked here apart from core/ringing.cpp:
// - the bending rise, against the fundamental of a taut beam held fast at
//   both ends, EI y'''' - T y'' = m w^2 y with y = y' = 0 at each end, by
//   finite differences and inverse iteration on the banded matrix;
// - Irvine's lambda^2, from the sag and stretch of the guy as an elastic
//   catenary (tests/elastic_catenary.h), and through Irvine's equation of the
//   symmetric in-plane modes, which side of 1 and of 4 pi^2 a guy lies on;
// - a strand's bending stiffness, worked by hand as a solid round bar.
#include "elastic_catenary.h"
#include "ringing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using std::numbers::pi;

// ---- The bending rise -------------------------------------------------------

// w^2 of the fundamental of a beam of stiffness ei (lb ft^2) under tension t
// (lb), length l (ft), mass m per foot, both ends clamped, on `cells` equal
// cells. The inner nodes 1..cells-1 carry the unknowns; y = 0 at each end,
// and y' = 0 there by the ghost node mirrored across it (y_-1 = y_1), which
// turns the 6 of y'''' into 7 on the first and last rows. Both stencils are
// second order in the cell.
double clamped_beam_omega2(double ei, double t, double l, double m, int cells)
{
    const int n = cells - 1;
    const double h = l / cells;
    const double b = ei / (h * h * h * h * m), s = t / (h * h * m);
    // The symmetric pentadiagonal matrix: diagonal, first and second
    // off-diagonals (row i against i-1 and i-2).
    std::vector<double> a0(n, 6 * b + 2 * s), a1(n, -4 * b - s), a2(n, b);
    a0[0] += b;
    a0[n - 1] += b;
    // Its Cholesky factor, band kept: l0 the diagonal, l1 and l2 below it.
    std::vector<double> l0(n), l1(n, 0.0), l2(n, 0.0);
    for (int i = 0; i < n; ++i) {
        if (i >= 2)
            l2[i] = a2[i] / l0[i - 2];
        if (i >= 1)
            l1[i] = (a1[i] - (i >= 2 ? l2[i] * l1[i - 1] : 0.0)) / l0[i - 1];
        l0[i] = std::sqrt(a0[i] - l2[i] * l2[i] - l1[i] * l1[i]);
    }
    const auto solve = [&](std::vector<double>& x) {
        for (int i = 0; i < n; ++i)
            x[i] = (x[i] - (i >= 1 ? l1[i] * x[i - 1] : 0.0) - (i >= 2 ? l2[i] * x[i - 2] : 0.0)) / l0[i];
        for (int i = n - 1; i >= 0; --i)
            x[i] = (x[i] - (i + 1 < n ? l1[i + 1] * x[i + 1] : 0.0) -
                    (i + 2 < n ? l2[i + 2] * x[i + 2] : 0.0)) /
                   l0[i];
    };
    // x' A x as sums of squares, so that no digits cancel between the
    // stencil's large terms: the clamp's ghost node gives the half-weighted
    // (2 y_1)^2 at each end.
    const auto form = [&](const std::vector<double>& x) {
        const auto at = [&](int j) { return j < 1 || j > n ? 0.0 : x[j - 1]; };
        double bend = 2 * (at(1) * at(1) + at(n) * at(n)), pull = 0;
        for (int j = 1; j <= n; ++j) {
            const double second = at(j - 1) - 2 * at(j) + at(j + 1);
            bend += second * second;
        }
        for (int j = 0; j <= n; ++j) {
            const double first = at(j + 1) - at(j);
            pull += first * first;
        }
        return b * bend + s * pull;
    };
    // Inverse iteration from the string's shape: the next mode is four times
    // as high, so each step cuts the rest by four; the Rayleigh quotient's
    // error is the square of the shape's.
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = std::sin(pi * (i + 1) / cells);
    double rayleigh = 0;
    for (int step = 0; step < 40; ++step) {
        solve(x);
        double xx = 0;
        for (int i = 0; i < n; ++i)
            xx += x[i] * x[i];
        rayleigh = form(x) / xx;
        const double norm = std::sqrt(xx);
        for (double& v : x)
            v /= norm;
    }
    return rayleigh;
}

// The rise of the beam's fundamental over the string's (pi / l) sqrt(t / m),
// the cell's h^2 error taken out between two grids (Richardson).
double beam_rise(double ei, double t, double l, double m)
{
    const double eps = ei / (t * l * l);
    // The boundary layer at each clamp is sqrt(eps) l thick: some sixty
    // cells across it.
    const int cells = static_cast<int>(std::min(60 / std::sqrt(eps), 120000.0));
    const double coarse = clamped_beam_omega2(ei, t, l, m, cells);
    const double fine = clamped_beam_omega2(ei, t, l, m, 2 * cells);
    const double omega2 = (4 * fine - coarse) / 3;
    const double string_omega = pi / l * std::sqrt(t / m);
    return std::sqrt(omega2) / string_omega - 1;
}

TEST(BeamModel, WithoutBendingItIsTheString)
{
    // EI far below the string's: the beam's fundamental is the string's to
    // the cell's error, a check of the solver and of the string's w.
    const double t = 4000, l = 250, m = 0.6 / 32.174;
    EXPECT_NEAR(beam_rise(1e-9 * t * l * l, t, l, m), 2 * std::sqrt(1e-9), 2e-6);
}

TEST(BeamModel, StiffBeamIsTheClampedBeam)
{
    // Tension far below the bending: the clamped-clamped beam's first mode,
    // w = (4.730041 / l)^2 sqrt(EI / m).
    const double ei = 5000, l = 40, m = 0.02, t = 1e-6;
    const double omega2 = clamped_beam_omega2(ei, t, l, m, 4000);
    const double beam = std::pow(4.730040745 / l, 2) * std::sqrt(ei / m);
    EXPECT_NEAR(std::sqrt(omega2) / beam, 1, 1e-6);
}

TEST(BendingRise, FirstOrderAgainstTheBeam)
{
    // The first order 2 sqrt(eps) leaves out the next term, about
    // (4 + pi^2 / 2) eps, so it falls short of the beam by some 4.5 sqrt(eps)
    // of the rise: within 0.5 % of it at eps = 1e-6, 1.5 % at 1e-5, 5 % at
    // 1e-4, and 13 % at 1e-3. Held here to 5 sqrt(eps) of the rise, never above.
    struct Case {
        double eps, t, l, w;
    };
    const Case cases[] = {
        {1e-6, 3000, 600, 0.517}, {2e-6, 9000, 1200, 1.5}, {5e-6, 2500, 300, 0.273}, {1e-5, 6000, 180, 0.517},
        {3e-5, 1500, 90, 0.121},  {1e-4, 2000, 60, 0.273}, {3e-4, 800, 40, 0.121},   {1e-3, 1200, 25, 0.273},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eps);
        const double ei = c.eps * c.t * c.l * c.l;
        const double model = beam_rise(ei, c.t, c.l, c.w / 32.174);
        const double code = bending_rise(ei, c.t, c.l);
        EXPECT_LE(code, model);
        EXPECT_LE((model - code) / model, 5 * std::sqrt(c.eps));
        // The model against the beam's next term, to the size of the one after.
        EXPECT_NEAR(model, 2 * std::sqrt(c.eps) + (4 + pi * pi / 2) * c.eps,
                    40 * std::pow(c.eps, 1.5) + 2e-6);
    }
}

TEST(BendingRise, TheThresholdToldIsWhereTheBeamRisesSoMuch)
{
    // The EI at which the code reaches bending_rise_told: the beam rises by
    // that much to within a twentieth of it, so the warning comes where it says.
    const double t = 3500, l = 220;
    const double ei = std::pow(bending_rise_told / 2, 2) * t * l * l;
    EXPECT_NEAR(bending_rise(ei, t, l), bending_rise_told, 1e-12);
    EXPECT_NEAR(beam_rise(ei, t, l, 0.4 / 32.174), bending_rise_told, bending_rise_told / 20);
}

// ---- A strand's bending stiffness -------------------------------------------

TEST(StrandBendingStiffness, SolidBarByHand)
{
    // 1/2" EHS, 0.1497 in^2 at 29,000 ksi: the bar of that area is
    // d = sqrt(4 A / pi) = 0.436582 in across, I = pi d^4 / 64 = 0.00178334
    // in^4, EI = 29e6 psi x I = 51,716.8 lb in^2 = 359.145 lb ft^2.
    EXPECT_NEAR(strand_bending_stiffness_lb_ft2(29000, 0.1497), 359.145, 0.001);
    // 1" EHS, 0.5958 in^2 at 27,000 ksi: d = 0.870974 in, I = 0.0282482 in^4,
    // EI = 762,702 lb in^2 = 5,296.54 lb ft^2.
    EXPECT_NEAR(strand_bending_stiffness_lb_ft2(27000, 0.5958), 5296.54, 0.01);
}

// ---- Irvine's lambda^2 ------------------------------------------------------

// lambda^2 = (8 s / l)^2 l / (T* L_e / EA) of a guy from its elastic catenary:
// s its sag across the chord at the chord's middle, l the chord, T* = H /
// cos(theta) its pull along the chord and L_e = the integral of (ds / dc)^3
// along the chord c, worked by summing the arc's pieces.
struct Lambda2Model {
    double lambda2, horizontal_lb;
    double sag_ratio;  // 8 s / l, Irvine's w l cos(theta) / T*
};

Lambda2Model lambda2_of_elastic_guy(double d, double h, double w, double ea, double design)
{
    const ElasticGuy g = elastic_guy(ea, w, d, h, design);
    const double chord = std::hypot(d, h);
    const double ux = d / chord, uy = h / chord;
    const int pieces = 20000;
    double along_prev = 0, x_prev = 0, y_prev = 0, sag = 0, le = 0;
    for (int i = 1; i <= pieces; ++i) {
        const ElasticEnd p = elastic_end(g.h_tens, g.v0, g.l0 * i / pieces, w, ea);
        const double along = p.x * ux + p.y * uy;
        const double across = p.x * uy - p.y * ux;  // below the chord, positive
        const double dc = along - along_prev;
        const double ds = std::hypot(p.x - x_prev, p.y - y_prev);
        le += ds * ds * ds / (dc * dc);
        if (along_prev <= chord / 2 && along > chord / 2) {
            const double prev_across = x_prev * uy - y_prev * ux;
            sag = prev_across + (across - prev_across) * (chord / 2 - along_prev) / dc;
        }
        along_prev = along;
        x_prev = p.x;
        y_prev = p.y;
    }
    const double pull = g.h_tens / ux;
    const double r = 8 * sag / chord;
    return {r * r * chord / (pull * le / ea), g.h_tens, r};
}

// The first symmetric in-plane mode (Irvine, Cable Structures, 3.4):
// tan(x) = x - (4 / lambda^2) x^3, x = w l / (2 sqrt(T* / m)); the string's
// n-th sideways mode is x = n pi / 2. The root lies between pi / 2 (lambda^2
// near 0: the string's first) and 4.4934 (lambda^2 without end: tan x = x).
double first_symmetric_x(double lambda2)
{
    const auto f = [&](double x) { return std::tan(x) - x + 4 / lambda2 * x * x * x; };
    double lo = pi / 2 + 1e-12, hi = 1.5 * pi - 1e-12;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (f(mid) < 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

TEST(IrvineModes, CrossoverAtFourPiSquared)
{
    // At 4 pi^2 the first symmetric in-plane mode rings with the second
    // sideways one (x = pi); below, under it; above, over it.
    EXPECT_NEAR(first_symmetric_x(4 * pi * pi), pi, 1e-9);
    EXPECT_LT(first_symmetric_x(0.9 * 4 * pi * pi), pi);
    EXPECT_GT(first_symmetric_x(1.1 * 4 * pi * pi), pi);
    // Little sag: the string's first mode; much: tan x = x.
    EXPECT_NEAR(first_symmetric_x(1e-4), pi / 2, 1e-4);
    EXPECT_NEAR(first_symmetric_x(1e9), 4.493409458, 1e-6);
    // At lambda^2 = 1 the in-plane mode has left the sideways one by a few
    // per cent: where a frequency heard stops being both.
    EXPECT_GT(first_symmetric_x(1) / (pi / 2), 1.02);
    EXPECT_LT(first_symmetric_x(0.1) / (pi / 2), 1.005);
}

TEST(IrvineLambda2, AgainstTheElasticCatenary)
{
    // Guys from a short stout one to a long heavy slack one, across 1 and
    // 4 pi^2. The code's lambda^2, of the rigid catenary with the model's H,
    // agrees with the elastic catenary's, and so lies on the same
    // side of 1 and of 4 pi^2, and gives the same side of the second
    // sideways mode for the first symmetric in-plane one. The code's lambda^2
    // is the parabola's, the model's the catenary's: they part by some
    // (8 s / l)^2 / 5, 1.2 % for the slackest guy here, and the stretch
    // parts them by T / EA more; held to 0.5 % + (8 s / l)^2 / 4.
    struct Case {
        double d, h, w, ea, design;
    };
    const Case cases[] = {
        {60, 80, 0.273, 0.0725 * 29e6, 2500},    // 3/8" EHS, short
        {100, 150, 0.517, 0.1497 * 29e6, 4000},  // 1/2" EHS, short
        {140, 200, 0.517, 0.1497 * 29e6, 2000},  //
        {300, 500, 0.517, 0.1497 * 29e6, 2700},  // 1/2" EHS, tall
        {500, 900, 1.5, 0.5958 * 27e6, 9000},    // 1" EHS
        {900, 1500, 1.5, 0.5958 * 27e6, 7000},   // 1" EHS, tall
        {900, 1500, 1.5, 0.5958 * 27e6, 4500},   // and slack
        {400, 300, 0.121, 0.0236 * 29e6, 400},   // 3/16", flat and slack
    };
    int below_one = 0, between = 0, above_crossover = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.d << " x " << k.h << " at " << k.design);
        const Lambda2Model model = lambda2_of_elastic_guy(k.d, k.h, k.w, k.ea, k.design);
        const GuySpan span{k.d, k.h, k.w};
        const CatenaryResult c = catenary_of_horizontal(span, model.horizontal_lb);
        ASSERT_TRUE(c);
        const double code = irvine_lambda2(span, c.catenary, k.ea);
        EXPECT_NEAR(code / model.lambda2, 1, 0.005 + model.sag_ratio * model.sag_ratio / 4)
            << code << " against " << model.lambda2;
        EXPECT_EQ(code > 1, model.lambda2 > 1);
        EXPECT_EQ(code > 4 * pi * pi, model.lambda2 > 4 * pi * pi);
        EXPECT_EQ(first_symmetric_x(code) > pi, first_symmetric_x(model.lambda2) > pi);
        // Kept clear of the lines so that the side says something.
        EXPECT_GT(std::fabs(std::log(model.lambda2)), 0.05);
        EXPECT_GT(std::fabs(std::log(model.lambda2 / (4 * pi * pi))), 0.05);
        below_one += model.lambda2 < 1;
        between += model.lambda2 > 1 && model.lambda2 < 4 * pi * pi;
        above_crossover += model.lambda2 > 4 * pi * pi;
    }
    EXPECT_GE(below_one, 2);
    EXPECT_GE(between, 2);
    EXPECT_GE(above_crossover, 2);
}

}  // namespace
