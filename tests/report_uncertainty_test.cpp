// What the report's readings can support, through the whole command: the
// verdict by ISO 14253-1 in every format, a guy of a short span read by both
// methods, expected readings at the band's edges fed back through the tests'
// own model of the wire, the resolutions that set the intervals, and the
// tension judged at the attachment against a design tension there.
#include "report_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string text_of(double v)
{
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}

double number(const std::map<std::string, std::string>& row, const std::string& column)
{
    const std::string& text = row.at(column);
    EXPECT_FALSE(text.empty()) << column;
    return text.empty() ? NAN : std::stod(text);
}

// Three guys read alike, 9.5 pulses in 10 s, designed so that the tension
// lies well inside the tolerance, on its upper edge, and well above it.
std::string verdict_fixture()
{
    const double t = model_of_pulses(200, 100, 0.205, 10, 9.5).anchor;
    std::string site = "guy,anchor_distance_ft,guy_height_ft,wire,design_tension_lb,pulse_period_s,pulses\n";
    for (const auto& [guy, over] :
         {std::pair{"inside", 1.0}, std::pair{"edge", 1.1}, std::pair{"outside", 1.4}})
        site += std::string(guy) + ",200,100,3," + text_of(t / over) + ",10,9.5\n";
    return site;
}

TEST(ReportUncertainty, AnIntervalAcrossAnEdgeIsUnsureInEveryFormat)
{
    const std::string site = verdict_fixture();
    const auto guys = csv_by_guy(run_on(site, {"--format", "csv"}).out);
    EXPECT_EQ(guys.at("inside").at("pulse_verdict"), "ok");
    EXPECT_EQ(guys.at("edge").at("pulse_verdict"), "UNSURE");
    EXPECT_EQ(guys.at("outside").at("pulse_verdict"), "HIGH");
    // The edge's interval holds the design tension's upper edge; the others' do not.
    EXPECT_LT(number(guys.at("edge"), "pulse_tension_low_lb"), number(guys.at("edge"), "allowed_high_lb"));
    EXPECT_GT(number(guys.at("edge"), "pulse_tension_high_lb"), number(guys.at("edge"), "allowed_high_lb"));
    EXPECT_LT(number(guys.at("inside"), "pulse_tension_high_lb"),
              number(guys.at("inside"), "allowed_high_lb"));
    EXPECT_GT(number(guys.at("outside"), "pulse_tension_low_lb"),
              number(guys.at("outside"), "allowed_high_lb"));
    EXPECT_NE(guys.at("edge").at("pulse_to_decide"), "");
    EXPECT_EQ(guys.at("inside").at("pulse_to_decide"), "");

    // The unsure guy is listed with those to look at, with what decides it.
    const std::string decide = guys.at("edge").at("pulse_to_decide");
    for (const char* format : {"text", "md"}) {
        SCOPED_TRACE(format);
        std::string words;
        std::istringstream out(run_on(site, {"--format", format}).out);
        for (std::string w; out >> w;)
            words += w + " ";
        const bool md = std::string(format) == "md";
        const std::string before = md ? "**" : "", after = md ? "**: " : " ";
        EXPECT_NE(words.find(before + "edge" + after + "pulse +10.0 % UNSURE " + (md ? "- " : "")),
                  std::string::npos)
            << words;
        EXPECT_NE(words.find(decide), std::string::npos) << decide;
        EXPECT_NE(words.find(before + "outside" + after + "pulse +40.0 % HIGH"), std::string::npos);
        EXPECT_EQ(words.find(before + "inside" + after + "pulse"), std::string::npos);
    }
    const std::string json = run_on(site, {"--format", "json"}).out;
    EXPECT_NE(json.find("\"verdict\": \"UNSURE\", \"to_decide\": \"" + decide + "\""), std::string::npos)
        << json;
    const std::string html = run_on(site, {"--format", "html"}).out;
    EXPECT_NE(html.find("class=\"mark unsure\" data-guy=\"edge\""), std::string::npos);
    EXPECT_NE(html.find("class=\"words unsure\">UNSURE</td>"), std::string::npos);
    EXPECT_NE(html.find("<li><b>edge</b>: pulse +10.0 % UNSURE<br><span class=\"do\">"), std::string::npos);
    EXPECT_NE(html.find("class=\"error-bar\" data-guy=\"edge\" data-method=\"pulse\""), std::string::npos);
}

// A 40 by 30 ft guy read at 0.5 ft, below the worksheet's entry limit of
// 0.99: a reading all the same, and judged with its pulses by both methods.
TEST(ReportUncertainty, AShortGuyWithHalfAFootOfInterceptIsJudgedByBothMethods)
{
    const double w = 0.120;  // 1/4 EHS, wire 2
    const ModelGuy model = model_of_distance(40, 30, w, 0.5);
    char pulses[32];
    std::snprintf(pulses, sizeof pulses, "%.3f", 10 / model.round_trip);
    const ReportRun r = run_on("guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_"
                               "s,pulses\nS,40,30,2,0.5,"
                               "10," +
                                   std::string(pulses) + "\n",
                               {"--format", "csv"});
    EXPECT_EQ(r.err, "");
    const auto g = csv_by_guy(r.out).at("S");
    EXPECT_NEAR(number(g, "intercept_tension_lb"), model.anchor, 0.001 * model.anchor);
    EXPECT_NEAR(number(g, "intercept_tension_tower_lb"), model.tower, 0.001 * model.tower);
    EXPECT_NEAR(number(g, "intercept_tension_average_lb"), model.average, 0.001 * model.average);
    EXPECT_NEAR(number(g, "pulse_tension_lb"), model.anchor, 0.002 * model.anchor);
    EXPECT_NE(g.at("intercept_verdict"), "");
    EXPECT_NE(g.at("pulse_verdict"), "");
    EXPECT_EQ(g.at("rows_left_out"), "0");
}

// An intercept distance of nothing cannot be: the row keeps its pulses.
TEST(ReportUncertainty, ARowWithAnImpossibleInterceptKeepsItsPulses)
{
    const ReportRun r = run_on(
        "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,"
        "pulses\nG,200,100,3,0,10,9.5\n",
        {"--format", "csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("standard input:2: intercept_distance_ft: \"0\" is outside 0.001 to 9999.99; an intercept "
                   "at or above the attachment cannot be; left out of this row, its other readings kept"),
        std::string::npos)
        << r.err;
    const auto g = csv_by_guy(r.out).at("G");
    EXPECT_EQ(g.at("intercept_tension_lb"), "");
    EXPECT_NEAR(number(g, "pulse_tension_lb"), model_of_pulses(200, 100, 0.205, 10, 9.5).anchor, 1);
    EXPECT_EQ(g.at("rows_left_out"), "0");
    EXPECT_EQ(g.at("readings"), "1");
}

// Each expected reading at an edge of the allowed band, set on the tests'
// model and read to its printed decimals, gives that edge's tension.
TEST(ReportUncertainty, ExpectedBandsFedBackGiveTheBandsEdges)
{
    for (const double hght : {100.0, 200.0, 290.0}) {
        SCOPED_TRACE(hght);
        const auto g = csv_by_guy(run_on("guy,anchor_distance_ft,guy_height_ft,wire\nG,200," + text_of(hght) +
                                             ",3\n",
                                         {"--format", "csv"})
                                      .out)
                           .at("G");
        const double w = 0.205;
        for (const auto& [edge, allowed] :
             {std::pair{"low", "allowed_low_lb"}, std::pair{"high", "allowed_high_lb"}}) {
            SCOPED_TRACE(edge);
            const double want = number(g, allowed);
            const std::string at = std::string("_at_allowed_") + edge;
            // Half a unit of the last decimal printed, either way, holds the edge.
            const auto holds = [&](const std::string& column, auto model, bool rising) {
                const std::string text = g.at(column);
                const std::size_t point = text.find('.');
                const double half = 0.5 * std::pow(10.0, -static_cast<double>(text.size() - point - 1));
                const double a = model(std::stod(text) - half), b = model(std::stod(text) + half);
                EXPECT_LE(std::min(a, b), want) << column << " " << text;
                EXPECT_GE(std::max(a, b), want) << column << " " << text;
                (void)rising;
            };
            holds(
                "expected_intercept_angle" + at + "_deg",
                [&](double v) { return model_of_angle(200, hght, w, v).anchor; }, true);
            holds(
                "expected_intercept_distance" + at + "_ft",
                [&](double v) { return model_of_distance(200, hght, w, v).anchor; }, false);
            holds(
                "expected_time_10_returns" + at + "_s",
                [&](double v) { return model_of_pulses(200, hght, w, v / 10, 1).anchor; }, false);
        }
    }
}

// The file's resolution columns and --stopwatch-s set the interval.
TEST(ReportUncertainty, ResolutionColumnsAndTheStopwatchSetTheInterval)
{
    const std::string head =
        "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses";
    const auto width = [](const std::map<std::string, std::string>& g, const char* method) {
        return std::stod(g.at(std::string(method) + "_tension_high_lb")) -
               std::stod(g.at(std::string(method) + "_tension_low_lb"));
    };
    const auto guy = [&](const std::string& columns, const std::string& values,
                         std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"--format", "csv"});
        return csv_by_guy(run_on(head + columns + "\nG,200,100,3,4.41,10,9.5" + values + "\n", args).out)
            .at("G");
    };
    const auto plain = guy("", "");
    const auto fine_period = guy(",pulse_period_resolution_s", ",0.01");
    const auto quick_hand = guy("", "", {"--stopwatch-s", "0.05"});
    const auto slow_hand = guy("", "", {"--stopwatch-s", "0.5"});
    const auto coarse_distance = guy(",intercept_distance_resolution_ft", ",0.05");
    const auto coarse_count = guy(",pulses_resolution", ",0.5");
    EXPECT_LT(width(fine_period, "pulse"), width(plain, "pulse"));
    EXPECT_LT(width(quick_hand, "pulse"), width(plain, "pulse"));
    EXPECT_GT(width(slow_hand, "pulse"), width(plain, "pulse"));
    EXPECT_GT(width(coarse_count, "pulse"), width(plain, "pulse"));
    EXPECT_GT(width(coarse_distance, "intercept"), width(plain, "intercept"));
    EXPECT_EQ(width(coarse_distance, "pulse"), width(plain, "pulse"));
    // The tension itself stays.
    EXPECT_EQ(fine_period.at("pulse_tension_lb"), plain.at("pulse_tension_lb"));
    // Written finer, a reading is finer: 4.410 is half a thousandth of a foot.
    const auto finer =
        csv_by_guy(run_on(head + "\nG,200,100,3,4.410,10,9.5\n", {"--format", "csv"}).out).at("G");
    EXPECT_LT(width(finer, "intercept"), width(plain, "intercept"));
}

// --tension-at tower judges the tension at the attachment against the design
// tension taken there.
TEST(ReportUncertainty, TensionAtTheTowerIsJudgedAgainstTheDesignAtTheTower)
{
    const ModelGuy model = model_of_distance(200, 100, 0.205, 4.41);
    const std::string site =
        "guy,anchor_distance_ft,guy_height_ft,wire,design_tension_lb,intercept_distance_ft\n"
        "G,200,100,3," +
        text_of(model.tower) + ",4.41\n";
    const auto tower = csv_by_guy(run_on(site, {"--format", "csv", "--tension-at", "tower"}).out).at("G");
    EXPECT_EQ(tower.at("tension_at"), "tower");
    EXPECT_EQ(tower.at("intercept_deviation_percent"), "0.0");
    EXPECT_EQ(tower.at("intercept_verdict"), "ok");
    EXPECT_NEAR(number(tower, "intercept_tension_tower_lb"), model.tower, 0.001 * model.tower);
    // The interval is the tower's, about the tower's tension.
    EXPECT_LT(number(tower, "intercept_tension_low_lb"), model.tower);
    EXPECT_GT(number(tower, "intercept_tension_high_lb"), model.tower);
    EXPECT_GT(number(tower, "intercept_tension_low_lb"), model.anchor);
    // The same design tension taken at the anchor: the anchor's tension is below it.
    const auto anchor = csv_by_guy(run_on(site, {"--format", "csv"}).out).at("G");
    EXPECT_EQ(anchor.at("tension_at"), "anchor");
    EXPECT_NEAR(number(anchor, "intercept_deviation_percent"), (model.anchor / model.tower - 1) * 100, 0.06);
    // An unknown place is refused.
    const ReportRun bad = run_on(site, {"--tension-at", "middle"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--tension-at takes anchor, tower or average, not \"middle\""), std::string::npos);
}

}  // namespace
