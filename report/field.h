// One value of the report as it is printed: nothing, a number with the
// worksheet's number of decimals for its quantity, or an overflow marker.
#pragma once

#include "calc_core.h"
#include "quantity.h"

#include <algorithm>
#include <cstdint>
#include <string>

// Decimals of each quantity, as the worksheet prints it.
namespace decimals {
constexpr int feet = 2;  // distances, chord
constexpr int degrees = 1;
constexpr int pounds = 1;  // weights, tensions, breaking strength
constexpr int lb_per_ft = 3;
constexpr int seconds = 1;
constexpr int pulses = 1;
constexpr int returns = 0;  // a whole count
constexpr int hertz = 3;    // a frequency heard, as the page writes it
constexpr int percent = 1;
constexpr int temperature = 1;
constexpr int stopwatch = 2;  // the time for ten returns, to 0.01 s
constexpr int kilonewtons = 3;
}  // namespace decimals

constexpr const char* chord_marker = "*TOBIG*";
constexpr const char* pounds_marker = "*TOOBIG*";

// The number printed with this many decimals (printf's rounding of the exact
// value, ties to even), as a number again.
double rounded(double value, int places);

// Sixteen bytes: the number, and its kind, marker and decimals in one byte.
// Not packed: a number at an odd address could not be bound to a reference
// (std::optional, std::max), which the language leaves undefined.
struct Field {
    enum Kind : std::uint8_t { blank, number, marker };
    static constexpr int most_places = 31;
    double value = 0;
    Kind kind : 2 = blank;
    bool pounds_mark : 1 = false;  // which marker: pounds_marker, else chord_marker
    std::uint8_t places : 5 = 0;   // 0 to most_places

    static Field of(double value, int places)
    {
        Field f;
        f.value = value;
        f.kind = number;
        f.places = static_cast<std::uint8_t>(std::clamp(places, 0, most_places));
        return f;
    }
    static Field marked(const char* mark);
    // A result of the calculation, shown as the worksheet shows it.
    static Field shown(Shown s, double value, int places, const char* mark);

    bool is_number() const { return kind == number; }
    // The number as it is printed, with its decimals: what a verdict and a
    // chart follow, so that 10.04 % reads and is judged as 10.0.
    double shown() const { return rounded(value, places); }
    const char* mark() const { return pounds_mark ? pounds_marker : chord_marker; }
    std::string text() const;
};

// A percentage as the report prints it: "10.0 %".
std::string percent_text(double p);

static_assert(sizeof(Field) <= 16, "a Field is kept for every value of every guy");

// The number as printf prints it with this many decimals.
std::string fixed(double value, int places);

// The same into a buffer of at least fixed_size bytes, without a NUL;
// returns its length.
constexpr std::size_t fixed_size = 400;
std::size_t fixed_to(char* buffer, double value, int places);
