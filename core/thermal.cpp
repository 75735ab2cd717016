#include "thermal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr int rk4_steps = 400;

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

std::optional<double> design_tension_at_f(const ThermalGuy& g, double design_tension_lb,
                                          double design_temperature_f, double temperature_f, TensionAt at)
{
    if (!valid(g) || !(design_tension_lb > 0) || !std::isfinite(design_tension_lb) ||
        !std::isfinite(design_temperature_f) || !std::isfinite(temperature_f))
        return std::nullopt;
    if (temperature_f == design_temperature_f)
        return design_tension_lb;
    const std::optional<GuySpan> span = sagging_span(g);
    double t = design_tension_lb;
    if (span) {
        const CatenaryResult design = catenary_at_tension(*span, design_tension_lb, at);
        if (!design)
            return std::nullopt;
        t = design.catenary.average_lb;
    }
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
    const double h = (temperature_f - design_temperature_f) / rk4_steps;
    for (int i = 0; i < rk4_steps && t > 0; ++i) {
        const double k1 = rate(t);
        const double k2 = rate(t + h * k1 / 2);
        const double k3 = rate(t + h * k2 / 2);
        const double k4 = rate(t + h * k3);
        t += h * (k1 + 2 * k2 + 2 * k3 + k4) / 6;
    }
    if (!(t > 0))
        return 0.0;
    if (!span)
        return t;
    // A mean below any catenary's of this span is a guy gone slack; any
    // other refusal (a search that did not converge) is no answer, not slack.
    const CatenaryResult reading = catenary_at_tension(*span, t, TensionAt::average);
    if (reading)
        return reading.catenary.tension(at);
    if (reading.refusal == CatenaryRefusal::below_least_tension)
        return 0.0;
    return std::nullopt;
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
                                              double corrected_lb, TensionAt at, double k)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const double temperature_f = r.temperature.value;
    // The larger move of the tension with the guy or the temperature moved
    // by `by` either way.
    const auto part = [&](double expanded, auto moved) {
        if (!(expanded > 0))
            return 0.0;
        double most = 0;
        for (const double by : {expanded, -expanded}) {
            ThermalGuy m = g;
            double t = temperature_f;
            moved(m, t, by);
            const std::optional<double> tension = design_tension_at_f(m, design_tension_lb,
                                                                      design_temperature_f, t, at);
            if (!tension)
                return infinity;
            most = std::max(most, std::fabs(*tension - corrected_lb));
        }
        return most;
    };
    const double rectangular = k / std::sqrt(3.0);
    ThermalUncertainty u;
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
