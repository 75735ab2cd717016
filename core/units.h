// Conversions between the US units the worksheet works in and SI, so that a
// metric site file is turned into the same numbers as its feet twin and back.
// Every factor is an exact definition (international foot and pound, standard
// gravity), so a value converted there and back is the value given.
#pragma once

// Definitions: 1 ft = 0.3048 m, 1 lb = 0.45359237 kg, standard gravity
// 9.80665 m/s^2, so 1 lbf = 0.45359237 * 9.80665 N.
constexpr double metres_per_foot = 0.3048;
constexpr double kilograms_per_pound = 0.45359237;
constexpr double standard_gravity_m_s2 = 9.80665;
constexpr double newtons_per_pound_force = kilograms_per_pound * standard_gravity_m_s2;

double ft_to_m(double ft);
double m_to_ft(double m);

// Weight per foot of a guy (pounds of mass on a foot of wire, as a wire table
// gives it) to mass per metre, and back.
double lb_per_ft_to_kg_per_m(double lb_per_ft);
double kg_per_m_to_lb_per_ft(double kg_per_m);

double lbf_to_n(double lbf);
double n_to_lbf(double n);
double lbf_to_kn(double lbf);
double kn_to_lbf(double kn);

// Temperatures, and temperature differences (a coefficient per degree C is
// 1.8 times the same coefficient per degree F).
double f_to_c(double f);
double c_to_f(double c);
double per_c_to_per_f(double per_c);
double per_f_to_per_c(double per_f);

// Moduli and areas, for printing the constants of a guy in SI.
double ksi_to_mpa(double ksi);
double mpa_to_ksi(double mpa);
double in2_to_mm2(double in2);
double mm2_to_in2(double mm2);

// Short lengths: what a turnbuckle takes up and a guy is let out by.
double in_to_mm(double in);
double mm_to_in(double mm);
