// How the report judges a guy as an inspection does: against its design
// tension at the temperature of its readings, within a tolerance; the CHECK
// of two methods apart; the balance of a level; metric files; the stopwatch
// figure. The models are tested against published figures in their own
// tests; these run them through the whole report.
#include "../report/csv.h"
#include "report_support.h"
#include "../report/report.h"
#include "balance.h"
#include "calc_core.h"
#include "expected.h"
#include "units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Outcome = ReportRun;

ReportRun run(const std::string& input, std::vector<std::string> args = {})
{
    return run_on(input, std::move(args));
}

using Row = std::map<std::string, std::string>;

// The CSV report, a map of column to field for each guy.
std::map<std::string, Row> csv_guys(const std::string& input, std::vector<std::string> args = {})
{
    args.insert(args.begin(), {"--format", "csv"});
    const ReportRun r = run(input, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return csv_by_guy(r.out);
}

double number(const Row& row, const std::string& column)
{
    const std::string& text = row.at(column);
    EXPECT_FALSE(text.empty()) << column;
    return text.empty() ? NAN : std::stod(text);
}

std::string text_of(double v)
{
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}

// The verdict by ISO 14253-1 against the design tension, the tension from the
// tests' own model of the wire: read finely (resolution columns), a guy just
// outside the tolerance is LOW or HIGH and one just inside ok; read as the
// pulses are written and timed by hand, the same guys are UNSURE.
TEST(ReportJudging, VerdictAgainstTheDesignTensionAtItsBoundaries)
{
    const double t = model_of_pulses(200, 100, 0.205, 10, 9.5).anchor;
    struct Case {
        double deviation;
        const char* tolerance;
        const char* fine;    // with every resolution 0.001
        const char* coarse;  // 9.5 pulses to 0.05, 10 s to a stopwatch's 0.2
    };
    const Case cases[] = {
        {-10.4, "10", "LOW", "UNSURE"}, {-9.6, "10", "ok", "UNSURE"},   {0, "10", "ok", "ok"},
        {9.6, "10", "ok", "UNSURE"},    {10.4, "10", "HIGH", "UNSURE"}, {20, "10", "HIGH", "HIGH"},
        {5.4, "5", "HIGH", "UNSURE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviation);
        const std::string design = text_of(t / (1 + c.deviation / 100));
        const std::string head = "guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,design_tension_lb,"
                                 "pulse_period_s,pulses";
        const std::string fine = head +
                                 ",pulse_period_resolution_s,pulses_resolution\nG,200.000,100.000,0.205," +
                                 design + ",10,9.5,0.001,0.001\n";
        const Row g = csv_guys(fine, {"--tolerance", c.tolerance}).at("G");
        EXPECT_NEAR(number(g, "pulse_deviation_percent"), c.deviation, 0.06);
        EXPECT_EQ(g.at("pulse_verdict"), c.fine);
        EXPECT_LT(number(g, "pulse_tension_low_lb"), t);
        EXPECT_GT(number(g, "pulse_tension_high_lb"), t);
        // No breaking strength is needed when the design tension is given.
        EXPECT_EQ(g.at("pulse_percent"), "");
        const std::string coarse = head + "\nG,200,100,0.205," + design + ",10,9.5\n";
        EXPECT_EQ(csv_guys(coarse, {"--tolerance", c.tolerance}).at("G").at("pulse_verdict"), c.coarse);
    }
}

// A guy measured at 14.9 % of its breaking strength and designed for 10 %
// passed the old band of 8 to 15; it is 49 % over its design tension.
TEST(ReportJudging, AGuyWithinTheOldBandIsHighAgainstItsDesign)
{
    const double t = model_of_pulses(200, 100, 0.205, 10, 9.5).anchor;
    const std::string site =
        "guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,breaking_strength_lb,"
        "pulse_period_s,pulses,pulse_period_resolution_s,pulses_resolution\nG,200,100,0.205," +
        text_of(t / 0.149) + ",10,9.5,0.001,0.001\n";
    EXPECT_EQ(csv_guys(site, {"--band", "8,15"}).at("G").at("pulse_verdict"), "ok");
    const Row g = csv_guys(site).at("G");
    EXPECT_EQ(g.at("pulse_percent"), "14.9");
    EXPECT_EQ(g.at("pulse_deviation_percent"), "49.0");
    EXPECT_EQ(g.at("pulse_verdict"), "HIGH");
    const Outcome text = run(site);
    EXPECT_NE(text.out.find("  G  pulse +49.0 % HIGH\n"), std::string::npos) << text.out;
}

// Two methods more than the limit apart are flagged, whatever their verdicts.
TEST(ReportJudging, CheckWhenTheMethodsDifferByMoreThanTheLimit)
{
    const std::string head =
        "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses\n";
    const double ti = model_of_distance(200, 100, 0.205, 4.41).anchor;
    for (const double apart : {5.0, 12.0, 30.0}) {
        SCOPED_TRACE(apart);
        // A pulse tension `apart` percent of the two's mean below the intercept's.
        const double wanted = ti * (200 - apart) / (200 + apart);
        const double pulses = 10 / model_at_anchor_tension(200, 100, 0.205, wanted).round_trip;
        const std::string site = head + "G," + "200,100,3,4.41,10," + text_of(pulses) + "\n";
        const Row g = csv_guys(site).at("G");
        const double differ = number(g, "methods_differ_percent");
        EXPECT_NEAR(differ, apart, 0.15);
        const std::string check = "CHECK: intercept and pulse differ by " + g.at("methods_differ_percent") +
                                  " %";
        EXPECT_EQ(g.at("check"), apart > 10 ? check : "");
        // The verdicts wrap their lines: read them as words.
        std::string words;
        std::istringstream text(run(site).out);
        for (std::string w; text >> w;)
            words += w + " ";
        EXPECT_EQ(words.find(check) != std::string::npos, apart > 10) << words;
        // The limit is an option.
        EXPECT_EQ(csv_guys(site, {"--check-limit", "40"}).at("G").at("check"), "");
        EXPECT_EQ(csv_guys(site, {"--check-limit", "1"}).at("G").at("check"), check);
    }
}

// The published table of 1/4 inch EHS at 45 degrees, 665 lb at 60 F: about
// 829 lb at 0 F and 502 lb at 120 F, within 5 % through the report; the
// aramid types have no constants and are not corrected unless the file
// gives all three.
TEST(ReportJudging, DesignTensionAtTheReadingsTemperature)
{
    const std::string head =
        "guy,anchor_distance_ft,guy_height_ft,wire,design_tension_lb,pulse_period_s,pulses,"
        "temperature_f,modulus_ksi,area_in2,expansion_per_f\n";
    const auto guys = csv_guys(head + "cold,100,100,2,665,10,12,0,,,\n"
                                      "warm,100,100,2,665,10,12,120,,,\n"
                                      "design,100,100,2,665,10,12,60,,,\n"
                                      "unread,100,100,2,665,10,12,,,,\n"
                                      "aramid,100,100,16,665,10,12,0,,,\n"
                                      "aramid given,100,100,16,665,10,12,0,26900,0.0352,3.55e-6\n"
                                      "aramid partly,100,100,16,665,10,12,0,26900,,\n");
    EXPECT_NEAR(number(guys.at("cold"), "design_tension_at_temperature_lb") / 829, 1, 0.05);
    EXPECT_NEAR(number(guys.at("warm"), "design_tension_at_temperature_lb") / 502, 1, 0.05);
    EXPECT_EQ(guys.at("cold").at("temperature_correction"), "corrected");
    EXPECT_EQ(guys.at("design").at("design_tension_at_temperature_lb"), "665.0");
    EXPECT_EQ(guys.at("unread").at("design_tension_at_temperature_lb"), "665.0");
    EXPECT_EQ(guys.at("unread").at("temperature_correction"), "no temperature");
    // The allowed range follows the corrected tension: each printed to 0.1
    // lb, the two sides differ by at most half of that plus 0.9 of half.
    EXPECT_NEAR(number(guys.at("cold"), "allowed_low_lb"),
                0.9 * number(guys.at("cold"), "design_tension_at_temperature_lb"), 0.05 + 0.9 * 0.05 + 1e-9);
    // The constants used are printed with the guy.
    EXPECT_NE(guys.at("cold").at("constants_source").find("ASTM A475"), std::string::npos);
    EXPECT_EQ(guys.at("cold").at("area_in2"), "0.0352");
    EXPECT_EQ(guys.at("aramid").at("design_tension_at_temperature_lb"), "665.0");
    EXPECT_EQ(guys.at("aramid").at("temperature_correction"), "none: no constants");
    EXPECT_EQ(guys.at("aramid").at("modulus_ksi"), "");
    EXPECT_EQ(guys.at("aramid given").at("temperature_correction"), "corrected");
    EXPECT_EQ(guys.at("aramid given").at("constants_source"), "given in the site file");
    EXPECT_GT(number(guys.at("aramid given"), "design_tension_at_temperature_lb"), 665);
    EXPECT_EQ(guys.at("aramid partly").at("temperature_correction"), "none: constants partly given");
    EXPECT_EQ(guys.at("aramid partly").at("design_tension_at_temperature_lb"), "665.0");

    // Warmed far enough, a stiff guy of a large expansion goes slack: no
    // tension to be within a percent of, and no verdict.
    const Row slack =
        csv_guys(head + "slack,100,100,2,665,10,12,160,100000,1,0.001\ndesign,100,100,2,665,10,12,60,,,\n")
            .at("slack");
    EXPECT_EQ(slack.at("temperature_correction"), "slack at this temperature");
    EXPECT_EQ(slack.at("design_tension_at_temperature_lb"), "0.0");
    EXPECT_EQ(slack.at("pulse_verdict"), "");
    EXPECT_EQ(slack.at("pulse_deviation_percent"), "");

    const Outcome text = run(head + "cold,100,100,2,665,10,12,0,,,\naramid,100,100,16,665,10,12,0,,,\n");
    for (const char* said :
         {"Assumptions", "effective modulus", "after Ernst", "wire 2 1/4 EHS",
          "aramid: no correction for temperature", "give modulus_ksi, area_in2 and expansion_per_f for it."})
        EXPECT_NE(text.out.find(said), std::string::npos) << said << "\n" << text.out;
}

// Pulses in 10 s that the model's guy of horizontal tension h gives.
double pulses_for_horizontal(double h, double dist, double hght, double wght)
{
    return 10 / model_guy(dist, hght, wght, h).round_trip;
}

// Three equal guys 120 degrees apart pull the tower nowhere; one of them 10
// % tighter in its horizontal pull leaves 10 % of one guy's pull, toward
// that guy's anchor. Guys at different anchor distances carry different
// tensions for the same pull, so the tensions are not what balances.
TEST(ReportJudging, BalanceOfALevel)
{
    const double h = 1000, w = 0.205;
    const std::string head = "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,azimuth_deg\n";
    const auto line = [&](const char* guy, double dist, double pull, double azimuth) {
        return std::string(guy) + "," + text_of(dist) + ",100,3,10," +
               text_of(pulses_for_horizontal(pull, dist, 100, w)) + "," +
               (azimuth < 0 ? std::string() : text_of(azimuth)) + "\n";
    };
    auto guys = csv_guys(head + line("A", 200, h, 10) + line("B", 150, h, 130) + line("C", 250, h, 250));
    EXPECT_EQ(guys.at("A").at("level_pulse_net_pull_lb"), "0.0");
    EXPECT_EQ(guys.at("A").at("level_pulse_net_pull_direction_deg"), "");
    EXPECT_NEAR(number(guys.at("A"), "pulse_horizontal_lb"), h, 0.06);
    EXPECT_NEAR(number(guys.at("B"), "pulse_horizontal_lb"), h, 0.06);
    // The tensions differ by more than 10 % for the same pull.
    EXPECT_GT(number(guys.at("A"), "level_pulse_spread_percent"), 10);

    guys = csv_guys(head + line("A", 200, h, 10) + line("B", 150, 1.1 * h, 130) + line("C", 250, h, 250));
    EXPECT_NEAR(number(guys.at("A"), "level_pulse_net_pull_lb"), 0.1 * h, 0.1);
    EXPECT_NEAR(number(guys.at("A"), "level_pulse_net_pull_percent"), 0.1 * h / (3.1 * h / 3) * 100, 0.06);
    EXPECT_NEAR(number(guys.at("A"), "level_pulse_net_pull_direction_deg"), 130, 0.06);

    // Without an azimuth for every guy, the spread of the horizontal pulls.
    guys = csv_guys(head + line("A", 200, h, 10) + line("B", 150, 1.1 * h, -1) + line("C", 250, h, 250));
    EXPECT_EQ(guys.at("A").at("level_pulse_net_pull_lb"), "");
    EXPECT_NEAR(number(guys.at("A"), "level_pulse_horizontal_spread_percent"), 0.1 * h / (3.1 * h / 3) * 100,
                0.06);
    const Outcome text = run(head + line("A", 200, h, 10) + line("B", 150, 1.1 * h, 130) +
                             line("C", 250, h, 250));
    EXPECT_NE(text.out.find("Balance of the levels"), std::string::npos) << text.out;
}

const std::string feet_site = "guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,breaking_strength_lb,"
                              "intercept_distance_ft,pulse_period_s,pulses,temperature_f\n"
                              "A,200,100,0.205,11200,4.41,10,9.5,14\n"
                              "B,100,100,0.121,6650,,20,24,104\n"
                              "B,100,100,0.121,6650,,20,24.5,104\n";

std::string metric_twin()
{
    std::ostringstream s;
    s.precision(15);
    s << "guy,anchor_distance_m,guy_height_m,weight_kg_per_m,breaking_strength_kn,intercept_distance_m,"
         "pulse_period_s,pulses,temperature_c\n"
      << "A," << ft_to_m(200) << "," << ft_to_m(100) << "," << lb_per_ft_to_kg_per_m(0.205) << ","
      << lbf_to_kn(11200) << "," << ft_to_m(4.41) << ",10,9.5," << f_to_c(14) << "\n";
    for (const char* pulses : {"24", "24.5"})
        s << "B," << ft_to_m(100) << "," << ft_to_m(100) << "," << lb_per_ft_to_kg_per_m(0.121) << ","
          << lbf_to_kn(6650) << ",,20," << pulses << "," << f_to_c(104) << "\n";
    return s.str();
}

// A metric file gives the tensions of its feet twin, in kilonewtons, and in
// pounds with --units us.
TEST(ReportJudging, AMetricFileGivesTheTensionsOfItsFeetTwin)
{
    const std::string metric = metric_twin();
    // Every column but those that follow the resolution of the numbers as
    // written, which differ between 200 ft and 60.96 m.
    const auto without_resolution = [](std::map<std::string, Row> guys) {
        for (auto& [guy, row] : guys)
            for (auto& [column, value] : row)
                if (column.find("_low_") != std::string::npos || column.find("_high_") != std::string::npos ||
                    column.find("to_decide") != std::string::npos ||
                    column.find("verdict") != std::string::npos)
                    value.clear();
        return guys;
    };
    EXPECT_EQ(without_resolution(csv_guys(metric, {"--units", "us"})),
              without_resolution(csv_guys(feet_site)));
    const auto feet = csv_guys(feet_site);
    const auto si = csv_guys(metric);
    for (const char* guy : {"A", "B"}) {
        SCOPED_TRACE(guy);
        for (const char* method : {"pulse", "intercept"}) {
            const std::string lb = std::string(method) + "_tension_lb";
            if (feet.at(guy).at(lb).empty())
                continue;
            EXPECT_NEAR(number(si.at(guy), std::string(method) + "_tension_kn"),
                        lbf_to_kn(number(feet.at(guy), lb)), 0.0006);
            const std::string a = si.at(guy).at(std::string(method) + "_verdict"),
                              b = feet.at(guy).at(std::string(method) + "_verdict");
            if (a != "UNSURE" && b != "UNSURE") {
                EXPECT_EQ(a, b);
            }
        }
        EXPECT_NEAR(number(si.at(guy), "design_tension_at_temperature_kn"),
                    lbf_to_kn(number(feet.at(guy), "design_tension_at_temperature_lb")), 0.0006);
        EXPECT_NEAR(number(si.at(guy), "temperature_c"), f_to_c(number(feet.at(guy), "temperature_f")), 0.06);
        EXPECT_NEAR(number(si.at(guy), "anchor_distance_m"),
                    ft_to_m(number(feet.at(guy), "anchor_distance_ft")), 0.0006);
        EXPECT_EQ(si.at(guy).count("anchor_distance_ft"), 0u);
    }
    // A feet file in SI, as --units asks.
    EXPECT_EQ(csv_guys(feet_site, {"--units", "si"}).at("A").at("pulse_tension_kn"),
              si.at("A").at("pulse_tension_kn"));
    const Outcome text = run(metric);
    EXPECT_NE(text.out.find("anchor m"), std::string::npos);
    EXPECT_NE(text.out.find("pulse kN"), std::string::npos);
    const Outcome json = run(metric, {"--format", "json"});
    EXPECT_NE(json.out.find("\"intercept_distance_m\": 1.344"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"height_m\": 30.480"), std::string::npos) << json.out;
}

// A metric file's messages speak its units; a file of both is refused.
TEST(ReportJudging, MetricMessagesAndMixedFiles)
{
    Outcome r = run("guy,guy_height_m,intercept_distance_m,pulses\nG,30,0,9\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err.substr(0, r.err.find('\n') + 1),
        "standard input:2: intercept_distance_m: \"0\" is outside 0.0004 to 3047.9969; an intercept at or "
        "above the attachment cannot be; left out of this row, its other readings kept\n");
    r = run("guy,guy_height_m,intercept_distance_m,pulses\nG,30,31,9\n");
    EXPECT_EQ(
        r.err.substr(0, r.err.find('\n') + 1),
        "standard input:2: intercept_distance_m: 31 is above the guy height 30 of G: a tangent below the "
        "horizontal at the anchor holds no guy; left out of this row, its other readings kept\n");
    r = run("guy,guy_height_m,pulses\nG,30,9\nG,31,9\n");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "standard input:3: guy_height_m: 31 differs from 30 given for G on line 2; row left out\n");
    r = run("guy,anchor_distance_m,pulses\nG,4000,9\n");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "standard input:2: anchor_distance_m: \"4000\" is outside 0.3018 to 3047.9969; row left out\n");
    r = run("guy,anchor_distance_m,guy_height_ft,pulses\nG,60,100,9\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "kalvorin-report: standard input:1: the header mixes US and metric columns, "
              "guy_height_ft and anchor_distance_m; give every column of a file in one system of units\n");
    EXPECT_EQ(r.out, "");
    r = run("guy,pulses\nG,9\n", {"--units", "metric"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--units takes us or si, not \"metric\""), std::string::npos);
}

// The stopwatch figure: ten returns of the pulse at the design tension, to
// 0.01 s, which the pulses in a period, to 0.1, cannot resolve on a slow guy.
TEST(ReportJudging, TimeForTenReturns)
{
    const auto guys = csv_guys("guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\n"
                               "slow,400,400,10,10,5\n");
    const Row& g = guys.at("slow");
    const double round_trip =
        model_at_anchor_tension(400, 400, number(g, "weight_lb_per_ft"), number(g, "target_lb")).round_trip;
    EXPECT_NEAR(number(g, "expected_time_10_returns_s"), 10 * round_trip, 0.006);
    EXPECT_EQ(g.at("expected_pulses").size(), 3u);  // such as 4.9: 2 % of tension in its rounding
}

}  // namespace

namespace {

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped inspection example and its metric twin: the same tensions,
// deviations, verdicts and net pulls for every guy. A mean that falls on a
// half may print a last digit apart, so the readings' means are not compared.
TEST(ReportJudging, TheMetricExampleIsItsFeetTwin)
{
    const auto feet = csv_guys(file_text(std::string(EXAMPLES_DIR) + "/site-inspection.csv"));
    const auto metric = csv_guys(file_text(std::string(EXAMPLES_DIR) + "/site-inspection-metric.csv"),
                                 {"--units", "us"});
    ASSERT_EQ(feet.size(), 9u);
    ASSERT_EQ(metric.size(), feet.size());
    for (const auto& [guy, row] : feet) {
        SCOPED_TRACE(guy);
        for (const char* column :
             {"intercept_tension_lb", "pulse_tension_lb", "intercept_deviation_percent",
              "pulse_deviation_percent", "design_tension_at_temperature_lb", "temperature_f",
              "level_pulse_net_pull_lb", "level_pulse_net_pull_direction_deg", "check"})
            EXPECT_EQ(metric.at(guy).at(column), row.at(column)) << column;
        // The resolutions of the numbers as written differ between the files:
        // a verdict one of them decides, the other never contradicts.
        for (const char* column : {"intercept_verdict", "pulse_verdict"})
            if (metric.at(guy).at(column) != "UNSURE" && row.at(column) != "UNSURE") {
                EXPECT_EQ(metric.at(guy).at(column), row.at(column)) << column;
            }
    }
}

}  // namespace
