#include "since.h"

#include <cmath>
#include <unordered_map>

std::optional<double> design_tension_of(const Guy& g)
{
    if (!g.breaking_strength)
        return std::nullopt;
    return *g.breaking_strength * 0.10;
}

Field percent_of_design(const Guy& g, const Tension& t)
{
    const std::optional<double> design = design_tension_of(g);
    if (!design || *design <= 0 || t.pounds.kind == Field::blank)
        return {};
    if (t.pounds.kind == Field::marker)
        return Field::marked(pounds_marker);
    return Field::of(t.pounds.value / *design * 100, decimals::percent);
}

std::optional<DesignBand> design_band_of(const Settings& s, const Guy& g)
{
    const std::optional<double> design = design_tension_of(g);
    if (!design || *design <= 0)
        return std::nullopt;
    const double per_percent = *g.breaking_strength / 100 / *design * 100;
    return DesignBand{s.band_low * per_percent, s.band_high * per_percent};
}

// The tolerance a measured guy is held to around its design tension.
double change_tolerance(const Settings&) { return 10; }

const Change* Since::of(const Guy& g, const Site& site) const
{
    if (changes.size() != site.guys.size() || site.guys.empty() || &g < site.guys.data() ||
        &g >= site.guys.data() + site.guys.size())
        return nullptr;
    return &changes[static_cast<std::size_t>(&g - site.guys.data())];
}

namespace {

// Now less then, when both are numbers.
Field change_of(const Field& now, const Field& before)
{
    if (!now.is_number() || !before.is_number())
        return {};
    return Field::of(now.value - before.value, decimals::percent);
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
    std::unordered_map<std::string_view, std::uint32_t> by_label;
    by_label.reserve(s.earlier.guys.size());
    for (std::uint32_t i = 0; i < s.earlier.guys.size(); ++i)
        by_label.emplace(s.earlier.guys[i].label, i);
    std::vector<bool> seen(s.earlier.guys.size());
    s.changes.resize(site.guys.size());
    for (std::size_t i = 0; i < site.guys.size(); ++i) {
        const Guy& g = site.guys[i];
        Change& c = s.changes[i];
        const auto found = by_label.find(g.label);
        if (found == by_label.end()) {
            ++s.new_guys;
            continue;
        }
        c.earlier = found->second;
        seen[found->second] = true;
        const Guy& e = s.earlier.guys[found->second];
        // Both in percent of today's design tension of the guy, so that a
        // changed wire shows as the change of tension it is.
        c.intercept_before = percent_of_design(g, {e.intercept_tension.pounds, {}, Verdict::none});
        c.pulse_before = percent_of_design(g, {e.pulse_tension.pounds, {}, Verdict::none});
        c.intercept_change = change_of(percent_of_design(g, g.intercept_tension), c.intercept_before);
        c.pulse_change = change_of(percent_of_design(g, g.pulse_tension), c.pulse_before);
        c.moved = beyond(c.intercept_change, s.tolerance) || beyond(c.pulse_change, s.tolerance);
        s.moved += c.moved;
    }
    for (std::uint32_t i = 0; i < s.earlier.guys.size(); ++i)
        if (!seen[i])
            s.gone.push_back(i);
    return s;
}

const char* since_text(const Change& c)
{
    if (c.earlier == Change::none)
        return "new";
    return c.moved ? "moved" : "steady";
}
