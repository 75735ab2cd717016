#include "expected_band.h"

#include "uncertainty.h"

#include <cmath>

namespace {

constexpr int most_decimals = 6;

BandReading band_of(double at_low, double at_target, double at_high, int least, double step)
{
    BandReading b{at_low, at_target, at_high, 0, false};
    b.decimals = decimals_to_tell_apart(at_low, at_high, least);
    b.finer_than_instrument = std::fabs(at_high - at_low) < 2 * step;
    return b;
}

}  // namespace

int decimals_to_tell_apart(double a, double b, int least)
{
    int n = least;
    for (; n < most_decimals; ++n) {
        const double unit = std::pow(10.0, -n);
        if (std::fabs(std::round(a / unit) - std::round(b / unit)) >= 2)
            break;
    }
    return n;
}

ExpectedBand expected_band(const GuySpan& span, double low_lb, double target_lb, double high_lb, TensionAt at)
{
    ExpectedBand band;
    const CatenaryResult low = catenary_at_tension(span, low_lb, at);
    const CatenaryResult target = catenary_at_tension(span, target_lb, at);
    const CatenaryResult high = catenary_at_tension(span, high_lb, at);
    for (const CatenaryResult* r : {&low, &target, &high})
        if (!*r) {
            band.refusal = r->refusal;
            return band;
        }
    return expected_band_of(low.catenary, target.catenary, high.catenary);
}

ExpectedBand expected_band_of(const Catenary& l, const Catenary& t, const Catenary& h)
{
    ExpectedBand band;
    band.intercept_angle_deg = band_of(l.anchor_angle_deg, t.anchor_angle_deg, h.anchor_angle_deg, 1,
                                       angle_finder_step_deg);
    band.intercept_distance_ft = band_of(l.intercept_distance_ft, t.intercept_distance_ft,
                                         h.intercept_distance_ft, 2, sight_bar_step_ft);
    band.time_10_returns_s = band_of(l.time_of_returns(10), t.time_of_returns(10), h.time_of_returns(10), 2,
                                     stopwatch_step_s);
    return band;
}
