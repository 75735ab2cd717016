// A frequency heard (frequency_hz) is a pulse reading whose round trip is
// 1 / f: its tension and interval are those the tests' own model of a
// hanging wire gives for that round trip; the tables show it in Hz; a guy
// it leaves unsure is told to listen longer; a row that cannot be read so
// is told of by its cell; and the guys whose ringing is more than a
// string's are named.
#include "cable_model.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string number(double v, int places)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

struct Case {
    double dist, hght, weight;
    const char* frequency;  // as written
    double half_width;      // its resolution, half a unit of its last decimal
};

const Case cases[] = {
    {200, 100, 0.205, "0.950", 0.0005},   {205, 200, 0.273, "0.79", 0.005},     {100, 50, 0.12, "2.1", 0.05},
    {300, 400, 0.273, "0.5012", 0.00005}, {1000, 1000, 0.517, "0.131", 0.0005},
};

TEST(ReportFrequency, IsAPulseOfRoundTripOneOverFToItsWrittenDecimals)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frequency) + " Hz");
        const std::string csv = "guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,breaking_strength_lb,"
                                "frequency_hz\nG," +
                                number(c.dist, 4) + "," + number(c.hght, 4) + "," + number(c.weight, 3) +
                                ",50000," + c.frequency + "\n";
        const ReportRun run = run_on(csv, {"--format", "csv"});
        ASSERT_EQ(run.status, 0) << run.err;
        const CsvGuys guys = csv_by_guy(run.out);
        ASSERT_TRUE(guys.count("G")) << run.out << run.err;
        const auto& g = guys.at("G");
        const double f = std::stod(c.frequency);
        // k = 2 of a rectangular half-width: a higher frequency, a higher tension.
        const double k_u = 2 * c.half_width / std::sqrt(3.0);
        const double at = model_of_pulses(c.dist, c.hght, c.weight, 1, f).anchor;
        const double low = model_of_pulses(c.dist, c.hght, c.weight, 1, f - k_u).anchor;
        const double high = model_of_pulses(c.dist, c.hght, c.weight, 1, f + k_u).anchor;
        EXPECT_NEAR(std::stod(g.at("pulse_tension_lb")), at, 0.051 + 2e-5 * at);
        EXPECT_NEAR(std::stod(g.at("pulse_tension_low_lb")), low, 0.1 + 2e-5 * at);
        EXPECT_NEAR(std::stod(g.at("pulse_tension_high_lb")), high, 0.1 + 2e-5 * at);
        EXPECT_EQ(g.at("frequency_hz"), number(f, 3));
        EXPECT_EQ(g.at("pulses"), "");
        EXPECT_EQ(g.at("returns"), "");
    }
}

// The resolution column wins over the written decimals.
TEST(ReportFrequency, ItsResolutionColumnWinsOverItsDecimals)
{
    const std::string head = "guy,anchor_distance_ft,guy_height_ft,wire,frequency_hz";
    const ReportRun given = run_on(head + ",frequency_resolution_hz\nG,200,100,3,0.95,0.0005\n",
                                   {"--format", "csv"});
    const ReportRun written = run_on(head + "\nG,200,100,3,0.950\n", {"--format", "csv"});
    const ReportRun coarse = run_on(head + "\nG,200,100,3,0.95\n", {"--format", "csv"});
    const CsvGuys a = csv_by_guy(given.out), b = csv_by_guy(written.out), c = csv_by_guy(coarse.out);
    for (const char* column : {"pulse_tension_low_lb", "pulse_tension_high_lb"})
        EXPECT_EQ(a.at("G").at(column), b.at("G").at(column)) << column;
    EXPECT_NE(a.at("G").at("pulse_tension_low_lb"), c.at("G").at("pulse_tension_low_lb"));
}

// The readings table shows the frequency in Hz, only for a site that hears
// one; an unsure guy is told how long to listen; the assumptions say which
// modes are meant, and name the guys whose sag or bending part their
// ringing from a string's.
TEST(ReportFrequency, TheReportShowsHzAsksToListenLongerAndNamesTheGuysItDoesNotHoldFor)
{
    const std::string head =
        "guy,anchor_distance_ft,guy_height_ft,wire,frequency_hz,frequency_resolution_hz,temperature_f\n";
    const ReportRun run = run_on(
        head + "U,198,200,4,0.806,0.004,52.0\nT,200,100,3,0.950,,50.0\nS,40,30,10,4.03,,52.0\n", {});
    ASSERT_EQ(run.status, 0) << run.err;
    // No guy counts pulses or writes a note, so Hz stands next to the line.
    EXPECT_NE(
        run.out.find("guy         line       Hz\n--------  ------  -------\nU              2    0.806\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("U  pulse +8.7 % UNSURE\n     listen for 60 s"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Frequencies (frequency_hz): the fundamental of the guy's sideways"),
              std::string::npos);
    EXPECT_NE(run.out.find("Irvine's lambda^2 above 1 (U 1.0, T 1.6)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("the fundamental of S 2.42 %"), std::string::npos) << run.out;
    const ReportRun pulses = run_on("guy,anchor_distance_ft,guy_height_ft,wire,pulses,pulse_period_s\n"
                                    "P,200,100,3,10,10.5\n",
                                    {});
    EXPECT_EQ(pulses.out.find("Hz"), std::string::npos);
    EXPECT_EQ(pulses.out.find("Frequencies"), std::string::npos);
}

// A row that gives a frequency and pulses, a resolution without its
// frequency, or a guy whose rows mix the two is told of by its cell, and
// keeps its other readings.
TEST(ReportFrequency, ARowThatCannotBeReadSoIsToldOfByItsCell)
{
    struct Refused {
        const char* rows;
        const char* message;
    };
    const Refused refused[] = {
        {"G,200,100,3,10,10,,0.95,,4.41",
         "2: frequency_hz: the row gives both a frequency (frequency_hz) and pulses"},
        {"G,200,100,3,,,,,0.001,4.41", "2: frequency_resolution_hz: a resolution without its frequency_hz"},
        {"G,200,100,3,,,,0,,4.41", "2: frequency_hz: \"0\" is outside 0.001 to 999.9"},
        {"G,200,100,3,,,,0.95,,4.41\nG,200,100,3,10,10.5,,,,4.41",
         "3: pulses: the earlier rows of G give a frequency heard (frequency_hz): give every row of a guy "
         "one way"},
        {"G,200,100,3,10,10.5,,,,4.41\nG,200,100,3,,,,0.95,,4.41",
         "3: frequency_hz: the earlier rows of G count pulses in a period"},
    };
    const std::string head = "guy,anchor_distance_ft,guy_height_ft,wire,pulses,pulse_period_s,returns,"
                             "frequency_hz,frequency_resolution_hz,intercept_distance_ft\n";
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.rows);
        const ReportRun run = run_on(head + r.rows + "\n", {"--format", "csv"});
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        const CsvGuys guys = csv_by_guy(run.out);
        ASSERT_TRUE(guys.count("G")) << run.out << run.err;
        EXPECT_NE(guys.at("G").at("intercept_tension_lb"), "");
    }
}

}  // namespace
