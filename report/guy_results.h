// A guy is worked out in two steps. search_guy (guy_search.h), while the
// site is made, runs the searches of the exact catenary and the thermal
// model and keeps in the Guy the one number each ended in; results_from
// works out everything a report shows of the guy from its readings and what
// the searches found, and searches nothing. kept_found makes what they found
// again from what the guy keeps, to the same bits, whenever it is shown.
#pragma once

#include "expected_places.h"
#include "site.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

// The sum, the count and the extremes of one quantity; NaN is not given.
struct Summary {
    double sum = 0;
    long long count = 0;
    double low = 0, high = 0;

    void take(double v)
    {
        if (std::isnan(v))
            return;
        low = count == 0 ? v : std::min(low, v);
        high = count == 0 ? v : std::max(high, v);
        sum += v;
        ++count;
    }
    double mean() const { return count == 0 ? 0 : sum / static_cast<double>(count); }
    Field mean_field(int places) const { return count == 0 ? Field{} : Field::of(mean(), places); }
    Field spread_field(int places) const { return count > 1 ? Field::of(high - low, places) : Field{}; }
};

// The readings each tension of a guy comes from: the intercept judged, with
// both intercept values the one not judged, and the pulses; none for a
// method without readings, or for a guy without its span.
struct TensionReadings {
    std::optional<MethodReading> intercept, other_intercept, pulse, direct;
};

// A guy's readings as the report takes them: how many, their means and
// spreads (summed in the order of the file), the worksheet's inputs, the
// intercept value entered, and what each tension's search takes.
struct GuyReadings {
    int count = 0;
    Measures mean, spread;
    Field temperature;  // F, the mean
    CalcInputs in;
    Intercept intercept = Intercept::none;
    bool both_intercepts = false;
    // The anchor distance and the height as measured, with the resolution
    // of their written decimals; the weight per foot the table's or the file's.
    SpanReadings span;
    TensionReadings tension;
};

// Each method's readings of the guy as its catenary's search takes them,
// into its member of `used`: from the site's kept readings of the guy, with
// what the site and the guy are beside them (its settings, its wire).
void gather_intercept(const Site& site, const Guy& g, const GuyReadings& readings, TensionReadings& used);
void gather_pulse(const Site& site, const Guy& g, const GuyReadings& readings, TensionReadings& used);
void gather_direct(const Site& site, const Guy& g, const GuyReadings& readings, TensionReadings& used);

// Without `tensions`, only the count, the means and the spreads.
GuyReadings readings_of(const Site& site, const Guy& g, bool tensions = true);

// The readings of each guy of many readings, gathered once the site is made
// (gather_readings): a table that shows such a guy took its means from every
// reading again, and a report shows a guy a dozen times. A guy's entry takes
// less room than gathered_from_readings of its readings; readings_of gives
// it, the same bits as gathered again.
constexpr int gathered_from_readings = 16;
struct GatheredReadings {
    std::vector<std::pair<const Guy*, GuyReadings>> of;  // by the guy's address
};
void gather_readings(Site& site);
// The same, of the readings of each such guy gathered already (readings_of).
void gather_readings(Site& site, std::vector<std::pair<const Guy*, GuyReadings>> gathered);

// A tension's catenary and the interval of the tension judged, or why the
// catenary has none.
struct Solved {
    CatenaryRefusal refusal = CatenaryRefusal::none;
    Catenary nominal;
    Interval interval;
};

// The catenaries of the expected readings: at the design tension at the
// readings' temperature, and at the allowed band's two edges, with the
// decimals of the readings at all three.
struct FoundExpected {
    CatenaryResult target, band_low, band_high;
    ExpectedPlaces places;  // of the readings at the band's edges and its target
};

// What the searches of a guy ended in: the tension of each method, the
// thermal model's design tension at the readings' temperature (none where
// it has no answer), what would decide each unsure verdict, and the
// catenaries of the expected readings.
struct Found {
    Solved intercept, other_intercept, pulse;
    std::optional<double> design_corrected;
    double design_u = 0;  // its expanded uncertainty, lb
    Decider intercept_decider, pulse_decider;
    FoundExpected expected;
};

// What the guy's searches found, made again from the numbers it keeps;
// without `expected`, all but the expected readings' catenaries.
Found kept_found(const Guy& g, bool expected = true);
FoundExpected kept_expected(const Guy& g);

// The guy's results from its readings and what its searches found; without
// `with_expected`, the expected readings left blank.
GuyResults results_from(const Guy& g, const GuyReadings& readings, const Found& found, const Settings& s,
                        bool with_expected = true);

// The design tension as specified, then at the readings' temperature by the
// thermal model's answer `corrected` of expanded uncertainty `u`, and the
// tolerance about it. Without an answer, the correction is `outside`
// exactly where the model is asked.
Design design_from(const Guy& g, const GuyReadings& readings, const Settings& s,
                   const std::optional<double>& corrected, double u = 0);

// The tensions the guy may have at Settings::tension_at; nothing without a
// design tension or, with --band, a breaking strength.
std::optional<Interval> allowed_of(const Guy& g, const GuyResults& r, const Settings& s);
// The same with the uncertainty of each edge, which the design tension at
// the readings' temperature gives it; none for --band's edges, which are
// shares of the breaking strength.
std::optional<Band> allowed_band_of(const Guy& g, const GuyResults& r, const Settings& s);

// The span the expected readings are worked out on, when the guy has its
// span and a design tension at the readings' temperature.
std::optional<GuySpan> expected_span(const Guy& g, const GuyResults& r, const CalcInputs& in);
