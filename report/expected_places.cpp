#include "expected_places.h"

#include "field.h"
#include "site.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

// The fewest decimals from `least` at which `lands` holds, else the most.
template <class Lands>
int places_to_land(int least, Lands lands)
{
    for (int places = least; places < most_expected_places; ++places)
        if (lands(places))
            return places;
    return most_expected_places;
}

int time_places(double round_trip_s, const ReadingWindow& w)
{
    return places_to_land(instrument_places::stopwatch,
                          [&](int places) { return w.holds(rounded(10 * round_trip_s, places) / 10); });
}

// In a report in SI a distance is printed in metres with one decimal more
// (value_of in columns.h): the places must land in both.
int distance_places(double ft, const ReadingWindow& w)
{
    return places_to_land(instrument_places::sight_bar, [&](int places) {
        return w.holds(rounded(ft, places)) &&
               w.holds(from_si(Quantity::length, rounded(to_si(Quantity::length, ft), places + 1)));
    });
}

constexpr int places_bits = 3, returns_bits = 4;
static_assert(9 * places_bits + returns_bits <= 32);
constexpr std::uint32_t places_mask = (1u << places_bits) - 1;
static_assert(most_expected_places <= static_cast<int>(places_mask));
static_assert(std::size(returns_to_time) < (1u << returns_bits));

std::string step_text(int places)
{
    return places == 0 ? "1" : "0." + std::string(static_cast<std::size_t>(places - 1), '0') + "1";
}

}  // namespace

std::uint32_t ExpectedPlaces::packed() const
{
    std::uint32_t bits = 0;
    for (const int(*reading)[3] : {&angle, &distance, &time_10_returns})
        for (const int places : *reading)
            bits = (bits << places_bits) | (static_cast<std::uint32_t>(places) & places_mask);
    std::uint32_t index = 0;
    for (std::uint32_t i = 0; i < std::size(returns_to_time); ++i)
        if (returns_to_time[i] == returns)
            index = i + 1;
    return (bits << returns_bits) | index;
}

ExpectedPlaces ExpectedPlaces::of_packed(std::uint32_t bits)
{
    ExpectedPlaces p;
    const std::uint32_t index = bits & ((1u << returns_bits) - 1);
    p.returns = index == 0 ? 0 : returns_to_time[index - 1];
    bits >>= returns_bits;
    for (int(*reading)[3] : {&p.time_10_returns, &p.distance, &p.angle})
        for (int i = 2; i >= 0; --i) {
            (*reading)[i] = static_cast<int>(bits & places_mask);
            bits >>= places_bits;
        }
    return p;
}

bool ExpectedPlaces::finer_than_instrument() const
{
    const auto beyond = [](const int(&places)[3], int instrument) {
        return std::any_of(std::begin(places), std::end(places), [&](int p) { return p > instrument; });
    };
    return beyond(angle, instrument_places::angle_finder) || beyond(distance, instrument_places::sight_bar) ||
           beyond(time_10_returns, instrument_places::stopwatch);
}

ExpectedPlaces expected_places(const GuySpan& span, const Catenary& low, const Catenary& target,
                               const Catenary& high, double near_lb, TensionAt at)
{
    ExpectedPlaces p;
    const Catenary* readings[3] = {&low, &target, &high};
    EdgeWindows windows[3];
    for (int i = 0; i < 3; ++i) {
        const Catenary& c = *readings[i];
        const EdgeWindows& w = windows[i] = edge_windows(span, c, near_lb, at);
        p.angle[i] = places_to_land(instrument_places::angle_finder, [&](int places) {
            return w.angle_deg.holds(rounded(c.anchor_angle_deg, places));
        });
        p.distance[i] = distance_places(c.intercept_distance_ft, w.distance_ft);
        p.time_10_returns[i] = time_places(c.round_trip_s, w.round_trip_s);
    }
    for (const int returns : returns_to_time) {
        const auto lands = [&](int i) {
            const double rt = readings[i]->round_trip_s;
            return windows[i].round_trip_s.holds(rounded(returns * rt, instrument_places::stopwatch) /
                                                 returns);
        };
        if (lands(0) && lands(1) && lands(2)) {
            p.returns = returns;
            break;
        }
    }
    return p;
}

std::string finer_than_instrument_text(const Expected& e, Units units)
{
    // The most decimals any of the three takes, where that is more than its instrument's.
    const auto needs = [](std::initializer_list<const Field*> fields, int instrument) {
        int places = 0;
        for (const Field* f : fields)
            if (f->is_number() && f->places > instrument)
                places = std::max(places, static_cast<int>(f->places));
        return places;
    };
    const int angle = needs({&e.angle_low, &e.intercept_angle, &e.angle_high},
                            instrument_places::angle_finder);
    const int distance = needs({&e.distance_low, &e.intercept_distance, &e.distance_high},
                               instrument_places::sight_bar);
    const int time = needs({&e.returns_low, &e.returns_time, &e.returns_high}, instrument_places::stopwatch);
    if (angle == 0 && distance == 0 && time == 0)
        return "";
    std::string text;
    const auto add = [&](int places, const char* what, const char* unit) {
        if (places > 0)
            text += (text.empty() ? "" : ", ") + std::string(what) + " " + step_text(places) + " " + unit;
    };
    add(angle, "angle", "deg");
    if (units == Units::si)
        add(distance == 0 ? 0 : distance + 1, "distance", names_of(Quantity::length).si_unit);
    else
        add(distance, "distance", names_of(Quantity::length).us_unit);
    add(time, "time of 10 returns", "s");
    std::string instead;
    if (angle > 0 && distance == 0 && e.distance_low.is_number() && e.intercept_distance.is_number() &&
        e.distance_high.is_number())
        instead = "the intercept distance";
    if (e.reach_returns > 0)
        instead += (instead.empty() ? "" : ", or ") + std::string("time ") + std::to_string(e.reach_returns) +
                   " returns: " + e.reach_low.text() + " s at low, " + e.reach_target.text() +
                   " s at the target, " + e.reach_high.text() + " s at high";
    if (!instead.empty())
        text += "; instead: " + instead;
    if (e.reach_returns == 0)
        text += "; no time of up to " + std::to_string(returns_to_time[std::size(returns_to_time) - 1]) +
                " returns to 0.01 s reaches them";
    return text;
}
