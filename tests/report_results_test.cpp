// A guy keeps only what its searches found; what a report shows of it is
// worked out again from that each time. Here, for guys of every kind, what
// comes back is what the searches themselves give, to the last bit.
#include "../report/formats.h"
#include "../report/guy_results.h"
#include "../report/site.h"
#include "cable_model.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_same(const Field& a, const Field& b, const char* what)
{
    EXPECT_EQ(a.kind, b.kind) << what;
    EXPECT_EQ(a.places, b.places) << what;
    EXPECT_EQ(a.pounds_mark, b.pounds_mark) << what;
    if (a.kind != Field::blank) {
        EXPECT_TRUE(same_bits(a.value, b.value)) << what << ": " << a.value << " and " << b.value;
    }
}

void expect_same(const Measures& a, const Measures& b, const char* what)
{
    SCOPED_TRACE(what);
    expect_same(a.intercept_angle, b.intercept_angle, "intercept angle");
    expect_same(a.intercept_distance, b.intercept_distance, "intercept distance");
    expect_same(a.pulse_period, b.pulse_period, "pulse period");
    expect_same(a.pulses, b.pulses, "pulses");
}

void expect_same(const Tension& a, const Tension& b, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(same_bits(a.interval.low, b.interval.low));
    EXPECT_TRUE(same_bits(a.interval.high, b.interval.high));
    for (const auto& [field, name] : {std::pair{&Tension::pounds, "pounds"},
                                      {&Tension::tower, "tower"},
                                      {&Tension::average, "average"},
                                      {&Tension::judged, "judged"},
                                      {&Tension::low, "low"},
                                      {&Tension::high, "high"},
                                      {&Tension::percent, "percent"},
                                      {&Tension::deviation, "deviation"},
                                      {&Tension::horizontal, "horizontal"},
                                      {&Tension::worksheet, "worksheet"}})
        expect_same(a.*field, b.*field, name);
    EXPECT_EQ(a.verdict, b.verdict);
    EXPECT_EQ(a.refusal, b.refusal);
    EXPECT_EQ(a.decider.kind, b.decider.kind);
    EXPECT_TRUE(same_bits(a.decider.step, b.decider.step));
    EXPECT_EQ(a.decider.verdict, b.decider.verdict);
}

void expect_same(const GuyResults& a, const GuyResults& b)
{
    expect_same(a.mean, b.mean, "mean");
    expect_same(a.spread, b.spread, "spread");
    EXPECT_TRUE(same_bits(a.tguy_wght, b.tguy_wght));
    for (const auto& [field, name] : {std::pair{&GuyResults::chord, "chord"},
                                      {&GuyResults::angle, "angle"},
                                      {&GuyResults::weight, "weight"},
                                      {&GuyResults::intercept_angle, "intercept angle"},
                                      {&GuyResults::intercept_distance, "intercept distance"},
                                      {&GuyResults::methods_differ, "methods differ"},
                                      {&GuyResults::angle_tension_lb, "angle tension"},
                                      {&GuyResults::distance_tension_lb, "distance tension"},
                                      {&GuyResults::intercept_difference, "intercept difference"}})
        expect_same(a.*field, b.*field, name);
    EXPECT_EQ(a.check, b.check);
    expect_same(a.intercept_tension, b.intercept_tension, "intercept tension");
    expect_same(a.pulse_tension, b.pulse_tension, "pulse tension");
    const Design &d = a.design, &e = b.design;
    EXPECT_TRUE(same_bits(d.temperature, e.temperature));
    for (const auto& [field, name] : {std::pair{&Design::pounds, "design"},
                                      {&Design::percent, "design percent"},
                                      {&Design::reading_temperature, "temperature"},
                                      {&Design::at_temperature, "at temperature"},
                                      {&Design::low, "allowed low"},
                                      {&Design::high, "allowed high"}})
        expect_same(d.*field, e.*field, name);
    EXPECT_EQ(d.correction, e.correction);
    EXPECT_EQ(d.constants.from, e.constants.from);
    const Expected &x = a.expected, &y = b.expected;
    for (const auto& [field, name] : {std::pair{&Expected::target, "target"},
                                      {&Expected::pulse_period, "expected period"},
                                      {&Expected::pulses, "expected pulses"},
                                      {&Expected::intercept_distance, "expected distance"},
                                      {&Expected::intercept_angle, "expected angle"},
                                      {&Expected::returns_time, "returns"},
                                      {&Expected::angle_low, "angle low"},
                                      {&Expected::angle_high, "angle high"},
                                      {&Expected::distance_low, "distance low"},
                                      {&Expected::distance_high, "distance high"},
                                      {&Expected::returns_low, "returns low"},
                                      {&Expected::returns_high, "returns high"},
                                      {&Expected::reach_low, "reach low"},
                                      {&Expected::reach_target, "reach target"},
                                      {&Expected::reach_high, "reach high"}})
        expect_same(x.*field, y.*field, name);
    EXPECT_EQ(x.finer_than_instrument, y.finer_than_instrument);
    EXPECT_EQ(x.refusal, y.refusal);
    EXPECT_EQ(x.band_refusal, y.band_refusal);
    EXPECT_EQ(x.reach_returns, y.reach_returns);
}

// Guys of every kind: by angle, by distance, by both, by pulses; at the
// band's edges and far from them; warm and cold with their constants from
// the table or the file; and guys that cannot be worked out.
std::vector<Reading> guys_of_every_kind(int count, unsigned seed)
{
    std::mt19937 random(seed);
    const auto between = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto one_in = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random) == 0; };
    std::vector<Reading> rs;
    for (int i = 0; i < count; ++i) {
        const double dist = std::round(between(40, 1500) * 10) / 10;
        const double hght = std::round(between(20, 1200));
        // The tests' own wire at some percent of its breaking strength.
        const double wght = between(0.1, 1.6), brk = wght * between(40000, 60000);
        const ModelGuy model = model_at_anchor_tension(dist, hght, wght, brk * between(0.05, 0.2));
        for (int reading = 0; reading < 1 + i % 3; ++reading) {
            Reading r;
            r.line = static_cast<int>(rs.size()) + 2;
            r.guy = "G";
            r.guy += std::to_string(i);
            r.anchor_distance = dist;
            r.guy_height = hght;
            if (i % 4 == 0) {
                r.wire = 1 + i % 19;
            } else {
                r.breaking_strength = brk;
                r.weight_per_ft = wght;
            }
            const double jitter = between(0.99, 1.01);
            if (i % 5 != 1)
                r.intercept_angle = std::round(model.angle_deg * jitter * 100) / 100;
            if (i % 5 >= 3)
                r.intercept_distance = std::round(model.intercept_distance * jitter * 100) / 100;
            if (i % 5 != 4) {
                r.pulse_period = 10;
                r.pulses = std::round(10 / model.round_trip * jitter * 10) / 10;
            }
            if (one_in(3))
                r.temperature = between(-20, 100);
            if (one_in(4))
                r.design_percent = between(5, 15);
            if (one_in(5)) {
                r.modulus_ksi = 24000;
                r.area_in2 = wght / 3.4;
                r.expansion_per_f = 6.4e-6;
            }
            if (one_in(3))
                r.azimuth = between(0, 360);
            if (one_in(4))
                r.pulse_period_resolution = between(0.01, 0.5);
            rs.push_back(r);
        }
    }
    return rs;
}

TEST(ReportResults, WhatAGuyKeepsGivesWhatItsSearchesGave)
{
    Settings by_band;
    by_band.band = true;
    Settings at_tower;
    at_tower.tension_at = TensionAt::tower;
    at_tower.judge_by_angle = true;
    Settings on_average;
    on_average.tension_at = TensionAt::average;
    on_average.tolerance = 3;
    for (const Settings& s : {Settings{}, by_band, at_tower, on_average}) {
        std::vector<Problem> problems;
        const Site site = site_from_readings(guys_of_every_kind(40, 7), s, problems);
        ASSERT_EQ(site.guys.size(), 40u);
        int judged = 0, unsure = 0, corrected = 0, both = 0;
        for (const Guy& g : site.guys) {
            SCOPED_TRACE(g.label);
            const GuyResults kept = results_of(site, g);
            expect_same(kept, results_by_search(site, g));
            // As a view works them out: the expected readings apart.
            GuyResults split = results_of(site, g, false);
            split.expected = expected_of(site, g, split);
            expect_same(split, kept);
            judged += g.judged();
            unsure += kept.pulse_tension.verdict == Verdict::unsure ||
                      kept.intercept_tension.verdict == Verdict::unsure;
            corrected += kept.design.correction == Correction::made;
            both += g.both_intercepts;
        }
        // The guys are of every kind the report tells apart.
        EXPECT_GT(judged, 20);
        EXPECT_GT(unsure, 0);
        EXPECT_GT(corrected, 0);
        EXPECT_GT(both, 0);
    }
}

// Each guy of many readings of the site shows what its readings gathered
// again give.
void gathered_as_again(const std::vector<Reading>& once, const Settings& settings)
{
    std::vector<Reading> rounds;
    for (int round = 0; round < 20; ++round)
        for (Reading r : once) {
            r.line = static_cast<int>(rounds.size()) + 2;
            for (GivenNumber* v : {&r.intercept_angle, &r.intercept_distance, &r.pulses, &r.temperature})
                if (*v)
                    **v += 0.01 * (round % 5);
            rounds.push_back(r);
        }
    std::vector<Problem> problems;
    Site site = site_from_readings(rounds, settings, problems);
    ASSERT_TRUE(site.gathered);
    std::size_t many = 0;
    for (const Guy& g : site.guys)
        many += g.readings >= gathered_from_readings;
    EXPECT_GT(many, site.guys.size() * 3 / 4);
    EXPECT_EQ(site.gathered->of.size(), many);
    for (const Guy& g : site.guys) {
        SCOPED_TRACE(g.label);
        const GuyResults gathered = results_of(site, g);
        const Design gathered_design = design_of(site, g);
        const std::shared_ptr<const GatheredReadings> kept = std::move(site.gathered);
        const GuyResults again = results_of(site, g);
        expect_same(gathered, again);
        expect_same(gathered_design.at_temperature, design_of(site, g).at_temperature, "design");
        site.gathered = kept;
    }
}

// A guy of many readings is shown from its readings gathered once, the same
// bits as gathered again each time: guys of every kind, each read twenty
// times in rounds over them, the readings moved a little from round to round;
// 40 guys gathered on one thread, and 400 on four, each
// gathered once its own searches are done.
TEST(ReportResults, AGuyOfManyReadingsShowsWhatItsReadingsGatheredAgainGive)
{
    for (const int count : {40, 400}) {
        SCOPED_TRACE(count);
        Settings settings;
        settings.workers = count > 64 ? 4 : 1;
        gathered_as_again(guys_of_every_kind(count, 11), settings);
    }
}

// A format that reads no sections (the CSV report) writes the same from a
// document that made none as from one that made them all, for guys of
// every kind, judged by each setting; the other formats' documents keep
// theirs.
TEST(ReportResults, AFormatThatReadsNoSectionsWritesTheSameWithoutThem)
{
    Settings by_band;
    by_band.band = true;
    Settings at_tower;
    at_tower.tension_at = TensionAt::tower;
    int without = 0;
    for (const Settings& s : {Settings{}, by_band, at_tower}) {
        std::vector<Problem> problems;
        const Site site = site_from_readings(guys_of_every_kind(40, 7), s, problems);
        ReportHeading all;
        all.source = "site.csv";
        all.messages = problems;
        ReportHeading none = all;
        none.sections = false;
        const Document with_sections(site, all), without_sections(site, none);
        EXPECT_FALSE(with_sections.sections.empty());
        EXPECT_TRUE(without_sections.sections.empty());
        for (std::size_t i = 0; i < format_count; ++i) {
            const Format& f = formats[i];
            if (f.reads_sections)
                continue;
            SCOPED_TRACE(f.name);
            ++without;
            std::ostringstream a, b;
            ASSERT_TRUE(f.write(a, with_sections));
            ASSERT_TRUE(f.write(b, without_sections));
            EXPECT_GT(a.str().size(), 1000u);
            EXPECT_EQ(a.str(), b.str());
        }
    }
    EXPECT_GT(without, 0);
}

// A guy of pulses, warm, with its constants: its design tension corrected.
Reading warm_guy()
{
    Reading r;
    r.line = 2;
    r.guy = "G";
    r.anchor_distance = 300;
    r.guy_height = 200;
    r.breaking_strength = 40000;
    r.weight_per_ft = 0.8;
    r.pulse_period = 10;
    r.pulses = 8;
    r.temperature = 80;
    r.modulus_ksi = 24000;
    r.area_in2 = 0.8 / 3.4;
    r.expansion_per_f = 6.4e-6;
    return r;
}

// Whether a guy has a design tension, without its readings gathered, is what
// its design worked out finds: given, a share of its breaking strength
// (given, or its wire's), or neither.
TEST(ReportResults, AGuyHasADesignTensionAsItsDesignFindsIt)
{
    const struct {
        const char* what;
        std::optional<double> design, breaking;
        std::optional<int> wire;
        bool has;
    } cases[] = {
        {"given", 9000, std::nullopt, std::nullopt, true},
        {"a share of its breaking strength", std::nullopt, 40000, std::nullopt, true},
        {"given beside its breaking strength", 9000, 40000, std::nullopt, true},
        {"a share of its wire's", std::nullopt, std::nullopt, 3, true},
        {"neither", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reading r = warm_guy();
        r.breaking_strength = c.breaking;
        r.design_tension = c.design;
        if (c.wire) {
            r.wire = *c.wire;
            r.weight_per_ft = std::nullopt;
        }
        std::vector<Problem> problems;
        const Site site = site_from_readings({r}, Settings{}, problems);
        ASSERT_EQ(site.guys.size(), 1u);
        const Guy& g = site.guys[0];
        EXPECT_EQ(has_design(g), c.has);
        EXPECT_EQ(design_of(site, g).pounds.is_number(), c.has);
    }
}

// What a report shows of a guy comes from the numbers the guy keeps, never
// from its readings searched again: a kept k moved to another catenary moves
// the tension shown to that catenary's, and a kept answer of the thermal
// model moves the design tension.
TEST(ReportResults, WhatIsShownComesFromWhatTheGuyKeeps)
{
    std::vector<Problem> problems;
    const Site site = site_from_readings({warm_guy()}, Settings{}, problems);
    ASSERT_EQ(site.guys.size(), 1u);
    const GuyResults searched = results_of(site, site.guys[0]);
    ASSERT_TRUE(searched.pulse_tension.pounds.is_number());
    ASSERT_EQ(searched.design.correction, Correction::made);

    Guy g = site.guys[0];
    const double horizontal = 1500;
    const ModelGuy model = model_guy(300, 200, 0.8, horizontal);
    g.pulse_tension.k = 0.8 * 300 / (2 * horizontal);
    g.pulse_tension.interval = {model.anchor - 100, model.anchor + 100};
    g.design_corrected = 2345;
    const GuyResults shown = results_of(site, g);
    EXPECT_NEAR(shown.pulse_tension.horizontal.value, horizontal, 1e-6);
    EXPECT_NEAR(shown.pulse_tension.pounds.value, model.anchor, 0.1);
    EXPECT_GT(std::fabs(searched.pulse_tension.pounds.value - model.anchor), 100);
    EXPECT_EQ(shown.pulse_tension.low.value, model.anchor - 100);
    EXPECT_EQ(shown.pulse_tension.high.value, model.anchor + 100);
    EXPECT_EQ(shown.design.at_temperature.value, 2345);
    EXPECT_NE(searched.design.at_temperature.value, 2345);

    // A tension kept as refused is shown refused, whatever its readings give.
    g.pulse_tension.k = Guy::none;
    g.pulse_tension.refusal = CatenaryRefusal::below_least_tension;
    const GuyResults refused = results_of(site, g);
    EXPECT_FALSE(refused.pulse_tension.pounds.is_number());
    EXPECT_EQ(refused.pulse_tension.refusal, CatenaryRefusal::below_least_tension);
}

}  // namespace

namespace {

// The guys of a large site are worked out on several threads at once: each
// comes out the same, bit for bit, as on one.
TEST(ReportResults, ManyThreadsWorkOutTheSameGuysAsOne)
{
    std::vector<Reading> rs;
    for (int g = 0; g < 400; ++g)
        for (int reading = 0; reading < 2; ++reading) {
            Reading r;
            r.line = static_cast<int>(rs.size()) + 2;
            r.guy = "G";
            r.guy += std::to_string(g);
            r.anchor_distance = 150 + g % 30 * 8;
            r.guy_height = 10 * (1 + g % 30);
            r.wire = 3 + g % 5;
            r.pulse_period = 10;
            r.pulses = 5 + (g * 7 + reading * 3) % 50 / 10.0;
            if (g % 3 == 0)
                r.intercept_distance = r.guy_height.value_or(0) / 20;
            rs.push_back(r);
        }
    Settings one, many;
    one.workers = 1;
    many.workers = 6;
    std::vector<Problem> problems;
    const Site a = site_from_readings(rs, one, problems), b = site_from_readings(rs, many, problems);
    ASSERT_EQ(a.guys.size(), 400u);
    ASSERT_EQ(b.guys.size(), 400u);
    EXPECT_EQ(a.readings, b.readings);
    for (std::size_t i = 0; i < a.guys.size(); ++i) {
        SCOPED_TRACE(a.guys[i].label);
        EXPECT_EQ(a.guys[i].readings, b.guys[i].readings);
        EXPECT_EQ(a.guys[i].judged(), b.guys[i].judged());
        expect_same(results_of(a, a.guys[i]), results_of(b, b.guys[i]));
    }
}

}  // namespace

namespace {

// An expected reading's search that did not converge is shown as that, in
// its own words, not as a target below the least tension of the span: in
// what the report works out, in what the guy keeps, and in the report.
TEST(ReportResults, AnExpectedSearchThatDidNotConvergeSaysSo)
{
    std::vector<Problem> problems;
    Site site = site_from_readings({warm_guy()}, Settings{}, problems);
    ASSERT_EQ(site.guys.size(), 1u);
    const Guy& g = site.guys[0];
    ASSERT_EQ(g.expected_refusal, CatenaryRefusal::none);
    ASSERT_TRUE(results_of(site, g).expected.angle_low.is_number());

    // At the target: no expected reading at all.
    Found found = kept_found(g, true);
    found.expected.target = {CatenaryRefusal::no_convergence, {}};
    const GuyResults at_target = results_from(g, readings_of(site, g, true), found, site.settings);
    EXPECT_EQ(at_target.expected.refusal, CatenaryRefusal::no_convergence);
    EXPECT_FALSE(at_target.expected.intercept_angle.is_number());
    // At an edge of the band: the target's readings without the edges'.
    found = kept_found(g, true);
    found.expected.band_high = {CatenaryRefusal::no_convergence, {}};
    const GuyResults at_edge = results_from(g, readings_of(site, g, true), found, site.settings);
    EXPECT_EQ(at_edge.expected.refusal, CatenaryRefusal::none);
    EXPECT_EQ(at_edge.expected.band_refusal, CatenaryRefusal::no_convergence);
    EXPECT_TRUE(at_edge.expected.intercept_angle.is_number());
    EXPECT_FALSE(at_edge.expected.angle_low.is_number());

    // What the guy keeps of each gives it back, and the report names it.
    const std::string words = refusal_text(CatenaryRefusal::no_convergence);
    const Guy searched = site.guys[0];
    for (const bool edge : {false, true}) {
        SCOPED_TRACE(edge ? "at an edge" : "at the target");
        Guy kept = searched;
        (edge ? kept.band_high_k : kept.target_k) = Guy::none;
        kept.expected_refusal = CatenaryRefusal::no_convergence;
        const GuyResults shown = results_of(site, kept);
        EXPECT_EQ(edge ? shown.expected.band_refusal : shown.expected.refusal,
                  CatenaryRefusal::no_convergence);
        site.guys[0] = kept;
        ReportHeading heading;
        heading.source = "site.csv";
        std::ostringstream text;
        ASSERT_TRUE(write_text(text, Document(site, heading)));
        const std::string note = std::string("G: no expected readings") +
                                 (edge ? " at the allowed band's edges" : "") + ": " + words.substr(0, 20);
        EXPECT_NE(text.str().find(note), std::string::npos) << text.str();
        EXPECT_EQ(text.str().find("every one holds more"), std::string::npos);
    }
}

}  // namespace
