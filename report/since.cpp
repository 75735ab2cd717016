#include "since.h"

#include "characters.h"
#include "normalization.h"

#include <cmath>
#include <unordered_map>

std::optional<double> design_tension_of(const GuyResults& r)
{
    // The verdict holds the guy to its design tension at the readings'
    // temperature; as specified when it could not be corrected.
    const Field& d = r.design.at_temperature.is_number() ? r.design.at_temperature : r.design.pounds;
    if (!d.is_number() || d.value <= 0)
        return std::nullopt;
    return d.value;
}

Field percent_of_design(const GuyResults& r, const Tension& t)
{
    const std::optional<double> design = design_tension_of(r);
    // The tension judged, at the place its design tension is taken.
    if (!design || t.judged.kind == Field::blank)
        return {};
    if (t.judged.kind == Field::marker)
        return Field::marked(pounds_marker);
    return Field::of(t.judged.value / *design * 100, decimals::percent);
}

std::optional<DesignBand> design_band_of(const Settings& s, const Guy& g, const GuyResults& r)
{
    const std::optional<double> design = design_tension_of(r);
    if (!design)
        return std::nullopt;
    if (s.band) {
        if (!g.breaking_strength)
            return std::nullopt;
        const double per_percent = *g.breaking_strength / 100 / *design * 100;
        return DesignBand{s.band_low * per_percent, s.band_high * per_percent};
    }
    if (!r.design.low.is_number() || !r.design.high.is_number())
        return std::nullopt;
    return DesignBand{r.design.low.value / *design * 100, r.design.high.value / *design * 100};
}

// The tolerance a measured guy is held to around its design tension.
double change_tolerance(const Settings& s) { return s.tolerance; }

const Change* Since::of(const Guy& g, const Site& site) const
{
    const std::size_t place = site.guys.place_of(g);
    if (changes.size() != site.guys.size() || place == site.guys.size())
        return nullptr;
    return &changes[place];
}

namespace {

// Now less then, when both are numbers.
Field change_of(const Field& now, const Field& before)
{
    if (!now.is_number() || !before.is_number())
        return {};
    return Field::of(now.value - before.value, decimals::percent);
}

// What differs between the guy then and now in what it is: its wire, its
// breaking strength (unless its wire says why), its anchor distance, its height.
std::string what_changed(const Guy& now, const Guy& then, Units units)
{
    std::string changed;
    const auto add = [&](const std::string& what, const std::string& before, const std::string& after) {
        changed += (changed.empty() ? "" : ", ") + what + " " + before + " \u2192 " + after;
    };
    const auto number = [&](Column c, const std::optional<double>& a, const std::optional<double>& b) {
        if (a == b)
            return;
        const InputColumn& column = input_column(c);
        add(column_in(column, units).name, b ? value_in(column, units, *b) : "none",
            a ? value_in(column, units, *a) : "none");
    };
    if (now.wire != then.wire)
        add("wire", then.wire ? std::to_string(*then.wire) : "none",
            now.wire ? std::to_string(*now.wire) : "none");
    else
        number(Column::breaking_strength_lb, now.breaking_strength, then.breaking_strength);
    number(Column::anchor_distance_ft, now.anchor_distance, then.anchor_distance);
    number(Column::guy_height_ft, now.guy_height, then.guy_height);
    return changed;
}

bool beyond(const Field& change, double tolerance)
{
    return change.is_number() && std::fabs(change.value) > tolerance;
}

}  // namespace

Since since_of(const Site& site, Site earlier, std::string source)
{
    Since s;
    s.source = std::move(source);
    s.tolerance = change_tolerance(site.settings);
    s.earlier = std::move(earlier);
    // The same guy however either file composed its label's letters: the
    // labels in normalization form C, those not already in it kept apart
    // (reserved, so that the keys stay where they are).
    std::size_t to_normalize = 0;
    for (const Guy& e : s.earlier.guys)
        to_normalize += !surely_normalized(e.label);
    std::vector<std::string> normalized_labels;
    normalized_labels.reserve(to_normalize);
    std::unordered_map<std::string_view, std::uint32_t> by_label;
    by_label.reserve(s.earlier.guys.size());
    for (std::uint32_t i = 0; i < s.earlier.guys.size(); ++i) {
        const std::string& label = s.earlier.guys[i].label;
        by_label.emplace(surely_normalized(label) ? label : normalized_labels.emplace_back(normalized(label)),
                         i);
    }
    std::string scratch;
    std::vector<bool> seen(s.earlier.guys.size());
    s.changes.resize(site.guys.size());
    for (std::size_t i = 0; i < site.guys.size(); ++i) {
        const Guy& g = site.guys[i];
        Change& c = s.changes[i];
        const auto found = by_label.find(normalized_in(g.label, scratch));
        if (found == by_label.end()) {
            ++s.new_guys;
            continue;
        }
        c.earlier = found->second;
        seen[found->second] = true;
        const Guy& e = s.earlier.guys[found->second];
        const GuyResults then = results_of(s.earlier, e, false);
        // Each in percent of the design tension at the temperature of its own
        // readings, so that a colder or warmer day is not taken for a change.
        for (std::size_t m = 0; m < method_count; ++m)
            c.before[m] = percent_of_design(then, then.*tension_methods[m].tension);
        // Another wire or another anchor is another guy: no change to measure.
        c.changed = what_changed(g, e, site.input_units);
        if (!c.changed.empty()) {
            ++s.changed;
            continue;
        }
        const GuyResults now = results_of(site, g, false);
        for (std::size_t m = 0; m < method_count; ++m) {
            c.change[m] = change_of(percent_of_design(now, now.*tension_methods[m].tension), c.before[m]);
            c.moved = c.moved || beyond(c.change[m], s.tolerance);
        }
        s.moved += c.moved;
    }
    for (std::uint32_t i = 0; i < s.earlier.guys.size(); ++i)
        if (!seen[i])
            s.gone.push_back(i);
    // Each new guy beside the earliest gone one that prints as it does.
    if (s.gone.empty() || s.new_guys == 0)
        return s;
    std::vector<std::string> looks;
    looks.reserve(s.gone.size());
    std::unordered_map<std::string_view, std::uint32_t> gone_by_look;
    for (const std::uint32_t i : s.gone)
        gone_by_look.emplace(looks.emplace_back(latin_look(s.earlier.guys[i].label)), i);
    for (std::uint32_t i = 0; i < site.guys.size(); ++i)
        if (s.changes[i].earlier == Change::none)
            if (const auto found = gone_by_look.find(latin_look(site.guys[i].label));
                found != gone_by_look.end())
                s.look_alikes.push_back({i, found->second});
    return s;
}

std::string since_text(const Change& c)
{
    if (c.earlier == Change::none)
        return "new";
    if (!c.changed.empty())
        return "changed: " + c.changed;
    return c.moved ? "moved" : "steady";
}
