// The guy tension calculation without a screen: from the measured data items
// to the derived results and to what each result field of the worksheet
// shows, so that it can be checked, timed and reused on its own.
#pragma once

#include <cstdint>

// Degrees per radian: multiply radians by it, divide degrees by it.
extern const double rad_to_deg;

// The data items the calculation reads; 0 means not given.
struct CalcInputs {
    double guy_dist = 0;   // anchor distance, ft
    double guy_hght = 0;   // guy line height, ft
    double guy_wght = 0;   // weight per foot, lbs/ft
    double intr_angl = 0;  // entered intercept angle, degrees
    double intr_dist = 0;  // entered intercept distance, ft
    double pulse_tx = 0;   // pulse time period, s
    double pulses = 0;     // pulses counted in the period
    // Chord and angle persist from the last calculation that had both the
    // anchor distance and the guy line height.
    double guy_chord = 0;
    double guy_angl = 0;
};

// What a field shows: nothing (blanks), its number, or its overflow marker.
enum class Shown { blank, number, too_big };

// Which intercept value rows 13 and 14 carry: the entered one after a colon,
// the one derived from it after an equals sign.
enum class Intercept : std::uint8_t { none, angle_entered, distance_entered };

struct CalcResults {
    // Stored back into the data items.
    double guy_chord = 0;
    double guy_angl = 0;
    double tguy_wght = 0;
    double intr_tens = 0;  // +infinity when the intercept distance is zero
    double pulse_tens = 0;

    // Shown only.
    double dist = 0;  // intercept distance implied by the entered angle
    double angl = 0;  // intercept angle implied by the entered distance

    Shown chord = Shown::blank;             // row 6
    Shown angle = Shown::blank;             // row 7, never too_big
    Shown weight = Shown::blank;            // row 11
    Shown pulse_tension = Shown::blank;     // row 19, never too_big
    Intercept intercept = Intercept::none;  // rows 13 and 14
    Shown intr_tension = Shown::blank;      // row 15; blank: nothing printed

    // The closing resets, applied after every field above.
    bool reset_dist_row = false;       // no anchor distance: row 14 to its colon
    bool reset_angle_row = false;      // no guy angle yet: row 13 to its colon
    bool reset_intr_tension = false;   // row 15 blank
    bool reset_pulse_tension = false;  // row 19 blank
};

// A pure function of its inputs: no state, no output.
CalcResults calc_core(const CalcInputs& in);

// The formulas of both methods, each written once: calc_core works forward
// with them and the site report backward (expected.h).

// A quarter of g in ft/s^2: a pulse runs along the guy at sqrt(T g L / W),
// so that `pulses` round trips in pulse_tx seconds mean a tension of
// W L pulses^2 / ((g / 4) pulse_tx^2).
constexpr double pulse_divisor = 8.05;

// The tension along the chord from the pulses counted in pulse_tx seconds,
// before the correction to the anchor (tm of the pulse method).
double pulse_mean_tension(double tguy_wght, double guy_chord, double pulses, double pulse_tx);

// Half the guy's weight resolved along the chord (t1 of the pulse method) and
// across it (t2).
struct HalfWeight {
    double along;
    double across;
};
HalfWeight half_weight(double tguy_wght, double guy_dist, double guy_hght, double guy_chord);

// Tension at the anchor from the intercept distance x by the tangent
// intercept method; +infinity when x is zero.
double intercept_tension(double tguy_wght, double guy_hght, double guy_dist, double x);

// The intercept distance of an intercept angle, and the angle of a distance.
double intercept_distance_of(double intr_angl, double guy_dist, double guy_hght);
double intercept_angle_of(double intr_dist, double guy_dist, double guy_hght);
