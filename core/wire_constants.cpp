#include "wire_constants.h"

#include "wire_type.h"

#include <cmath>

// Structural steel, 6.5e-6 per degree F (11.7e-6 per degree C): the value
// the AISC Steel Construction Manual gives for the coefficient of expansion of
// structural steel. It gives no range, so none is taken.
const double steel_tower_expansion_per_f = 6.5e-6;
const double steel_tower_expansion_half_width_per_f = 0;
const char* const steel_tower_expansion_source =
    "6.5e-6 per F (11.7e-6 per C): structural steel, AISC Steel Construction Manual; no range given, taken "
    "as exact";

WireConstants wire_constants(int n)
{
    WireConstants c;
    if (n < 1 || n > wire_type_count) {
        c.source = "no such wire type";
        return c;
    }
    const WireType& w = wire_type(n);
    const Strand& s = w.strand;
    c.source = w.source;
    if (s.area_in2 > 0) {
        c.sourced = true;
        c.values = {s.modulus_ksi, s.area_in2, s.expansion_per_f};
        c.half_width = {s.modulus_half_width_ksi, 0, s.expansion_half_width_per_f};
        c.modulus_source = s.modulus_source;
        c.area_source = s.area_source;
        c.expansion_source = s.expansion_source;
    }
    return c;
}

bool valid_constants(const GuyConstants& c)
{
    return c.modulus_ksi > 0 && std::isfinite(c.modulus_ksi) && c.area_in2 > 0 && std::isfinite(c.area_in2) &&
           std::isfinite(c.expansion_per_f);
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
        chosen.half_width = table.half_width;
    }
    return chosen;
}

double steel_area_from_weight_in2(double weight_lb_per_ft)
{
    constexpr double steel_lb_per_in3 = 0.2836;
    return weight_lb_per_ft / (12 * steel_lb_per_in3);
}
