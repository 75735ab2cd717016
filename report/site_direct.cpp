// A dynamometer's readings as the site keeps them, beside the rows that
// have one (Site::direct).
#include "site.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Holds dynamometer tensions in a list of their own, as pairs of a row's index and its reading, in
// rising order of index. keep_direct appends a pair, direct_moved_with_readings renumbers the
// pairs when rows change places, and drop_direct_elsewhere finds a row's pair by binary search,
// which relies on that order. A tension of NaN marks a reading as left out while its pair stays.
constexpr double not_given = std::numeric_limits<double>::quiet_NaN();

}  // namespace

void direct_moved_with_readings(std::vector<std::pair<std::uint32_t, KeptDirect>>& direct,
                                const std::vector<std::uint32_t>& place)
{
    // With place {2, 0, 1}, the pair at 0 moves to 2; each index kept must be below place's size.
    for (auto& [at, reading] : direct)
        at = place[at];
    std::sort(direct.begin(), direct.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void SiteBuilder::keep_direct(const Reading& r, std::uint32_t at)
{
    KeptDirect d;
    d.tension = *r.direct_tension;
    d.resolution = static_cast<float>(r.direct_tension_resolution.value_or(r.written.direct_tension));
    d.accuracy_percent = static_cast<float>(r.dynamometer_accuracy.value_or(dynamometer_accuracy_percent));
    // Anything other than "tower" counts as the anchor.
    d.at = r.direct_at == "tower" ? TensionAt::tower : TensionAt::anchor;
    // Appending keeps the order only while rows come with rising indices.
    site_.direct.emplace_back(at, d);
}

// A guy's dynamometer readings stand where its first stands: readings at
// the anchor and at the tower make no mean. A row read elsewhere keeps its
// other readings.
void SiteBuilder::drop_direct_elsewhere(const Guy& g)
{
    const KeptDirect* first = nullptr;
    for (std::uint32_t i = g.first_reading; i != KeptReading::none; i = site_.kept[i].next) {
        const KeptReading& r = site_.kept[i];
        const auto at = std::lower_bound(site_.direct.begin(), site_.direct.end(), i,
                                         [](const auto& d, std::uint32_t r) { return d.first < r; });
        // The search may land on a later row: with pairs at 3 and 7, looking for 5 finds 7.
        if (!r.used || at == site_.direct.end() || at->first != i || std::isnan(at->second.tension))
            continue;
        if (first == nullptr) {
            first = &at->second;
            continue;
        }
        if (at->second.at == first->at)
            continue;
        Problem p{r.line, "direct_at",
                  std::string("the dynamometer stands at the ") + tension_at_name(at->second.at) +
                      " where the guy's first reading by dynamometer stands at the " +
                      tension_at_name(first->at) +
                      ": read a guy at one place; left out of this row, its "
                      "other readings kept",
                  g.label};
        p.dropped = true;
        dropped(std::move(p));
        at->second.tension = not_given;
    }
}
