#include "field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
