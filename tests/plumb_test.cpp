// The mast's shape against synthetic masts built here by plane geometry: a
// centre line with known offsets and turns, the legs of a three-legged
// mast around it, stations with circles of arbitrary zero, and the
// horizontal circle readings a theodolite would show, rounded to its
// resolution. Nothing here uses the solver's own formulas.
#include "plumb.h"
#include "synthetic_mast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace synthetic;

// A mast leaning and bowing: 1/600 toward the north-east, a bow of 0.1 ft
// between guy levels 150 and 300, twisting 0.6 degrees by the top.
Mast leaning_mast()
{
    Mast m;
    m.face_normal_deg = 10;
    for (double h : {0.0, 75.0, 150.0, 225.0, 300.0}) {
        double lean = h / 600.0;
        double bow = (h > 150 && h < 300) ? 0.1 * std::sin(pi * (h - 150) / 150) : 0;
        m.elevations.push_back(
            {h, (lean + bow) * std::sin(pi / 4), (lean + bow) * std::cos(pi / 4), 0.002 * h});
    }
    return m;
}

const ElevationShape& at(const MastShape& s, double h)
{
    for (const ElevationShape& e : s.elevations)
        if (e.elevation_ft == h)
            return e;
    throw std::runtime_error("no elevation");
}

const std::vector<StationPlan> two_at_90 = {{"A", 20, 250, 117.3, true, true},
                                            {"B", 110, 260, 301.9, true, true}};
const std::vector<StationPlan> three_legs = {{"A", 10, 250, 47.0, false, true},
                                             {"B", 130, 240, 200.5, false, true},
                                             {"C", 250, 255, 333.3, false, true}};
const std::vector<StationPlan> two_centres = {{"A", 0, 200, 12.0, true, false},
                                              {"B", 90, 200, 250.0, true, false}};

struct Case {
    const char* name;
    const std::vector<StationPlan>* plans;
    double step_deg;
    bool twist;
};

class SyntheticMast : public ::testing::TestWithParam<Case> {};

TEST_P(SyntheticMast, RecoversOffsetsWithinOnePercentOfToleranceAndTwist)
{
    const Case& c = GetParam();
    Mast m = leaning_mast();
    MastShape shape = mast_shape(observe_all(m, *c.plans, c.step_deg), {150, 300}, std::nullopt);
    ASSERT_TRUE(shape.refused_stations.empty());
    ASSERT_EQ(shape.elevations.size(), m.elevations.size());
    for (const TrueElevation& t : m.elevations) {
        const ElevationShape& e = at(shape, t.h);
        ASSERT_TRUE(e.unsolved_reason.empty()) << e.unsolved_reason;
        if (t.h == 0)
            continue;
        double err = std::hypot(e.east_ft - t.east, e.north_ft - t.north);
        EXPECT_LE(err, 0.01 * t.h / 400) << c.name << " at " << t.h;
        EXPECT_LE(err, e.offset_uncertainty_ft) << "the interval holds the true offset";
        if (c.twist) {
            ASSERT_TRUE(e.twist_deg) << e.twist_reason;
            EXPECT_NEAR(e.twist_deg->value, t.turn_deg, 0.05) << c.name << " at " << t.h;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stations, SyntheticMast,
    ::testing::Values(Case{"two at 90, centre and legs, 1s", &two_at_90, arc_second_deg, true},
                      Case{"three at 120, legs, 1s", &three_legs, arc_second_deg, true},
                      Case{"two at 90, centres, 1s", &two_centres, arc_second_deg, false},
                      Case{"two at 90, centres, 5s", &two_centres, 5 * arc_second_deg, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(MastShape, OffsetDirectionIsTheAzimuthItLeansToward)
{
    Mast m = leaning_mast();
    MastShape shape = mast_shape(observe_all(m, two_centres, arc_second_deg), {}, std::nullopt);
    ASSERT_TRUE(at(shape, 300).offset_direction_deg);
    EXPECT_NEAR(*at(shape, 300).offset_direction_deg, 45.0, 0.1);
    EXPECT_NEAR(*at(shape, 300).offset_fraction, 1.0 / 600, 1e-5);
}

// Verdicts 2 % either side of each limit, with readings fine enough that
// their interval is narrower than that.
struct LimitCase {
    double factor;
    ShapeVerdict expected;
};

class AtTheLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AtTheLimit, PlumbLinearityAndTwist)
{
    const LimitCase& c = GetParam();
    Mast m;
    // A straight lean at factor times 1/400 from the base to 200 ft, a bow
    // at 300 of factor times 1/1000 of the span 200..400, and a twist of
    // factor times the limit of 0.5 degrees at the top.
    double lean = c.factor * 0.0025;
    for (double h : {0.0, 200.0, 300.0, 400.0}) {
        double off = std::min(h, 200.0) * lean;
        double bow = h == 300 ? c.factor * 0.2 : 0;
        m.elevations.push_back({h, off + bow, 0, h == 400 ? c.factor * 0.5 : 0});
    }
    m.face_width_ft = 6;
    MastShape shape = mast_shape(observe_all(m, two_at_90, 0.2 * arc_second_deg), {200, 400}, 0.5);
    EXPECT_EQ(at(shape, 200).plumb_from_base->verdict, c.expected);
    EXPECT_EQ(at(shape, 300).linearity->verdict, c.expected);
    ASSERT_TRUE(at(shape, 400).twist_deg);
    EXPECT_EQ(at(shape, 400).twist_deg->verdict, c.expected)
        << at(shape, 400).twist_deg->value << " +- " << at(shape, 400).twist_deg->uncertainty;
}

INSTANTIATE_TEST_SUITE_P(Limits, AtTheLimit,
                         ::testing::Values(LimitCase{0.98, ShapeVerdict::within},
                                           LimitCase{1.02, ShapeVerdict::outside}));

TEST(MastShape, CoarseReadingsAtTheLimitAreUnsure)
{
    Mast m;
    for (double h : {0.0, 200.0})
        m.elevations.push_back({h, h * 0.0025, 0, 0});
    MastShape shape = mast_shape(observe_all(m, two_centres, 0.01), {}, std::nullopt);
    EXPECT_EQ(at(shape, 200).plumb_from_base->verdict, ShapeVerdict::unsure);
}

TEST(MastShape, IntervalHoldsTheTrueOffsetForNineteenOfTwenty)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    int inside = 0, total = 0, twist_inside = 0;
    for (int trial = 0; trial < 200; ++trial) {
        Mast m;
        m.face_normal_deg = 50 * u(rng);
        for (double h : {0.0, 120.0, 240.0})
            m.elevations.push_back({h, h ? 0.4 * u(rng) : 0, h ? 0.4 * u(rng) : 0, h ? 0.5 * u(rng) : 0});
        std::vector<StationPlan> plans = {
            {"A", 30 * u(rng), 150 + 100 * std::fabs(u(rng)), 360 * std::fabs(u(rng)), true, true},
            {"B", 90 + 30 * u(rng), 150 + 100 * std::fabs(u(rng)), 360 * std::fabs(u(rng)), true, true}};
        MastShape shape = mast_shape(observe_all(m, plans, 5 * arc_second_deg), {}, std::nullopt);
        for (const TrueElevation& t : m.elevations) {
            if (t.h == 0)
                continue;
            const ElevationShape& e = at(shape, t.h);
            ++total;
            if (std::fabs(e.offset_ft - std::hypot(t.east, t.north)) <= e.offset_uncertainty_ft)
                ++inside;
            if (e.twist_deg && std::fabs(e.twist_deg->value - t.turn_deg) <= e.twist_deg->uncertainty)
                ++twist_inside;
        }
    }
    EXPECT_GE(inside, 0.95 * total) << inside << " of " << total;
    EXPECT_GE(twist_inside, 0.95 * total) << twist_inside << " of " << total;
}

// Each figure judged at each elevation, in a fixed order: the offset, the
// offset from below, the distance off the line and the twist.
std::vector<double> figures(const MastShape& s)
{
    std::vector<double> f;
    for (const ElevationShape& e : s.elevations) {
        f.push_back(e.offset_ft);
        f.push_back(e.plumb_from_below ? e.plumb_from_below->value : 0);
        f.push_back(e.linearity ? e.linearity->value : 0);
        f.push_back(e.twist_deg ? e.twist_deg->value : 0);
    }
    return f;
}

std::vector<double> uncertainties(const MastShape& s)
{
    std::vector<double> u;
    for (const ElevationShape& e : s.elevations) {
        u.push_back(e.elevation_ft > 0 ? e.offset_uncertainty_ft : 0);
        u.push_back(e.plumb_from_below ? e.plumb_from_below->uncertainty : 0);
        u.push_back(e.linearity ? e.linearity->uncertainty : 0);
        u.push_back(e.twist_deg ? e.twist_deg->uncertainty : 0);
    }
    return u;
}

// The uncertainties by the law of propagation, from the shape alone: every
// reading of every station moved a little either way and the whole shape
// worked out again, each figure's change over the move its sensitivity to
// the reading, times the reading's standard uncertainty (its half-width
// over sqrt 3) its part; the parts added in squares and doubled. The move
// is a thousandth of the half-width, so that a figure near 0 (a straight
// span's distance off its line) moves as its slope says.
std::vector<double> moved_one_at_a_time(std::vector<Station> st, const std::vector<double>& levels)
{
    const std::vector<double> at_rest = figures(mast_shape(st, levels, std::nullopt));
    std::vector<double> sum(at_rest.size(), 0.0);
    const auto move = [&](double& value, double half_width) {
        if (half_width <= 0)
            return;
        const double was = value, step = half_width / 1000;
        value = was + step;
        const std::vector<double> up = figures(mast_shape(st, levels, std::nullopt));
        value = was - step;
        const std::vector<double> down = figures(mast_shape(st, levels, std::nullopt));
        value = was;
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += std::pow((up[i] - down[i]) / (2 * step) * half_width / std::sqrt(3.0), 2);
    };
    for (Station& s : st) {
        move(s.azimuth_deg, s.azimuth_half_width_deg);
        move(s.distance_ft, s.distance_half_width_ft);
        for (Sighting& r : s.sightings)
            for (std::optional<double>* a : {&r.centre_deg, &r.left_leg_deg, &r.right_leg_deg})
                if (*a)
                    move(**a, r.angle_half_width_deg);
    }
    for (double& s : sum)
        s = 2 * std::sqrt(s);
    return sum;
}

struct UncertaintyCase {
    const char* name;
    std::vector<StationPlan> plans;
    double step_deg;
};

class Uncertainties : public ::testing::TestWithParam<UncertaintyCase> {};

// Worked out from only what each reading touches, they are what moving the
// readings one at a time gives.
TEST_P(Uncertainties, AreTheReadingsMovedOneAtATime)
{
    const UncertaintyCase& c = GetParam();
    std::vector<Station> st = observe_all(leaning_mast(), c.plans, c.step_deg);
    for (Station& s : st) {
        s.azimuth_half_width_deg = 0.05;
        s.distance_half_width_ft = 0.005;
    }
    const std::vector<double> levels = {150, 300};
    const MastShape shape = mast_shape(st, levels, std::nullopt);
    const std::vector<double> got = uncertainties(shape), expected = moved_one_at_a_time(st, levels);
    ASSERT_EQ(got.size(), expected.size());
    int judged = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], expected[i], 1e-3 * expected[i] + 1e-9)
            << c.name << ": elevation " << shape.elevations[i / 4].elevation_ft << ", figure " << i % 4;
        judged += expected[i] > 0;
    }
    EXPECT_GE(judged, 10) << "the offsets and from below at four elevations, off the line at two";
}

INSTANTIATE_TEST_SUITE_P(
    Stations, Uncertainties,
    ::testing::Values(UncertaintyCase{"two at 90, centre and legs", two_at_90, arc_second_deg},
                      UncertaintyCase{"two at 90, centres, 5s", two_centres, 5 * arc_second_deg},
                      UncertaintyCase{"four, centre and legs",
                                      {{"A", 20, 250, 117.3, true, true},
                                       {"B", 110, 260, 301.9, true, true},
                                       {"C", 200, 180, 12.5, true, true},
                                       {"D", 300, 320, 0.25, true, false}},
                                      arc_second_deg}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(MastShape, RefusesWhatCannotFixTheCentre)
{
    Mast m = leaning_mast();
    std::vector<Station> st = observe_all(m, two_centres, arc_second_deg);
    // A third station with no base reading, and an elevation only A saw.
    Station c = st[0];
    c.label = "C";
    c.sightings.erase(c.sightings.begin());
    st.push_back(c);
    Sighting lone = st[0].sightings.back();
    lone.elevation_ft = 350;
    st[0].sightings.push_back(lone);
    MastShape shape = mast_shape(st, {}, std::nullopt);
    ASSERT_EQ(shape.refused_stations.size(), 1u);
    EXPECT_NE(shape.refused_stations[0].find("station C: no reading at the base"), std::string::npos);
    EXPECT_NE(at(shape, 350).unsolved_reason.find("one station"), std::string::npos);

    // Two stations looking from nearly the same side.
    std::vector<StationPlan> close = {{"A", 0, 200, 0, true, false}, {"B", 10, 200, 0, true, false}};
    MastShape narrow = mast_shape(observe_all(m, close, arc_second_deg), {}, std::nullopt);
    EXPECT_NE(at(narrow, 300).unsolved_reason.find("less than 20 degrees"), std::string::npos);
}

TEST(MastShape, TwistNeedsLegsAtTheBaseAndALimitToJudge)
{
    Mast m = leaning_mast();
    MastShape no_limit = mast_shape(observe_all(m, two_centres, arc_second_deg), {}, std::nullopt);
    EXPECT_FALSE(at(no_limit, 300).twist_deg);
    EXPECT_EQ(at(no_limit, 300).twist_reason, "no legs were read");
    // A linearity span whose upper guy level was never sighted is a note.
    MastShape span = mast_shape(observe_all(m, two_centres, arc_second_deg), {150, 280}, std::nullopt);
    ASSERT_EQ(span.notes.size(), 1u);
    EXPECT_NE(span.notes[0].find("280.0"), std::string::npos);
}

}  // namespace
