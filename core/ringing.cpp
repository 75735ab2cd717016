#include "ringing.h"

#include <cmath>
#include <numbers>

double irvine_lambda2(const GuySpan& span, const Catenary& c, double ea_lb)
{
    const double chord = std::hypot(span.guy_dist, span.guy_hght);
    const double cos_theta = span.guy_dist / chord;
    const double along = c.horizontal_lb / cos_theta;
    const double sag = span.guy_wght * chord * cos_theta / along;
    const double stretched = chord * (1 + sag * sag / 8);
    return sag * sag * chord / (along * stretched / ea_lb);
}

double bending_rise(double ei_lb_ft2, double tension_lb, double length_ft)
{
    return 2 * std::sqrt(ei_lb_ft2 / (tension_lb * length_ft * length_ft));
}

double strand_bending_stiffness_lb_ft2(double modulus_ksi, double area_in2)
{
    const double lb_in2 = modulus_ksi * 1000 * area_in2 * area_in2 / (4 * std::numbers::pi);
    return lb_in2 / 144;
}
