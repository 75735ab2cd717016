// How far to turn a guy judged HIGH or LOW (or, with --adjust all, any guy
// with a tension): the length to let out or take in at its anchor that
// brings the tension judged to the design tension at the readings'
// temperature, the mast held where it is (core/adjust.h), its interval
// from the tension's, and the turns of its turnbuckle where the file gives
// what one turn takes up. Worked out when shown, from what the guy keeps;
// only the ends of the interval take a search, of a tension alone.
#pragma once

#include "guy_results.h"

#include <string>

struct Adjustment {
    const char* from = "";  // "intercept" or "pulse": the tension it starts from; "" for none
    Field length;           // in, positive: let out; negative: take in
    // At the ends of the tension's interval; unbounded where the readings
    // allow any tension above, or one that no catenary of the guy holds.
    Field low, high;
    bool low_unbounded = false, high_unbounded = false;
    Field turns;           // of the turnbuckle, to the nearest quarter, the same sign
    std::string why_none;  // for a guy to be turned that has no length
};

// Decimals of the lengths in inches: half a hundredth of an inch moves the
// tension of a steel guy of 150 ft or more at 10 % of its breaking strength
// by under half a percent.
constexpr int adjust_decimals = 2;

// Whether the report works out how far to turn the guy: judged HIGH or LOW
// by a method, or with --adjust all any guy with a tension.
bool to_adjust(const Guy& g, const Settings& s);

// The adjustment of a guy to_adjust; empty for any other.
Adjustment adjustment_of(const Guy& g, const GuyResults& r, const Settings& s);
