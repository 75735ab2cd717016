// The 19 wire types of the guy line table, one record each, in the table's
// order: what a choice fills in (the description, the breaking strength and
// the weight per foot) and what the temperature correction needs of the
// strand. The worksheet draws the table's screen from these records and the
// site report takes a wire's values from them.
#pragma once

constexpr int wire_type_count = 19;
constexpr int guy_type_length = 20;   // characters of a description

// How a steel strand is built, from which its constants are worked out
// (wire_constants.h): the wires of an EHS strand, or the area and modulus
// its standard gives. An aramid strand has none (wires and area both 0).
struct Strand {
    double nominal_in = 0;    // nominal strand diameter
    int wires = 0;            // number of wires, 0 when area and modulus are given
    double wire_in = 0;       // nominal diameter of the coated wires
    double area_in2 = 0;      // metallic area, when given
    double modulus_ksi = 0;   // modulus of elasticity, when given
};

struct WireType {
    const char* description;      // guy_type: 20 characters, a blank at each end
    double breaking_strength_lb;  // guy_brk
    double weight_lb_per_ft;      // guy_wght
    Strand strand;
    const char* source;           // where its constants come from, or why there are none
};

// EHS strands, ASTM A475 Table 1: nominal strand diameter, number of wires
// and nominal diameter of the coated wires of the Extra High-Strength grade;
// their metallic area is that of the wires, n pi d^2 / 4, and the modulus
// comes from the 1x7 or 1x19 stretch factor (wire_constants.cpp).
// The bridge strand, ASTM A586 structural strand, 1 inch, Class A coating:
// 61 tons minimum breaking strength and 2.10 lb/ft as the table gives,
// approximate gross metallic area 0.618 in^2, and the standard's minimum
// modulus for prestretched strand of 1/2 to 2-9/16 inch, 24,000 ksi.
// Aramid (Philly) strand: its fibres shorten when warm (a negative
// coefficient) and no modulus, area or coefficient could be sourced.
// clang-format off
constexpr WireType wire_types[wire_type_count] = {
    {" 3/16 EHS  7-strand ",   3990, 0.073, {3.0 / 16,  7, 0.062}, "area: ASTM A475 wires; modulus: 1x7 stretch factor; expansion: steel wire"},
    {" 1/4  EHS  7-strand ",   6650, 0.120, {1.0 / 4,   7, 0.080}, "area: ASTM A475 wires; modulus: 1x7 stretch factor; expansion: steel wire"},
    {" 5/16 EHS  7-strand ",  11200, 0.205, {5.0 / 16,  7, 0.104}, "area: ASTM A475 wires; modulus: 1x7 stretch factor; expansion: steel wire"},
    {" 3/8  EHS  7-strand ",  15400, 0.273, {3.0 / 8,   7, 0.120}, "area: ASTM A475 wires; modulus: 1x7 stretch factor; expansion: steel wire"},
    {" 7/16 EHS  7-strand ",  20800, 0.399, {7.0 / 16,  7, 0.145}, "area: ASTM A475 wires; modulus: 1x7 stretch factor; expansion: steel wire"},
    {" 1/2  EHS  7-strand ",  26900, 0.517, {1.0 / 2,   7, 0.165}, "area: ASTM A475 wires; modulus: 1x7 stretch factor; expansion: steel wire"},
    {" 9/16 EHS  7-strand ",  35000, 0.671, {9.0 / 16,  7, 0.188}, "area: ASTM A475 wires; modulus: 1x7 stretch factor; expansion: steel wire"},
    {" 5/8  EHS  7-strand ",  42400, 0.813, {5.0 / 8,   7, 0.207}, "area: ASTM A475 wires; modulus: 1x7 stretch factor; expansion: steel wire"},
    {" 3/4  EHS 19-strand ",  58300, 1.155, {3.0 / 4,  19, 0.150}, "area: ASTM A475 wires; modulus: 1x19 stretch factor; expansion: steel wire"},
    {" 7/8  EHS 19-strand ",  79700, 1.581, {7.0 / 8,  19, 0.177}, "area: ASTM A475 wires; modulus: 1x19 stretch factor; expansion: steel wire"},
    {" 1.0  Bridge-strand ", 122000, 2.100, {.area_in2 = 0.618, .modulus_ksi = 24000}, "ASTM A586 structural strand; expansion: steel wire"},
    {" 0.20 Philly-strand ",   4000, 0.018, {}, "aramid: no sourced value, no correction"},
    {" 0.29 Philly-strand ",   6700, 0.031, {}, "aramid: no sourced value, no correction"},
    {" 0.42 Philly-strand ",  11200, 0.055, {}, "aramid: no sourced value, no correction"},
    {" 0.46 Philly-strand ",  15400, 0.069, {}, "aramid: no sourced value, no correction"},
    {" 0.53 Philly-strand ",  20800, 0.093, {}, "aramid: no sourced value, no correction"},
    {" 0.58 Philly-strand ",  27000, 0.115, {}, "aramid: no sourced value, no correction"},
    {" 0.63 Philly-strand ",  35000, 0.142, {}, "aramid: no sourced value, no correction"},
    {" 0.68 Philly-strand ",  42400, 0.167, {}, "aramid: no sourced value, no correction"},
};
// clang-format on

// Each description fills guy_type exactly, and each number is one the
// table's screen shows without rounding: a whole number of pounds below a
// million and a weight of three decimals below 10 lb/ft.
constexpr bool shown_as_stored(const WireType& w)
{
    int length = 0;
    while (w.description[length] != '\0')
        ++length;
    const auto pounds = static_cast<long>(w.breaking_strength_lb);
    const auto milli = static_cast<long>(w.weight_lb_per_ft * 1000 + 0.5);
    return length == guy_type_length && w.description[0] == ' ' && w.description[length - 1] == ' '
           && pounds == w.breaking_strength_lb && pounds < 1000000 && milli < 10000
           && static_cast<double>(milli) / 1000 == w.weight_lb_per_ft;
}
constexpr bool all_shown_as_stored()
{
    for (const WireType& w : wire_types)
        if (!shown_as_stored(w))
            return false;
    return true;
}
static_assert(all_shown_as_stored(), "each wire type's values stand in its screen line as they are");

// Type n, 1 to 19.
constexpr const WireType& wire_type(int n) { return wire_types[n - 1]; }
