#include "adjustment.h"

#include "adjust.h"
#include "methods.h"

#include <algorithm>

#include <cmath>

namespace {

bool high_or_low(Verdict v) { return v == Verdict::high || v == Verdict::low; }

// A length as printed: less than half its last decimal either way is 0, never -0.
Field length_field(double inches)
{
    return Field::of(std::fabs(inches) < 0.5e-2 ? 0.0 : inches, adjust_decimals);
}

double width_of(const Interval& i) { return i.high - i.low; }

}  // namespace

bool to_adjust(const Guy& g, const Settings& s)
{
    if (any_verdict(g, {Verdict::high, Verdict::low}))
        return true;
    if (!s.adjust_all || g.readings == 0)
        return false;
    for (const TensionMethod& m : tension_methods)
        if (!std::isnan((g.*m.kept).k))
            return true;
    return false;
}

Adjustment adjustment_of(const Guy& g, const GuyResults& r, const Settings& s)
{
    Adjustment a;
    if (!to_adjust(g, s))
        return a;
    // The tension to start from: a method's judged HIGH or LOW, else (with
    // --adjust all) any with a tension; of several, the narrowest interval.
    bool any_high = false, any_low = false;
    for (const TensionMethod& m : tension_methods) {
        any_high = any_high || (g.*m.kept).verdict == Verdict::high;
        any_low = any_low || (g.*m.kept).verdict == Verdict::low;
    }
    const bool any_outside = any_high || any_low;
    const TensionMethod* chosen = nullptr;
    for (const TensionMethod& m : tension_methods) {
        const KeptTension& kept = g.*m.kept;
        if (std::isnan(kept.k) || !(r.*m.tension).judged.is_number() ||
            (any_outside && !high_or_low(kept.verdict)))
            continue;
        if (chosen == nullptr || width_of(kept.interval) < width_of((g.*chosen->kept).interval))
            chosen = &m;
    }
    if (any_high && any_low) {
        a.why_none = "one method finds it HIGH, the other LOW; measure again before turning";
        return a;
    }
    if (chosen == nullptr)
        return a;
    const KeptTension& from = g.*chosen->kept;
    if (r.check) {
        a.why_none = "its two methods differ by more than the check limit, so one reading is wrong; measure "
                     "again before turning";
        return a;
    }
    const Design& d = r.design;
    if (!d.at_temperature.is_number() || !(d.at_temperature.value > 0)) {
        a.why_none = "no design tension to turn it to";
        return a;
    }
    if (d.constants.from == ConstantsFrom::none || d.correction == Correction::partial_constants) {
        a.why_none =
            "no modulus and area for its wire; give its modulus, area and expansion in the site file";
        return a;
    }
    const std::optional<double> ea = axial_stiffness_lb(d.constants.values);
    if (!ea) {
        a.why_none = "its modulus and area describe no strand";
        return a;
    }
    if (std::isnan(g.target_k)) {
        // The target's own search, whose refusal the guy keeps.
        a.why_none = g.expected_refusal == CatenaryRefusal::below_least_tension ||
                             g.expected_refusal == CatenaryRefusal::none
                         ? "no catenary of this guy holds the target; every one holds more"
                         : std::string("no catenary at the target: ") + refusal_text(g.expected_refusal);
        return a;
    }
    const GuySpan span{g.anchor_distance.value_or(0), g.guy_height.value_or(0), g.weight_per_ft.value_or(0)};
    const CatenaryResult target = catenary_of_k(span, g.target_k, false);
    const CatenaryResult today = catenary_of_k(span, from.k, false);
    const std::optional<double> length = target && today
                                             ? adjust_length_in(span, *ea, today.catenary, target.catenary)
                                             : std::nullopt;
    if (!length) {
        a.why_none = "its catenaries give no length";
        return a;
    }
    a.from = chosen->name;
    a.length = length_field(*length);
    // The ends of the interval: a tension that no catenary of the guy holds
    // (below its least) or any tension above leaves that end unbounded.
    const auto at_tension = [&](double tension, Field& end, bool& unbounded) {
        const CatenaryResult c = std::isfinite(tension) ? catenary_at_tension(span, tension, s.tension_at)
                                                        : CatenaryResult{CatenaryRefusal::too_taut, {}};
        const std::optional<double> inches = c ? adjust_length_in(span, *ea, c.catenary, target.catenary)
                                               : std::nullopt;
        if (inches)
            end = length_field(*inches);
        else
            unbounded = true;
    };
    at_tension(from.interval.low, a.low, a.low_unbounded);
    at_tension(from.interval.high, a.high, a.high_unbounded);
    if (g.take_up_per_turn && *g.take_up_per_turn > 0) {
        const double quarters = std::round(a.length.value / *g.take_up_per_turn * 4);
        a.turns = Field::of(quarters == 0 ? 0.0 : quarters / 4, 2);
    }
    return a;
}
