// What would decide an unsure verdict, followed: the reading advised taken
// again from the cable as the tests model it (cable_model.h), never from the
// code's catenary, decides; the texts of the advice; and the low end of an
// interval whose span reaches the chord.
#include "cable_model.h"
#include "elastic_catenary.h"
#include "uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

using std::numbers::pi;

double rounded(double v, double step) { return std::round(v / step) * step; }

// The model's guy of this span holding `anchor` lb at the anchor: by
// bisection on log H, as the anchor tension rises with H on the taut side.
ModelGuy model_at_tension(double d, double h, double w, double anchor, double h_hint)
{
    double lo = std::log(h_hint / 4), hi = std::log(h_hint * 4);
    for (int i = 0; i < 45; ++i) {
        const double mid = (lo + hi) / 2;
        (model_guy(d, h, w, std::exp(mid)).anchor < anchor ? lo : hi) = mid;
    }
    return model_guy(d, h, w, std::exp((lo + hi) / 2));
}

struct Tally {
    int unsure = 0, advised = 0, decided = 0, wrong = 0, near_edge = 0;
};

// The readings of a guy with the advice followed: what it names read again
// from the model's guy, to the step it names; the rest as read.
bool follow(const Decider& advice, const ModelGuy& truth, std::mt19937& random, SpanReadings& span,
            MethodReading& m)
{
    std::uniform_real_distribution<double> hand(-stopwatch_resolution_s, stopwatch_resolution_s);
    const auto angle = [&](double step) {
        m = {Method::intercept_angle, reading_of(rounded(truth.angle_deg, step), step / 2), {}};
    };
    const auto distance = [&](double step) {
        m = {Method::intercept_distance, reading_of(rounded(truth.intercept_distance, step), step / 2), {}};
    };
    const auto returns = [&](double count) {
        const int n = static_cast<int>(count);
        m = returns_timed(n, rounded(n * truth.round_trip + hand(random), 0.01));
    };
    // Listened to for longer: the frequency anywhere within its narrower
    // resolution.
    const auto listen = [&](double record_s) {
        const double half = m.reading.half_width * m.record_s / record_s;
        std::uniform_real_distribution<double> within(-half, half);
        m = frequency_heard(1 / truth.round_trip + within(random), half, record_s);
    };
    const auto fine_span = [&] {
        span.guy_dist.half_width = std::min(span.guy_dist.half_width, finest_span_ft / 2);
        span.guy_hght.half_width = std::min(span.guy_hght.half_width, finest_span_ft / 2);
    };
    switch (advice.kind) {
    case Decider::Kind::read_angle_to:
        angle(advice.step);
        return true;
    case Decider::Kind::read_distance_to:
        distance(advice.step);
        return true;
    case Decider::Kind::time_returns:
        returns(advice.step);
        return true;
    case Decider::Kind::measure_anchor_distance_to:
        span.guy_dist.half_width = advice.step / 2;
        return true;
    case Decider::Kind::measure_height_to:
        span.guy_hght.half_width = advice.step / 2;
        return true;
    case Decider::Kind::measure_span_to:
        span.guy_dist.half_width = std::min(span.guy_dist.half_width, advice.step / 2);
        span.guy_hght.half_width = std::min(span.guy_hght.half_width, advice.step / 2);
        return true;
    case Decider::Kind::angle_and_span:
        angle(advice.step);
        fine_span();
        return true;
    case Decider::Kind::distance_and_span:
        distance(advice.step);
        fine_span();
        return true;
    case Decider::Kind::returns_and_span:
        returns(advice.step);
        fine_span();
        return true;
    case Decider::Kind::listen_for:
        listen(advice.step);
        return true;
    case Decider::Kind::listen_and_span:
        listen(advice.step);
        fine_span();
        return true;
    case Decider::Kind::decided:
    case Decider::Kind::near_upper_edge:
    case Decider::Kind::near_lower_edge:
    case Decider::Kind::give_modulus:         // no reading: the guy's own constants
    case Decider::Kind::read_temperature_to:  // the band's, none of these bands has
    case Decider::Kind::none:
        break;
    }
    return false;
}

// A random site of guys read as crews read them: the anchor distance and
// the height to a foot or a tenth, the angle to 0.1 deg, the intercept
// distance to 0.1 ft, whole pulses counted in a stopwatch's 10 s, or 10
// returns timed by hand; each judged against a band of 10 % either way of
// a design tension near its own. Of the unsure ones, the reading advised,
// taken again from the model's guy of that span holding a tension within
// 0.1 % of the estimate, decides at least 95 %, and never wrongly.
TEST(Decider, AdviceFollowedDecides)
{
    std::mt19937 random(32);
    std::uniform_real_distribution<double> u(0, 1);
    const double weights[] = {0.12, 0.205, 0.33, 0.517, 0.85};
    Tally tally;
    for (int guy = 0; guy < 1500 && tally.unsure < 160; ++guy) {
        const double chord = 150 + 850 * u(random), slope = (30 + 30 * u(random)) * pi / 180;
        const double w = weights[guy % 5];
        const double feet = u(random) < 0.5 ? 1 : 0.1;
        const double d = rounded(chord * std::cos(slope), feet), h = rounded(chord * std::sin(slope), feet);
        // A sag of 0.3 % to 2 % of the chord.
        const double horizontal = w * chord / (8 * (0.003 + 0.017 * u(random)));
        const ModelGuy guy_model = model_guy(d, h, w, horizontal);
        SpanReadings span{reading_of(d, feet / 2), reading_of(h, feet / 2), w};
        MethodReading m;
        switch (guy % 4) {
        case 0:
            m = {Method::intercept_angle, reading_of(rounded(guy_model.angle_deg, 0.1), 0.05), {}};
            break;
        case 1:
            m = {
                Method::intercept_distance, reading_of(rounded(guy_model.intercept_distance, 0.1), 0.05), {}};
            break;
        case 2:
            m = pulses_counted(std::round(10 / guy_model.round_trip), 10);
            break;
        default:
            m = returns_timed(10, rounded(10 * guy_model.round_trip + 0.4 * (u(random) - 0.5), 0.01));
            break;
        }
        const double design = guy_model.anchor * (0.86 + 0.28 * u(random));
        const Band band{{0.9 * design, 1.1 * design}};
        const TensionEstimate today = estimate_tension(span, m);
        if (!today || verdict_of(today.anchor, band) != Conformity::unsure)
            continue;
        ++tally.unsure;
        const Decider advice = what_would_decide(today, span, m, band, TensionAt::anchor);
        const double t = today.nominal.anchor_lb;
        const ModelGuy truth = model_at_tension(d, h, w, t * (1 + 0.002 * (u(random) - 0.5)),
                                                today.nominal.horizontal_lb);
        if (!follow(advice, truth, random, span, m)) {
            EXPECT_TRUE(advice.kind == Decider::Kind::near_upper_edge ||
                        advice.kind == Decider::Kind::near_lower_edge)
                << static_cast<int>(advice.kind);
            ++tally.near_edge;
            continue;
        }
        ++tally.advised;
        const TensionEstimate again = estimate_tension(span, m);
        ASSERT_TRUE(again) << advice.text();
        const Conformity v = verdict_of(again.anchor, band);
        if (v == Conformity::unsure)
            continue;
        ++tally.decided;
        const Conformity truly = truth.anchor > band.edges.high  ? Conformity::high
                                 : truth.anchor < band.edges.low ? Conformity::low
                                                                 : Conformity::ok;
        if (v != truly)
            ++tally.wrong;
    }
    ASSERT_GE(tally.unsure, 100);
    EXPECT_GE(tally.decided, 0.95 * tally.advised)
        << tally.decided << " of " << tally.advised << " advised decide";
    EXPECT_EQ(tally.wrong, 0);
    // Most unsure guys have a reading that decides.
    EXPECT_LE(tally.near_edge, tally.unsure / 4) << tally.near_edge << " of " << tally.unsure;
}

// Frequencies heard for 20 s and written to 0.01 Hz: the longer record
// advised, heard again from the model's guy anywhere within its narrower
// resolution, decides at least 95 % of them, and never wrongly.
TEST(Decider, ListeningLongerDecides)
{
    std::mt19937 random(35);
    std::uniform_real_distribution<double> u(0, 1);
    const double weights[] = {0.12, 0.205, 0.33, 0.517, 0.85};
    Tally tally;
    int listened = 0;
    for (int guy = 0; guy < 3000 && tally.unsure < 120; ++guy) {
        const double chord = 100 + 400 * u(random), slope = (30 + 30 * u(random)) * pi / 180;
        const double w = weights[guy % 5];
        const double d = rounded(chord * std::cos(slope), 0.1), h = rounded(chord * std::sin(slope), 0.1);
        const double horizontal = w * chord / (8 * (0.003 + 0.017 * u(random)));
        const ModelGuy guy_model = model_guy(d, h, w, horizontal);
        SpanReadings span{reading_of(d, 0.05), reading_of(h, 0.05), w};
        MethodReading m = frequency_heard(rounded(1 / guy_model.round_trip, 0.01), 0.005);
        const double design = guy_model.anchor * (0.86 + 0.28 * u(random));
        const Band band{{0.9 * design, 1.1 * design}};
        const TensionEstimate today = estimate_tension(span, m);
        if (!today || verdict_of(today.anchor, band) != Conformity::unsure)
            continue;
        ++tally.unsure;
        const Decider advice = what_would_decide(today, span, m, band, TensionAt::anchor);
        listened += advice.kind == Decider::Kind::listen_for || advice.kind == Decider::Kind::listen_and_span;
        const double t = today.nominal.anchor_lb;
        const ModelGuy truth = model_at_tension(d, h, w, t * (1 + 0.002 * (u(random) - 0.5)),
                                                today.nominal.horizontal_lb);
        if (!follow(advice, truth, random, span, m)) {
            ++tally.near_edge;
            continue;
        }
        ++tally.advised;
        const TensionEstimate again = estimate_tension(span, m);
        ASSERT_TRUE(again) << advice.text();
        const Conformity v = verdict_of(again.anchor, band);
        if (v == Conformity::unsure)
            continue;
        ++tally.decided;
        const Conformity truly = truth.anchor > band.edges.high  ? Conformity::high
                                 : truth.anchor < band.edges.low ? Conformity::low
                                                                 : Conformity::ok;
        if (v != truly)
            ++tally.wrong;
    }
    ASSERT_GE(tally.unsure, 100);
    EXPECT_GE(listened, tally.unsure / 2) << listened << " of " << tally.unsure << " told to listen longer";
    EXPECT_GE(tally.decided, 0.95 * tally.advised)
        << tally.decided << " of " << tally.advised << " advised decide";
    EXPECT_EQ(tally.wrong, 0);
}

TEST(Decider, TextsSayWhatToDo)
{
    using K = Decider::Kind;
    const std::string span_ft = " and measure the anchor distance and the height to 0.1 ft";
    const std::string span_m = " and measure the anchor distance and the height to 0.02 m";
    const std::string near = ", nearer than any reading within reach tells: measure the tension directly or "
                             "set the guy to its target";
    struct Case {
        Decider d;
        std::string feet, metric;
    };
    const Case cases[] = {
        {{0.02, K::read_angle_to}, "read the angle to 0.02 deg", "read the angle to 0.02 deg"},
        {{0.05, K::read_distance_to},
         "read the intercept distance to 0.05 ft",
         "read the intercept distance to 0.01 m"},
        {{40, K::time_returns}, "time 40 returns with a stopwatch", "time 40 returns with a stopwatch"},
        {{0.2, K::measure_anchor_distance_to},
         "measure the anchor distance to 0.2 ft",
         "measure the anchor distance to 0.05 m"},
        {{0.1, K::measure_height_to}, "measure the height to 0.1 ft", "measure the height to 0.02 m"},
        {{0.5, K::measure_span_to},
         "measure the anchor distance and the height to 0.5 ft",
         "measure the anchor distance and the height to 0.1 m"},
        {{0.01, K::angle_and_span},
         "read the angle to 0.01 deg" + span_ft,
         "read the angle to 0.01 deg" + span_m},
        {{0.01, K::distance_and_span},
         "read the intercept distance to 0.01 ft" + span_ft,
         "read the intercept distance to 0.002 m" + span_m},
        {{200, K::returns_and_span},
         "time 200 returns with a stopwatch" + span_ft,
         "time 200 returns with a stopwatch" + span_m},
        {{40, K::listen_for}, "listen for 40 s", "listen for 40 s"},
        {{90, K::listen_and_span}, "listen for 90 s" + span_ft, "listen for 90 s" + span_m},
        {{0.4, K::near_upper_edge},
         "within 0.4 % of the upper edge" + near,
         "within 0.4 % of the upper edge" + near},
        {{2.5, K::near_lower_edge},
         "within 2.5 % of the lower edge" + near,
         "within 2.5 % of the lower edge" + near},
        {{1, K::read_temperature_to}, "read the temperature to 1 F", "read the temperature to 1 C"},
        {{0.5, K::read_temperature_to}, "read the temperature to 0.5 F", "read the temperature to 0.5 C"},
        {{0, K::decided}, "", ""},
        {{0, K::none}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.d.text(), c.feet);
        EXPECT_EQ(c.d.text(true), c.metric);
    }
}

// A band whose edges have an uncertainty of their own: ok only within the
// band narrowed by each, HIGH or LOW only beyond it widened by each. A
// tension within an edge's own uncertainty is near that edge whatever is
// read again.
TEST(Decider, ABandsEdgesWithUncertaintiesOfTheirOwn)
{
    const Band band{{600, 730}, 10, 20};
    struct Case {
        Interval tension;
        Conformity verdict;
    };
    for (const Case& c : {Case{{610, 710}, Conformity::ok}, Case{{609, 700}, Conformity::unsure},
                          Case{{650, 711}, Conformity::unsure}, Case{{751, 800}, Conformity::high},
                          Case{{750, 800}, Conformity::unsure}, Case{{500, 589}, Conformity::low},
                          Case{{500, 590}, Conformity::unsure}})
        EXPECT_EQ(verdict_of(c.tension, band), c.verdict) << c.tension.low << ".." << c.tension.high;

    const double d = 100 * std::sqrt(0.5);
    const GuySpan g{d, d, 0.120};
    const SpanReadings span{reading_of(d, 0.05), reading_of(d, 0.05), 0.120};
    // 745 lb, within the upper edge's 20 lb: a sight bar's 0.1 ft leaves it
    // unsure, and no finer reading can move the band's edge.
    const CatenaryResult at = catenary_at_tension(g, 745, TensionAt::anchor);
    ASSERT_TRUE(at);
    const MethodReading m{
        Method::intercept_distance, reading_of(rounded(at.catenary.intercept_distance_ft, 0.1), 0.05), {}};
    const Decider decide = what_would_decide(span, m, band, TensionAt::anchor);
    EXPECT_EQ(decide.kind, Decider::Kind::near_upper_edge) << decide.text();
    // Without the edges' own uncertainty a finer reading decides it HIGH.
    const Decider plain = what_would_decide(span, m, Band{band.edges}, TensionAt::anchor);
    EXPECT_EQ(plain.kind, Decider::Kind::read_distance_to) << plain.text();
    EXPECT_EQ(plain.verdict, Conformity::high);
}

// A tension that lies 0.1 % inside the upper edge is named as near that
// edge, rounded up to a tenth; outside, the edge it lies beyond.
TEST(Decider, HowNearTheEdge)
{
    const double d = 100 * std::sqrt(0.5);
    const GuySpan g{d, d, 0.120};
    const SpanReadings span{reading_of(d, 0.05), reading_of(d, 0.05), 0.120};
    struct Case {
        double tension;
        Decider::Kind kind;
        double step;
    };
    const Interval band{598.5, 731.5};
    for (const Case& c : {Case{731.5 * 0.9991, Decider::Kind::near_upper_edge, 0.1},
                          Case{731.5 * 1.0012, Decider::Kind::near_upper_edge, 0.2},
                          Case{598.5 * 0.9996, Decider::Kind::near_lower_edge, 0.1}}) {
        const CatenaryResult at = catenary_at_tension(g, c.tension, TensionAt::anchor);
        ASSERT_TRUE(at);
        const MethodReading m{
            Method::intercept_distance, reading_of(at.catenary.intercept_distance_ft, 0.005), {}};
        const Decider decide = what_would_decide(span, m, Band{band}, TensionAt::anchor);
        EXPECT_EQ(decide.kind, c.kind) << c.tension;
        EXPECT_NEAR(decide.step, c.step, 1e-12) << c.tension;
    }
}

// The 80.0 deg guy 50 ft out and 284 ft up, to the foot, read at 80.0 deg:
// the height a foot out reaches the chord, and the sum of the falls passed
// the tension, which gave a low end of 0. The low end now lies at the
// model's tension of the readings all moved the way that lowers it, or
// above, and below the tension read.
TEST(Interval, TheLowEndIsWhatTheMovedReadingsStillAllow)
{
    const double d = 50, h = 284, w = 0.12;
    const SpanReadings span{reading_of(d, 0.5), reading_of(h, 0.5), w};
    const MethodReading m{Method::intercept_angle, reading_of(80.0, 0.05), {}};
    const TensionEstimate e = estimate_tension(span, m);
    ASSERT_TRUE(e);
    const double spread = 2 * 0.5 / std::sqrt(3.0), angle_spread = 2 * 0.05 / std::sqrt(3.0);
    // A steeper chord leaves the tangent further below it: less tension.
    const ModelGuy corner = model_guy_of(d - spread, h + spread, w, model_angle, 80.0 - angle_spread, true,
                                         e.nominal.horizontal_lb / 8);
    ASSERT_NEAR(corner.angle_deg, 80.0 - angle_spread, 1e-6) << "the hint brackets the model's guy";
    EXPECT_GT(corner.anchor, 100);
    EXPECT_GE(e.anchor.low, corner.anchor * (1 - 1e-3)) << e.anchor.low << " against " << corner.anchor;
    EXPECT_LT(e.anchor.low, e.nominal.anchor_lb);
    EXPECT_TRUE(std::isinf(e.anchor.high));
    for (const Interval& i : {e.tower, e.average})
        EXPECT_GT(i.low, 100);
}

// A short guy judged far from its design temperature, its span and angle
// read finely and its constants known: the band's edges are uncertain
// mostly for the temperature written to a whole degree. The band and each
// edge's temperature part come from the elastic catenary (elastic_catenary.h),
// apart from the code. Where the temperature is advised, it read again to the
// step advised, within 0.1 F of today's, gives edges that decide at least
// 95 % of the unsure guys, and never wrongly; in C the step is a C step.
TEST(Decider, TheTemperatureReadAgainDecides)
{
    std::mt19937 random(35);
    std::uniform_real_distribution<double> u(0, 1);
    const double ea = 24100e3 * 0.0799, w = 0.273, a_guy = 6.4e-6, a_tower = 6.5e-6;
    const double d = 100, h = 50, design = 1500;
    const ElasticGuy set = elastic_guy(ea, w, d, h, design);
    const auto design_at = [&](double f) { return elastic_tension_at(set, a_guy, a_tower, f); };
    // The band at a temperature read to a half-width, and its edges' parts.
    const auto band_at = [&](double f, double half_width, bool celsius) {
        const double slope = std::fabs(design_at(f + 0.5) - design_at(f - 0.5));
        const double part = slope * 2 * half_width / std::sqrt(3.0);
        const double at = design_at(f);
        Band b{{0.9 * at, 1.1 * at}, 0.9 * part, 1.1 * part};
        b.low_temperature_u = b.low_u;
        b.high_temperature_u = b.high_u;
        b.temperature = reading_of(f, half_width);
        b.celsius = celsius;
        return b;
    };
    Tally tally;
    int advised_temperature = 0;
    for (int guy = 0; guy < 160; ++guy) {
        const bool celsius = guy % 2 == 1;
        // A whole degree written: 0.5 F, or 0.5 C as 0.9 F.
        const double half_width = celsius ? 0.9 : 0.5;
        const double read_f = celsius ? (std::round(-18 + 4 * u(random)) * 1.8 + 32)
                                      : std::round(4 * u(random));
        const Band band = band_at(read_f, half_width, celsius);
        const double edge = u(random) < 0.5 ? band.edges.low : band.edges.high;
        const double tension = edge * (1 + 0.008 * (u(random) - 0.5));
        const ModelGuy truth = model_at_tension(d, h, w, tension, tension * 0.9);
        SpanReadings span{reading_of(d, 0), reading_of(h, 0), w};
        MethodReading m{Method::intercept_angle, reading_of(rounded(truth.angle_deg, 0.001), 0.0005), {}};
        const TensionEstimate today = estimate_tension(span, m);
        if (!today || verdict_of(today.anchor, band) != Conformity::unsure)
            continue;
        ++tally.unsure;
        const Decider advice = what_would_decide(today, span, m, band, TensionAt::anchor);
        if (advice.kind != Decider::Kind::read_temperature_to)
            continue;
        ++advised_temperature;
        const std::string text = advice.text(celsius);
        EXPECT_EQ(text.substr(text.size() - 2), celsius ? " C" : " F") << text;
        const double step_f = advice.step * (celsius ? 1.8 : 1.0);
        EXPECT_LT(step_f / 2, half_width) << text;
        // Read again, within 0.1 F of today's reading, to the step advised.
        const double true_f = read_f + 0.2 * (u(random) - 0.5);
        const double again_f = celsius ? rounded((true_f - 32) / 1.8, advice.step) * 1.8 + 32
                                       : rounded(true_f, advice.step);
        const Band again = band_at(again_f, step_f / 2, celsius);
        const Conformity v = verdict_of(today.anchor, again);
        if (v == Conformity::unsure)
            continue;
        ++tally.decided;
        const Band exact = band_at(true_f, 0, celsius);
        const Conformity truly = truth.anchor > exact.edges.high  ? Conformity::high
                                 : truth.anchor < exact.edges.low ? Conformity::low
                                                                  : Conformity::ok;
        if (v != truly)
            ++tally.wrong;
    }
    ASSERT_GE(advised_temperature, 40) << tally.unsure << " unsure";
    EXPECT_GE(tally.decided, 0.95 * advised_temperature) << tally.decided << " of " << advised_temperature;
    EXPECT_EQ(tally.wrong, 0);
}

}  // namespace

namespace {

// The anchor distance and the height read to the same resolution, either
// of which decides when read again to the same step: the same effort, so
// the anchor distance, first in the order, whatever the rounding of the
// two efforts (each is today's spread over the one then, worked out from
// the tension's moves). The first row is a guy of examples/site.csv.
TEST(Decider, ReadingsOfTheSameEffortAreTakenInTheirOrder)
{
    struct Row {
        double d, h, w, distance_a, distance_b, low, high;
    };
    const Row rows[] = {
        {198, 200, 0.273, 6.28, 6.27, 1386, 1694}, {198, 200, 0.273, 6.25, 6.26, 1386, 1700},
        {201, 203, 0.273, 6.31, 6.30, 1386, 1694}, {240, 230, 0.273, 7.90, 7.91, 1400, 1720},
        {150, 180, 0.273, 3.95, 3.96, 1500, 1850}, {300, 310, 0.42, 8.05, 8.06, 2600, 3050},
        {198, 200, 0.273, 6.28, 6.27, 1690, 2000},
    };
    int tied = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.d) + " x " + std::to_string(r.h) + ", " + std::to_string(r.distance_a));
        const SpanReadings span{reading_of(r.d, 0.5), reading_of(r.h, 0.5), r.w};
        const double readings[] = {r.distance_a, r.distance_b};
        const MethodReading m{Method::intercept_distance, reading_of_several(readings, 0.005), {}};
        const TensionEstimate e = estimate_tension(span, m);
        ASSERT_TRUE(e);
        const Decider d = what_would_decide(e, span, m, Band{{r.low, r.high}}, TensionAt::anchor);
        // Where the height would do, with the anchor distance at the same
        // step, it is the anchor distance.
        SpanReadings by_height = span;
        by_height.guy_hght.half_width = d.step / 2;
        SpanReadings by_distance = span;
        by_distance.guy_dist.half_width = d.step / 2;
        const bool both = verdict_of(estimate_tension(by_height, m).interval(TensionAt::anchor),
                                     Band{{r.low, r.high}}) != Conformity::unsure &&
                          verdict_of(estimate_tension(by_distance, m).interval(TensionAt::anchor),
                                     Band{{r.low, r.high}}) != Conformity::unsure;
        if (d.kind == Decider::Kind::measure_height_to ||
            d.kind == Decider::Kind::measure_anchor_distance_to) {
            if (both) {
                ++tied;
                EXPECT_EQ(d.kind, Decider::Kind::measure_anchor_distance_to);
            }
        }
    }
    EXPECT_GT(tied, 0);
}

}  // namespace
