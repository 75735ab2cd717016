// A guy of pieces: wire pieces of their own weight per foot, and point
// pieces (an insulator with its fittings, a thimble, a damper) between them,
// from the anchor at (0, 0) to the attachment at (guy_dist, guy_hght). The
// horizontal tension H is the same all along; the vertical component V grows
// along each wire piece at its weight per foot and jumps by each point
// piece's weight, so each wire piece hangs as a catenary of its own, H / w,
// with a kink at each point piece. The last wire piece runs on to the
// attachment: its length is what the guy's two ends leave it.
//
// A makeup of one wire piece is the uniform guy of catenary.h, worked out by
// its functions, to the last bit.
#pragma once

#include "catenary.h"

#include <cstdint>
#include <vector>

struct MakeupPiece {
    enum class Kind : std::uint8_t { wire, point };
    Kind kind = Kind::wire;
    double weight = 0;     // lb/ft of a wire piece (above zero), lb of a point piece (not below zero)
    double length_ft = 0;  // along the guy, of a wire piece below the last; the last's is found

    static MakeupPiece wire(double lb_per_ft, double length_ft = 0)
    {
        return {Kind::wire, lb_per_ft, length_ft};
    }
    static MakeupPiece point(double lb) { return {Kind::point, lb, 0}; }
};

// The pieces from the anchor up: the first and the last are wire pieces.
struct Makeup {
    std::vector<MakeupPiece> pieces;
};

// The guy's two ends: the attachment over the anchor, ft.
struct ChainSpan {
    double guy_dist = 0;  // horizontal, above zero
    double guy_hght = 0;  // vertical, not negative
};

// One piece as it hangs. For a point piece, "lower" is just below it and
// "upper" just above, its length and round trip zero.
struct HungPiece {
    double length_ft = 0;  // along the guy: the wire piece's own, or the last one's as found
    double lower_lb = 0, upper_lb = 0;
    double lower_angle_deg = 0, upper_angle_deg = 0;  // of the tangent above the horizontal
    double start_x_ft = 0, start_y_ft = 0;            // where it begins, from the anchor
    double round_trip_s = 0;                          // its part of a pulse's round trip
};

struct ChainResult {
    CatenaryRefusal refusal = CatenaryRefusal::none;
    // The whole guy as the uniform one tells it: the horizontal tension,
    // the tensions at the anchor, at the attachment and on average along
    // it by length, its length, the tangents at its ends, the intercept
    // distance of the tangent at the anchor, and the round trip of a pulse
    // through its wire pieces. `k` is the uniform guy's for a makeup of
    // one wire piece, zero for any other.
    Catenary guy;
    double anchor_vertical_lb = 0;  // V at the anchor, which with H fixes the chain
    std::vector<HungPiece> pieces;  // one for each of the makeup's, in its order
    int steps = 0;                  // walks of the chain (or the uniform guy's steps) the search took
    explicit operator bool() const { return refusal == CatenaryRefusal::none; }
};

// Why the pieces cannot make a guy: no wire piece; a first or last piece
// that is not a wire piece; a weight not a finite number above zero (a
// point piece's not below zero); a wire piece below the last without a
// length above zero. makeup_not_a_guy then; none when they can.
CatenaryRefusal makeup_refusal(const Makeup& makeup);

// The chain of H and V at the anchor, its last wire piece running on to the
// tower: what every search here ends in. Refused where the pieces below the
// last reach the tower on their own (pieces_longer_than_guy) or where the
// chain does not come through the attachment within the search's tolerance
// (no_convergence).
ChainResult chain_of_ends(const Makeup& makeup, const ChainSpan& span, double horizontal_lb,
                          double anchor_vertical_lb);

// From the tangent at the anchor, its angle (degrees, below the chord's) or
// the intercept distance (ft above zero: h - d tan(angle)). A guy of pieces
// that would leave its anchor below the level lies on the ground: an angle
// below zero, as any reading of such a guy, is refused as too_slack (a
// makeup of one wire piece refuses what the uniform guy refuses).
ChainResult chain_from_intercept_angle(const Makeup& makeup, const ChainSpan& span, double intr_angl);
ChainResult chain_from_intercept_distance(const Makeup& makeup, const ChainSpan& span, double intr_dist);

// From the round trip of a pulse through the wire pieces, s, each at its own
// speed sqrt(T g / w); a point piece adds no time.
ChainResult chain_from_round_trip(const Makeup& makeup, const ChainSpan& span, double round_trip_s);

// The taut chain whose tension at `at` is tension_lb; refused below the
// least tension a chain of this makeup and span can have there.
ChainResult chain_at_tension(const Makeup& makeup, const ChainSpan& span, double tension_lb, TensionAt at);
