// Returns of the pulse timed with a stopwatch: the count is exact, so the
// tension's interval is that of the stopwatch's time alone, which the tests'
// own model of a hanging wire gives; and a row that cannot be read so is
// told of, naming its cell.
#include "cable_model.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::string number(double v, int places)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

// The span written to 0.0001 ft, so that only the time of the returns
// widens the interval.
struct Case {
    double dist, hght, weight;
    int returns;
    double time_s;
};

const Case cases[] = {
    {200, 100, 0.205, 10, 10.53}, {200, 100, 0.205, 20, 21.10}, {205, 200, 0.273, 10, 12.60},
    {198, 290, 0.399, 5, 8.40},   {300, 400, 0.273, 40, 60.00}, {100, 50, 0.104, 10, 6.02},
};

TEST(ReportReturns, TheCountIsExactAndTheIntervalIsThatOfTheStopwatchAlone)
{
    const double k_u = 2 * 0.2 / std::sqrt(3.0);  // k = 2, a rectangular half-width of 0.2 s
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.returns) + " returns in " + number(c.time_s, 2) + " s");
        const std::string csv = "guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,breaking_strength_lb,"
                                "returns,returns_time_s\nG," +
                                number(c.dist, 4) + "," + number(c.hght, 4) + "," + number(c.weight, 3) +
                                ",20000," + std::to_string(c.returns) + "," + number(c.time_s, 2) + "\n";
        const ReportRun run = run_on(csv, {"--format", "csv"});
        ASSERT_EQ(run.status, 0) << run.err;
        const CsvGuys guys = csv_by_guy(run.out);
        ASSERT_TRUE(guys.count("G")) << run.out << run.err;
        const auto& g = guys.at("G");
        // A longer time is a slower wave, a lower tension.
        const double low = model_of_pulses(c.dist, c.hght, c.weight, c.time_s + k_u, c.returns).anchor;
        const double high = model_of_pulses(c.dist, c.hght, c.weight, c.time_s - k_u, c.returns).anchor;
        const double at = model_of_pulses(c.dist, c.hght, c.weight, c.time_s, c.returns).anchor;
        EXPECT_NEAR(std::stod(g.at("pulse_tension_lb")), at, 0.051);
        EXPECT_NEAR(std::stod(g.at("pulse_tension_low_lb")), low, 0.1);
        EXPECT_NEAR(std::stod(g.at("pulse_tension_high_lb")), high, 0.1);
        EXPECT_EQ(g.at("returns"), std::to_string(c.returns));
        EXPECT_EQ(g.at("returns_time_s"), number(c.time_s, 2));
        EXPECT_EQ(g.at("pulses"), "");
        EXPECT_EQ(g.at("pulse_period_s"), "");
    }
}

// The crew of the sheet times 10 returns in 10.53 s: written as a count of
// pulses, "10" reads to half a pulse and cannot tell; as returns it is exact.
TEST(ReportReturns, TenReturnsTimedDecideWhereTenPulsesWrittenSoCannot)
{
    const std::string head =
        "guy,anchor_distance_ft,guy_height_ft,wire,pulses,pulse_period_s,returns,returns_time_s\n";
    const ReportRun run = run_on(head + "P,200,100,3,10,10.53,,\nR,200,100,3,,,10,10.53\n",
                                 {"--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const CsvGuys guys = csv_by_guy(run.out);
    EXPECT_EQ(guys.at("P").at("pulse_verdict"), "UNSURE");
    EXPECT_EQ(guys.at("R").at("pulse_verdict"), "ok");
    EXPECT_EQ(guys.at("R").at("pulse_to_decide"), "");
    // One timing, one tension: the rate is the same either way.
    EXPECT_EQ(guys.at("P").at("pulse_tension_lb"), guys.at("R").at("pulse_tension_lb"));
    EXPECT_EQ(guys.at("R").at("expected_returns"), "10 returns in 10.62 s");
}

// Rows of one guy timing 10 and 20 returns of one round trip add no spread
// of their own: the interval is that of one timing of their mean count.
TEST(ReportReturns, RowsOfUnequalCountsOfOneRoundTripAddNoSpread)
{
    const std::string head = "guy,anchor_distance_ft,guy_height_ft,wire,returns,returns_time_s\n";
    const ReportRun two = run_on(head + "G,200,100,3,10,10.50\nG,200,100,3,20,21.00\n", {"--format", "csv"});
    const ReportRun one = run_on(head + "G,200,100,3,15,15.75\n", {"--format", "csv"});
    ASSERT_EQ(two.status, 0) << two.err;
    const CsvGuys from_two = csv_by_guy(two.out), from_one = csv_by_guy(one.out);
    const auto& a = from_two.at("G");
    const auto& b = from_one.at("G");
    for (const char* column : {"pulse_tension_lb", "pulse_tension_low_lb", "pulse_tension_high_lb"})
        EXPECT_EQ(a.at(column), b.at(column)) << column;
    EXPECT_EQ(a.at("returns"), "15.0");  // a mean of unequal counts keeps its decimal
    EXPECT_EQ(a.at("returns_spread"), "10");
}

// Each row that cannot be read as returns timed leaves out its pulse
// readings with a message naming its line and column, and keeps the others.
TEST(ReportReturns, ARowThatCannotBeReadSoIsToldOfByItsCell)
{
    struct Refused {
        const char* row;
        const char* message;
    };
    const Refused refused[] = {
        {"G,200,100,3,,,10.5,10.5,4.41",
         "2: returns: 10.5 is not a whole count: returns are counted whole, exactly, and timed with a "
         "stopwatch (pulses counted in a fixed period go in pulses); left out of this row, its other "
         "readings "
         "kept\n"},
        {"G,200,100,3,,,0,10.5,4.41",
         "2: returns: \"0\" is outside 1 to 9999; a stopwatch times one return or more"},
        {"G,200,100,3,,,-10,10.5,4.41", "2: returns: \"-10\" is outside 1 to 9999"},
        {"G,200,100,3,10,10,10,10.5,4.41",
         "2: returns: the row gives both returns timed (returns, returns_time_s) and pulses counted in a "
         "period (pulses, pulse_period_s): give one or the other"},
        {"G,200,100,3,,,10,,4.41", "2: returns: 10 returns without their time: give returns_time_s"},
        {"G,200,100,3,,,,10.5,4.41",
         "2: returns_time_s: 10.5 s of returns without their count: give returns"},
        {"G,200,100,3,,,10,0,4.41", "2: returns_time_s: \"0\" is outside 0.01 to 9999.9"},
    };
    const std::string head =
        "guy,anchor_distance_ft,guy_height_ft,wire,pulses,pulse_period_s,returns,returns_time_s,"
        "intercept_distance_ft\n";
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.row);
        const ReportRun run = run_on(head + r.row + "\n", {"--format", "csv"});
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        const CsvGuys guys = csv_by_guy(run.out);
        ASSERT_TRUE(guys.count("G")) << run.out << run.err;
        const auto& g = guys.at("G");
        // The intercept of the row stays; no pulse tension is made of it.
        EXPECT_NE(g.at("intercept_tension_lb"), "");
        EXPECT_EQ(g.at("pulse_tension_lb"), "");
    }
}

// A resolution given for a count of returns, which is exact, is told of and
// not used: the interval is that of the time alone.
TEST(ReportReturns, APulsesResolutionOfReturnsTimedIsToldOfAndNotUsed)
{
    const std::string head = "guy,anchor_distance_ft,guy_height_ft,wire,returns,returns_time_s";
    const ReportRun with = run_on(head + ",pulses_resolution\nG,200,100,3,10,10.53,0.5\n",
                                  {"--format", "csv"});
    const ReportRun without = run_on(head + "\nG,200,100,3,10,10.53\n", {"--format", "csv"});
    EXPECT_NE(with.err.find("2: pulses_resolution: a count of returns timed is exact"), std::string::npos)
        << with.err;
    const CsvGuys a = csv_by_guy(with.out), b = csv_by_guy(without.out);
    for (const char* column : {"pulse_tension_low_lb", "pulse_tension_high_lb", "pulse_verdict"})
        EXPECT_EQ(a.at("G").at(column), b.at("G").at(column)) << column;
}

// A guy's rows time returns or count pulses as its first does; a row of the
// other kind is left out of the pulse method, with its message.
TEST(ReportReturns, AGuyTimesReturnsOrCountsPulsesAsItsFirstRowDoes)
{
    const std::string head =
        "guy,anchor_distance_ft,guy_height_ft,wire,pulses,pulse_period_s,returns,returns_time_s\n";
    const ReportRun run = run_on(head +
                                     "G,200,100,3,,,10,10.53\nG,200,100,3,10,10,,\nH,200,100,3,10.0,10.5,,\n"
                                     "H,200,100,3,,,10,10.5\n",
                                 {"--format", "csv"});
    EXPECT_NE(
        run.err.find("3: pulses: the earlier rows of G time returns (returns, returns_time_s): give every "
                     "row of a guy one way; left out of this row, its other readings kept"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("5: returns: the earlier rows of H count pulses in a period"), std::string::npos)
        << run.err;
    const CsvGuys guys = csv_by_guy(run.out);
    EXPECT_EQ(guys.at("G").at("returns_time_s"), "10.53");
    EXPECT_EQ(guys.at("G").at("pulses"), "");
    EXPECT_EQ(guys.at("H").at("pulses"), "10.0");
    EXPECT_EQ(guys.at("H").at("returns"), "");
}

// Returns advised to a guy read by intercept are timed to the report's
// --stopwatch-s: a stopwatch of 0.1 s needs fewer of them than the 0.2 s
// one, and the count advised, timed on the tests' own model of the guy at
// the angle read, decides.
TEST(ReportReturns, ReturnsAdvisedToAnInterceptAreTimedToTheStopwatchSetting)
{
    const double dist = 110.11, hght = 88.47, weight = 0.273, angle = 38.63;
    const std::string head = "guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,breaking_strength_lb,"
                             "design_tension_lb,intercept_angle_deg,returns,returns_time_s\n";
    const std::string row = "G,110.11,88.47,0.273,20000,6233.1," + number(angle, 2);
    std::string advised[2];
    const char* settings[2] = {"0.2", "0.1"};
    for (int i = 0; i < 2; ++i) {
        const ReportRun run = run_on(head + row + ",,\n", {"--format", "csv", "--stopwatch-s", settings[i]});
        ASSERT_EQ(run.status, 0) << run.err;
        const CsvGuys guys = csv_by_guy(run.out);
        const auto& g = guys.at("G");
        ASSERT_EQ(g.at("intercept_verdict"), "UNSURE");
        advised[i] = g.at("intercept_to_decide");
    }
    EXPECT_EQ(advised[0], "time 150 returns with a stopwatch");
    ASSERT_EQ(advised[1], "time 80 returns with a stopwatch");

    const ModelGuy truth = model_guy_of(
        dist, hght, weight, [](const ModelGuy& m) { return m.angle_deg; }, angle, true, 5000);
    const std::string timed = row + ",80," + number(80 * truth.round_trip, 2) + "\n";
    const ReportRun run = run_on(head + timed, {"--format", "csv", "--stopwatch-s", "0.1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const CsvGuys guys = csv_by_guy(run.out);
    const auto& g = guys.at("G");
    EXPECT_NE(g.at("pulse_verdict"), "UNSURE")
        << g.at("pulse_tension_low_lb") << ".." << g.at("pulse_tension_high_lb");
}

}  // namespace
