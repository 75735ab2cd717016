#include "field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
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

namespace {

constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The units of the last decimal of value >= 0 that printf prints, ties to
// even, as in `rounded`: below 2^50 the fraction of the scaled value is a
// multiple of its last bit at least 1/8, so it is apart from one half by
// more than the product's rounding error unless it is one half.
constexpr double most_scaled = 0x1p50;

std::uint64_t scaled_units(double value, double scale)
{
    const double x = value * scale;
    const double error = std::fma(value, scale, -x);
    const double n = std::floor(x);
    const double fraction = x - n;
    auto units = static_cast<std::uint64_t>(n);
    if (fraction > 0.5 || (fraction == 0.5 && (error > 0 || (error == 0 && units % 2 == 1))))
        ++units;
    return units;
}

}  // namespace

std::size_t fixed_to(char* buffer, double value, int places)
{
    // Every number of a report but the huge: its units of the last decimal
    // as an integer, written digit by digit, a hundred times less work than
    // to_chars's exact decimal expansion.
    if (places >= 0 && places < static_cast<int>(std::size(powers_of_ten)) && std::isfinite(value) &&
        std::fabs(value) * powers_of_ten[places] < most_scaled) {
        std::uint64_t units = scaled_units(std::fabs(value), powers_of_ten[places]);
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + units % 10);
            units /= 10;
        } while (units > 0 || count <= places);
        std::size_t length = 0;
        if (std::signbit(value))
            buffer[length++] = '-';
        for (int i = count - 1; i >= 0; --i) {
            buffer[length++] = digits[i];
            if (i == places && places > 0)
                buffer[length++] = '.';
        }
        return length;
    }
    // to_chars rounds as printf does, without its locale and its parsing.
    const auto [end, ec] = std::to_chars(buffer, buffer + fixed_size, value, std::chars_format::fixed,
                                         places);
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

double rounded(double value, int places)
{
    if (!std::isfinite(value) || places < 0 || places > 15 || std::fabs(value) >= 1e15)
        return value;
    double scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    // value * scale = x + error exactly; the fraction of x is exact, and
    // apart from one half by more than the error unless it is one half.
    const double x = value * scale;
    const double error = std::fma(value, scale, -x);
    double n = std::floor(x);
    const double fraction = x - n;
    if (fraction > 0.5 || (fraction == 0.5 && (error > 0 || (error == 0 && std::fmod(n, 2) != 0))))
        n += 1;
    return n / scale;
}

std::string percent_text(double p) { return fixed(p, decimals::percent) + " %"; }
