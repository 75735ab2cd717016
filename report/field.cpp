#include "field.h"

#include "units.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

Field Field::marked(const char* mark)
{
    Field f;
    f.kind = marker;
    f.pounds_mark = std::string_view(mark) == pounds_marker;
    return f;
}

Field Field::shown(Shown s, double value, int places, const char* mark)
{
    switch (s) {
    case Shown::number:
        return of(value, places);
    case Shown::too_big:
        return marked(mark);
    case Shown::blank:
        break;
    }
    return {};
}

std::string Field::text() const
{
    switch (kind) {
    case number:
        return fixed(value, places);
    case marker:
        return mark();
    case blank:
        break;
    }
    return "";
}

std::size_t fixed_to(char* buffer, double value, int places)
{
    // to_chars rounds as printf does, without its locale and its parsing.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + fixed_size, value, std::chars_format::fixed, places);
    if (ec == std::errc())
        return static_cast<std::size_t>(end - buffer);
    const int n = std::snprintf(buffer, fixed_size, "%.*f", places, value);
    return n < 0 ? 0 : std::min(static_cast<std::size_t>(n), fixed_size - 1);
}

std::string fixed(double value, int places)
{
    char text[fixed_size];
    return std::string(text, fixed_to(text, value, places));
}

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
    case Quantity::none:
        break;
    }
    return us;
}

int si_decimals(Quantity q, int us_decimals)
{
    switch (q) {
    case Quantity::length:
        return 3;  // a millimetre, as a tape shows it
    case Quantity::force:
        return decimals::kilonewtons;  // a newton
    case Quantity::modulus:
        return 0;
    case Quantity::area:
        return 2;
    case Quantity::weight_per_length:
    case Quantity::temperature:
    case Quantity::expansion:
    case Quantity::none:
        break;
    }
    return us_decimals;
}
