// How finely the readings expected at the allowed band's edges and at its
// target are printed: each to the fewest decimals, from what its instrument
// reads to 6, at which the reading as printed, read back through the exact
// catenary, gives a tension within expected_reach of the design tension of
// its own; and the fewest returns whose time, as a stopwatch shows it, does
// so at all three, for a reading an instrument cannot read finely enough.
#pragma once

#include "expected_band.h"
#include "quantity.h"

#include <cstdint>
#include <string>

// The decimals an instrument reads to: an angle finder 0.1 deg, a tape or a
// sight bar 0.01 ft, a stopwatch's display 0.01 s.
namespace instrument_places {
constexpr int angle_finder = 1;
constexpr int sight_bar = 2;
constexpr int stopwatch = 2;
}  // namespace instrument_places

constexpr int most_expected_places = 6;

// The numbers of returns a crew is told to time, fewest first.
inline constexpr int returns_to_time[] = {10, 20, 30, 40, 50, 60, 80, 100, 120, 150, 200};

struct ExpectedPlaces {
    enum At { low, target, high };
    // The decimals of each reading at the band's low edge, its target and
    // its high edge; 0 where not worked out.
    int angle[3] = {0, 0, 0};
    int distance[3] = {0, 0, 0};  // in feet; in metres one more
    int time_10_returns[3] = {0, 0, 0};
    // The fewest of returns_to_time whose time to 0.01 s lands at all
    // three; 0 where none does.
    int returns = 0;

    // In 31 bits, as a guy keeps them; 0 for none worked out.
    std::uint32_t packed() const;
    static ExpectedPlaces of_packed(std::uint32_t bits);
    bool operator==(const ExpectedPlaces&) const = default;
    // Some reading needs more decimals than its instrument reads.
    bool finer_than_instrument() const;
};

// The places of the readings at the catenaries of the band's low edge, its
// target and its high edge, to land within near_lb of each at `at`.
ExpectedPlaces expected_places(const GuySpan& span, const Catenary& low, const Catenary& target,
                               const Catenary& high, double near_lb, TensionAt at);

struct Expected;

// The expected readings at the band's edges and its target that need more
// than their instrument reads, each with the step it needs, and what reaches
// them instead: "angle 0.01 deg; instead: the intercept distance, or time 10
// returns: 14.08 s at low, 13.37 s at the target, 12.76 s at high". Empty
// when each instrument reads its readings finely enough.
std::string finer_than_instrument_text(const Expected& e, Units units);
