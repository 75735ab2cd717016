// How far to turn each guy, through the built command on a small site file
// that gives the take-up of a turn: every guy HIGH or LOW gets a length
// that, let out or taken in on an elastic catenary integrated apart from the
// code (elastic_cable.h), brings it to its design tension within 1 %, and
// the turns of its turnbuckle to the nearest quarter.
#include "report_support.h"

#include "elastic_cable.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Short and long guys, light and heavy, HIGH and LOW, by the intercept and
// by pulses; a guy within the tolerance, and an aramid guy without the
// constants a length needs.
constexpr const char* site = "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,"
                             "pulses,take_up_per_turn_in\n"
                             "T1-HIGH,200,100,3,3.10,,,0.25\n"
                             "T1-HIGH,200,100,3,3.11,,,0.25\n"
                             "T1-OK,205,100,3,4.60,,,0.25\n"
                             "T2-LOW,300,400,4,30.0,,,0.2\n"
                             "T3-LONG,700,900,8,,20,3.3,\n"
                             "T3-LONG,700,900,8,,20,3.4,\n"
                             "T5-HEAVY,500,500,10,,20,9.0,0.5\n"
                             "T4-ARAMID,200,100,13,3.0,,,0.25\n";

// Both methods: one HIGH and the other LOW, both HIGH but apart by more than
// the check limit, and both HIGH alike (the intercept's the narrower
// interval).
constexpr const char* both_methods =
    "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses\n"
    "T6-BOTH,200,100,3,3.10,10,7.0\n"
    "T7-CHECK,200,100,3,3.10,10,12.5\n"
    "T8-AGREE,200,100,3,3.10,10,11.35\n"
    "T8-AGREE,200,100,3,3.11,10,11.3\n";

ReportRun run_command(const TempFolder& folder, const std::vector<std::string>& args)
{
    std::string command = std::string("'").append(KALVORIN_REPORT).append("'");
    for (const std::string& a : args)
        command.append(" '").append(a).append("'");
    command.append(" >'").append((folder.path() / "out").string()).append("' 2>'");
    command.append((folder.path() / "err").string()).append("'");
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.read("out"), folder.read("err")};
}

double number(const std::map<std::string, std::string>& guy, const std::string& column)
{
    const auto at = guy.find(column);
    if (at == guy.end() || at->second.empty()) {
        ADD_FAILURE() << "no " << column;
        return std::nan("");
    }
    return std::stod(at->second);
}

}  // namespace

TEST(ReportAdjust, EveryGuyHighOrLowGetsTheLengthThatBringsItToItsTarget)
{
    TempFolder folder;
    const std::string file = folder.write("turning.csv", site);
    const ReportRun run = run_command(folder, {"--format", "csv", "--csv-dialect", "rfc", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const CsvGuys guys = csv_by_guy(run.out);
    int checked = 0;
    const struct {
        const char* label;
        double take_up;  // in a turn; 0 for none given
    } turned[] = {{"T1-HIGH", 0.25}, {"T2-LOW", 0.2}, {"T3-LONG", 0}, {"T5-HEAVY", 0.5}};
    for (const auto& [label, take_up] : turned) {
        SCOPED_TRACE(label);
        const auto& g = guys.at(label);
        const std::string from = g.at("adjust_from");
        ASSERT_TRUE(from == "intercept" || from == "pulse");
        const std::string verdict = g.at(from + "_verdict");
        ASSERT_TRUE(verdict == "HIGH" || verdict == "LOW");
        const double d = number(g, "anchor_distance_ft"), h = number(g, "guy_height_ft"),
                     w = number(g, "weight_lb_per_ft");
        const double ea = number(g, "modulus_ksi") * 1000 * number(g, "area_in2");
        const double today = number(g, from + "_tension_lb"), target = number(g, "target_lb");
        const double length = number(g, "adjust_length_in");
        EXPECT_EQ(length > 0, verdict == "HIGH");
        EXPECT_LE(number(g, "adjust_length_low_in"), length);
        EXPECT_GE(number(g, "adjust_length_high_in"), length);

        // The guy as it hangs today, then set to the length printed.
        const elastic::Wire wire{w, ea};
        const elastic::Hanging now = elastic::hanging_at_anchor_tension(wire, d, h, today);
        const elastic::Hanging set = elastic::hanging_of_length(wire, d, h, now.l0 + length / 12, now);
        EXPECT_NEAR(set.anchor_tension() / target, 1, 0.01);

        // The turns to the nearest quarter of what one takes up.
        if (take_up > 0)
            EXPECT_NEAR(number(g, "adjust_turns"), std::round(length / take_up * 4) / 4, 1e-9);
        else
            EXPECT_EQ(g.at("adjust_turns"), "");
        ++checked;
    }
    EXPECT_EQ(checked, 4);
    // Within the tolerance: nothing to turn; no constants: why not.
    for (const char* column : {"adjust_from", "adjust_length_in", "adjust_turns", "adjust_why_none"})
        EXPECT_EQ(guys.at("T1-OK").at(column), "") << column;
    EXPECT_EQ(guys.at("T4-ARAMID").at("adjust_length_in"), "");
    EXPECT_NE(guys.at("T4-ARAMID").at("adjust_why_none").find("no modulus and area"), std::string::npos);
}

// --adjust all turns every guy with a tension; a value it does not take is
// refused with its name.
TEST(ReportAdjust, AllTurnsEveryGuyAndAnotherWordIsRefused)
{
    TempFolder folder;
    const std::string file = folder.write("turning.csv", site);
    const ReportRun all = run_command(folder,
                                      {"--adjust", "all", "--format", "csv", "--csv-dialect", "rfc", file});
    ASSERT_EQ(all.status, 0) << all.err;
    const CsvGuys guys = csv_by_guy(all.out);
    EXPECT_NE(guys.at("T1-OK").at("adjust_length_in"), "");
    EXPECT_NE(guys.at("T1-OK").at("adjust_turns"), "");
    // The guys HIGH or LOW as without it.
    const ReportRun outside = run_command(folder, {"--format", "csv", "--csv-dialect", "rfc", file});
    EXPECT_EQ(csv_by_guy(outside.out).at("T1-HIGH").at("adjust_length_in"),
              guys.at("T1-HIGH").at("adjust_length_in"));

    const ReportRun bad = run_command(folder, {"--adjust", "some", file});
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("--adjust takes all or outside, not \"some\""), std::string::npos) << bad.err;
}

// The text report's table of turning, with its turns where the file gives
// a take-up, and why a guy has no length; in a metric report millimetres.
TEST(ReportAdjust, TheTablesShowTheLengthsInTheReportsUnits)
{
    TempFolder folder;
    const std::string file = folder.write("turning.csv", site);
    const ReportRun text = run_command(folder, {file});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("How far to turn"), std::string::npos);
    EXPECT_NE(text.out.find("adjust in"), std::string::npos);
    EXPECT_NE(text.out.find("turns: of the turnbuckle"), std::string::npos);
    EXPECT_NE(text.out.find("   turns"), std::string::npos);
    EXPECT_NE(text.out.find("T4-ARAMID: no length: no modulus and area for its wire"), std::string::npos);
    EXPECT_NE(text.out.find("turn them a step at a time and measure again"), std::string::npos);

    const ReportRun us = run_command(folder, {"--format", "csv", "--csv-dialect", "rfc", file});
    const ReportRun si = run_command(folder,
                                     {"--units", "si", "--format", "csv", "--csv-dialect", "rfc", file});
    const CsvGuys in_us = csv_by_guy(us.out), in_si = csv_by_guy(si.out);
    for (const char* label : {"T1-HIGH", "T2-LOW", "T3-LONG"})
        for (const char* end : {"", "_low", "_high"}) {
            const std::string us_name = std::string("adjust_length") + end + "_in",
                              si_name = std::string("adjust_length") + end + "_mm";
            // Each rounded to its decimals: 0.005 in, 0.05 mm.
            EXPECT_NEAR(number(in_si.at(label), si_name), number(in_us.at(label), us_name) * 25.4,
                        0.005 * 25.4 + 0.05)
                << label << " " << si_name;
        }
    EXPECT_EQ(in_si.at("T1-HIGH").at("adjust_turns"), in_us.at("T1-HIGH").at("adjust_turns"));

    // Without a take-up in the file, no turns column.
    std::string untaken;
    for (const char* row = site; *row != '\0';) {
        const char* end = std::strchr(row, '\n');
        std::string line(row, end);
        untaken += line.substr(0, line.rfind(',')) + "\n";
        row = end + 1;
    }
    const ReportRun without = run_command(folder, {folder.write("untaken.csv", untaken)});
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_NE(without.out.find("adjust in"), std::string::npos);
    EXPECT_EQ(without.out.find("turns: of the turnbuckle"), std::string::npos);
    EXPECT_EQ(without.out.find("   turns"), std::string::npos);
    // Nor with a take-up only for a guy that is not to be turned.
    const ReportRun ok_only = run_command(
        folder, {folder.write("ok.csv", std::string(site).substr(0, std::strchr(site, '\n') - site + 1) +
                                            "T1-OK,205,100,3,4.60,,,0.25\nT1-HIGH,200,100,3,3.10,,,\n")});
    ASSERT_EQ(ok_only.status, 0) << ok_only.err;
    EXPECT_NE(ok_only.out.find("adjust in"), std::string::npos);
    EXPECT_EQ(ok_only.out.find("   turns"), std::string::npos);
}

// A metric file gives the take-up in millimetres: the same guy, the same turns.
TEST(ReportAdjust, AMetricFileGivesTheTakeUpInMillimetres)
{
    TempFolder folder;
    const std::string us = folder.write("us.csv",
                                        "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,"
                                        "take_up_per_turn_in\nT1,200,100,3,3.10,0.25\n");
    const std::string si = folder.write("si.csv",
                                        "guy,anchor_distance_m,guy_height_m,wire,intercept_distance_m,"
                                        "take_up_per_turn_mm\nT1,60.96,30.48,3,0.94488,6.35\n");
    const ReportRun a = run_command(folder, {"--units", "us", "--format", "csv", "--csv-dialect", "rfc", us});
    const ReportRun b = run_command(folder, {"--units", "us", "--format", "csv", "--csv-dialect", "rfc", si});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(csv_by_guy(a.out).at("T1").at("adjust_turns"), "4.25");
    EXPECT_EQ(csv_by_guy(b.out).at("T1").at("adjust_turns"), "4.25");
    EXPECT_EQ(csv_by_guy(a.out).at("T1").at("adjust_length_in"),
              csv_by_guy(b.out).at("T1").at("adjust_length_in"));
}

// A guy judged by both methods is turned from the one of the narrower
// interval; not at all, and says why, when they disagree.
TEST(ReportAdjust, BothMethodsTurnFromTheNarrowerIntervalOrSayWhyNot)
{
    TempFolder folder;
    const std::string file = folder.write("both.csv", both_methods);
    const ReportRun run = run_command(folder, {"--format", "csv", "--csv-dialect", "rfc", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const CsvGuys guys = csv_by_guy(run.out);
    const auto& agree = guys.at("T8-AGREE");
    ASSERT_EQ(agree.at("intercept_verdict"), "HIGH");
    ASSERT_EQ(agree.at("pulse_verdict"), "HIGH");
    ASSERT_LT(number(agree, "intercept_tension_high_lb") - number(agree, "intercept_tension_low_lb"),
              number(agree, "pulse_tension_high_lb") - number(agree, "pulse_tension_low_lb"));
    EXPECT_EQ(agree.at("adjust_from"), "intercept");
    EXPECT_GT(number(agree, "adjust_length_in"), 0);
    EXPECT_EQ(agree.at("adjust_why_none"), "");

    const struct {
        const char* guy;
        const char* why;
    } refused[] = {{"T6-BOTH", "one method finds it HIGH, the other LOW"},
                   {"T7-CHECK", "differ by more than the check limit"}};
    for (const auto& [guy, why] : refused) {
        const auto& g = guys.at(guy);
        EXPECT_EQ(g.at("adjust_length_in"), "") << guy;
        EXPECT_NE(g.at("adjust_why_none").find(why), std::string::npos)
            << guy << ": " << g.at("adjust_why_none");
    }
    const ReportRun text = run_command(folder, {file});
    EXPECT_NE(text.out.find("T6-BOTH: no length: one method finds it HIGH"), std::string::npos) << text.out;
}

// What to do gives each guy HIGH or LOW its length in a rigger's words, the
// turns as a rigger counts them (whole turns and quarters of the length over
// the take-up of a turn), and the design tension it comes to.
TEST(ReportAdjust, WhatToDoSaysTheLengthAndTheTurnsInWords)
{
    TempFolder folder;
    const std::string file = folder.write("site.csv", site);
    const CsvGuys guys = csv_by_guy(run_command(folder, {"--format", "csv", file}).out);
    const std::string text = run_command(folder, {file}).out;
    const std::size_t tables = text.find("\nVerdicts of the guys\n");
    std::string words;  // what to do, its words one blank apart
    std::istringstream in(text.substr(0, tables));
    for (std::string w; in >> w;)
        words += (words.empty() ? "" : " ") + w;
    const std::map<std::string, double> take_up = {{"T1-HIGH", 0.25}, {"T2-LOW", 0.2}, {"T5-HEAVY", 0.5}};
    for (const char* label : {"T1-HIGH", "T2-LOW", "T3-LONG", "T5-HEAVY"}) {
        SCOPED_TRACE(label);
        const auto& g = guys.at(label);
        const double length = number(g, "adjust_length_in");
        std::string said = std::string(length < 0 ? "take in " : "let out ") + fixed(std::fabs(length), 2) +
                           " in at the anchor";
        if (const auto t = take_up.find(label); t != take_up.end()) {
            const long quarters = std::lround(std::fabs(length) / t->second * 4);
            const char* parts[] = {"", "1/4", "1/2", "3/4"};
            std::ostringstream turns_of;
            if (quarters / 4 > 0)
                turns_of << quarters / 4 << (quarters % 4 != 0 ? " " : "");
            turns_of << parts[quarters % 4];
            const std::string turns = turns_of.str();
            said += " (about " + turns + (quarters > 4 ? " turns)" : " turn)");
        }
        said += " to bring it to " + g.at("design_tension_at_temperature_lb") + " lb";
        EXPECT_NE(words.find(label + std::string(" ")), std::string::npos) << words;
        EXPECT_NE(words.find(said), std::string::npos) << said << "\n" << words;
    }
    EXPECT_EQ(words.find("T1-OK"), std::string::npos) << words;
    // Worst first: the furthest from its design tension (+144.8 %, -61.7 %,
    // +46.2 %, -30.8 %, -21.1 %) first.
    const char* order[] = {"T5-HEAVY ", "T4-ARAMID ", "T1-HIGH ", "T2-LOW ", "T3-LONG "};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(words.find(order[i - 1]), words.find(order[i])) << order[i] << "\n" << words;
}
