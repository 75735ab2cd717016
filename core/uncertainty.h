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

// How long the page listens to a guy unless told: 20 s hold forty cycles of
// a 2 Hz guy and its first dozen harmonics.
constexpr double listening_record_s = 20;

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

// direct: a dynamometer in line with the guy, its tension read as it is.
enum class Method { intercept_angle, intercept_distance, pulses, direct };

struct MethodReading {
    Method method = Method::intercept_angle;
    Measured reading;  // the angle (deg), the distance (ft), the pulses counted or the tension (lb)
    // pulse_tx, s, for pulses; for a dynamometer the factor its accuracy
    // allows on what it shows, 1 to the accuracy's share of the reading
    // either way (dynamometer_reading).
    Measured period;
    // A frequency heard (pulses: f in an exact second): the length of the
    // record it came from, s; 0 for pulses counted or returns timed.
    double record_s = 0;
    // Where along the guy a dynamometer stands: at the anchor or at the attachment.
    TensionAt at = TensionAt::anchor;
};

// What a dynamometer's maker or its verification allows it unless told, a
// share of the reading either way: ASTM E4 (force verification of testing
// machines) holds a verified instrument to 1 % of the indicated force.
constexpr double dynamometer_accuracy_percent = 1;

// A tension read on a dynamometer at `at`, lb, to its resolution (half a unit
// of its last written decimal) and its accuracy, percent of the reading
// either way; each a rectangular spread (GUM 4.3.7), moved apart as the
// other readings' inputs are.
MethodReading dynamometer_reading(Measured tension_lb, TensionAt at = TensionAt::anchor,
                                  double accuracy_percent = dynamometer_accuracy_percent);

// Pulses counted in a fixed period: the count to half a pulse unless written
// finer, the period to a stopwatch's resolution unless given.
MethodReading pulses_counted(double pulses, double pulse_tx, double pulses_half_width = 0.5,
                             double period_half_width = stopwatch_resolution_s);
// `returns` returns timed: the count exact, the time to the stopwatch's.
MethodReading returns_timed(int returns, double time_s, double time_half_width = stopwatch_resolution_s);
// A guy's sideways ringing heard at frequency_hz, its fundamental, which is
// f_n / n of each mode n: f round trips of a pulse in a second, the second
// exact, the frequency to its half-width, from a record of record_s.
MethodReading frequency_heard(double frequency_hz, double half_width_hz,
                              double record_s = listening_record_s);

struct Interval {
    double low = 0;
    double high = 0;  // +infinity when the readings allow any tension above low
    bool contains(double v) const { return v >= low && v <= high; }
};

// How far the tension moves, at each place (anchor, tower, average), when
// one input moves by its expanded uncertainty either way with the others as
// read; infinity where the move leaves every catenary behind.
struct InputMoves {
    double spread = 0;  // k u of the input; 0 for an input that does not move
    double rise[3] = {}, fall[3] = {};
    int falling = 0;  // the way (-1, +1) the input moves to lower the tension; 0 for neither
};

// The inputs of one method's readings that can move, by number: the anchor
// distance, the height, the reading and the period (pulses only).
constexpr int input_count = 4;

struct TensionEstimate {
    CatenaryRefusal refusal = CatenaryRefusal::none;  // of the readings as read
    Catenary nominal;                                 // the catenary of the readings as read
    Interval anchor, tower, average;                  // expanded intervals, coverage factor k
    // What each input moved did to the tension, and where the search for the
    // readings as read ended, from which what_would_decide moves them again.
    InputMoves moves[input_count];
    double from_estimate = 1;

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
// to infinity (above). A fall is never taken below what some catenary
// through the moved readings still holds: where the falls summed reach half
// the tension or more, the low end is at least the tension of the readings
// all moved at once the way that lowers it, or, where those have no
// catenary, the least tension a catenary of their span can have: a guy
// that holds a tension never gets a low end of 0. A search that does not
// converge, for the readings or a moved one, refuses the estimate
// (no_convergence).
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

// The allowed band and the expanded uncertainty of each of its edges.
struct Band {
    Band() = default;
    Band(Interval e, double low_u_lb = 0, double high_u_lb = 0) : edges(e), low_u(low_u_lb), high_u(high_u_lb)
    {}
    Interval edges;
    double low_u = 0, high_u = 0;
    // The temperature's own part of each edge's uncertainty, and the
    // temperature as read (F), which can be read again finer: in C where
    // `celsius`, the steps it is advised to being whole C steps.
    double low_temperature_u = 0, high_temperature_u = 0;
    Measured temperature;
    bool celsius = false;
};
// ok only when the tension's interval lies within the band narrowed by
// each edge's uncertainty, HIGH or LOW only when it lies beyond an edge
// widened by its own; otherwise UNSURE.
Conformity verdict_of(const Interval& tension, const Band& allowed);

// What an instrument reads to at its finest, the limit of what a reading
// taken again can be advised to: a digital angle finder 0.01 deg, a sight
// bar 0.01 ft, a tape along the ground or a height found again 0.1 ft, and
// 200 returns, as many as a crew is asked to time.
constexpr double finest_angle_deg = 0.01;
constexpr double finest_intercept_ft = 0.01;
constexpr double finest_span_ft = 0.1;
constexpr int most_returns = 200;
// A thermometer read to its tenth, F or C.
constexpr double finest_temperature = 0.1;
// A frequency heard is taken as from a record of the page's default
// length; its resolution narrows as the record lengthens, as the bins of
// its spectrum do (1 / T), and a crew is asked to listen for 5 minutes at
// most.
constexpr double longest_listening_s = 300;

// What would decide an unsure guy, found by search: the reading taken again
// that needs the least, as how many times more finely it is read, at the
// coarsest round step (1, 2, 5 x 10^n; a round count of returns) at which
// the interval around today's tension lies wholly on one side of an edge,
// whatever that reading then turns out to be within its step. The method's
// own reading and each span reading alone come first, then both span
// readings, then the reading of another method, then a reading with the
// span at its finest; where none of these within an instrument's reach
// decides, how near the tension lies to the edge.
// The temperature read again finer is advised where it decides and, as
// how many times its uncertainty shrinks, needs no more than the reading.
// give_modulus: the readings would decide it against edges that only the
// range of the guy's modulus leaves uncertain; the guy's own decides it.
struct Decider {
    enum class Kind : std::uint8_t {
        decided,
        read_angle_to,
        read_distance_to,
        time_returns,
        measure_anchor_distance_to,
        measure_height_to,
        measure_span_to,
        // The reading to `step` and the anchor distance and the height to
        // finest_span_ft.
        angle_and_span,
        distance_and_span,
        returns_and_span,
        // Listen for `step` seconds: a frequency heard from a longer record.
        listen_for,
        listen_and_span,
        // Nearer an edge than any reading within reach tells: `step` is
        // how near, percent of the edge.
        near_upper_edge,
        near_lower_edge,
        give_modulus,
        // The temperature to `step` (F, or C in metric), where the band's
        // edges are then known well enough to decide.
        read_temperature_to,
        none
    };
    double step = 0;  // the written resolution (deg, ft), the number of returns or the percent
    Kind kind = Kind::none;
    Conformity verdict = Conformity::unsure;  // what it would then say
    // "read the angle to 0.02 deg", "time 40 returns with a stopwatch", ...;
    // metric, lengths as the round step in metres no coarser than the feet.
    std::string text(bool metric = false) const;
};
// Returns advised to a guy read by intercept are timed to stopwatch_s.
Decider what_would_decide(const SpanReadings& span, const MethodReading& m, const Band& allowed, TensionAt at,
                          double k = coverage_factor, double stopwatch_s = stopwatch_resolution_s);
// The same from the estimate of these readings already made.
Decider what_would_decide(const TensionEstimate& today, const SpanReadings& span, const MethodReading& m,
                          const Band& allowed, TensionAt at, double k = coverage_factor,
                          double stopwatch_s = stopwatch_resolution_s);
