// The readings a crew looks for before it sights or plucks a guy: for the
// allowed band of tension, the intercept angle, the intercept distance and
// the time of 10 returns at its lower edge, at its target and at its upper
// edge, by the exact catenary; and about each edge, the readings whose
// catenaries hold a tension near it, which say how finely a reading must be
// printed to set the guy there.
#pragma once

#include "catenary.h"

struct BandReading {
    double at_low = 0;  // the reading at the band's lower tension
    double at_target = 0;
    double at_high = 0;  // at its upper tension
};

struct ExpectedBand {
    // none when all three tensions have a catenary; otherwise the first
    // refusal (a tension below the least of this span: below_least_tension).
    CatenaryRefusal refusal = CatenaryRefusal::none;
    BandReading intercept_angle_deg;
    BandReading intercept_distance_ft;
    BandReading time_10_returns_s;
    explicit operator bool() const { return refusal == CatenaryRefusal::none; }
};

// The band [low_lb, high_lb] about target_lb, tensions at `at`.
ExpectedBand expected_band(const GuySpan& span, double low_lb, double target_lb, double high_lb,
                           TensionAt at);

// The same from the catenaries at the band's three tensions.
ExpectedBand expected_band_of(const Catenary& low, const Catenary& target, const Catenary& high);

// A crew that sets a guy to an expected reading, as printed, is to land
// within this share of the design tension of the tension it was expected at.
constexpr double expected_reach = 0.01;

// The readings from `least` to `most`, in increasing order.
struct ReadingWindow {
    double least = 0, most = 0;
    bool holds(double v) const { return v >= least && v <= most; }
};

// The readings of each kind whose catenaries hold, at `at`, a tension
// within near_lb of that of `edge`: the catenaries at the two tensions
// bound them, since every reading moves one way with the tension on the
// taut side. Where one of those tensions has no catenary (below the least
// a catenary of this span holds there, or beyond any wire), the window
// ends at the edge's own reading on that side.
struct EdgeWindows {
    ReadingWindow angle_deg, distance_ft, round_trip_s;
};
EdgeWindows edge_windows(const GuySpan& span, const Catenary& edge, double near_lb, TensionAt at);
