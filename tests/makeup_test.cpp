// Guys of pieces (core/makeup.h) against the model of tests/chain_model.h:
// guys hung forward from a tension and a tangent at the anchor, then found
// again from each reading the crew would take of them.
#include "chain_model.h"
#include "makeup.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double degrees = 180 / std::numbers::pi;

// A guy of the sample: its pieces for the model (every length given) and
// for the program (the last one's left to it), and where it ends.
struct Sample {
    std::vector<ModelPiece> model;
    Makeup makeup;
    ChainSpan span;
    ModelGuy hung;
    double horizontal = 0, anchor_vertical = 0;
    std::string text;  // what it is, for the failure's message
};

void add_wire(Sample& s, double w, double length)
{
    s.model.push_back({false, w, length});
    s.makeup.pieces.push_back(MakeupPiece::wire(w, length));
}

void add_point(Sample& s, double lb)
{
    s.model.push_back({true, lb, 0});
    s.makeup.pieces.push_back(MakeupPiece::point(lb));
}

void hang(Sample& s)
{
    s.makeup.pieces.back().length_ft = 0;
    s.hung = hang_model(s.model, s.horizontal, s.anchor_vertical);
    s.span = {static_cast<double>(s.hung.end_x), static_cast<double>(s.hung.end_y)};
}

// A seeded sampler of its own, so that the cases are the same everywhere.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    double between(double lo, double hi)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + (hi - lo) * static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    int up_to(int n) { return static_cast<int>(between(0, n + 1 - 1e-9)); }

private:
    std::uint64_t state_;
};

int index_of(const WireType& w) { return static_cast<int>(&w - wire_types) + 1; }

// Guys of 20 to 70 degrees, chords of 100 to 1,500 ft, of steel strand or of
// fibre rope, with a leader of another strand over 10 to 40 % of the guy at
// the anchor or at the tower (or none), and 0 to 10 insulators of 0 to 30 lb
// spread along the rest, at 7 to 15 % of the strand's breaking strength.
Sample sample(Draw& draw)
{
    Sample s;
    const double chord = draw.between(100, 1500);
    const double angle = draw.between(20, 70) / degrees;
    const bool rope = draw.between(0, 1) < 0.4;
    const WireType& main = wire_type(rope ? 12 + draw.up_to(7) : 1 + draw.up_to(7));
    const int leader_kind = draw.up_to(2);  // none, at the anchor, at the tower
    // A rope's steel leader of the rope's strength; a steel guy's leader
    // one or two sizes heavier.
    const WireType& leader = wire_type(rope ? index_of(main) - 11 : index_of(main) + 1 + draw.up_to(1));
    const double leader_length = chord * draw.between(0.1, 0.4);
    const int insulators = draw.up_to(10);
    const double insulator_lb = draw.between(0, 30);
    const double strength = main.breaking_strength_lb;
    const double anchor_tension = strength * draw.between(0.07, 0.15);

    // The main strand runs between the leader and the guy's other end; the
    // insulators stand evenly along it, the first a part of a spacing in.
    const double main_length = chord - (leader_kind == 0 ? 0 : leader_length);
    const double spacing = main_length / (insulators + 1);
    const double first = spacing * draw.between(0.3, 1);
    if (leader_kind == 1)
        add_wire(s, leader.weight_lb_per_ft, leader_length);
    double along = 0;
    for (int i = 0; i < insulators; ++i) {
        const double at = first + i * spacing;
        add_wire(s, main.weight_lb_per_ft, at - along);
        add_point(s, insulator_lb);
        along = at;
    }
    add_wire(s, main.weight_lb_per_ft, main_length - along);
    if (leader_kind == 2)
        add_wire(s, leader.weight_lb_per_ft, leader_length);

    // The tangent at the anchor below the chord by about half the guy's
    // weight across it over the tension, so that the guy ends near the
    // angle drawn.
    double weight = insulators * insulator_lb;
    for (const ModelPiece& p : s.model)
        weight += p.point ? 0 : static_cast<double>(p.weight * p.length);
    const double tangent = angle - weight * std::cos(angle) / (2 * anchor_tension);
    s.horizontal = anchor_tension * std::cos(tangent);
    s.anchor_vertical = anchor_tension * std::sin(tangent);
    hang(s);
    s.text = std::string(main.description) +
             (leader_kind == 0   ? ""
              : leader_kind == 1 ? "anchor leader "
                                 : "tower leader ") +
             std::to_string(insulators) + " x " + std::to_string(insulator_lb) + " lb, chord " +
             std::to_string(chord) + " ft at " + std::to_string(angle * degrees) + " deg, " +
             std::to_string(anchor_tension) + " lb";
    return s;
}

double relative(double got, long double want) { return std::fabs(got / static_cast<double>(want) - 1); }

// The issue asks for 0.1 %; the chain comes back far closer than that, and
// a fault of a piece's closed forms would show at a few parts per million.
constexpr double close = 1e-7;

void expect_as_hung(const ChainResult& r, const Sample& s, const char* reading)
{
    SCOPED_TRACE(std::string(reading) + ": " + s.text);
    ASSERT_TRUE(r) << refusal_text(r.refusal);
    EXPECT_LT(relative(r.guy.anchor_lb, s.hung.anchor_tension), close);
    EXPECT_LT(relative(r.guy.tower_lb, s.hung.tower_tension), close);
    EXPECT_LT(relative(r.guy.average_lb, s.hung.average_tension), close);
    EXPECT_LT(relative(r.guy.horizontal_lb, s.horizontal), close);
    EXPECT_LT(relative(r.guy.arc_length_ft, s.hung.length), 1e-9);
    EXPECT_LT(relative(r.guy.round_trip_s, s.hung.round_trip), 1e-8);
    ASSERT_EQ(r.pieces.size(), s.model.size());
    // The last wire piece's length as it hangs, and the tension at each
    // piece's ends.
    EXPECT_NEAR(r.pieces.back().length_ft, static_cast<double>(s.model.back().length), 1e-6);
    double trips = 0;
    for (std::size_t i = 0; i < s.model.size(); ++i) {
        EXPECT_LT(relative(r.pieces[i].lower_lb, s.hung.lower_tension[i]), close) << "piece " << i + 1;
        EXPECT_LT(relative(r.pieces[i].upper_lb, s.hung.upper_tension[i]), close) << "piece " << i + 1;
        EXPECT_NEAR(r.pieces[i].start_x_ft, static_cast<double>(s.hung.start_x[i]), 1e-6)
            << "piece " << i + 1;
        EXPECT_NEAR(r.pieces[i].start_y_ft, static_cast<double>(s.hung.start_y[i]), 1e-6)
            << "piece " << i + 1;
        if (s.model[i].point) {
            EXPECT_EQ(r.pieces[i].round_trip_s, 0) << "piece " << i + 1;
        }
        trips += r.pieces[i].round_trip_s;
    }
    EXPECT_NEAR(trips, r.guy.round_trip_s, 1e-12 * trips);
}

TEST(Makeup, EachReadingFindsTheGuyAsItHangs)
{
    Draw draw(36);
    int with_insulators = 0, with_leaders = 0;
    for (int n = 0; n < 300; ++n) {
        const Sample s = sample(draw);
        const double chord_angle = std::atan2(s.span.guy_hght, s.span.guy_dist) * degrees;
        const double chord = std::hypot(s.span.guy_dist, s.span.guy_hght);
        ASSERT_GT(chord_angle, 19) << s.text;
        ASSERT_LT(chord_angle, 71) << s.text;
        ASSERT_GT(chord, 99) << s.text;
        with_insulators += s.text.find(" 0 x ") == std::string::npos;
        with_leaders += s.text.find("leader") != std::string::npos;
        const double angle = static_cast<double>(s.hung.anchor_angle_deg);
        const double intercept = s.span.guy_hght - s.span.guy_dist * (s.anchor_vertical / s.horizontal);
        expect_as_hung(chain_from_intercept_angle(s.makeup, s.span, angle), s, "by the angle");
        expect_as_hung(chain_from_intercept_distance(s.makeup, s.span, intercept), s, "by the distance");
        expect_as_hung(chain_from_round_trip(s.makeup, s.span, static_cast<double>(s.hung.round_trip)), s,
                       "by the pulse");
        const double anchor = static_cast<double>(s.hung.anchor_tension);
        const ChainResult at = chain_at_tension(s.makeup, s.span, anchor, TensionAt::anchor);
        expect_as_hung(at, s, "at the anchor's tension");
        EXPECT_NEAR(at.guy.anchor_angle_deg, angle, 1e-7) << s.text;
        EXPECT_NEAR(at.guy.intercept_distance_ft, intercept, 1e-5) << s.text;
        expect_as_hung(
            chain_at_tension(s.makeup, s.span, static_cast<double>(s.hung.tower_tension), TensionAt::tower),
            s, "at the tower's tension");
        expect_as_hung(chain_at_tension(s.makeup, s.span, static_cast<double>(s.hung.average_tension),
                                        TensionAt::average),
                       s, "at the average tension");
    }
    // The sample holds both kinds of guy of pieces, and plenty of each.
    EXPECT_GT(with_insulators, 150);
    EXPECT_GT(with_leaders, 150);
}

// The guy of the issue: 300 ft out and 400 ft up, 3/8 EHS at 1,540 lb at the
// anchor, the first insulator 20 ft out and one every 80 ft after.
Makeup insulated(double insulator_lb, int insulators = 5)
{
    const double w = wire_type(4).weight_lb_per_ft;
    Makeup m;
    m.pieces.push_back(MakeupPiece::wire(w, 20));
    for (int i = 0; i < insulators; ++i) {
        m.pieces.push_back(MakeupPiece::point(insulator_lb));
        m.pieces.push_back(MakeupPiece::wire(w, 80));
    }
    m.pieces.back().length_ft = 0;
    return m;
}

TEST(Makeup, TheInsulatedGuyOfTheIssue)
{
    const ChainSpan span{300, 400};
    const GuySpan bare{300, 400, wire_type(4).weight_lb_per_ft};
    const ChainResult with = chain_at_tension(insulated(12), span, 1540, TensionAt::anchor);
    ASSERT_TRUE(with);
    EXPECT_NEAR(with.guy.anchor_angle_deg, 50.79, 0.005);
    EXPECT_NEAR(with.guy.intercept_distance_ft, 32.35, 0.005);
    const CatenaryResult without = catenary_at_tension(bare, 1540, TensionAt::anchor);
    ASSERT_TRUE(without);
    EXPECT_NEAR(without.catenary.anchor_angle_deg, 51.62, 0.005);
    EXPECT_NEAR(without.catenary.intercept_distance_ft, 21.17, 0.005);

    // Read as a bare guy, that intercept says 36 % less than the guy holds;
    // with insulators of 25 lb, 54 % less.
    const auto as_bare = [&](const ChainResult& r) {
        return catenary_from_intercept_distance(bare, r.guy.intercept_distance_ft).catenary.anchor_lb / 1540 -
               1;
    };
    EXPECT_NEAR(as_bare(with), -0.36, 0.005);
    EXPECT_NEAR(as_bare(chain_at_tension(insulated(25), span, 1540, TensionAt::anchor)), -0.54, 0.005);

    // The model, hung from what the program found, ends at the attachment.
    std::vector<ModelPiece> model;
    const Makeup twelve = insulated(12);
    for (std::size_t i = 0; i < with.pieces.size(); ++i) {
        const MakeupPiece& p = twelve.pieces[i];
        model.push_back({p.kind == MakeupPiece::Kind::point, p.weight, with.pieces[i].length_ft});
    }
    const ModelGuy hung = hang_model(model, with.guy.horizontal_lb, with.anchor_vertical_lb);
    EXPECT_NEAR(static_cast<double>(hung.end_x), 300, 1e-6);
    EXPECT_NEAR(static_cast<double>(hung.end_y), 400, 1e-6);
    EXPECT_NEAR(static_cast<double>(hung.anchor_tension), 1540, 1e-6);
}

void expect_same(const Catenary& a, const Catenary& b)
{
    EXPECT_EQ(a.horizontal_lb, b.horizontal_lb);
    EXPECT_EQ(a.anchor_lb, b.anchor_lb);
    EXPECT_EQ(a.tower_lb, b.tower_lb);
    EXPECT_EQ(a.average_lb, b.average_lb);
    EXPECT_EQ(a.arc_length_ft, b.arc_length_ft);
    EXPECT_EQ(a.anchor_angle_deg, b.anchor_angle_deg);
    EXPECT_EQ(a.tower_angle_deg, b.tower_angle_deg);
    EXPECT_EQ(a.intercept_distance_ft, b.intercept_distance_ft);
    EXPECT_EQ(a.round_trip_s, b.round_trip_s);
    EXPECT_EQ(a.k, b.k);
}

TEST(Makeup, OneWirePieceIsTheUniformGuyToTheBit)
{
    Draw draw(7);
    for (int n = 0; n < 200; ++n) {
        const double chord = draw.between(50, 3000), angle = draw.between(10, 80) / degrees;
        const WireType& wire = wire_type(1 + draw.up_to(18));
        const GuySpan span{chord * std::cos(angle), chord * std::sin(angle), wire.weight_lb_per_ft};
        const CatenaryResult uniform = catenary_at_tension(
            span, wire.breaking_strength_lb * draw.between(0.02, 0.3), TensionAt::anchor);
        ASSERT_TRUE(uniform);
        const Makeup one{{MakeupPiece::wire(wire.weight_lb_per_ft)}};
        const ChainSpan ends{span.guy_dist, span.guy_hght};
        const Catenary& c = uniform.catenary;
        SCOPED_TRACE(std::string(wire.description) + " chord " + std::to_string(chord));
        expect_same(chain_from_intercept_angle(one, ends, c.anchor_angle_deg).guy,
                    catenary_from_intercept_angle(span, c.anchor_angle_deg).catenary);
        expect_same(chain_from_intercept_distance(one, ends, c.intercept_distance_ft).guy,
                    catenary_from_intercept_distance(span, c.intercept_distance_ft).catenary);
        expect_same(chain_from_round_trip(one, ends, c.round_trip_s).guy,
                    catenary_from_round_trip(span, c.round_trip_s).catenary);
        for (const TensionAt at : {TensionAt::anchor, TensionAt::tower, TensionAt::average})
            expect_same(chain_at_tension(one, ends, c.tension(at), at).guy,
                        catenary_at_tension(span, c.tension(at), at).catenary);
        // And a refusal of the uniform guy is the chain's too.
        EXPECT_EQ(chain_from_intercept_angle(one, ends, 85).refusal,
                  catenary_from_intercept_angle(span, 85).refusal);
    }
}

// A uniform guy cut into pieces of the same wire, with point weights of
// nothing between them, hangs as the uniform guy does.
TEST(Makeup, PiecesOfOneWireHangAsTheUniformGuy)
{
    const GuySpan span{400, 300, 0.273};
    const CatenaryResult uniform = catenary_at_tension(span, 2000, TensionAt::anchor);
    ASSERT_TRUE(uniform);
    Makeup cut{{MakeupPiece::wire(0.273, 100), MakeupPiece::point(0), MakeupPiece::wire(0.273, 150),
                MakeupPiece::wire(0.273)}};
    const ChainSpan ends{400, 300};
    const Catenary& c = uniform.catenary;
    for (const ChainResult& r : {chain_from_intercept_angle(cut, ends, c.anchor_angle_deg),
                                 chain_from_round_trip(cut, ends, c.round_trip_s),
                                 chain_at_tension(cut, ends, 2000, TensionAt::anchor)}) {
        ASSERT_TRUE(r) << refusal_text(r.refusal);
        EXPECT_NEAR(r.guy.anchor_lb, c.anchor_lb, 1e-8 * c.anchor_lb);
        EXPECT_NEAR(r.guy.tower_lb, c.tower_lb, 1e-8 * c.tower_lb);
        EXPECT_NEAR(r.guy.average_lb, c.average_lb, 1e-8 * c.average_lb);
        EXPECT_NEAR(r.guy.round_trip_s, c.round_trip_s, 1e-9 * c.round_trip_s);
        EXPECT_NEAR(r.guy.arc_length_ft, c.arc_length_ft, 1e-8);
        EXPECT_NEAR(r.pieces.back().length_ft, c.arc_length_ft - 250, 1e-8);
        EXPECT_EQ(r.guy.k, 0);
    }
}

TEST(Makeup, RefusesWhatNoGuyOfPiecesCanBe)
{
    const double w = 0.273;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Makeup good{{MakeupPiece::wire(w, 100), MakeupPiece::point(12), MakeupPiece::wire(w)}};
    struct Case {
        const char* what;
        Makeup makeup;
        ChainSpan span;
        CatenaryRefusal refusal;
    };
    const Case cases[] = {
        {"no pieces", {}, {300, 400}, CatenaryRefusal::makeup_not_a_guy},
        {"a point first",
         {{MakeupPiece::point(5), MakeupPiece::wire(w)}},
         {300, 400},
         CatenaryRefusal::makeup_not_a_guy},
        {"a point last",
         {{MakeupPiece::wire(w, 10), MakeupPiece::point(5)}},
         {300, 400},
         CatenaryRefusal::makeup_not_a_guy},
        {"a wire of no weight",
         {{MakeupPiece::wire(0, 10), MakeupPiece::wire(w)}},
         {300, 400},
         CatenaryRefusal::makeup_not_a_guy},
        {"a point below nothing",
         {{MakeupPiece::wire(w, 10), MakeupPiece::point(-1), MakeupPiece::wire(w)}},
         {300, 400},
         CatenaryRefusal::makeup_not_a_guy},
        {"a wire below the last without a length",
         {{MakeupPiece::wire(w), MakeupPiece::wire(w)}},
         {300, 400},
         CatenaryRefusal::makeup_not_a_guy},
        {"a length not a number",
         {{MakeupPiece::wire(w, nan), MakeupPiece::wire(w)}},
         {300, 400},
         CatenaryRefusal::makeup_not_a_guy},
        {"pieces as long as the guy",
         {{MakeupPiece::wire(w, 300), MakeupPiece::point(5), MakeupPiece::wire(w, 200),
           MakeupPiece::wire(w)}},
         {300, 400},
         CatenaryRefusal::pieces_longer_than_guy},
        {"no anchor distance", good, {0, 400}, CatenaryRefusal::no_span},
        {"a height below the anchor", good, {300, -1}, CatenaryRefusal::no_span},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(makeup_refusal(c.makeup) == CatenaryRefusal::none,
                  c.refusal != CatenaryRefusal::makeup_not_a_guy);
        EXPECT_EQ(chain_from_intercept_angle(c.makeup, c.span, 50).refusal, c.refusal);
        EXPECT_EQ(chain_from_intercept_distance(c.makeup, c.span, 30).refusal, c.refusal);
        EXPECT_EQ(chain_from_round_trip(c.makeup, c.span, 3).refusal, c.refusal);
        EXPECT_EQ(chain_at_tension(c.makeup, c.span, 1500, TensionAt::anchor).refusal, c.refusal);
        EXPECT_EQ(chain_of_ends(c.makeup, c.span, 1000, 1000).refusal, c.refusal);
    }

    // Readings no chain through both ends can give.
    const ChainSpan span{300, 400};
    struct Reading {
        const char* what;
        ChainResult result;
        CatenaryRefusal refusal;
    };
    const Reading readings[] = {
        {"a tangent at the chord", chain_from_intercept_angle(good, span, std::atan2(400, 300) * degrees),
         CatenaryRefusal::tangent_not_below_chord},
        {"a tangent above the chord", chain_from_intercept_angle(good, span, 60),
         CatenaryRefusal::tangent_not_below_chord},
        {"straight down", chain_from_intercept_angle(good, span, -90),
         CatenaryRefusal::tangent_not_above_straight_down},
        {"an angle not a number", chain_from_intercept_angle(good, span, nan), CatenaryRefusal::not_a_number},
        {"an intercept at the attachment", chain_from_intercept_distance(good, span, 0),
         CatenaryRefusal::intercept_not_below_attachment},
        {"a tangent a hair below the chord",
         chain_from_intercept_angle(good, span, std::atan2(400, 300) * degrees - 1e-13),
         CatenaryRefusal::too_taut},
        {"a round trip of nothing", chain_from_round_trip(good, span, 0), CatenaryRefusal::too_fast},
        {"a round trip faster than any wire", chain_from_round_trip(good, span, 1e-9),
         CatenaryRefusal::too_fast},
        {"a round trip of a day", chain_from_round_trip(good, span, 86400), CatenaryRefusal::too_slack},
        {"a tension below the least", chain_at_tension(good, span, 10, TensionAt::anchor),
         CatenaryRefusal::below_least_tension},
        {"a tension at the tower below the least", chain_at_tension(good, span, 10, TensionAt::tower),
         CatenaryRefusal::below_least_tension},
        {"a tension of nothing", chain_at_tension(good, span, 0, TensionAt::anchor),
         CatenaryRefusal::below_least_tension},
        {"a tension not a number", chain_at_tension(good, span, nan, TensionAt::average),
         CatenaryRefusal::not_a_number},
        {"H and V that miss the attachment", chain_of_ends(good, span, 1000, 100),
         CatenaryRefusal::no_convergence},
        {"a first piece that runs past the tower",
         chain_of_ends({{MakeupPiece::wire(w, 450), MakeupPiece::wire(w)}}, span, 1e6, 0),
         CatenaryRefusal::pieces_longer_than_guy},
    };
    for (const Reading& r : readings) {
        EXPECT_EQ(r.result.refusal, r.refusal) << r.what << ": " << refusal_text(r.result.refusal);
        EXPECT_STRNE(refusal_text(r.refusal), "") << r.what;
    }
}

// Round trips from far too fast to far too slow, and tangents from straight
// down to the chord: each either refused or the chain it gives is one of that
// reading, never a chain of another.
TEST(Makeup, EveryReadingGivesItsOwnChainOrARefusal)
{
    const Makeup m = insulated(25, 8);
    const ChainSpan span{500, 600};
    int found = 0;
    for (double t = 1e-4; t < 1e4; t *= 1.3) {
        const ChainResult r = chain_from_round_trip(m, span, t);
        if (!r) {
            EXPECT_TRUE(r.refusal == CatenaryRefusal::too_fast || r.refusal == CatenaryRefusal::too_slack)
                << t << ": " << refusal_text(r.refusal);
            continue;
        }
        ++found;
        EXPECT_NEAR(r.guy.round_trip_s, t, 1e-9 * t);
        // Bounded by counting: walks of the chain, not time.
        EXPECT_LT(r.steps, 3000) << t;
    }
    EXPECT_GT(found, 10);
    found = 0;
    for (double a = -89.9; a < 50; a += 0.7) {
        const ChainResult r = chain_from_intercept_angle(m, span, a);
        if (!r) {
            EXPECT_EQ(r.refusal, CatenaryRefusal::too_slack) << a << ": " << refusal_text(r.refusal);
            continue;
        }
        ++found;
        EXPECT_NEAR(r.guy.anchor_angle_deg, a, 1e-9);
        EXPECT_LT(r.steps, 400) << a;
    }
    EXPECT_GT(found, 60);
    for (const TensionAt at : {TensionAt::anchor, TensionAt::tower, TensionAt::average}) {
        found = 0;
        for (double t = 1; t < 1e13; t *= 1.4) {
            const ChainResult r = chain_at_tension(m, span, t, at);
            if (!r) {
                EXPECT_TRUE(r.refusal == CatenaryRefusal::below_least_tension ||
                            r.refusal == CatenaryRefusal::too_taut)
                    << t << ": " << refusal_text(r.refusal);
                continue;
            }
            ++found;
            EXPECT_NEAR(r.guy.tension(at), t, 1e-9 * t) << tension_at_name(at);
            EXPECT_LT(r.steps, 20000) << t;
        }
        EXPECT_GT(found, 50) << tension_at_name(at);
    }
}

}  // namespace

namespace {

// Makeups no tower has, readings no crew takes: pieces of a hundredth of a
// foot to thousands of feet, of a thousandth of a pound a foot to a
// hundred, point weights up to ten tons, guys from level to nearly plumb.
// Each search either refuses with a reason of the reading (never that it
// did not converge) or gives a chain of that very reading, within a bounded
// count of walks.
TEST(Makeup, HostileMakeupsAreFoundOrRefusedNeverLost)
{
    Draw draw(2027);
    const auto log_between = [&](double lo, double hi) {
        return std::exp(draw.between(std::log(lo), std::log(hi)));
    };
    int found = 0;
    for (int n = 0; n < 1000; ++n) {
        const ChainSpan span{log_between(1, 10000), draw.between(0, 1) < 0.1 ? 0 : log_between(1, 10000)};
        const double chord = std::hypot(span.guy_dist, span.guy_hght);
        Makeup m;
        const int pieces = 1 + draw.up_to(60);
        double fixed = 0;
        for (int i = 0; i < pieces; ++i) {
            const bool point = i > 0 && i + 1 < pieces && draw.between(0, 1) < 0.4;
            if (point) {
                m.pieces.push_back(
                    MakeupPiece::point(draw.between(0, 1) < 0.2 ? 0 : log_between(0.01, 20000)));
                continue;
            }
            const double length = std::min(log_between(0.01, chord), (chord - fixed) * 0.5);
            fixed += length;
            m.pieces.push_back(MakeupPiece::wire(log_between(0.001, 100), i + 1 < pieces ? length : 0));
        }
        if (m.pieces.back().kind != MakeupPiece::Kind::wire)
            continue;
        ASSERT_EQ(makeup_refusal(m), CatenaryRefusal::none);
        const double chord_angle = std::atan2(span.guy_hght, span.guy_dist) * degrees;
        const double angle = draw.between(-5, chord_angle + 1);
        const double trip = log_between(1e-3, 1e3);
        const double tension = log_between(1, 1e8);
        const TensionAt at = draw.up_to(2) == 0   ? TensionAt::anchor
                             : draw.up_to(1) == 0 ? TensionAt::tower
                                                  : TensionAt::average;
        SCOPED_TRACE("case " + std::to_string(n) + ": " + std::to_string(m.pieces.size()) + " pieces, " +
                     std::to_string(span.guy_dist) + " x " + std::to_string(span.guy_hght));
        const ChainResult by_angle = chain_from_intercept_angle(m, span, angle);
        const ChainResult by_trip = chain_from_round_trip(m, span, trip);
        const ChainResult by_tension = chain_at_tension(m, span, tension, at);
        EXPECT_NE(by_angle.refusal, CatenaryRefusal::no_convergence) << "by the angle " << angle;
        EXPECT_NE(by_trip.refusal, CatenaryRefusal::no_convergence) << "by the pulse " << trip;
        EXPECT_NE(by_tension.refusal, CatenaryRefusal::no_convergence)
            << "at " << tension_at_name(at) << "'s tension " << tension;
        if (by_angle) {
            ++found;
            EXPECT_NEAR(by_angle.guy.anchor_angle_deg, angle, 1e-9);
            EXPECT_LT(by_angle.steps, 1000);
        }
        if (by_trip) {
            ++found;
            EXPECT_NEAR(by_trip.guy.round_trip_s, trip, 1e-9 * trip);
            EXPECT_LT(by_trip.steps, 20000);
        }
        if (by_tension) {
            ++found;
            EXPECT_NEAR(by_tension.guy.tension(at), tension, 1e-9 * tension);
            EXPECT_LT(by_tension.steps, 40000);
        }
        for (const ChainResult* r : {&by_angle, &by_trip, &by_tension})
            if (*r) {
                EXPECT_EQ(r->pieces.size(), m.pieces.size());
                EXPECT_GT(r->pieces.back().length_ft, 0);
                EXPECT_TRUE(std::isfinite(r->guy.average_lb) && r->guy.average_lb >= r->guy.horizontal_lb);
            }
    }
    EXPECT_GT(found, 750);
}

}  // namespace
