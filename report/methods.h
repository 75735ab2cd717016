// The methods of measuring a guy's tension, one record each: what it is
// called, where its readings, its catenary, its tension and what would
// decide it are kept, and where its level's spread and balance go. Every
// place that does the same for each method (the verdicts, the CHECK between
// methods, the levels, the columns) does it once over this table.
//
// To add a method: its record here, at the end; a member of each struct the
// record points into (TensionReadings, Found, Guy, GuyResults, Level), its
// function that gathers its readings (beside gather_pulse, guy_results.h),
// and its columns' ids in Out with its record in method_columns_of
// (columns.h); HACKING.md counts the rest.
#pragma once

#include "guy_results.h"
#include "site.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>

struct TensionMethod {
    // The start of its columns' names ("pulse_tension_lb") and its name in
    // the report's words ("intercept and pulse differ").
    const char* name;
    const char* title;  // at the head of a sentence or a table's name: "Pulse along"
    const char* words;  // what it is, in the glossary
    std::optional<MethodReading> TensionReadings::*reading;
    // Gathers its readings of a guy with its span into `reading` (and any
    // of its own beside it, such as the intercept not judged). It has the
    // site and the guy, so a reading that needs the guy's wire or a table
    // of the site's (a gauge's chart) turns into its tension here.
    void (*gather)(const Site& site, const Guy& g, const GuyReadings& readings, TensionReadings& used);
    Solved Found::*found;
    Decider Found::*decider;
    KeptTension Guy::*kept;
    Tension GuyResults::*tension;
    Field Level::*spread;     // percent of the level's mean tension
    Balance Level::*balance;  // its guys' horizontal pulls
};

// clang-format off
inline constexpr TensionMethod tension_methods[] = {
    {.name = "intercept", .title = "Intercept",
     .words = "the tension from the guy's slope at the anchor, read as an angle or as a distance along it",
     .reading = &TensionReadings::intercept, .gather = gather_intercept,
     .found = &Found::intercept, .decider = &Found::intercept_decider, .kept = &Guy::intercept_tension,
     .tension = &GuyResults::intercept_tension,
     .spread = &Level::intercept_spread, .balance = &Level::intercept_balance},
    {.name = "pulse", .title = "Pulse",
     .words = "the tension from the time a pulse struck into the guy takes to run to the top and back",
     .reading = &TensionReadings::pulse, .gather = gather_pulse,
     .found = &Found::pulse, .decider = &Found::pulse_decider, .kept = &Guy::pulse_tension,
     .tension = &GuyResults::pulse_tension,
     .spread = &Level::pulse_spread, .balance = &Level::pulse_balance},
};
// clang-format on

inline constexpr std::size_t method_count = std::size(tension_methods);

// Whether the verdict of any method of the guy is one of `of`.
bool any_verdict(const Guy& g, std::initializer_list<Verdict> of);
