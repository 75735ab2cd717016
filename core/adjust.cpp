#include "adjust.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double inches_per_foot = 12;

double sinh_of_angle(double degrees) { return std::tan(degrees * std::numbers::pi / 180); }

}  // namespace

std::optional<double> axial_stiffness_lb(const GuyConstants& c)
{
    if (!valid_constants(c))
        return std::nullopt;
    return c.modulus_ksi * 1000 * c.area_in2;
}

std::optional<double> unstretched_length_ft(const Catenary& c, const GuySpan& span, double ea_lb)
{
    if (!(ea_lb > 0) || !std::isfinite(ea_lb) || !(span.guy_wght > 0))
        return std::nullopt;
    const double h = c.horizontal_lb, a = h / span.guy_wght;
    // sinh u at each end is the slope of the tangent there.
    const double s0 = sinh_of_angle(c.anchor_angle_deg), s1 = sinh_of_angle(c.tower_angle_deg);
    const auto cubed = [](double s) { return s + s * s * s / 3; };
    const double tension_arc = c.average_lb * c.arc_length_ft;  // integral of T ds
    const double squared_arc = h * h * a * (cubed(s1) - cubed(s0));
    const double length = c.arc_length_ft - tension_arc / ea_lb + squared_arc / (ea_lb * ea_lb);
    if (!std::isfinite(length))
        return std::nullopt;
    return length;
}

std::optional<double> adjust_length_in(const GuySpan& span, double ea_lb, const Catenary& today,
                                       const Catenary& target)
{
    const std::optional<double> now = unstretched_length_ft(today, span, ea_lb);
    const std::optional<double> then = unstretched_length_ft(target, span, ea_lb);
    if (!now || !then)
        return std::nullopt;
    return (*then - *now) * inches_per_foot;
}

AdjustLength adjust_length(const GuySpan& span, const GuyConstants& constants, double today_lb,
                           double target_lb, TensionAt at)
{
    AdjustLength out;
    const std::optional<double> ea = axial_stiffness_lb(constants);
    if (!ea) {
        out.refusal = CatenaryRefusal::not_a_number;
        return out;
    }
    const CatenaryResult today = catenary_at_tension(span, today_lb, at);
    if (!today) {
        out.refusal = today.refusal;
        return out;
    }
    const CatenaryResult target = catenary_at_tension(span, target_lb, at);
    if (!target) {
        out.refusal = target.refusal;
        return out;
    }
    const std::optional<double> inches = adjust_length_in(span, *ea, today.catenary, target.catenary);
    if (!inches)
        out.refusal = CatenaryRefusal::not_a_number;
    else
        out.inches = *inches;
    return out;
}
