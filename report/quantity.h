// What a number measures and how it is named in each system of units: the
// one table that gives an input column's metric name, an output column's
// name, title and unit in SI, and the conversion of its values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The system of units of a column, and of a whole file: a file mixes none.
enum class Units { none, us, si };

// Kept in feet, pounds, lb/ft, degrees F, ksi, in^2, per degree F and
// inches (a short length: a turnbuckle's); shown in a report in SI in
// metres, kilonewtons, kg/m, degrees C, MPa, mm^2, per degree C and mm.
enum class Quantity : std::uint8_t {
    none,
    length,
    force,
    weight_per_length,
    temperature,
    modulus,
    area,
    expansion,
    short_length,
};

// A quantity's spellings: the end of a column's name ("_ft"), its unit in a
// header or title ("ft"), and the word a JSON key may use for it ("pounds").
struct QuantityNames {
    Quantity quantity;
    const char* us_suffix;
    const char* si_suffix;
    const char* us_unit;
    const char* si_unit;
    const char* us_word = nullptr;
    const char* si_word = nullptr;
};

// clang-format off
inline constexpr QuantityNames quantity_names[] = {
    {Quantity::none, "", "", "", ""},
    {Quantity::length, "_ft", "_m", "ft", "m"},
    {Quantity::force, "_lb", "_kn", "lb", "kN", "pounds", "kilonewtons"},
    {Quantity::weight_per_length, "_lb_per_ft", "_kg_per_m", "lb/ft", "kg/m"},
    {Quantity::temperature, "_f", "_c", "F", "C"},
    {Quantity::modulus, "_ksi", "_mpa", "ksi", "MPa"},
    {Quantity::area, "_in2", "_mm2", "in2", "mm2"},
    {Quantity::expansion, "_per_f", "_per_c", "1/F", "1/C"},
    {Quantity::short_length, "_in", "_mm", "in", "mm"},
};
// clang-format on

constexpr const QuantityNames& names_of(Quantity q) { return quantity_names[static_cast<int>(q)]; }

constexpr bool quantity_names_in_order()
{
    for (int i = 0; i < static_cast<int>(std::size(quantity_names)); ++i)
        if (static_cast<int>(quantity_names[i].quantity) != i)
            return false;
    return true;
}
static_assert(quantity_names_in_order(), "quantity_names holds each quantity at the place of its id");

// The value in SI from its US one, and back.
double to_si(Quantity q, double us);
double from_si(Quantity q, double si);
// The decimals a value printed with these in US is printed with in SI.
int si_decimals(Quantity q, int us_decimals);

// A name, title or unit written in US units as it is in these: the US suffix
// at the end of a name, the US unit that ends a title ("distance ft") or is the
// whole of it, or the word that is the whole of a JSON key. Text without a
// quantity, or in US, is as given.
std::string name_in(std::string_view us_name, Quantity q, Units units);
std::string title_in(std::string_view us_title, Quantity q, Units units);

// Whether the text has the quantity's US spelling where name_in and title_in
// look for it, so that a table of columns can be checked when it is compiled.
constexpr bool ends_with(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}
constexpr bool has_us_name(std::string_view name, Quantity q)
{
    const QuantityNames& n = names_of(q);
    return q == Quantity::none || ends_with(name, n.us_suffix) || (n.us_word != nullptr && name == n.us_word);
}
constexpr bool has_us_title(std::string_view title, Quantity q)
{
    const std::string_view unit = names_of(q).us_unit;
    return q == Quantity::none || title == unit ||
           (ends_with(title, unit) && title.size() > unit.size() &&
            title[title.size() - unit.size() - 1] == ' ');
}
// The metric name of a US name: its US suffix turned into the SI one.
constexpr bool is_metric_name(std::string_view si_name, std::string_view us_name, Quantity q)
{
    const QuantityNames& n = names_of(q);
    const std::string_view us_end = n.us_suffix, si_end = n.si_suffix;
    return q != Quantity::none && ends_with(us_name, us_end) && ends_with(si_name, si_end) &&
           us_name.substr(0, us_name.size() - us_end.size()) ==
               si_name.substr(0, si_name.size() - si_end.size());
}
