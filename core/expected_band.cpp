#include "expected_band.h"

#include <algorithm>

namespace {

ReadingWindow window_of(double a, double b) { return {std::min(a, b), std::max(a, b)}; }

}  // namespace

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
    band.intercept_angle_deg = {l.anchor_angle_deg, t.anchor_angle_deg, h.anchor_angle_deg};
    band.intercept_distance_ft = {l.intercept_distance_ft, t.intercept_distance_ft, h.intercept_distance_ft};
    band.time_10_returns_s = {l.time_of_returns(10), t.time_of_returns(10), h.time_of_returns(10)};
    return band;
}

EdgeWindows edge_windows(const GuySpan& span, const Catenary& edge, double near_lb, TensionAt at)
{
    const double tension = edge.tension(at);
    const auto bound = [&](double t) {
        const CatenaryResult r = catenary_at_tension(span, t, at, edge);
        return r ? r.catenary : edge;
    };
    const Catenary below = bound(tension - near_lb), above = bound(tension + near_lb);
    return {window_of(below.anchor_angle_deg, above.anchor_angle_deg),
            window_of(below.intercept_distance_ft, above.intercept_distance_ft),
            window_of(below.round_trip_s, above.round_trip_s)};
}
