// How far to turn a guy's turnbuckle: the change of its unstretched length
// that takes it from the tension it has to the one it should have, the
// mast held where it is, so that both hang through the same two ends.
#pragma once

#include "catenary.h"
#include "wire_constants.h"

#include <optional>

// The length of wire, ft, that hangs as catenary c through the span when
// stretched by its own tension: the arc S less the stretch of each piece,
// ds T / (E A + T), summed along it as its first two terms, integral of T
// ds / EA less integral of T^2 ds / EA^2, whose rest, of the order of (T /
// EA)^3 S, is below a millionth of S for any strand below its breaking
// strength.
// T ds = H a cosh^2 u du and T^2 ds = H^2 a cosh^3 u du, a = H / w, in
// closed form. Nothing for EA not above zero or a catenary that is not a
// number.
std::optional<double> unstretched_length_ft(const Catenary& c, const GuySpan& span, double ea_lb);

// The stiffness E A of a guy, lb, with E in ksi and A in in^2; nothing for
// constants that describe no strand (valid_constants).
std::optional<double> axial_stiffness_lb(const GuyConstants& c);

// How much wire to let out (positive) or take in (negative) at the anchor,
// in inches, to bring a guy hanging as `today` to hang as `target` through
// the same two ends: the unstretched length of the target's catenary less
// today's. Nothing where unstretched_length_ft has none.
std::optional<double> adjust_length_in(const GuySpan& span, double ea_lb, const Catenary& today,
                                       const Catenary& target);

// The same from two tensions at `at`, each by the taut catenary that holds
// it (catenary_at_tension); the refusal of the first that has none.
struct AdjustLength {
    CatenaryRefusal refusal = CatenaryRefusal::none;
    double inches = 0;  // meaningful only without a refusal
    explicit operator bool() const { return refusal == CatenaryRefusal::none; }
};
AdjustLength adjust_length(const GuySpan& span, const GuyConstants& constants, double today_lb,
                           double target_lb, TensionAt at = TensionAt::anchor);
