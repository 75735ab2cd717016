#include "units.h"

namespace {

constexpr double metres_per_inch = metres_per_foot / 12;
// 1 ksi = 1000 lbf per square inch.
constexpr double mpa_per_ksi = 1000 * newtons_per_pound_force / (metres_per_inch * metres_per_inch) / 1e6;
constexpr double mm2_per_in2 = (metres_per_inch * 1000) * (metres_per_inch * 1000);
constexpr double kg_per_m_per_lb_per_ft = kilograms_per_pound / metres_per_foot;

}  // namespace

double ft_to_m(double ft) { return ft * metres_per_foot; }
double m_to_ft(double m) { return m / metres_per_foot; }

double lb_per_ft_to_kg_per_m(double lb_per_ft) { return lb_per_ft * kg_per_m_per_lb_per_ft; }
double kg_per_m_to_lb_per_ft(double kg_per_m) { return kg_per_m / kg_per_m_per_lb_per_ft; }

double lbf_to_n(double lbf) { return lbf * newtons_per_pound_force; }
double n_to_lbf(double n) { return n / newtons_per_pound_force; }
double lbf_to_kn(double lbf) { return lbf_to_n(lbf) / 1000; }
double kn_to_lbf(double kn) { return n_to_lbf(kn * 1000); }

double f_to_c(double f) { return (f - 32) / 1.8; }
double c_to_f(double c) { return c * 1.8 + 32; }
double per_c_to_per_f(double per_c) { return per_c / 1.8; }
double per_f_to_per_c(double per_f) { return per_f * 1.8; }

double ksi_to_mpa(double ksi) { return ksi * mpa_per_ksi; }
double mpa_to_ksi(double mpa) { return mpa / mpa_per_ksi; }
double in2_to_mm2(double in2) { return in2 * mm2_per_in2; }
double mm2_to_in2(double mm2) { return mm2 / mm2_per_in2; }

double in_to_mm(double in) { return in * metres_per_inch * 1000; }
double mm_to_in(double mm) { return mm / (metres_per_inch * 1000); }
