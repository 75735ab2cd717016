#include "thermal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr int rk4_steps = 400;
constexpr int uncertainty_steps = 40;

bool valid(const ThermalGuy& g)
{
    return valid_constants(g.guy) && std::isfinite(g.tower_expansion_per_f) && g.weight_lb_per_ft >= 0 &&
           std::isfinite(g.weight_lb_per_ft) && g.anchor_distance_ft >= 0 &&
           std::isfinite(g.anchor_distance_ft) && g.guy_angle_deg >= 0 && g.guy_angle_deg <= 90;
}

// The guy's span when it sags (a weight, an anchor distance, an angle below
// vertical); otherwise its tension is one all along.
std::optional<GuySpan> sagging_span(const ThermalGuy& g)
{
    if (!(g.weight_lb_per_ft > 0 && g.anchor_distance_ft > 0 && g.guy_angle_deg < 90))
        return std::nullopt;
    return GuySpan{g.anchor_distance_ft,
                   g.anchor_distance_ft * std::tan(g.guy_angle_deg * std::numbers::pi / 180),
                   g.weight_lb_per_ft};
}

// The mean tension along the guy at its design tension, which E_eq takes;
// the design tension itself without sag. Nothing when no catenary of the span
// holds it.
std::optional<double> mean_at_design(const std::optional<GuySpan>& span, double design_tension_lb,
                                     TensionAt at)
{
    if (!span)
        return design_tension_lb;
    const CatenaryResult design = catenary_at_tension(*span, design_tension_lb, at);
    if (!design)
        return std::nullopt;
    return design.catenary.average_lb;
}

// dT/dt from the mean tension t over `degrees`, by RK4 in `steps` steps, the
// strain per degree worked out once; 0 or less once the guy goes slack.
double integrated(const ThermalGuy& g, double t, double degrees, int steps);

// The mean tension t back at `at` through the span's exact catenary: 0 for a
// guy gone slack, a mean below any catenary's of this span; nothing for any
// other refusal (a search that did not converge), which is no answer.
std::optional<double> at_place(const std::optional<GuySpan>& span, double t, TensionAt at)
{
    if (!(t > 0))
        return 0.0;
    if (!span)
        return t;
    const CatenaryResult reading = catenary_at_tension(*span, t, TensionAt::average);
    if (reading)
        return reading.catenary.tension(at);
    if (reading.refusal == CatenaryRefusal::below_least_tension)
        return 0.0;
    return std::nullopt;
}

}  // namespace

double ernst_modulus_ksi(double modulus_ksi, double area_in2, double weight_lb_per_ft, double span_ft,
                         double tension_lb)
{
    const double e_psi = modulus_ksi * 1000;
    const double span_weight = weight_lb_per_ft * span_ft;
    return modulus_ksi /
           (1 + span_weight * span_weight * e_psi * area_in2 / (12 * tension_lb * tension_lb * tension_lb));
}

double thermal_strain_per_f(double guy_expansion_per_f, double tower_expansion_per_f, double guy_angle_deg)
{
    const double s = std::sin(guy_angle_deg * std::numbers::pi / 180);
    return guy_expansion_per_f - tower_expansion_per_f * s * s;
}

double tension_rate_lb_per_f(const ThermalGuy& g, double tension_lb)
{
    if (!(tension_lb > 0))
        return 0;
    const double e_eq = ernst_modulus_ksi(g.guy.modulus_ksi, g.guy.area_in2, g.weight_lb_per_ft,
                                          g.anchor_distance_ft, tension_lb);
    return -e_eq * 1000 * g.guy.area_in2 *
           thermal_strain_per_f(g.guy.expansion_per_f, g.tower_expansion_per_f, g.guy_angle_deg);
}

namespace {

double integrated(const ThermalGuy& g, double t, double degrees, int steps)
{
    // tension_rate_lb_per_f with the strain per degree worked out once, to
    // the same bits.
    const double strain = thermal_strain_per_f(g.guy.expansion_per_f, g.tower_expansion_per_f,
                                               g.guy_angle_deg);
    const auto rate = [&](double tension_lb) {
        if (!(tension_lb > 0))
            return 0.0;
        const double e_eq = ernst_modulus_ksi(g.guy.modulus_ksi, g.guy.area_in2, g.weight_lb_per_ft,
                                              g.anchor_distance_ft, tension_lb);
        return -e_eq * 1000 * g.guy.area_in2 * strain;
    };
    const double h = degrees / steps;
    for (int i = 0; i < steps && t > 0; ++i) {
        const double k1 = rate(t);
        const double k2 = rate(t + h * k1 / 2);
        const double k3 = rate(t + h * k2 / 2);
        const double k4 = rate(t + h * k3);
        t += h * (k1 + 2 * k2 + 2 * k3 + k4) / 6;
    }
    return t;
}

}  // namespace

std::optional<double> design_tension_at_f(const ThermalGuy& g, double design_tension_lb,
                                          double design_temperature_f, double temperature_f, TensionAt at)
{
    if (!valid(g) || !(design_tension_lb > 0) || !std::isfinite(design_tension_lb) ||
        !std::isfinite(design_temperature_f) || !std::isfinite(temperature_f))
        return std::nullopt;
    if (temperature_f == design_temperature_f)
        return design_tension_lb;
    const std::optional<GuySpan> span = sagging_span(g);
    const std::optional<double> mean = mean_at_design(span, design_tension_lb, at);
    if (!mean)
        return std::nullopt;
    return at_place(span, integrated(g, *mean, temperature_f - design_temperature_f, rk4_steps), at);
}

double ThermalUncertainty::combined() const
{
    return std::sqrt(modulus * modulus + temperature * temperature + guy_expansion * guy_expansion +
                     tower_expansion * tower_expansion);
}

double ThermalUncertainty::without_modulus() const
{
    return std::sqrt(temperature * temperature + guy_expansion * guy_expansion +
                     tower_expansion * tower_expansion);
}

ThermalUncertainty design_tension_uncertainty(const ThermalGuy& g, double design_tension_lb,
                                              double design_temperature_f, const ThermalRanges& r,
                                              TensionAt at, double k)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    ThermalUncertainty u;
    const double temperature_f = r.temperature.value;
    if (!valid(g) || !(design_tension_lb > 0) || !std::isfinite(design_tension_lb) ||
        !std::isfinite(design_temperature_f) || !std::isfinite(temperature_f)) {
        u.modulus = u.temperature = u.guy_expansion = u.tower_expansion = infinity;
        return u;
    }
    // Every run starts from the one mean at the design tension, which no
    // constant changes, and each part is a difference of runs of the same
    // steps: uncertainty_steps of RK4 tell a part to far better than its
    // own input is known, at a tenth of the cost.
    const std::optional<GuySpan> span = sagging_span(g);
    const std::optional<double> mean = mean_at_design(span, design_tension_lb, at);
    const auto tension = [&](const ThermalGuy& m, double t) -> std::optional<double> {
        if (t == design_temperature_f)
            return design_tension_lb;
        if (!mean || !valid(m))
            return std::nullopt;
        return at_place(span, integrated(m, *mean, t - design_temperature_f, uncertainty_steps), at);
    };
    const std::optional<double> base = tension(g, temperature_f);
    // The larger move of the tension with the guy or the temperature moved
    // by `by` either way.
    const auto part = [&](double expanded, auto moved) {
        if (!(expanded > 0))
            return 0.0;
        if (!base)
            return infinity;
        double most = 0;
        for (const double by : {expanded, -expanded}) {
            ThermalGuy m = g;
            double t = temperature_f;
            moved(m, t, by);
            const std::optional<double> at_moved = tension(m, t);
            if (!at_moved)
                return infinity;
            most = std::max(most, std::fabs(*at_moved - *base));
        }
        return most;
    };
    const double rectangular = k / std::sqrt(3.0);
    u.modulus = part(r.modulus_half_width_ksi * rectangular,
                     [](ThermalGuy& m, double&, double by) { m.guy.modulus_ksi += by; });
    u.temperature = part(k * r.temperature.standard_uncertainty(),
                         [](ThermalGuy&, double& t, double by) { t += by; });
    u.guy_expansion = part(r.guy_expansion_half_width_per_f * rectangular,
                           [](ThermalGuy& m, double&, double by) { m.guy.expansion_per_f += by; });
    u.tower_expansion = part(r.tower_expansion_half_width_per_f * rectangular,
                             [](ThermalGuy& m, double&, double by) { m.tower_expansion_per_f += by; });
    return u;
}
