// A site: its guys, each with its readings, the mean of them and what the
// worksheet's calculation makes of that mean; the levels of guys of equal
// height; and the verdicts against the band of accepted tensions.
#pragma once

#include "calc_core.h"
#include "field.h"
#include "readings.h"

#include <optional>
#include <string>
#include <vector>

struct Settings {
    double band_low = 8;    // percent of the breaking strength, inclusive
    double band_high = 15;
    double target = 10;     // percent the expected readings are worked out for
    double period = 10;     // seconds, for guys whose readings give none
};

enum class Verdict { none, ok, low, high, check };
const char* verdict_text(Verdict v);

// The measured values of one reading, their mean, or their spread.
struct Measures {
    Field intercept_angle;
    Field intercept_distance;
    Field pulse_period;
    Field pulses;
};

// A tension by one method, its share of the breaking strength and the verdict.
struct Tension {
    Field pounds;
    Field percent;
    Verdict verdict = Verdict::none;
};

// What the target tension would give, worked back through each method.
struct Expected {
    Field target;              // pounds
    Field pulse_period;        // the guy's own mean period, or the setting
    Field pulses;
    Field intercept_distance;
    Field intercept_angle;
    // The target lies below the least tension a sight line can show, that
    // of a line at the anchor's level (W d / 2h): no intercept gives it.
    bool below_least_intercept = false;
};

struct Guy {
    std::string label;
    std::vector<Reading> readings;

    // What the guy is, from the first reading that gives each.
    std::optional<double> anchor_distance;
    std::optional<double> guy_height;
    std::optional<int> wire;
    std::string guy_type;  // the table's description, trimmed
    std::optional<double> breaking_strength;
    std::optional<double> weight_per_ft;

    std::vector<Measures> measured;  // one for each reading
    Measures mean;
    Measures spread;  // largest less smallest, with two values or more

    CalcInputs inputs;  // the mean as the worksheet's data items
    CalcResults results;
    Field chord, angle, weight;
    Intercept intercept = Intercept::none;
    Field intercept_angle, intercept_distance;  // entered (mean) and derived
    Tension intercept_tension, pulse_tension;
    Expected expected;
};

struct Level {
    Field height;
    std::vector<std::string> guys;
    Field intercept_spread;  // percent of the level's mean tension
    Field pulse_spread;
};

struct Site {
    Settings settings;
    std::vector<Guy> guys;
    std::vector<Level> levels;
    int readings = 0;  // the readings the report uses
};

// Groups the readings by guy, leaving out (with a problem each) the rows that
// contradict an earlier reading of the same guy, then works out every guy.
Site build_site(const std::vector<Reading>& readings, const Settings& settings,
                std::vector<Problem>& problems);
