#include "guy_search.h"

#include "methods.h"
#include "pulse.h"
#include "thermal.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The tension of one method's readings by the exact catenary and its
// interval, kept as its k.
Solved search_tension(const SpanReadings& span, const MethodReading& m, const Settings& s, KeptTension& keep,
                      TensionEstimate& e)
{
    Solved out;
    e = estimate_tension(span, m);
    out.refusal = keep.refusal = e.refusal;
    if (e) {
        out.nominal = e.nominal;
        out.interval = keep.interval = e.interval(s.tension_at);
        keep.k = e.nominal.k;
    }
    return out;
}

// The guy as the thermal model takes it.
ThermalGuy thermal_guy(const Design& d, const CalcInputs& in)
{
    ThermalGuy t;
    t.guy = d.constants.values;
    t.tower_expansion_per_f = steel_tower_expansion_per_f;
    t.weight_lb_per_ft = in.guy_wght;
    t.anchor_distance_ft = in.guy_dist;
    t.guy_angle_deg = in.guy_hght > 0 && in.guy_dist > 0
                          ? std::atan2(in.guy_hght, in.guy_dist) * 180 / std::numbers::pi
                          : -1;
    return t;
}

// What is not known exactly of the guy's design tension at the readings'
// temperature: the ranges of the table's constants (a file's are the guy's
// own) and of the tower's steel, and the temperature as read.
ThermalRanges thermal_ranges(const Site& site, const Guy& g, const Design& d)
{
    std::vector<double> temperatures;
    site.each_reading(g, [&](const KeptReading& r) {
        if (!std::isnan(r.temperature))
            temperatures.push_back(r.temperature);
    });
    ThermalRanges r;
    r.modulus_half_width_ksi = d.constants.half_width.modulus_ksi;
    r.guy_expansion_half_width_per_f = d.constants.half_width.expansion_per_f;
    r.tower_expansion_half_width_per_f = steel_tower_expansion_half_width_per_f;
    r.temperature = reading_of_several(temperatures, g.temperature_resolution);
    r.temperature.value = d.reading_temperature.value;
    return r;
}

}  // namespace

Found search_guy(const Site& site, Guy& g)
{
    const Settings& s = site.settings;
    const GuyReadings readings = readings_of(site, g);
    g.readings = readings.count;
    Found found;
    if (g.readings == 0)
        return found;
    g.intercept = readings.intercept;
    g.both_intercepts = readings.both_intercepts;

    // The catenary of each method's readings; the intercept not judged keeps only its k.
    // Each estimate is kept a while: what would decide an unsure one moves
    // its readings again from it.
    const TensionReadings& used = readings.tension;
    TensionEstimate estimates[method_count];
    for (std::size_t i = 0; i < method_count; ++i) {
        const TensionMethod& m = tension_methods[i];
        if (used.*m.reading)
            found.*m.found = search_tension(readings.span, *(used.*m.reading), s, g.*m.kept, estimates[i]);
    }
    if (used.other_intercept) {
        KeptTension other;
        TensionEstimate e;
        found.other_intercept = search_tension(readings.span, *used.other_intercept, s, other, e);
        g.other_intercept_k = other.k;
    }

    // The design tension at the readings' temperature, where the thermal
    // model is to be asked for it, and what is not known exactly of it.
    const Design asked = design_from(g, readings, s, std::nullopt);
    ThermalUncertainty design_u;
    ThermalRanges ranges;
    if (asked.correction == Correction::outside) {
        const ThermalGuy thermal = thermal_guy(asked, readings.in);
        found.design_corrected = design_tension_at_f(thermal, asked.pounds.value, asked.temperature,
                                                     asked.reading_temperature.value, s.tension_at);
        g.design_corrected = found.design_corrected.value_or(Guy::none);
        if (found.design_corrected && *found.design_corrected > 0) {
            ranges = thermal_ranges(site, g, asked);
            design_u = design_tension_uncertainty(thermal, asked.pounds.value, asked.temperature, ranges,
                                                  s.tension_at);
            // Kept float-sized, and found as kept, so that both give the same bits.
            g.design_corrected_u = static_cast<float>(design_u.combined());
            found.design_u = g.design_corrected_u;
        }
    }

    // What would decide an unsure verdict takes a search of its own. One that
    // the readings decide against the band without the modulus's part is
    // unsure for the modulus alone: the guy's own decides it.
    GuyResults r = results_from(g, readings, found, s, false);
    const auto decide = [&](const Tension& t, const std::optional<MethodReading>& m, const TensionEstimate& e,
                            Decider& decider, KeptTension& keep) {
        if (t.verdict == Verdict::unsure) {
            const bool modulus_part = design_u.modulus > 0 && !s.band;
            Band known = *allowed_band_of(g, r, s);
            known.low_u = design_u.without_modulus() * (1 - s.tolerance / 100);
            known.high_u = design_u.without_modulus() * (1 + s.tolerance / 100);
            const Conformity without_modulus = verdict_of(t.interval, known);
            // The temperature can be read again: its own part of each edge.
            Band band = *allowed_band_of(g, r, s);
            if (!s.band && design_u.temperature > 0) {
                band.low_temperature_u = design_u.temperature * (1 - s.tolerance / 100);
                band.high_temperature_u = design_u.temperature * (1 + s.tolerance / 100);
                band.temperature = ranges.temperature;
                band.celsius = site.units == Units::si;
            }
            if (modulus_part && without_modulus != Conformity::unsure)
                decider = Decider{0, Decider::Kind::give_modulus, without_modulus};
            else
                decider = what_would_decide(e, readings.span, *m, band, s.tension_at, coverage_factor,
                                            s.stopwatch_s);
        }
        keep.verdict = t.verdict;
        keep.keep(decider);
    };
    for (std::size_t i = 0; i < method_count; ++i) {
        const TensionMethod& m = tension_methods[i];
        decide(r.*m.tension, used.*m.reading, estimates[i], found.*m.decider, g.*m.kept);
    }
    g.check = r.check;

    // The catenaries of the expected readings: at the target, and at the
    // allowed band's two edges.
    if (const std::optional<GuySpan> span = expected_span(g, r, readings.in)) {
        FoundExpected& e = found.expected;
        // From the catenary of the readings, where they span the same guy:
        // a tension a few tens of percent from the target's is a few
        // Newton's steps from it, where the search from H walks out.
        const GuySpan read{readings.span.guy_dist.value, readings.span.guy_hght.value,
                           readings.span.guy_wght};
        // The last method's catenary of the table first, the pulse before the intercept.
        const TensionEstimate* near = nullptr;
        for (std::size_t i = method_count; i-- > 0 && near == nullptr;)
            if (estimates[i])
                near = &estimates[i];
        const bool same = read.guy_dist == span->guy_dist && read.guy_hght == span->guy_hght &&
                          read.guy_wght == span->guy_wght;
        e.target = near != nullptr && same
                       ? catenary_at_tension(*span, r.design.at_temperature.value, s.tension_at,
                                             near->nominal)
                       : catenary_at_tension(*span, r.design.at_temperature.value, s.tension_at);
        g.target_k = e.target ? e.target.catenary.k : Guy::none;
        g.expected_refusal = e.target.refusal;
        const std::optional<Interval> allowed = allowed_of(g, r, s);
        if (e.target && allowed) {
            // Each edge from the target, a few percent of the tension away.
            e.band_low = catenary_at_tension(*span, allowed->low, s.tension_at, e.target.catenary);
            e.band_high = catenary_at_tension(*span, allowed->high, s.tension_at, e.target.catenary);
            g.band_low_k = e.band_low ? e.band_low.catenary.k : Guy::none;
            g.band_high_k = e.band_high ? e.band_high.catenary.k : Guy::none;
            g.expected_refusal = !e.band_low ? e.band_low.refusal : e.band_high.refusal;
            if (e.band_low && e.band_high) {
                e.places = expected_places(*span, e.band_low.catenary, e.target.catenary,
                                           e.band_high.catenary,
                                           expected_reach * r.design.at_temperature.value, s.tension_at);
                g.expected_places = e.places.packed();
            }
        }
    }
    return found;
}

GuyResults results_by_search(const Site& site, const Guy& g)
{
    Guy searched = g;
    const Found found = search_guy(site, searched);
    return results_from(searched, readings_of(site, searched), found, site.settings);
}
