/*
 * Turns US values and their labels into SI ones, and values back again. Each function picks its
 * case by the quantity alone, so a value, its decimals and its label agree only when the caller
 * passes the same quantity to all of them. Nothing here keeps state.
 */
#include "quantity.h"

#include "units.h"

double to_si(Quantity q, double us)
{
    switch (q) {
    case Quantity::length:
        return ft_to_m(us);
    case Quantity::force:
        return lbf_to_kn(us);
    case Quantity::weight_per_length:
        return lb_per_ft_to_kg_per_m(us);
    case Quantity::temperature:
        return f_to_c(us);
    case Quantity::modulus:
        return ksi_to_mpa(us);
    case Quantity::area:
        return in2_to_mm2(us);
    case Quantity::expansion:
        return per_f_to_per_c(us);
    case Quantity::short_length:
        return in_to_mm(us);
    case Quantity::none:
        break;
    }
    // Reached by a number without a unit, which passes through unchanged.
    return us;
}

double from_si(Quantity q, double si)
{
    switch (q) {
    case Quantity::length:
        return m_to_ft(si);
    case Quantity::force:
        return kn_to_lbf(si);
    case Quantity::weight_per_length:
        return kg_per_m_to_lb_per_ft(si);
    case Quantity::temperature:
        return c_to_f(si);
    case Quantity::modulus:
        return mpa_to_ksi(si);
    case Quantity::area:
        return mm2_to_in2(si);
    case Quantity::expansion:
        return per_c_to_per_f(si);
    case Quantity::short_length:
        return mm_to_in(si);
    case Quantity::none:
        break;
    }
    return si;
}

// Length, force, modulus and area have fixed decimals whatever the US column used; the rest follow
// `us_decimals`. A short length loses one, 2 becoming 1, and stops at 0 so that it is never
// negative.
int si_decimals(Quantity q, int us_decimals)
{
    switch (q) {
    case Quantity::length:
        return 3;  // a millimetre, as a tape shows it
    case Quantity::force:
        return 3;  // a newton
    case Quantity::modulus:
        return 0;
    case Quantity::area:
        return 2;
    case Quantity::short_length:
        return us_decimals > 0 ? us_decimals - 1 : 0;  // a millimetre is a twenty-fifth of an inch
    case Quantity::weight_per_length:
    case Quantity::temperature:
    case Quantity::expansion:
    case Quantity::none:
        break;
    }
    return us_decimals;
}

std::string name_in(std::string_view us_name, Quantity q, Units units)
{
    const QuantityNames& n = names_of(q);
    std::string name(us_name);
    if (units != Units::si || q == Quantity::none)
        return name;
    // Only force has a word; the null test keeps the other quantities from comparing with a null
    // pointer.
    if (n.us_word != nullptr && us_name == n.us_word)
        return n.si_word;
    // Only the end is swapped, so "length_ft" becomes "length_m"; a name without the suffix comes
    // back unchanged.
    if (ends_with(us_name, n.us_suffix))
        name.replace(name.size() - std::string_view(n.us_suffix).size(), std::string::npos, n.si_suffix);
    return name;
}

std::string title_in(std::string_view us_title, Quantity q, Units units)
{
    const QuantityNames& n = names_of(q);
    std::string title(us_title);
    // The unit must stand alone or follow a space: "distance ft" becomes "distance m", while
    // "lift" stays whole though it ends in "ft".
    if (units != Units::si || !has_us_title(us_title, q))
        return title;
    title.replace(title.size() - std::string_view(n.us_unit).size(), std::string::npos, n.si_unit);
    return title;
}
