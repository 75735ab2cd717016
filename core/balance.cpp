#include "balance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Below this share of the sum of the pulls the resultant is rounding, and
// has no direction.
constexpr double cancelled = 1e-9;

}  // namespace

double horizontal_component_at_slope(double anchor_tension_lb, double anchor_slope_deg)
{
    return anchor_tension_lb * std::cos(anchor_slope_deg * std::numbers::pi / 180);
}

std::optional<double> horizontal_component(double anchor_tension_lb, double guy_dist_ft, double guy_hght_ft,
                                           double weight_lb_per_ft)
{
    if (!(guy_dist_ft > 0 && guy_hght_ft >= 0 && weight_lb_per_ft >= 0 && anchor_tension_lb >= 0))
        return std::nullopt;
    const double chord = std::hypot(guy_dist_ft, guy_hght_ft);
    const double cos_t = guy_dist_ft / chord;
    const double sin_t = guy_hght_ft / chord;
    const double half_weight = weight_lb_per_ft * chord / 2;
    const double across = half_weight * cos_t;
    if (anchor_tension_lb < across)
        return std::nullopt;
    return cos_t * (half_weight * sin_t + std::sqrt(anchor_tension_lb * anchor_tension_lb - across * across));
}

std::optional<LevelBalance> level_balance(const std::vector<LevelGuy>& guys)
{
    if (guys.empty())
        return std::nullopt;
    double sum = 0, least = guys.front().horizontal_lb, most = least;
    double east = 0, north = 0;
    bool all_azimuths = true;
    for (const LevelGuy& g : guys) {
        if (!(g.horizontal_lb >= 0) || !std::isfinite(g.horizontal_lb))
            return std::nullopt;
        sum += g.horizontal_lb;
        least = std::min(least, g.horizontal_lb);
        most = std::max(most, g.horizontal_lb);
        if (g.azimuth_deg && std::isfinite(*g.azimuth_deg)) {
            const double a = *g.azimuth_deg * std::numbers::pi / 180;
            east += g.horizontal_lb * std::sin(a);
            north += g.horizontal_lb * std::cos(a);
        } else {
            all_azimuths = false;
        }
    }
    LevelBalance b;
    b.mean_horizontal_lb = sum / guys.size();
    b.spread_lb = most - least;
    b.spread_percent = sum > 0 ? 100 * b.spread_lb / b.mean_horizontal_lb : 0;
    if (all_azimuths) {
        b.has_resultant = true;
        b.resultant_lb = std::hypot(east, north);
        if (b.resultant_lb <= cancelled * sum) {
            b.resultant_lb = 0;
        } else {
            double dir = std::atan2(east, north) * 180 / std::numbers::pi;
            if (dir < 0)
                dir += 360;
            b.resultant_direction_deg = dir >= 360 ? 0 : dir;
        }
        b.resultant_percent = sum > 0 ? 100 * b.resultant_lb / b.mean_horizontal_lb : 0;
    }
    return b;
}
