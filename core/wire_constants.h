// The elastic and thermal constants of the guy line table's wire types, which
// the temperature correction of a design tension needs and the table itself
// does not give, each with where it comes from.
#pragma once

#include <cstdint>
#include <optional>

// What the temperature correction needs of a guy.
struct GuyConstants {
    double modulus_ksi = 0;      // axial modulus of the strand on its metallic area
    double area_in2 = 0;         // metallic area
    double expansion_per_f = 0;  // coefficient of linear expansion, per degree F
};

struct WireConstants {
    bool sourced = false;  // false: no value could be sourced, no correction is made
    GuyConstants values;   // meaningful only when sourced
    // The half-width of the range each value is known to lie in, as a
    // rectangular distribution (GUM 4.3.7); 0 for a value taken as exact.
    GuyConstants half_width;
    const char* source;  // where the values come from, or why there are none
    // Each constant's own source, for the report's assumptions; "" without one.
    const char* modulus_source = "";
    const char* area_source = "";
    const char* expansion_source = "";
};

// The constants of type n (1 to 19) of the guy line table, from its
// strand's record (wire_type.h): the EHS and bridge strands have them, the
// eight Philly-strand aramid types none. Any other n has none.
WireConstants wire_constants(int n);

// The tower's steel, against which a guy's expansion is measured, where the
// figure comes from, and the half-width of its range (0: none given).
extern const double steel_tower_expansion_per_f;
extern const double steel_tower_expansion_half_width_per_f;
extern const char* const steel_tower_expansion_source;

// Where the constants of one guy come from: the values a site file gives for
// it win over the table (they describe the guy actually there); without them
// the table's, when it has any; otherwise none and no correction is made.
enum class ConstantsFrom : std::uint8_t { file, table, none };

struct ChosenConstants {
    ConstantsFrom from = ConstantsFrom::none;
    GuyConstants values;
    // The table's ranges; the file's values are the guy's own, taken as exact.
    GuyConstants half_width;
    const char* source = "";
};

// `given` counts only when its modulus and area are above zero and its
// coefficient is a finite number (an aramid's is negative); otherwise the
// file's values are ignored and `valid_constants` tells the caller why.
ChosenConstants constants_for_guy(int wire_type, const std::optional<GuyConstants>& given);
bool valid_constants(const GuyConstants& c);

// The metallic area of a steel strand of that weight per foot, for a steel
// guy that is not in the table: steel of 0.2836 lb/in^3 weighs 3.403 lb/ft
// per square inch. Zinc and the lay of the wires add 1 to 2 % to the weight,
// so the area is that much high; the A475 strands of the table weigh 3.38 to
// 3.45 lb/ft per square inch of their wires.
double steel_area_from_weight_in2(double weight_lb_per_ft);
