// The readings the report expects at the allowed band's edges, as it prints
// them, read back on a catenary of this file's own: a crew that sets a guy to
// a printed edge reading lands within 1 % of the design tension of that edge,
// and where that takes more than an instrument reads, the report says so and
// gives the edge in a method that reaches it.
#include "../report/expected_places.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double gravity_ft_s2 = 9.80665 / 0.3048;
constexpr double feet_per_metre = 1 / 0.3048;

// A hanging wire y = a cosh((x - x0) / a) + c, a = H / w, through (0, 0) and
// (dist, hght); u = (x - x0) / a runs from u0 at the anchor to u1 at the
// attachment.
struct Wire {
    double dist, hght, w, h_tens, x0, a;
    double anchor, tower, average;  // lb
    double angle_deg;               // the tangent at the anchor
    double distance_ft;             // from the attachment down to that tangent
};

struct Span {
    double dist, hght, w;
};

Wire wire_of(const Span& s, double h_tens)
{
    const double a = h_tens / s.w;
    const double x0 = s.dist / 2 - a * std::asinh(s.hght / (2 * a * std::sinh(s.dist / (2 * a))));
    const double u0 = -x0 / a, u1 = (s.dist - x0) / a;
    Wire r{s.dist, s.hght, s.w, h_tens, x0, a, 0, 0, 0, 0, 0};
    r.anchor = h_tens * std::cosh(u0);
    r.tower = h_tens * std::cosh(u1);
    // The mean of T = H cosh u over the arc ds = a cosh u du.
    const auto cosh_squared = [](double u) { return u / 2 + std::sinh(2 * u) / 4; };
    r.average = h_tens * (cosh_squared(u1) - cosh_squared(u0)) / (std::sinh(u1) - std::sinh(u0));
    r.angle_deg = std::atan(std::sinh(u0)) * 180 / std::numbers::pi;
    r.distance_ft = s.hght - std::sinh(u0) * s.dist;
    return r;
}

// A pulse up and back at sqrt(T g / w): ds / c = cosh u dx / sqrt(H cosh u
// g / w), summed by Simpson's rule on x.
double round_trip_s(const Wire& r)
{
    constexpr int steps = 1000;
    const double dx = r.dist / steps;
    const auto f = [&](double x) { return std::sqrt(std::cosh((x - r.x0) / r.a)); };
    double sum = f(0) + f(r.dist);
    for (int i = 1; i < steps; ++i)
        sum += (i % 2 ? 4 : 2) * f(i * dx);
    return 2 * std::sqrt(r.w / (r.h_tens * gravity_ft_s2)) * sum * dx / 3;
}

// The wire whose reading is `value`: each reading moves one way with H
// (the angle up, the distance and the round trip down), so a bisection on
// log H from a sag of a thousandth of the span to a billionth finds it.
template <class Reading>
Wire wire_read(const Span& s, Reading reading, double value, bool rising)
{
    double lo = std::log(s.w * s.dist / 1000), hi = std::log(s.w * s.dist * 1e9);
    for (int i = 0; i < 64; ++i) {
        const double mid = (lo + hi) / 2;
        (((reading(wire_of(s, std::exp(mid))) < value) == rising) ? lo : hi) = mid;
    }
    return wire_of(s, std::exp((lo + hi) / 2));
}

double tension_at(const Wire& w, const std::string& at)
{
    return at == "tower" ? w.tower : at == "average" ? w.average : w.anchor;
}

// What a printed reading gives when a crew reads it on the guy: the wire's
// tension at `at`, the text a time of `returns` returns.
double by_angle(const Span& s, const std::string& text, const std::string& at)
{
    return tension_at(wire_read(
                          s, [](const Wire& w) { return w.angle_deg; }, std::stod(text), true),
                      at);
}
double by_distance(const Span& s, double feet, const std::string& at)
{
    return tension_at(wire_read(
                          s, [](const Wire& w) { return w.distance_ft; }, feet, false),
                      at);
}
double by_time(const Span& s, const std::string& text, int returns, const std::string& at)
{
    return tension_at(wire_read(
                          s, [](const Wire& w) { return round_trip_s(w); }, std::stod(text) / returns, false),
                      at);
}

// The wire near one of horizontal tension h_near whose tension at `at` is
// `tension`: on the taut side every tension rises with H.
Wire wire_at(const Span& s, double h_near, double tension, const std::string& at)
{
    double lo = std::log(h_near / 1.5), hi = std::log(h_near * 1.5);
    for (int i = 0; i < 64; ++i) {
        const double mid = (lo + hi) / 2;
        (tension_at(wire_of(s, std::exp(mid)), at) < tension ? lo : hi) = mid;
    }
    return wire_of(s, std::exp((lo + hi) / 2));
}

int decimals_of(const std::string& text)
{
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

std::string fixed(double v, int places)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

struct SiteGuy {
    std::string label;
    Span span;
    double design_lb;
};

// Each guy plucked once, near its design tension: the pulses of its round
// trip there counted in 10 s.
std::string site_of(const std::vector<SiteGuy>& guys)
{
    std::string site =
        "guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,design_tension_lb,pulse_period_s,"
        "pulses\n";
    for (const SiteGuy& g : guys) {
        const Wire design = wire_read(
            g.span, [](const Wire& w) { return w.anchor; }, g.design_lb, true);
        site += g.label + "," + fixed(g.span.dist, 1) + "," + fixed(g.span.hght, 4) + "," +
                fixed(g.span.w, 3) + "," + fixed(g.design_lb, 0) + ",10," +
                fixed(10 / round_trip_s(design), 1) + "\n";
    }
    return site;
}

// Guys from 20 to 1,500 ft out at 5 to 75 degrees, of the weights of the
// wires from a 0.20 aramid rod to 7/8 inch strand, designed from 4 to 30 %
// of a steel strand's strength by weight; written as the file gives them.
std::vector<SiteGuy> random_guys(int count, unsigned seed)
{
    std::mt19937 random(seed);
    const auto between = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const double weights[] = {0.018, 0.031, 0.055, 0.073, 0.120, 0.205, 0.273, 0.399, 0.517, 0.813, 1.581};
    std::vector<SiteGuy> guys;
    for (int i = 0; i < count; ++i) {
        const double dist = std::round(between(20, 1500) * 10) / 10;
        const double hght = std::round(dist * std::tan(between(5, 75) * std::numbers::pi / 180) * 10) / 10;
        const double w = weights[random() % std::size(weights)];
        // 7/16 strand holds 20,800 lb at 0.399 lb/ft: about 52,000 lb for each lb/ft.
        const double design = std::round(between(0.04, 0.30) * 52000 * w);
        std::string label = "G";
        label += std::to_string(i);
        guys.push_back({label, {dist, hght, w}, design});
    }
    return guys;
}

// The band's low edge, its target and its high edge: their share of the
// design tension and the ends of their columns' names.
struct Edge {
    const char* name;
    double share;
    const char* columns;
};
constexpr Edge edges[] = {
    {"low", 0.9, "_at_allowed_low"}, {"target", 1, ""}, {"high", 1.1, "_at_allowed_high"}};

// The times a reach names, low, target, high: "time 20 returns: 2.41 s at
// low, 2.30 s at the target, 2.18 s at high".
struct Reach {
    int returns = 0;
    std::string times[3];
};

Reach reach_in(const std::string& words)
{
    for (std::size_t at = words.find("time "); at != std::string::npos; at = words.find("time ", at + 1)) {
        int returns = 0;
        char low[32], target[32], high[32];
        if (std::sscanf(words.c_str() + at,
                        "time %d returns: %31s s at low, %31s s at the target, %31s s at high", &returns, low,
                        target, high) == 4)
            return {returns, {low, target, high}};
    }
    return {};
}

bool names(const std::string& words, const std::string& reading)
{
    // The readings finer than their instrument come before the first ';'.
    return words.substr(0, words.find(';')).find(reading) != std::string::npos;
}

// Every printed reading of every guy at its band's edges and target, read
// back on the wire, lands within 1 % of the design tension of its own (and a
// millionth more, for the two catenaries' own last digits); a reading
// printed finer than its instrument reads, at any of the three, is named,
// and then a time of returns the report gives lands too. No reading is
// printed finer than it must be.
void expect_edges_land(const std::vector<SiteGuy>& guys, const std::string& at, bool si)
{
    std::vector<std::string> args = {"--format", "csv", "--tension-at", at};
    if (si)
        args.insert(args.end(), {"--units", "si"});
    const ReportRun run = run_on(site_of(guys), args);
    ASSERT_EQ(run.status, 0) << run.err;
    const CsvGuys rows = csv_by_guy(run.out);
    const std::string distance_unit = si ? "_m" : "_ft";
    int landed = 0;
    for (const SiteGuy& g : guys) {
        SCOPED_TRACE(g.label + " " + fixed(g.span.dist, 1) + " by " + fixed(g.span.hght, 1) + " ft, " +
                     fixed(g.span.w, 3) + " lb/ft, " + fixed(g.design_lb, 0) + " lb at " + at);
        const auto& row = rows.at(g.label);
        const std::string words = row.at("expected_finer_than_instrument");
        const Reach reach = reach_in(words);
        const double near = 0.01 * g.design_lb * (1 + 1e-6);
        // Some of these guys hold no catenary at the low edge at the tower: no band.
        if (row.at("expected_time_10_returns_at_allowed_low_s").empty())
            continue;
        bool finer_angle = false, finer_distance = false, finer_time = false;
        for (int i = 0; i < 3; ++i) {
            const Edge& e = edges[i];
            SCOPED_TRACE(e.name);
            const double want = e.share * g.design_lb;
            const std::string angle = row.at(std::string("expected_intercept_angle") + e.columns + "_deg");
            const std::string distance = row.at(std::string("expected_intercept_distance") + e.columns +
                                                distance_unit);
            const std::string time = row.at(std::string("expected_time_10_returns") + e.columns + "_s");
            ASSERT_FALSE(time.empty());
            EXPECT_NEAR(by_time(g.span, time, 10, at), want, near) << "10 returns in " << time << " s";
            finer_time = finer_time || decimals_of(time) > 2;
            // The edge's own readings on the wire, which with a decimal
            // fewer than printed, where the instrument reads more, land
            // outside: the decimals are the fewest that land.
            const Wire exact = wire_at(
                g.span,
                wire_read(
                    g.span, [](const Wire& w) { return round_trip_s(w); }, std::stod(time) / 10, false)
                    .h_tens,
                want, at);
            if (decimals_of(time) > 2) {
                const std::string fewer = fixed(10 * round_trip_s(exact), decimals_of(time) - 1);
                EXPECT_GT(std::fabs(by_time(g.span, fewer, 10, at) - want), 0.01 * g.design_lb) << fewer;
            }
            ++landed;
            if (!angle.empty()) {
                EXPECT_NEAR(by_angle(g.span, angle, at), want, near) << angle << " deg";
                finer_angle = finer_angle || decimals_of(angle) > 1;
                if (decimals_of(angle) > 1) {
                    const std::string fewer = fixed(exact.angle_deg, decimals_of(angle) - 1);
                    EXPECT_GT(std::fabs(by_angle(g.span, fewer, at) - want), 0.01 * g.design_lb) << fewer;
                }
                ++landed;
            }
            if (!distance.empty()) {
                const double feet = std::stod(distance) * (si ? feet_per_metre : 1);
                EXPECT_NEAR(by_distance(g.span, feet, at), want, near) << distance;
                finer_distance = finer_distance || decimals_of(distance) > (si ? 3 : 2);
                ++landed;
            }
            if (reach.returns > 0) {
                const std::string& reached = reach.times[i];
                EXPECT_EQ(decimals_of(reached), 2) << words;
                EXPECT_NEAR(by_time(g.span, reached, reach.returns, at), want, near)
                    << reach.returns << " returns in " << reached << " s";
            }
        }
        // A reading printed finer than its instrument reads, at any of the three, is named.
        EXPECT_EQ(finer_angle, names(words, "angle")) << words;
        EXPECT_EQ(finer_distance, names(words, "distance")) << words;
        EXPECT_EQ(finer_time, names(words, "time of 10 returns")) << words;
        // Whatever the crew cannot read finely enough, the report gives the
        // edges in a time of returns that lands, or says that none does.
        if (!words.empty()) {
            EXPECT_TRUE(reach.returns > 0 || words.find("no time of up to 200 returns") != std::string::npos)
                << words;
        }
    }
    EXPECT_GT(landed, static_cast<int>(guys.size()) * 3 * 2);
}

TEST(ReportExpectedEdges, PrintedEdgeReadingsOfRandomGuysLandWithinOnePercentOfDesign)
{
    const std::vector<SiteGuy> guys = random_guys(120, 32);
    for (const char* at : {"anchor", "tower", "average"}) {
        SCOPED_TRACE(at);
        expect_edges_land(guys, at, false);
    }
}

// In metres a distance is printed with a decimal more, and lands as well.
TEST(ReportExpectedEdges, PrintedInMetresTheyLandToo)
{
    expect_edges_land(random_guys(60, 3201), "anchor", true);
}

// A guy keeps its places in one number: each comes back as it went.
TEST(ReportExpectedEdges, PlacesComeBackFromTheNumberAGuyKeeps)
{
    const ExpectedPlaces cases[] = {
        {},
        {{1, 1, 1}, {2, 2, 2}, {2, 2, 2}, 10},
        {{6, 5, 4}, {4, 3, 2}, {3, 6, 5}, 200},
        {{2, 1, 2}, {6, 6, 6}, {2, 3, 2}, 0},
        {{1, 6, 3}, {2, 5, 4}, {6, 2, 6}, 40},
    };
    for (const ExpectedPlaces& p : cases) {
        EXPECT_EQ(ExpectedPlaces::of_packed(p.packed()), p) << p.packed();
        EXPECT_LT(p.packed(), 1u << 31);
    }
    EXPECT_EQ(ExpectedPlaces{}.packed(), 0u);
}

// A 50 ft guy at 10 degrees, taut: its high edge's tangent is 9.9453 deg, and
// 9.95, as the edges once told apart, sets it 20 % above its design.
TEST(ReportExpectedEdges, AShortTautGuysHighAngleIsPrintedToLand)
{
    const Span span{50, 8.8163, 0.120};
    const SiteGuy guy{"G", span, 2860};
    ASSERT_GT(by_angle(span, "9.95", "anchor"), 1.19 * guy.design_lb);
    const auto row = csv_by_guy(run_on(site_of({guy}), {"--format", "csv"}).out).at("G");
    const std::string high = row.at("expected_intercept_angle_at_allowed_high_deg");
    EXPECT_EQ(high.substr(0, 5), "9.945") << high;
    EXPECT_NEAR(by_angle(span, high, "anchor"), 1.1 * guy.design_lb, 0.01 * guy.design_lb) << high;
    const std::string words = row.at("expected_finer_than_instrument");
    EXPECT_TRUE(names(words, "angle")) << words;
    const Reach reach = reach_in(words);
    EXPECT_GT(reach.returns, 0) << words;
}

// A 20 by 15 ft aramid rod at 2,000 lb: ten returns take a quarter of a
// second, and a stopwatch's hundredths cannot land them; forty can.
TEST(ReportExpectedEdges, ReturnsTooQuickToTimeTenAreGivenAsMore)
{
    const SiteGuy guy{"G", {20, 15, 0.018}, 2000};
    expect_edges_land({guy}, "anchor", false);
    const auto row = csv_by_guy(run_on(site_of({guy}), {"--format", "csv"}).out).at("G");
    const std::string words = row.at("expected_finer_than_instrument");
    EXPECT_TRUE(names(words, "time of 10 returns")) << words;
    EXPECT_GT(reach_in(words).returns, 10) << words;
}

// The 200 by 200 ft guy of 5/16 inch strand: its edges once printed as 43.8
// and 44.1 deg, which give 972 and 1,298 lb for a band of 1,008 to 1,232 lb.
TEST(ReportExpectedEdges, ASquareGuysEdgeAnglesLandWhereTenthsOfADegreeDoNot)
{
    const Span span{200, 200, 0.205};
    const SiteGuy guy{"G", span, 1120};
    EXPECT_NEAR(by_angle(span, "43.8", "anchor"), 972, 1);
    EXPECT_NEAR(by_angle(span, "44.1", "anchor"), 1298, 1);
    const auto row = csv_by_guy(run_on(site_of({guy}), {"--format", "csv"}).out).at("G");
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        const std::string angle = row.at(std::string("expected_intercept_angle") + e.columns + "_deg");
        EXPECT_EQ(decimals_of(angle), 2) << angle;
        EXPECT_NEAR(by_angle(span, angle, "anchor"), e.share * 1120, 11.2) << angle;
    }
    // A tape and a stopwatch reach these edges: the angle alone is too fine.
    EXPECT_EQ(row.at("expected_finer_than_instrument").substr(0, 5), "angle");
    EXPECT_EQ(decimals_of(row.at("expected_intercept_distance_at_allowed_low_ft")), 2);
    EXPECT_EQ(decimals_of(row.at("expected_time_10_returns_at_allowed_low_s")), 2);
}

}  // namespace
