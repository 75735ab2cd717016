// The 19 wire types of the guy line table, one record each, in the table's
// order: what a choice fills in (the description, the breaking strength and
// the weight per foot) and what the temperature correction needs of the
// strand. The worksheet draws the table's screen from these records and the
// site report takes a wire's values from them.
#pragma once

#include <numbers>

constexpr int wire_type_count = 19;
constexpr int guy_type_length = 20;  // characters of a description

// The constants of a strand that the temperature correction needs, each
// with where it comes from. An aramid strand has none (all 0, sources "").
// A constant known only to lie within a range is taken at the range's middle
// with the half-width of a rectangular distribution (GUM 4.3.7); 0 where
// no range could be sourced, the constant taken as exact.
struct Strand {
    double area_in2 = 0;         // metallic area
    double modulus_ksi = 0;      // axial modulus of the strand on its metallic area
    double expansion_per_f = 0;  // coefficient of linear expansion, per degree F
    const char* area_source = "";
    const char* modulus_source = "";
    const char* expansion_source = "";
    double modulus_half_width_ksi = 0;
    double expansion_half_width_per_f = 0;
};

struct WireType {
    const char* description;      // guy_type: 20 characters, a blank at each end
    double breaking_strength_lb;  // guy_brk
    double weight_lb_per_ft;      // guy_wght
    Strand strand;
    const char* source;  // where its constants come from, or why there are none
};

// The axial modulus of a helical strand on its metallic area is below that of
// its straight wires (29,000 ksi), and a strand's first loading stretches it
// more than its later ones (its constructional stretch).
//
// The guy strand of ASTM A475 has no modulus in its standard. A strand
// maker's data sheet gives 21,300 ksi for a first loading and 22,760 ksi
// once the strand has been stretched; a rope maker's stretch factor for the
// same strand, put on the A475 wires' area, gives about 26,900 ksi. Nothing
// says which of these a guy in service has, so the modulus is taken as lying
// anywhere from 21,300 to 26,900 ksi: at the middle, 24,100 ksi, half-width
// 2,800 ksi (GUM 4.3.7). A published table for 1/4 inch EHS guys implies
// 24,300 ksi on its wires' area, near that middle.
constexpr double guy_strand_modulus_low_ksi = 21300;
constexpr double guy_strand_modulus_high_ksi = 26900;
constexpr double guy_strand_modulus_ksi = (guy_strand_modulus_low_ksi + guy_strand_modulus_high_ksi) / 2;
constexpr double guy_strand_modulus_half_width_ksi = (guy_strand_modulus_high_ksi -
                                                      guy_strand_modulus_low_ksi) /
                                                     2;
constexpr const char* guy_strand_modulus_source =
    "24,100 ksi, the middle of 21,300 to 26,900 ksi, any value between alike, for ASTM A475 strand, which "
    "has none of its "
    "own: a strand maker's sheet 21,300 initial, 22,760 final, a rope maker's stretch factor 26,900";

// The bridge strand keeps the minimum modulus ASTM A586 sets for
// prestretched structural strand of 1/2 to 2-9/16 inch; no range of it
// could be sourced, so it is taken as exact.
constexpr double structural_strand_modulus_ksi = 24000;
constexpr const char* structural_strand_modulus_source =
    "24,000 ksi: ASTM A586, minimum modulus of prestretched structural strand, 1/2 to 2-9/16 in; no range "
    "sourced, taken as exact";

// Hard-drawn galvanized steel wire, 11.5e-6 per degree C = 6.4e-6 per degree
// F: the coefficient overhead-line practice uses for galvanized steel wire
// and strand (IEC 61089 / EN 50182, steel wire).
constexpr double steel_wire_expansion_per_f = 11.5e-6 / 1.8;
constexpr const char* steel_wire_expansion_source = "6.4e-6 per F (11.5e-6 per C): galvanized steel wire, "
                                                    "IEC 61089 / EN 50182; no range given, taken as exact";

// EHS strands, ASTM A475 Table 1: the number of wires and the nominal
// diameter of the coated wires of the Extra High-Strength grade; the metallic
// area is that of the wires, n pi d^2 / 4.
constexpr const char* ehs_area_source =
    "ASTM A475 Table 1, Extra High-Strength grade: the wires' count and coated diameter, n pi d^2 / 4, taken "
    "as exact";
constexpr Strand ehs_strand(int wires, double wire_in)
{
    return {wires * std::numbers::pi * wire_in * wire_in / 4,
            guy_strand_modulus_ksi,
            steel_wire_expansion_per_f,
            ehs_area_source,
            guy_strand_modulus_source,
            steel_wire_expansion_source,
            guy_strand_modulus_half_width_ksi};
}

// The bridge strand, ASTM A586 structural strand, 1 inch, Class A coating:
// 61 tons minimum breaking strength and 2.10 lb/ft as the table gives,
// approximate gross metallic area 0.618 in^2.
constexpr Strand bridge_strand = {
    0.618,
    structural_strand_modulus_ksi,
    steel_wire_expansion_per_f,
    "ASTM A586 Table 1: approximate gross metallic area, 1 in strand, taken as exact",
    structural_strand_modulus_source,
    steel_wire_expansion_source};

// Aramid (Philly) strand: its fibres shorten when warm (a negative
// coefficient) and no modulus, area or coefficient could be sourced.
// clang-format off
constexpr const char* ehs_source = "area: ASTM A475 wires; modulus: A475 strand, 21,300 to 26,900 ksi; expansion: steel wire";
constexpr const char* aramid_source = "aramid: no sourced value, no correction";
constexpr WireType wire_types[wire_type_count] = {
    {" 3/16 EHS  7-strand ",   3990, 0.073, ehs_strand( 7, 0.062), ehs_source},
    {" 1/4  EHS  7-strand ",   6650, 0.120, ehs_strand( 7, 0.080), ehs_source},
    {" 5/16 EHS  7-strand ",  11200, 0.205, ehs_strand( 7, 0.104), ehs_source},
    {" 3/8  EHS  7-strand ",  15400, 0.273, ehs_strand( 7, 0.120), ehs_source},
    {" 7/16 EHS  7-strand ",  20800, 0.399, ehs_strand( 7, 0.145), ehs_source},
    {" 1/2  EHS  7-strand ",  26900, 0.517, ehs_strand( 7, 0.165), ehs_source},
    {" 9/16 EHS  7-strand ",  35000, 0.671, ehs_strand( 7, 0.188), ehs_source},
    {" 5/8  EHS  7-strand ",  42400, 0.813, ehs_strand( 7, 0.207), ehs_source},
    {" 3/4  EHS 19-strand ",  58300, 1.155, ehs_strand(19, 0.150), ehs_source},
    {" 7/8  EHS 19-strand ",  79700, 1.581, ehs_strand(19, 0.177), ehs_source},
    {" 1.0  Bridge-strand ", 122000, 2.100, bridge_strand, "ASTM A586 structural strand; expansion: steel wire"},
    {" 0.20 Philly-strand ",   4000, 0.018, {}, aramid_source},
    {" 0.29 Philly-strand ",   6700, 0.031, {}, aramid_source},
    {" 0.42 Philly-strand ",  11200, 0.055, {}, aramid_source},
    {" 0.46 Philly-strand ",  15400, 0.069, {}, aramid_source},
    {" 0.53 Philly-strand ",  20800, 0.093, {}, aramid_source},
    {" 0.58 Philly-strand ",  27000, 0.115, {}, aramid_source},
    {" 0.63 Philly-strand ",  35000, 0.142, {}, aramid_source},
    {" 0.68 Philly-strand ",  42400, 0.167, {}, aramid_source},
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
    return length == guy_type_length && w.description[0] == ' ' && w.description[length - 1] == ' ' &&
           pounds == w.breaking_strength_lb && pounds < 1000000 && milli < 10000 &&
           static_cast<double>(milli) / 1000 == w.weight_lb_per_ft;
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
