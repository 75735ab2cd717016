// One value of the report as it is printed: nothing, a number with the
// worksheet's number of decimals for its quantity, or an overflow marker.
#pragma once

#include "calc_core.h"

#include <string>

// Decimals of each quantity, as the worksheet prints it.
namespace decimals {
constexpr int feet = 2;          // distances, chord
constexpr int degrees = 1;
constexpr int pounds = 1;        // weights, tensions, breaking strength
constexpr int lb_per_ft = 3;
constexpr int seconds = 1;
constexpr int pulses = 1;
constexpr int percent = 1;
}  // namespace decimals

constexpr const char* chord_marker = "*TOBIG*";
constexpr const char* pounds_marker = "*TOOBIG*";

struct Field {
    enum Kind { blank, number, marker } kind = blank;
    double value = 0;
    int places = 0;
    const char* mark = nullptr;

    static Field of(double value, int places) { return {number, value, places, nullptr}; }
    static Field marked(const char* mark) { return {marker, 0, 0, mark}; }
    // A result of the calculation, shown as the worksheet shows it.
    static Field shown(Shown s, double value, int places, const char* mark);

    bool is_number() const { return kind == number; }
    std::string text() const;
};

// The number as printf prints it with this many decimals.
std::string fixed(double value, int places);
