// What the readings of a guy can support: the resolution of each reading, its
// standard uncertainty as the Guide to the Expression of Uncertainty in
// Measurement (GUM) combines a type A part (the spread of several readings)
// and a type B part (the resolution), the tension interval that follows
// through the exact catenary, and the verdict on it by the decision rule of
// ISO 14253-1, with the finer reading that would decide an unsure one.
#pragma once

#include "catenary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Half a unit of the last decimal written: "44.6" 0.05, "4.41" 0.005, "8"
// 0.5, "1.2e3" 50. Blanks around the number are allowed; nothing for a text
// that is not a decimal number.
std::optional<double> resolution_of_written(std::string_view written);

// A period timed by hand: starting and stopping a stopwatch on what one sees
// each take a person's simple reaction time to a visual signal, about 0.19 s
// for a young adult (Kosinski, "A Literature Review on Reaction Time",
// Clemson University, from Galton 1899 and Welford 1980), so a hand-timed
// period is good to about 0.2 s either way.
constexpr double stopwatch_resolution_s = 0.2;
extern const char* const stopwatch_source;

// The expanded uncertainty is k times the combined standard uncertainty; k =
// 2 covers about 95 % of a normal distribution (GUM 6.2, 6.3).
constexpr double coverage_factor = 2;

// What an angle finder, a sight bar and a hand on a stopwatch read to: the
// steps against which expected readings are flagged as too fine to tell apart.
constexpr double angle_finder_step_deg = 0.1;
constexpr double sight_bar_step_ft = 0.01;
constexpr double stopwatch_step_s = stopwatch_resolution_s;

// One quantity as measured.
struct Measured {
    double value = 0;       // the reading, or the mean of several
    double type_a = 0;      // standard error of that mean; 0 for one reading
    double half_width = 0;  // the resolution, the half-width of a rectangular distribution

    // GUM: u = sqrt(u_A^2 + u_B^2), u_B = half_width / sqrt(3).
    double standard_uncertainty() const;
};

// One reading and its resolution.
Measured reading_of(double value, double half_width);
// Several readings of one quantity: their mean, the standard error of the
// mean s / sqrt(n) as the type A part, and the resolution as the type B part.
Measured reading_of_several(std::span<const double> values, double half_width);

// The readings that fix the guy's span; its weight per foot is the table's,
// taken as exact.
struct SpanReadings {
    Measured guy_dist;  // ft
    Measured guy_hght;  // ft
    double guy_wght = 0;
};

enum class Method { intercept_angle, intercept_distance, pulses };

struct MethodReading {
    Method method = Method::intercept_angle;
    Measured reading;  // the angle (deg), the distance (ft) or the pulses counted
    Measured period;   // pulse_tx, s; for pulses only
};

// Pulses counted in a fixed period: the count to half a pulse unless written
// finer, the period to a stopwatch's resolution unless given.
MethodReading pulses_counted(double pulses, double pulse_tx, double pulses_half_width = 0.5,
                             double period_half_width = stopwatch_resolution_s);
// `returns` returns timed: the count exact, the time to the stopwatch's.
MethodReading returns_timed(int returns, double time_s, double time_half_width = stopwatch_resolution_s);

struct Interval {
    double low = 0;
    double high = 0;  // +infinity when the readings allow any tension above low
    bool contains(double v) const { return v >= low && v <= high; }
};

struct TensionEstimate {
    CatenaryRefusal refusal = CatenaryRefusal::none;  // of the readings as read
    Catenary nominal;                                 // the catenary of the readings as read
    Interval anchor, tower, average;                  // expanded intervals, coverage factor k

    explicit operator bool() const { return refusal == CatenaryRefusal::none; }
    Interval interval(TensionAt at) const;
};

// The tension and its interval from the readings of one method. Each input
// (anchor distance, height, reading, period) is moved by its expanded
// uncertainty k u either way with the others as read, through the exact
// catenary; the rises above the tension as read and the falls below it are
// each summed in quadrature, so a reading whose tension curves away (the
// intercept near the chord) widens its own side. A move that leaves every
// catenary behind (a tangent at the chord, a period of zero) opens that side
// to infinity (above) or to zero (below). A search that does not converge,
// for the readings or a moved one, refuses the estimate (no_convergence).
TensionEstimate estimate_tension(const SpanReadings& span, const MethodReading& m,
                                 double k = coverage_factor);

// The tension of the readings as read at a place, the catenary refused or not.
CatenaryResult catenary_of_readings(const GuySpan& span, const MethodReading& m,
                                    const SearchStart& from = {});

// ISO 14253-1: conformance is proven only when the whole interval lies within
// the allowed band, non-conformance only when it lies wholly outside it;
// otherwise the readings cannot tell.
enum class Conformity : std::uint8_t { ok, high, low, unsure };
Conformity verdict_of(const Interval& tension, const Interval& allowed);
const char* verdict_name(Conformity v);  // "ok", "HIGH", "LOW", "UNSURE"

// What would decide an unsure guy, the coarsest first: a finer reading of the
// method's own quantity, timing returns instead of counting pulses, a finer
// anchor distance or height, all of these at once; `none` when the tension
// lies so near an edge that no finer reading here decides it.
struct Decider {
    enum class Kind : std::uint8_t {
        decided,
        read_angle_to,
        read_distance_to,
        time_returns,
        measure_span_to,
        all_of_these,
        none
    };
    double step = 0;  // the written resolution (deg, ft) or the number of returns
    Kind kind = Kind::none;
    Conformity verdict = Conformity::unsure;  // what it would then say
    // "read the angle to 0.01 deg", "time 10 returns with a stopwatch", ...
    std::string text() const;
};
Decider what_would_decide(const SpanReadings& span, const MethodReading& m, const Interval& allowed,
                          TensionAt at, double k = coverage_factor);
