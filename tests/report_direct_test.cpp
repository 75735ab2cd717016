// A dynamometer's readings as the site keeps them: beside the readings of
// the rows that have one (a KeptReading stays its size), moved with them
// when a guy's readings are put side by side, gathered into one reading of
// the guy at the place they stand, and its catenary against the tests'
// model of a hanging wire.
#include "../report/guy_results.h"
#include "../report/site.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// A 3/8" EHS guy, 300 ft out and 400 ft up.
constexpr double dist = 300, hght = 400, weight = 0.273;

Reading row(const std::string& guy, int line, std::optional<double> tension, const char* at = "",
            double written = 0.5)
{
    Reading r;
    r.guy = guy;
    r.line = line;
    r.anchor_distance = dist;
    r.guy_height = hght;
    r.weight_per_ft = weight;
    r.breaking_strength = 15400;
    r.direct_tension = tension;
    r.direct_at = at;
    r.written.direct_tension = tension ? written : 0;
    return r;
}

const Guy& guy_named(const Site& site, const std::string& label)
{
    for (const Guy& g : site.guys)
        if (g.label == label)
            return g;
    throw std::runtime_error("no guy " + label);
}

std::optional<MethodReading> gathered(const Site& site, const Guy& g)
{
    TensionReadings used;
    gather_direct(site, g, readings_of(site, g, false), used);
    return used.direct;
}

TEST(ReportDirect, OnlyTheRowsWithAReadingPay)
{
    std::vector<Problem> problems;
    const Site none = site_from_readings({row("A", 2, std::nullopt), row("B", 3, std::nullopt)}, {},
                                         problems);
    EXPECT_TRUE(none.direct.empty());
    EXPECT_FALSE(gathered(none, guy_named(none, "A")));
    const Site some = site_from_readings(
        {row("A", 2, 1540), row("B", 3, std::nullopt), row("A", 4, std::nullopt), row("C", 5, 900)}, {},
        problems);
    EXPECT_EQ(some.direct.size(), 2u);
    EXPECT_TRUE(problems.empty());
}

// Rows of three guys in turns, each guy's readings then put side by side:
// each guy gathers its own readings, their mean, spread and coarsest
// resolution, to the least accuracy any of them gives.
TEST(ReportDirect, EachGuyGathersItsOwnReadings)
{
    std::vector<Reading> rows = {
        row("A", 2, 1500), row("B", 3, 800, "", 5),   row("C", 4, std::nullopt), row("A", 5, 1540, "", 0.05),
        row("B", 6, 820),  row("C", 7, std::nullopt), row("A", 8, 1520)};
    rows[4].direct_tension_resolution = 2;
    rows[4].dynamometer_accuracy = 0.5;
    rows[1].dynamometer_accuracy = 2;
    std::vector<Problem> problems;
    const Site site = site_from_readings(rows, {}, problems);
    ASSERT_TRUE(problems.empty()) << problems.front().reason;

    struct Want {
        const char* guy;
        double mean, type_a, half_width, accuracy;
    };
    // Type A: the standard error of the mean, s / sqrt(n), worked out here.
    const auto error_of = [](std::vector<double> v) {
        double mean = 0;
        for (double x : v)
            mean += x / static_cast<double>(v.size());
        double squares = 0;
        for (double x : v)
            squares += (x - mean) * (x - mean);
        return std::sqrt(squares / static_cast<double>(v.size() - 1) / static_cast<double>(v.size()));
    };
    const Want wants[] = {{"A", 1520, error_of({1500, 1540, 1520}), 0.5, dynamometer_accuracy_percent},
                          {"B", 810, error_of({800, 820}), 5, 2}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.guy);
        const std::optional<MethodReading> m = gathered(site, guy_named(site, w.guy));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->method, Method::direct);
        EXPECT_EQ(m->at, TensionAt::anchor);
        EXPECT_NEAR(m->reading.value, w.mean, 1e-9);
        EXPECT_NEAR(m->reading.type_a, w.type_a, 1e-9);
        EXPECT_NEAR(m->reading.half_width, w.half_width, 1e-6);
        EXPECT_NEAR(m->period.half_width, w.accuracy / 100, 1e-7);
    }
    EXPECT_FALSE(gathered(site, guy_named(site, "C")));
}

// The guy's catenary through what the dynamometer shows, at the anchor or at
// the tower, gives the model's tensions at both ends and on average.
TEST(ReportDirect, TheGuysCatenaryIsTheModels)
{
    for (const char* at : {"", "tower"}) {
        SCOPED_TRACE(at);
        std::vector<Problem> problems;
        const Site site = site_from_readings({row("A", 2, 1540, at)}, {}, problems);
        const Guy& g = guy_named(site, "A");
        const std::optional<MethodReading> m = gathered(site, g);
        ASSERT_TRUE(m);
        const TensionEstimate e = estimate_tension(readings_of(site, g, false).span, *m);
        ASSERT_TRUE(e);
        const bool tower = std::string(at) == "tower";
        const double hint = 1540 * dist / std::hypot(dist, hght);
        const ModelGuy model = tower ? model_guy_of(
                                           dist, hght, weight, [](const ModelGuy& x) { return x.tower; },
                                           1540.0, true, hint)
                                     : model_at_anchor_tension(dist, hght, weight, 1540);
        EXPECT_NEAR(e.nominal.anchor_lb, model.anchor, 0.001 * model.anchor);
        EXPECT_NEAR(e.nominal.tower_lb, model.tower, 0.001 * model.tower);
        EXPECT_NEAR(e.nominal.average_lb, model.average, 0.001 * model.average);
    }
}

// Readings at the anchor and at the tower make no mean: a row read at
// another place than the guy's first is left out with its message, its
// other readings kept.
TEST(ReportDirect, AGuyIsReadAtOnePlace)
{
    std::vector<Problem> problems;
    Reading third = row("A", 4, 1400, "tower");
    third.intercept_angle = 40;
    const Site site = site_from_readings({row("A", 2, 1540), row("A", 3, 1550), third}, {}, problems);
    ASSERT_EQ(site.dropped.size(), 1u);
    const Problem& p = site.dropped.front();
    EXPECT_EQ(p.line, 4);
    EXPECT_EQ(p.column, "direct_at");
    EXPECT_NE(p.reason.find("at the tower where the guy's first reading by dynamometer stands at the anchor"),
              std::string::npos)
        << p.reason;
    const Guy& g = guy_named(site, "A");
    const std::optional<MethodReading> m = gathered(site, g);
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->reading.value, 1545, 1e-9);
    EXPECT_EQ(g.readings, 3);
}

}  // namespace
