// The exact catenary of a guy: a uniform, perfectly flexible wire from its
// anchor at (0, 0) to its attachment at (guy_dist, guy_hght), found from one
// reading (the tangent at the anchor, or the round trip of a pulse) or from a
// tension, with the tension at the anchor, at the attachment and on average
// along the wire. The worksheet's formulas (calc_core.h) approximate it; this
// is what the site report judges by.
#pragma once

#include "units.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Standard gravity in ft/s^2, by the definitions of the foot and of g_n:
// 32.17405, against the worksheet's 32.2. A pulse runs along the guy at
// sqrt(T g / w), T in lbf and w in lb/ft.
constexpr double standard_gravity_ft_s2 = standard_gravity_m_s2 / metres_per_foot;

struct GuySpan {
    double guy_dist = 0;  // anchor distance, horizontal, ft; above zero
    double guy_hght = 0;  // height of the attachment above the anchor, ft; not negative
    double guy_wght = 0;  // weight per foot, lb/ft; above zero
};

// Why a reading or a tension has no catenary through the guy's two ends.
enum class CatenaryRefusal : std::uint8_t {
    none,
    no_span,                          // anchor distance not above zero, height negative, not finite
    no_weight,                        // weight per foot not above zero: no sag, no tension
    not_a_number,                     // a reading that is not a finite number
    tangent_not_below_chord,          // the tangent at the anchor at or above the chord
    tangent_not_above_straight_down,  // an intercept angle at or below -90 degrees
    intercept_not_below_attachment,   // an intercept distance of zero or less
    no_period,                        // a pulse period of zero or less
    no_pulses,                        // no pulses counted
    too_fast,                         // a round trip faster than any tension a wire can hold
    too_taut,                         // a tangent so near the chord that no wire holds the tension
    too_slack,                        // more sag than any guy: tensions beyond any number
    below_least_tension,              // less than the least tension a catenary here can have
    no_convergence,                   // a search that did not reach its tolerance in its steps
    makeup_not_a_guy,                 // a guy of pieces whose pieces make no guy (makeup.h)
    pieces_longer_than_guy,           // pieces below a guy's last that reach past its attachment
};

// A sentence for a refusal, in the program's words: "the tangent at the
// anchor is not below the chord (no catenary)".
const char* refusal_text(CatenaryRefusal r);

// Which tension along the guy is meant.
enum class TensionAt { anchor, tower, average };

// "anchor", "tower", "average", and back; nothing for another word.
const char* tension_at_name(TensionAt at);
std::optional<TensionAt> tension_at_of(std::string_view name);

struct Catenary {
    double horizontal_lb = 0;  // H, the same all along the wire
    double anchor_lb = 0;      // along the wire at the anchor
    double tower_lb = 0;       // along the wire at the attachment
    double average_lb = 0;     // mean along the arc, by length
    double arc_length_ft = 0;
    double anchor_angle_deg = 0;       // the tangent at the anchor: the intercept angle
    double tower_angle_deg = 0;        // the tangent at the attachment
    double intercept_distance_ft = 0;  // from the attachment down to where that tangent meets the tower
    double round_trip_s = 0;           // of a pulse up the wire and back, 2 integral ds / c
    // k = w d / 2H, from which catenary_of_k works out each value above:
    // a catenary kept as its k comes back the same to the last bit.
    double k = 0;

    double tension(TensionAt at) const;
    // The time of `returns` round trips, what a crew times with a stopwatch.
    double time_of_returns(int returns = 10) const { return returns * round_trip_s; }
};

struct CatenaryResult {
    CatenaryRefusal refusal = CatenaryRefusal::none;
    Catenary catenary;  // meaningful only without a refusal
    // What the search took: how many times it worked out its reading (a
    // round trip's integral, a tangent, a tension) from a k; zero for
    // catenary_of_k.
    int steps = 0;
    // The k found over the estimate the search started from, which a
    // reading moved a little from this one starts from (SearchStart).
    double from_estimate = 1;
    explicit operator bool() const { return refusal == CatenaryRefusal::none; }
};

// Where a search from a reading starts: at its estimate of k (the taut
// string's for a round trip, the chord's for a tangent) times `ratio`; a
// reading moved a little from one already solved starts from that one's
// from_estimate. Without the round trip of a pulse when only tensions are
// wanted (a search from a round trip has it anyway); with only_tensions,
// the horizontal and the three tensions alone, for a reading moved.
struct SearchStart {
    double ratio = 1;
    bool with_round_trip = true;
    bool only_tensions = false;
};

// The catenary of k = w d / 2H, which every search here ends in; without
// the round trip of a pulse (zero), which takes the longest, when only its
// tensions and tangents are wanted.
CatenaryResult catenary_of_k(const GuySpan& span, double k, bool with_round_trip = true);

// The catenary of a horizontal component H, lb.
CatenaryResult catenary_of_horizontal(const GuySpan& span, double horizontal_lb);

// From the tangent at the anchor, as its angle above the horizontal (degrees,
// above -90 and below the chord's angle) or as the intercept distance (ft,
// above zero): the distance is h - d tan(angle).
CatenaryResult catenary_from_intercept_angle(const GuySpan& span, double intr_angl,
                                             const SearchStart& from = {});
CatenaryResult catenary_from_intercept_distance(const GuySpan& span, double intr_dist,
                                                const SearchStart& from = {});

// From the round trip of a pulse, s, or from `pulses` round trips counted in
// pulse_tx seconds (round trip pulse_tx / pulses). The round trip falls
// steadily as the tension rises, so each one has exactly one catenary; a
// round trip that would need a horizontal tension above 1e12 lb is refused as
// faster than any wire carries (and a tangent that near the chord too_taut).
CatenaryResult catenary_from_round_trip(const GuySpan& span, double round_trip_s,
                                        const SearchStart& from = {});
CatenaryResult catenary_from_pulses(const GuySpan& span, double pulses, double pulse_tx,
                                    const SearchStart& from = {});

// The taut catenary whose tension at `at` is tension_lb. Every tension there
// falls from infinity as H falls, to a least value, then rises again on a
// deeply sagging wire: the taut side is the guy. Refused below the least.
CatenaryResult catenary_at_tension(const GuySpan& span, double tension_lb, TensionAt at);

// The same, started from `near`, a catenary of this span on the taut side
// at a tension close to it (a few percent; tens of percent take a step or
// two more): Newton's steps on log k
// from near's k, which the tension falls along; the search above where
// they do not end within their tolerance on the taut side, so that the
// answer and the refusals are those of the search above.
CatenaryResult catenary_at_tension(const GuySpan& span, double tension_lb, TensionAt at,
                                   const Catenary& near);

// How many round trips this thread has integrated so far: what a search
// costs, counted (the tests and the benchmark read it).
std::uint64_t round_trip_integrals();

// That least tension at `at`, lb: no guy of this span holds less there.
// Nothing for a span or weight that has no catenary.
std::optional<double> least_tension(const GuySpan& span, TensionAt at);
