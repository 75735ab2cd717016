// The design tension of a guy, its tensions in percent of it, and what changed
// since an earlier inspection of the same site.
#pragma once

#include "methods.h"
#include "site.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The tension the guy's verdict holds it to: its design tension at the
// temperature of its readings; none when it has no design tension.
std::optional<double> design_tension_of(const GuyResults& r);

// A tension by one method in percent of the guy's design tension; blank
// without either, the overflow marker for a tension too large to print.
Field percent_of_design(const GuyResults& r, const Tension& t);

// The tensions the verdicts accept, in percent of the guy's design tension.
struct DesignBand {
    double low = 0, high = 0;
};
std::optional<DesignBand> design_band_of(const Settings& s, const Guy& g, const GuyResults& r);

// How far a guy's tension may move between two inspections, in percent of
// its design tension, before it is flagged.
double change_tolerance(const Settings& s);

// A guy of the site beside the earlier inspection.
struct Change {
    static constexpr std::uint32_t none = UINT32_MAX;
    std::uint32_t earlier = none;  // its place in the earlier site's guys; none: new
    // By each method of tension_methods, in its order.
    Field before[method_count];  // percent of design, then
    Field change[method_count];  // now less then
    bool moved = false;          // by more than the tolerance, by any method
    // What makes it another guy than the earlier one, such as "wire 9 → 3":
    // then its tensions are not compared.
    std::string changed;
};

struct Since {
    std::string source;  // the earlier file as shown (escaped)
    double tolerance = 0;
    Site earlier;
    std::vector<Change> changes;      // one for each of the site's guys
    std::vector<std::uint32_t> gone;  // the earlier guys the site lacks, in their order
    long long new_guys = 0, moved = 0, changed = 0;
    // A new guy of the site and a gone earlier one that print alike but for
    // letters that look alike (Cyrillic Ie for Latin E): likely one guy.
    struct LookAlike {
        std::uint32_t guy, earlier;
    };
    std::vector<LookAlike> look_alikes;

    // The change of one of the site's guys; none for a guy not in it.
    const Change* of(const Guy& g, const Site& site) const;
};

Since since_of(const Site& site, Site earlier, std::string source);

// What the site's guy did since: "new", "moved", "steady", or "changed: wire
// 9 → 3"; "gone" for an earlier guy.
std::string since_text(const Change& c);
