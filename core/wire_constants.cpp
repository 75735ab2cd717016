#include "wire_constants.h"

#include <cmath>

// Structural steel, 6.5e-6 per degree F (11.7e-6 per degree C): the value
// the AISC Steel Construction Manual gives for the coefficient of expansion of
// structural steel.
const double steel_tower_expansion_per_f = 6.5e-6;

namespace {

const double pi = std::acos(-1.0);

// Hard-drawn galvanized steel wire, 11.5e-6 per degree C = 6.4e-6 per degree
// F: the coefficient overhead-line practice uses for galvanized steel wire
// and strand (IEC 61089 / EN 50182, steel wire).
constexpr double steel_wire_expansion_per_f = 11.5e-6 / 1.8;

// The axial stiffness of a helical strand is below that of its straight
// wires. A wire rope maker's published stretch factor F gives it directly for
// each construction: E A = 100 D^2 / F lb, with D the nominal diameter in
// inches; F = 6.61e-6 for 1x7 strand and 6.98e-6 for 1x19 strand. On the
// metallic area of the EHS strands this is about 26,900 ksi for 7 wires and
// 23,500 to 24,000 ksi for 19 wires, against 29,000 ksi for the wire itself.
constexpr double stretch_factor_1x7 = 6.61e-6;
constexpr double stretch_factor_1x19 = 6.98e-6;

// ASTM A475, Table 1: nominal strand diameter, number of wires and nominal
// diameter of the coated wires of the Extra High-Strength grade. Its metallic
// area is that of the wires, n pi d^2 / 4.
struct Ehs {
    double nominal_in;
    int wires;
    double wire_in;
};

constexpr Ehs ehs[10] = {
    {3.0 / 16, 7, 0.062},  // 1  3/16 EHS 7-strand, 3990 lb
    {1.0 / 4, 7, 0.080},   // 2  1/4
    {5.0 / 16, 7, 0.104},  // 3  5/16
    {3.0 / 8, 7, 0.120},   // 4  3/8
    {7.0 / 16, 7, 0.145},  // 5  7/16
    {1.0 / 2, 7, 0.165},   // 6  1/2
    {9.0 / 16, 7, 0.188},  // 7  9/16
    {5.0 / 8, 7, 0.207},   // 8  5/8
    {3.0 / 4, 19, 0.150},  // 9  3/4 EHS 19-strand
    {7.0 / 8, 19, 0.177},  // 10 7/8 EHS 19-strand, 79700 lb
};

// ASTM A586 structural (bridge) strand, 1 inch, Class A coating: 61 tons
// minimum breaking strength and 2.10 lb/ft as the table gives, approximate
// gross metallic area 0.618 in^2, and the standard's minimum modulus of
// elasticity for prestretched strand of 1/2 to 2-9/16 inch, 24,000 ksi.
constexpr double bridge_area_in2 = 0.618;
constexpr double bridge_modulus_ksi = 24000;

WireConstants ehs_constants(const Ehs& s)
{
    const double area = s.wires * pi * s.wire_in * s.wire_in / 4;
    const double factor = s.wires == 7 ? stretch_factor_1x7 : stretch_factor_1x19;
    const double stiffness_lb = 100 * s.nominal_in * s.nominal_in / factor;
    WireConstants c;
    c.sourced = true;
    c.values = {stiffness_lb / area / 1000, area, steel_wire_expansion_per_f};
    c.source = s.wires == 7
                   ? "area: ASTM A475 wires; modulus: 1x7 stretch factor; expansion: steel wire"
                   : "area: ASTM A475 wires; modulus: 1x19 stretch factor; expansion: steel wire";
    return c;
}

}  // namespace

WireConstants wire_constants(int n)
{
    if (n >= 1 && n <= 10)
        return ehs_constants(ehs[n - 1]);
    WireConstants c;
    if (n == 11) {
        c.sourced = true;
        c.values = {bridge_modulus_ksi, bridge_area_in2, steel_wire_expansion_per_f};
        c.source = "ASTM A586 structural strand; expansion: steel wire";
        return c;
    }
    // Aramid strand: its fibres shorten when warm (a negative coefficient)
    // and no modulus, area or coefficient for these types could be sourced.
    c.source = n >= 12 && n <= 19 ? "aramid: no sourced value, no correction" : "no such wire type";
    return c;
}

bool valid_constants(const GuyConstants& c)
{
    return c.modulus_ksi > 0 && std::isfinite(c.modulus_ksi) && c.area_in2 > 0
           && std::isfinite(c.area_in2) && std::isfinite(c.expansion_per_f);
}

ChosenConstants constants_for_guy(int wire_type, const std::optional<GuyConstants>& given)
{
    ChosenConstants chosen;
    if (given && valid_constants(*given)) {
        chosen.from = ConstantsFrom::file;
        chosen.values = *given;
        chosen.source = "given in the site file";
        return chosen;
    }
    const WireConstants table = wire_constants(wire_type);
    chosen.source = table.source;
    if (table.sourced) {
        chosen.from = ConstantsFrom::table;
        chosen.values = table.values;
    }
    return chosen;
}

double steel_area_from_weight_in2(double weight_lb_per_ft)
{
    constexpr double steel_lb_per_in3 = 0.2836;
    return weight_lb_per_ft / (12 * steel_lb_per_in3);
}
