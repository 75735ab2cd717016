#include "wire_constants.h"

#include "wire_type.h"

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

// An EHS strand's metallic area is that of its wires; its stiffness comes
// from the stretch factor of its construction.
GuyConstants stranded(const Strand& s)
{
    const double area = s.wires * pi * s.wire_in * s.wire_in / 4;
    const double factor = s.wires == 7 ? stretch_factor_1x7 : stretch_factor_1x19;
    const double stiffness_lb = 100 * s.nominal_in * s.nominal_in / factor;
    return {stiffness_lb / area / 1000, area, steel_wire_expansion_per_f};
}

}  // namespace

WireConstants wire_constants(int n)
{
    WireConstants c;
    if (n < 1 || n > wire_type_count) {
        c.source = "no such wire type";
        return c;
    }
    const WireType& w = wire_type(n);
    c.source = w.source;
    if (w.strand.wires > 0) {
        c.sourced = true;
        c.values = stranded(w.strand);
    } else if (w.strand.area_in2 > 0) {
        c.sourced = true;
        c.values = {w.strand.modulus_ksi, w.strand.area_in2, steel_wire_expansion_per_f};
    }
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
