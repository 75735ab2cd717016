// The readings a crew looks for before it sights or plucks a guy: for the
// allowed band of tension, the intercept angle, the intercept distance and
// the time of 10 returns at its lower edge, at its target and at its upper
// edge, by the exact catenary, each to as many decimals as it takes to tell
// the two edges apart.
#pragma once

#include "catenary.h"

struct BandReading {
    double at_low = 0;  // the reading at the band's lower tension
    double at_target = 0;
    double at_high = 0;  // at its upper tension
    // The decimals to print all three with: the instrument's own (angle 1,
    // distance 2, time 2) or more, until the two edges, rounded, are at least
    // two units of the last decimal apart, so that a reading lies between
    // them; at most 6.
    int decimals = 0;
    // The two edges are less than two of the instrument's steps apart (an
    // angle finder's 0.1 deg, a sight bar's 0.01 ft, a hand on a stopwatch's
    // 0.2 s): it cannot tell them apart.
    bool finer_than_instrument = false;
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

// The decimals, from `least` to 6, at which a and b rounded are two units of
// the last decimal apart or more.
int decimals_to_tell_apart(double a, double b, int least);
