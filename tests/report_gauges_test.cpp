// The shunt gauge's charts: a reading's tension and interval against values
// worked out by hand, the charts' file and its refusals, and a chart made on
// site that reads back to its tensions.
#include "../report/gauges.h"
#include "report_support.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <tuple>

namespace {

// Five points of a deflection gauge on 1/4 EHS: its tension rises faster as
// the strand stiffens it.
const char* const five_points = "gauge,strand,reading,tension_lb,accuracy_percent\n"
                                "G-1,1/4 1x7,0,200,5\n"
                                "G-1,1/4 1x7,20,450,5\n"
                                "G-1,1/4 1x7,40,800,5\n"
                                "G-1,1/4 1x7,60,1300,5\n"
                                "G-1,1/4 1x7,80,2000,5\n";

// The expectation here does not stop a test: a file that cannot be read is reported with its
// reason and comes back as an empty set of charts. A caller that indexes into the charts therefore
// asserts their number first, or uses at(), so that a refused file ends the test instead of
// reading past an empty vector.
GaugeCharts charts_of(const std::string& text)
{
    std::istringstream in(text);
    Result<GaugeCharts> c = read_gauge_charts(in);
    EXPECT_TRUE(c) << (c ? "" : c.reason());
    return c ? std::move(*c) : GaugeCharts{};
}

// The counterpart of charts_of for files that should be refused as a whole. A file that does read
// gives an empty string, so comparing with the expected reason also fails when the refusal is
// missing. Rows or charts left out of a readable file do not show here; they stand in
// GaugeCharts::refused.
std::string refusal_of(const std::string& text)
{
    std::istringstream in(text);
    const Result<GaugeCharts> c = read_gauge_charts(in);
    return c ? "" : c.reason();
}

// Numbers of the guy line table, as a chart's wire column and Reading::wire carry them. They are
// plain ints, so a test can pass them straight to gauge_tension and compare them with what
// wire_of_chart gives.
constexpr int quarter_inch = 2, five_sixteenths = 3, three_eighths = 4;

TEST(GaugeTension, FiveChartPointsGiveTheTensionAndItsInterval)
{
    const GaugeCharts charts = charts_of(five_points);
    ASSERT_EQ(charts.charts.size(), 1u);
    // A reading written "50": 50 +- 0.5 as a rectangular distribution,
    // through the slope; the chart's 5 % of the tension as another; both in
    // quadrature, times 2.
    const Result<GaugeTension> t = gauge_tension(charts, "G-1", quarter_inch, reading_of(50, 0.5));
    ASSERT_TRUE(t) << t.reason();
    // Between 40 and 60 the expected curve is a cubic whose end slopes are the means of the
    // neighbouring chords: (17.5 + 25) / 2 = 21.25 and (25 + 35) / 2 = 30. Halfway, at 50, that
    // gives 1050 + 20 * (21.25 - 30) / 8 = 1028.125, with slope 1.5 * 25 - 51.25 / 4 = 24.6875. A
    // straight line would give 1050, so a change of interpolation shows here.
    const double tension = 1028.125, slope = 24.6875;
    // A rectangular distribution of half-width a has the standard uncertainty a / sqrt(3). Here
    // the half-widths are 24.6875 * 0.5 = 12.34 lb from the reading and 1028.125 * 0.05 = 51.41 lb
    // from the chart, so u is about 30.5 lb and the interval runs from about 967 to 1089 lb.
    const double u = std::sqrt(std::pow(slope * 0.5, 2) / 3 + std::pow(tension * 0.05, 2) / 3);
    EXPECT_NEAR(t->tension, tension, 1e-9);
    EXPECT_NEAR(t->interval.low, tension - 2 * u, 1e-9);
    EXPECT_NEAR(t->interval.high, tension + 2 * u, 1e-9);
    // The result points into the caller's charts and holds no copy, so the GaugeCharts must
    // outlive every GaugeTension taken from it and must not be changed meanwhile.
    EXPECT_EQ(t->chart, &charts.charts[0]);
    // The gauge is named as labels are compared: in normalization form C.
    EXPECT_TRUE(gauge_tension(charts, "G-1", quarter_inch, reading_of(80, 0)));
    // The first point belongs to the chart's range, as the last one, 80, does just above: a
    // reading exactly on an end is turned and not refused.
    EXPECT_TRUE(gauge_tension(charts, "G-1", quarter_inch, reading_of(0, 0)));
}

TEST(GaugeTension, TakesTheLargerAccuracyOfThePointsAroundTheReading)
{
    // Uncalibrated gauges read worst at low tensions.
    const GaugeCharts charts = charts_of("gauge,wire,reading,tension_lb,accuracy_percent\n"
                                         "G,2,10,300,50\nG,2,30,1000,20\nG,2,60,2000,20\n");
    // A reading of 20 lies between the points at 10 (50 %) and 30 (20 %), so the worse of the two,
    // 50, holds for it; nothing is interpolated between accuracies. The reading of 45 has 20 % on
    // either side. Both are given a half-width of 0, which leaves the chart's accuracy as the one
    // source of uncertainty.
    const Result<GaugeTension> low = gauge_tension(charts, "G", quarter_inch, reading_of(20, 0));
    const Result<GaugeTension> high = gauge_tension(charts, "G", quarter_inch, reading_of(45, 0));
    ASSERT_TRUE(low && high);
    EXPECT_EQ(low->accuracy, 50);
    EXPECT_EQ(high->accuracy, 20);
    // With no uncertainty from the reading, the quadrature sum collapses to one term, and the
    // upper half of the interval is twice the tension's 20 % over sqrt(3).
    EXPECT_NEAR(high->interval.high - high->tension, 2 * high->tension * 0.2 / std::sqrt(3.0), 1e-9);
}

TEST(GaugeTension, RefusesNamingTheGaugeTheWireAndTheChartsThereAre)
{
    // G-1 has charts for two wires and G-2 for one, so the messages can be told apart: one lists
    // the wires of a gauge, another the gauges of the file. The two G-1 charts also end at
    // different readings, 80 and 50, which shows that the range quoted is that of the chart chosen
    // by wire.
    const GaugeCharts charts = charts_of(std::string(five_points) +
                                         "G-1,3/8 1x7,0,300,5\nG-1,3/8 1x7,50,900,5\n" +
                                         "G-2,1/4 1x7,0,300,5\nG-2,1/4 1x7,50,900,5\n");
    struct Case {
        const char* gauge;
        // Without a value the guy has no wire type. That is refused with a message of its own,
        // even for G-2, whose single chart could otherwise be taken by default.
        std::optional<int> wire;
        double reading;
        const char* message;
    };
    const Case cases[] = {
        {"G-1", quarter_inch, 80.5,
         "80.5 is outside the chart of gauge \"G-1\" for 1/4 EHS 7-strand, which reads 0 to 80"},
        {"G-1", three_eighths, -1,
         "-1 is outside the chart of gauge \"G-1\" for 3/8 EHS 7-strand, which reads 0 to 50"},
        {"G-1", five_sixteenths, 10,
         "gauge \"G-1\" has no chart for 5/16 EHS 7-strand, the guy's wire; its charts are for 1/4 EHS "
         "7-strand, "
         "3/8 EHS 7-strand"},
        {"G-2", std::nullopt, 10,
         "the guy has no wire type (column wire), so no chart of gauge \"G-2\" can be chosen; its charts are "
         "for "
         "1/4 EHS 7-strand"},
        {"G-3", quarter_inch, 10, "no chart of gauge \"G-3\"; the charts are of gauges \"G-1\", \"G-2\""},
        {"G\x1b]0;x\x07", quarter_inch, 10,
         "no chart of gauge \"G\\x1b]0;x\\x07\"; the charts are of gauges \"G-1\", \"G-2\""},
        {"", quarter_inch, 10,
         "a gauge reading without its gauge: name the gauge whose chart reads it (column gauge)"},
    };
    for (const Case& c : cases) {
        // The half-width of 0.5 does not widen the chart's range: 80.5 +- 0.5 touches 80 and is
        // refused all the same, because the reading's value alone is held against the ends.
        const Result<GaugeTension> t = gauge_tension(charts, c.gauge, c.wire, reading_of(c.reading, 0.5));
        ASSERT_FALSE(t) << c.message;
        // The whole text is compared, since it is what a user reads beside the row. A gauge name
        // taken from a site file is shown with its control bytes escaped, as the case with \x1b
        // and \x07 demands.
        EXPECT_EQ(t.reason(), c.message);
    }
}

TEST(GaugeCharts, NameTheirWireByNumberDescriptionOrStrand)
{
    // Spaces around the text and repeated inside it are ignored, and so is case. A description has
    // to be complete: "1/4 EHS" without its strand count names nothing. Numbers count only from 1
    // to 19, so 0 and 20 are just outside.
    const std::pair<const char*, std::optional<int>> wires[] = {
        {"2", 2},
        {" 1/4  EHS  7-strand ", 2},
        {"1/4 ehs 7-strand", 2},
        {"3/4 EHS 19-strand", 9},
        {"0.20 Philly-strand", 12},
        {"20", std::nullopt},
        {"0", std::nullopt},
        {"1/4 EHS", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, wire] : wires)
        EXPECT_EQ(wire_of_chart(text), wire) << text;
    // A strand is a diameter, as a fraction or a decimal, and a construction, and both must match
    // a wire: 1/4 exists as 1x7 but not as 1x19. Words after the construction spoil it, and 1/0
    // must give no wire instead of a division by zero. The multiplication sign is accepted for x;
    // its literal is split because a hex escape would otherwise swallow the digits of 19.
    const std::pair<const char*, std::optional<int>> strands[] = {
        {"1/4 1x7", 2},
        {"0.25 1x7", 2},
        {"3/8 1X7", 4},
        {"3/4 1x19", 9},
        {"7/8 1\xc3\x97"
         "19",
         10},
        {"1/4 1x19", std::nullopt},
        {"0.20 1x7", std::nullopt},
        {"1.0 1x7", std::nullopt},
        {"1/4", std::nullopt},
        {"1/4 1x7 EHS", std::nullopt},
        {"1/0 1x7", std::nullopt},
    };
    for (const auto& [text, wire] : strands)
        EXPECT_EQ(wire_of_strand(text), wire) << text;
    EXPECT_EQ(chart_wire_name(2), "1/4 EHS 7-strand");
}

TEST(GaugeCharts, RefuseAChartWhoseTensionsDoNotRiseNamingItsRows)
{
    const GaugeCharts charts = charts_of("gauge,wire,reading,tension_lb,accuracy_percent\n"
                                         "G,2,0,200,5\nG,2,40,900,5\nG,2,20,950,5\n"
                                         "G,4,0,200,5\nG,4,10,400,5\nG,4,10,450,5\n"
                                         "G,3,0,200,5\n"
                                         "H,2,0,200,5\nH,2,10,400,5\n");
    // A fault costs the chart it is in and no other: H stays usable although three charts of G are
    // left out of the same file.
    ASSERT_EQ(charts.charts.size(), 1u);
    EXPECT_EQ(charts.charts[0].gauge, "H");
    ASSERT_EQ(charts.refused.size(), 3u);
    EXPECT_EQ(
        charts.refused[0].reason,
        "the chart of gauge \"G\" for 1/4 EHS 7-strand does not rise from line 4 (20, 950 lb) to line 3 "
        "(40, 900 lb): a chart's tensions rise with its readings; chart left out");
    EXPECT_EQ(
        charts.refused[1].reason,
        "the chart of gauge \"G\" for 5/16 EHS 7-strand has one point (line 8): a chart needs two or more; "
        "chart left out");
    EXPECT_EQ(
        charts.refused[2].reason,
        "the chart of gauge \"G\" for 3/8 EHS 7-strand gives one reading twice, on line 6 (10, 400 lb) and "
        "line 7 (10, 450 lb): a chart has one tension for each reading; chart left out");
}

TEST(GaugeCharts, RefuseRowsNamingTheLineAndColumn)
{
    const GaugeCharts charts = charts_of(
        "gauge,wire,strand,reading,tension_lb,accuracy_percent,colour\x1b[31m\n"
        "G,2,,0,200,5,red\nG,,1/4 1x7,50,900,5,\n"
        "G,,,60,1000,5,\nG,2,3/8 1x7,60,1000,5,\nG,25,,60,1000,5,\nG,2,,x,1000,5,\n"
        "G,2,,60,0,5,\nG,2,,60,1000,,\nG,2,,60,1000,101,\n,2,,60,1000,5,\n\"G\x1b[2J\",2,,60,1000,5,\n");
    ASSERT_EQ(charts.charts.size(), 1u);
    // The row with wire 2 and the row with strand 1/4 1x7 land in the same chart: points are
    // grouped by the wire meant, not by the way it is written.
    EXPECT_EQ(charts.charts[0].points.size(), 2u);
    // A column that is not known is a warning and stays out of the refusals, so a file with a
    // column of notes is still read. Its name comes from the file and is shown escaped.
    EXPECT_EQ(charts.warnings,
              std::vector<std::string>{"column colour\\x1b[31m is not a column of a file of gauge "
                                       "charts: it is not used"});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"wire", "empty: each point names the wire its gauge is clamped on"},
        {"strand", "names 3/8 EHS 7-strand, and wire names 1/4 EHS 7-strand: give one, or both alike"},
        {"wire",
         "\"25\" is not a wire type of the guy line table (1 to 19, or its description, such as 1/4 EHS "
         "7-strand)"},
        {"reading", "\"x\" is not a number"},
        {"tension_lb", "\"0\" is outside the tensions a guy can hold, above 0"},
        {"accuracy_percent", "empty: each point of a chart gives it"},
        {"accuracy_percent", "\"101\" is outside 0 to 100"},
        {"gauge", "empty: each point names its gauge"},
        {"gauge", "\"G\\x1b[2J\" holds a control character or is not UTF-8: a gauge's name is words"},
    };
    // An assertion and not an expectation, because the loop below indexes both lists by the same i
    // and would run past the end of the shorter one.
    ASSERT_EQ(charts.refused.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(charts.refused[i].line, static_cast<int>(i) + 4);
        EXPECT_EQ(charts.refused[i].column, expected[i].first);
        EXPECT_EQ(charts.refused[i].reason, expected[i].second);
    }
}

TEST(GaugeCharts, ReadMetricTensionsAsPounds)
{
    // With semicolons between the cells a comma is a decimal mark: 4,448222 is 4.448222 kN, which
    // is 1000 lb to within a ten-thousandth.
    const GaugeCharts charts = charts_of("gauge;wire;reading;tension_kn;accuracy_percent\n"
                                         "G;2;0;1,0;5\nG;2;50;4,448222;5\n");
    ASSERT_EQ(charts.charts.size(), 1u);
    // The unit of the header is remembered in units, while the points themselves are held in
    // pounds; code that takes a point's tension need not ask which unit the file used.
    EXPECT_EQ(charts.units, Units::si);
    EXPECT_NEAR(charts.charts[0].points[1].tension, 1000, 1e-3);
}

TEST(GaugeCharts, RefuseAFileTheyCannotRead)
{
    EXPECT_EQ(refusal_of(""), "the file is empty: it needs a header and a row for each point of a chart");
    // The missing columns are named together in one message, with the alternative name of each
    // that has one, so that a header can be put right in one go.
    EXPECT_EQ(refusal_of("gauge,reading\n"),
              "the header lacks wire (or strand), tension_lb (or tension_kn), accuracy_percent");
    // tension_lb and tension_kn are two names of one column. Giving both is the same fault as
    // giving one twice, since there would be no telling which tension holds.
    EXPECT_EQ(refusal_of("gauge,wire,reading,tension_lb,tension_kn,accuracy_percent\n"),
              "the header names tension_kn twice");
    // Past the cap the file is refused at the line that passes it, its
    // points never all held.
    std::string many = "gauge,wire,reading,tension_lb,accuracy_percent\n";
    // The loop runs one past the cap on purpose. Point i stands on line i + 2, after the header,
    // so the point with i equal to most_gauge_points is the first one too many and its line is
    // most_gauge_points + 2. Readings and tensions both rise, which leaves the cap as the only
    // reason to refuse.
    for (std::size_t i = 0; i <= most_gauge_points; ++i)
        many += "G,2," + std::to_string(i) + "," + std::to_string(i + 1) + ",5\n";
    EXPECT_EQ(refusal_of(many), "line " + std::to_string(most_gauge_points + 2) + ": more than " +
                                    std::to_string(most_gauge_points) +
                                    " points, the most a file of charts holds");
}

TEST(GaugeChartOut, AveragesRepeatedReadingsAndTakesTheScatterAsAccuracy)
{
    std::vector<Problem> problems;
    // Each pair is its line, gauge, wire, reading and the tension measured beside it. The reading
    // of 50 appears twice, apart from each other, so repeats must be found by value and not by
    // neighbourhood, and 80 has to come out after 20 and 50.
    const std::vector<PairedReading> pairs = {
        {2, "G", quarter_inch, 50, 1000}, {3, "G", quarter_inch, 20, 410},  {4, "G", quarter_inch, 50, 1050},
        {5, "G", quarter_inch, 80, 2000}, {6, "G", three_eighths, 20, 600}, {7, "", quarter_inch, 20, 400},
        {8, "G", std::nullopt, 20, 400},
    };
    const std::vector<GaugeChart> charts = charts_of_pairs(pairs, problems);
    // 1/4 EHS: 20 -> 410, 50 -> 1025 (half the range 25 is 2.44 % of it),
    // 80 -> 2000; 1 % the dynamometer's. 3/8 EHS: one point, left out.
    ASSERT_EQ(charts.size(), 1u);
    ASSERT_EQ(charts[0].points.size(), 3u);
    EXPECT_EQ(charts[0].points[1].tension, 1025);
    // The half range, 25 of 1025 or 2.44 %, plus the dynamometer's 1 % makes 3.44 %, rounded up to
    // the next tenth: 3.5. It holds for the whole chart, so the point at 20, read once and without
    // any scatter of its own, gets 3.5 as well.
    EXPECT_EQ(charts[0].points[0].accuracy, 3.5);
    EXPECT_EQ(gauge_charts_csv(charts, Units::us), "gauge,wire,reading,tension_lb,accuracy_percent\n"
                                                   "G,1/4 EHS 7-strand,20,410.0,3.5\n"
                                                   "G,1/4 EHS 7-strand,50,1025.0,3.5\n"
                                                   "G,1/4 EHS 7-strand,80,2000.0,3.5\n");
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].line, 7);
    EXPECT_EQ(problems[1].line, 8);
    EXPECT_EQ(problems[2].line, 6);
    EXPECT_NE(problems[2].reason.find("has one point"), std::string::npos);
}

// Site rows of three guys read by gauge and dynamometer at once.
const char* const paired_site =
    "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,gauge,gauge_reading,direct_tension_lb\n"
    "A,200,100,2,10,9.5,G-7,12,505\n"
    "A,200,100,2,10,9.5,G-7,12,515\n"
    "B,200,150,2,10,9.5,G-7,31.5,1210\n"
    "C,200,200,2,10,9.5,G-7,55,2330\n"
    "D,200,200,4,10,9.5,G-7,30,1500\n"
    "D,200,200,4,10,9.5,G-7,60,2800\n";

TEST(GaugeChartOut, WritesAChartThatReadsBackToTheSameTensions)
{
    // One round trip through the command: the paired rows make a chart file, the file is read back
    // by read_gauge_charts, and the same site is then reported with that file as its --gauges. It
    // has to succeed and leave the error stream empty both times.
    TempFolder folder;
    const std::string site = folder.write("site.csv", paired_site);
    const std::string chart = (folder.path() / "chart.csv").string();
    std::istringstream none;
    std::ostringstream out, err;
    ASSERT_EQ(run_report({"--format", "csv", "--gauge-chart-out", chart, site}, none, out, err), 0)
        << err.str();
    EXPECT_EQ(err.str(), "");
    // Guy A's two rows at 12 become one point, 510, the mean of 505 and 515. Half their range is
    // 5, or 0.98 %, which with the dynamometer's 1 % rounds up to 2.0. The 3/8 chart has no
    // repeats and stays at 1.0, so the scatter of one chart does not reach another.
    EXPECT_EQ(folder.read("chart.csv"), "gauge,wire,reading,tension_lb,accuracy_percent\n"
                                        "G-7,1/4 EHS 7-strand,12,510.0,2.0\n"
                                        "G-7,1/4 EHS 7-strand,31.5,1210.0,2.0\n"
                                        "G-7,1/4 EHS 7-strand,55,2330.0,2.0\n"
                                        "G-7,3/8 EHS 7-strand,30,1500.0,1.0\n"
                                        "G-7,3/8 EHS 7-strand,60,2800.0,1.0\n");
    // No file under the name with .partial may be left beside the finished chart, where it could
    // be taken for a second one.
    EXPECT_FALSE(std::filesystem::exists(chart + ".partial"));
    std::ifstream in(chart);
    const Result<GaugeCharts> read = read_gauge_charts(in);
    ASSERT_TRUE(read);
    const std::pair<int, std::pair<double, double>> points[] = {{quarter_inch, {12, 510}},
                                                                {quarter_inch, {31.5, 1210}},
                                                                {quarter_inch, {55, 2330}},
                                                                {three_eighths, {30, 1500}},
                                                                {three_eighths, {60, 2800}}};
    for (const auto& [wire, point] : points) {
        // The curve goes through its points, so a reading at a point must give back that point's
        // tension to rounding. The half-width of 0.05 widens the interval and leaves the nominal
        // tension alone.
        const Result<GaugeTension> t = gauge_tension(*read, "G-7", wire, reading_of(point.first, 0.05));
        ASSERT_TRUE(t) << t.reason();
        EXPECT_NEAR(t->tension, point.second, 1e-9);
    }
    // The same site through its own charts: every reading is turned.
    std::ostringstream again, again_err;
    EXPECT_EQ(run_report({"--format", "csv", "--gauges", chart, site}, none, again, again_err), 0)
        << again_err.str();
    EXPECT_EQ(again_err.str(), "");
    // The run that made the chart and the run that reads it must print the same report. This
    // catches a chart file whose rounding, wire names or accuracies would change a result when it
    // is used again.
    EXPECT_EQ(again.str(), out.str());
}

TEST(GaugeChartOut, WritesTheChartInTheReportsUnits)
{
    TempFolder folder;
    const std::string site = folder.write("site.csv", paired_site);
    const std::string chart = (folder.path() / "chart.csv").string();
    std::istringstream none;
    std::ostringstream out, err;
    ASSERT_EQ(run_report({"--units", "si", "--gauge-chart-out", chart, site}, none, out, err), 0)
        << err.str();
    const std::string text = folder.read("chart.csv");
    EXPECT_EQ(text.substr(0, text.find('\n')), "gauge,wire,reading,tension_kn,accuracy_percent");
    // The mean of 510 lb is 2.2686 kN, written to three decimals as 2.269. The accuracy is a
    // percentage and is the same 2.0 in either unit.
    EXPECT_NE(text.find("G-7,1/4 EHS 7-strand,12,2.269,2.0\n"), std::string::npos) << text;
}

TEST(GaugeChartOut, SaysWhyNothingIsWrittenAndLeavesNoFile)
{
    TempFolder folder;
    // The row has a gauge reading and no dynamometer reading beside it, so there is nothing to
    // make a point of. The run then counts as no report instead of printing one without the chart
    // that was asked for.
    const std::string site = folder.write("site.csv",
                                          "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,"
                                          "pulses,gauge,gauge_reading\nA,200,100,2,10,9.5,G,12\n");
    std::istringstream none;
    {
        std::ostringstream out, err;
        const std::string chart = (folder.path() / "chart.csv").string();
        EXPECT_EQ(run_report({"--gauge-chart-out", chart, site}, none, out, err), exit_status::no_report);
        EXPECT_NE(
            err.str().find(": no row gives both gauge_reading and direct_tension_lb, which make the points "
                           "of --gauge-chart-out's charts; " +
                           chart + " not written"),
            std::string::npos)
            << err.str();
        EXPECT_FALSE(std::filesystem::exists(chart));
    }
    {
        const std::string paired = folder.write("paired.csv", paired_site);
        std::ostringstream out, err;
        // The folder does not exist and is not created. The site is a good one here, so the
        // message can only come from the writing, and it carries the system's own words for the
        // failure.
        const std::string chart = (folder.path() / "no folder" / "chart.csv").string();
        EXPECT_EQ(run_report({"--gauge-chart-out", chart, paired}, none, out, err), exit_status::no_report);
        EXPECT_NE(err.str().find("cannot write " + chart + ": No such file or directory"), std::string::npos)
            << err.str();
    }
}

TEST(GaugeReadings, EachOneNoChartTurnsIsNamedAndCounted)
{
    TempFolder folder;
    const std::string charts = folder.write("gauges.csv", five_points);
    const std::string site = folder.write(
        "site.csv", "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,gauge,gauge_reading\n"
                    "A,200,100,2,10,9.5,G-1,50\n"
                    "B,200,100,2,10,9.5,G-1,95\n"
                    "C,200,100,3,10,9.5,G-1,50\n"
                    "D,200,100,2,10,9.5,,50\n");
    std::istringstream none;
    std::ostringstream out, err;
    EXPECT_EQ(run_report({"--gauges", charts, site}, none, out, err), exit_status::rows_left_out);
    // The whole error stream is compared, so a second message about any of the rows, or one about
    // A, would fail the test as surely as a missing one.
    EXPECT_EQ(err.str(),
              site +
                  ":3: gauge_reading: 95 is outside the chart of gauge \"G-1\" for 1/4 EHS 7-strand, which "
                  "reads 0 to 80; not used\n" +
                  site +
                  ":4: gauge_reading: gauge \"G-1\" has no chart for 5/16 EHS 7-strand, the guy's wire; its "
                  "charts are for 1/4 EHS 7-strand; not used\n" +
                  site +
                  ":5: gauge_reading: a gauge reading without its gauge: name the gauge whose chart reads "
                  "it (column gauge); not used\n");
    // Without the charts, the readings are told once.
    std::ostringstream out2, err2;
    // With no charts at all the cause is the same for the four rows, so one line gives their count
    // and the first of them instead of a message for each. The status is still rows_left_out.
    EXPECT_EQ(run_report({site}, none, out2, err2), exit_status::rows_left_out);
    EXPECT_EQ(err2.str(),
              "kalvorin-report: " + site +
                  ": 4 gauge readings (the first on line 2) and no --gauges FILE gives the gauges' "
                  "charts: not used\n");
    // A file of charts that cannot be read is no report.
    std::ostringstream out3, err3;
    EXPECT_EQ(run_report({"--gauges", (folder.path() / "none.csv").string(), site}, none, out3, err3),
              exit_status::no_report);
    EXPECT_NE(err3.str().find("none.csv: No such file or directory"), std::string::npos) << err3.str();
    // So is one of a site without gauge readings: the file is read all the same.
    const std::string plain = folder.write("plain.csv",
                                           "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,"
                                           "pulses\nA,200,100,2,10,9.5\n");
    // The header lacks two columns and the site has no gauge readings to turn. The file was asked
    // for by name, so its fault ends the run and is not passed over as unused.
    const std::string bad = folder.write("bad.csv", "gauge,wire,reading\n");
    std::ostringstream out4, err4;
    EXPECT_EQ(run_report({"--gauges", bad, plain}, none, out4, err4), exit_status::no_report);
    EXPECT_EQ(err4.str(), "kalvorin-report: " + bad +
                              ": the header lacks tension_lb (or tension_kn), accuracy_percent\n");
}

TEST(GaugeReadings, TheShippedChartsReadWithoutAWord)
{
    std::ifstream in(std::string(EXAMPLES_DIR) + "/gauges.csv");
    const Result<GaugeCharts> charts = read_gauge_charts(in);
    ASSERT_TRUE(charts);
    EXPECT_TRUE(charts->refused.empty());
    EXPECT_TRUE(charts->warnings.empty());
    EXPECT_EQ(charts->charts.size(), 2u);
    // Rising over every reading of each chart.
    for (const GaugeChart& c : charts->charts) {
        double before = 0;
        // Steps of a tenth from 0 to 100. Starting from 0 lb also demands that the first value is
        // above zero, and the strict comparison refuses a flat stretch, on which a tension would
        // have no single reading when the chart is read backwards.
        for (int r = 0; r <= 1000; ++r) {
            const double v = c.curve.value(r / 10.0);
            EXPECT_GT(v, before);
            before = v;
        }
    }
}

// A chart of two points is a straight line between them: its readings
// backwards by hand.
TEST(GaugeReadingAt, ReadsTheChartBackwards)
{
    const GaugeCharts two = charts_of(
        "gauge,wire,reading,tension_lb,accuracy_percent\nG,2,10,300,5\nG,2,30,1100,5\n");
    ASSERT_EQ(two.charts.size(), 1u);
    struct Case {
        double tension, reading;
    };
    // The line rises 800 lb over 20 divisions, 40 lb for each, so 700 lb is 10 + 400 / 40 = 20 and
    // 1000 lb is 10 + 700 / 40 = 27.5. The first two cases are the chart's own ends, which must be
    // accepted.
    for (const Case c : {Case{300, 10}, Case{1100, 30}, Case{700, 20}, Case{500, 15}, Case{1000, 27.5}}) {
        const Result<double> r = gauge_reading_at(two.charts[0], c.tension);
        ASSERT_TRUE(r) << c.tension << ": " << r.reason();
        EXPECT_NEAR(*r, c.reading, 1e-9) << c.tension;
    }
    // Five points that bend: each point's reading, and between them the
    // reading whose tension the chart gives forwards.
    const GaugeCharts five = charts_of(five_points);
    const GaugeChart& chart = five.charts.at(0);
    for (const GaugePoint& p : chart.points) {
        const Result<double> r = gauge_reading_at(chart, p.tension);
        ASSERT_TRUE(r) << r.reason();
        EXPECT_NEAR(*r, p.reading, 1e-9) << p.tension;
    }
    // There and back: 50 gives 1028.125 lb, which must come back as 50. The values fall in each of
    // the four stretches between points, and 79.9 lies close to the last point, where a search
    // could run over the end.
    for (const double reading : {3.0, 17.5, 33.3, 50.0, 71.0, 79.9}) {
        const Result<GaugeTension> t = gauge_tension(five, "G-1", quarter_inch, reading_of(reading, 0));
        ASSERT_TRUE(t) << t.reason();
        const Result<double> back = gauge_reading_at(chart, t->tension);
        ASSERT_TRUE(back) << back.reason();
        EXPECT_NEAR(*back, reading, 1e-9);
    }
}

TEST(GaugeReadingAt, RefusesATensionOutsideTheChartNamingItsTensions)
{
    const GaugeCharts five = charts_of(five_points);
    const GaugeChart& chart = five.charts.at(0);
    // Just outside either end, then values that are no tension at all. A NaN compares false with
    // both ends, so a check that only asks whether the tension is too low or too high would let it
    // through.
    for (const double tension : {199.9, 2000.1, 0.0, -5.0, std::nan(""), HUGE_VAL}) {
        const Result<double> r = gauge_reading_at(chart, tension);
        ASSERT_FALSE(r) << tension;
        // The search begins at " lb", after the number, so that the test does not depend on how a
        // NaN or an infinity is printed.
        EXPECT_NE(
            r.reason().find(" lb is outside the chart of gauge \"G-1\" for 1/4 EHS 7-strand, which reads "
                            "tensions of 200 to 2000 lb"),
            std::string::npos)
            << r.reason();
    }
}

// A gauge near the anchor: the tensions at the tower and along the guy are
// those of the tests' own model of the wire hanging at that anchor tension,
// and so are its interval's ends.
TEST(GaugeAlong, TowerAndAverageFollowTheCatenaryThroughTheAnchorTension)
{
    struct Case {
        double dist, hght, w, tension, low, high;
    };
    const Case cases[] = {
        {200, 100, 0.121, 1000, 900, 1100},   // a short guy of 1/4 EHS
        {400, 600, 0.273, 4000, 3500, 4600},  // a tall one of 3/8
        {600, 300, 0.517, 2500, 2400, 2600},  // a heavy strand at a low slope: it sags
        {100, 0, 0.121, 500, 450, 550},       // level
    };
    for (const Case& c : cases) {
        // Only the tension and its interval are set: gauge_along works from these and the span,
        // and needs no chart. The same struct can thus carry a tension that no gauge chart gave.
        GaugeTension t;
        t.tension = c.tension;
        t.interval = {c.low, c.high};
        const GaugeAlong g = gauge_along({c.dist, c.hght, c.w}, t);
        ASSERT_TRUE(g) << c.dist << " " << c.hght;
        const ModelGuy at = model_at_anchor_tension(c.dist, c.hght, c.w, c.tension);
        const ModelGuy low = model_at_anchor_tension(c.dist, c.hght, c.w, c.low);
        const ModelGuy high = model_at_anchor_tension(c.dist, c.hght, c.w, c.high);
        EXPECT_NEAR(g.nominal.tension(TensionAt::anchor), c.tension, c.tension * 1e-9);
        EXPECT_NEAR(g.nominal.tension(TensionAt::tower), at.tower, at.tower * 1e-4);
        EXPECT_NEAR(g.nominal.tension(TensionAt::average), at.average, at.average * 1e-4);
        // At the gauge's own end the interval is handed on unchanged, hence the exact comparison.
        // At the tower and for the average each end of the interval is carried through a catenary
        // of its own, so the checks below use the model hung at the low and at the high tension.
        EXPECT_EQ(g.anchor.low, c.low);
        EXPECT_EQ(g.anchor.high, c.high);
        EXPECT_NEAR(g.tower.low, low.tower, low.tower * 1e-4);
        EXPECT_NEAR(g.tower.high, high.tower, high.tower * 1e-4);
        EXPECT_NEAR(g.average.low, low.average, low.average * 1e-4);
        EXPECT_NEAR(g.average.high, high.average, high.average * 1e-4);
        // Along a catenary the tension grows by the weight per foot times the rise: 0.121 * 100 =
        // 12.1 lb for the first case. The level guy has no rise and equal tensions at its ends, so
        // the strict comparison would fail for it.
        if (c.hght > 0) {  // the guy rises: its tower end bears its weight too
            EXPECT_GT(g.tower.low, g.anchor.low);
        }
    }
}

TEST(GaugeAlong, AtTheTowerWhenTheGaugeIsThere)
{
    GaugeTension t;
    t.tension = 2000;
    t.interval = {1900, 2100};
    // The third argument says at which end the tension was read. The weight of the rise, 0.273 *
    // 400 = 109 lb, now comes off on the way down, so the anchor holds about 1891 lb when the
    // tower holds 2000.
    const GaugeAlong g = gauge_along({300, 400, 0.273}, t, TensionAt::tower);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g.nominal.tension(TensionAt::tower), 2000, 2000 * 1e-9);
    EXPECT_EQ(g.tower.low, 1900);
    EXPECT_EQ(g.tower.high, 2100);
    // The anchor's is the model's tension less the weight it carries.
    const ModelGuy m = model_at_anchor_tension(300, 400, 0.273, g.nominal.tension(TensionAt::anchor));
    // The model starts from an anchor tension, so the anchor value found is fed back into it and
    // must return the 2000 lb read at the tower.
    EXPECT_NEAR(m.tower, 2000, 2000 * 1e-4);
    EXPECT_LT(g.anchor.high, 2100);
}

TEST(GaugeAlong, ATensionTheSpanCannotHoldIsRefusedAndALowEndHeldToTheLeast)
{
    // 1,000 ft of 1/2 EHS hangs with more than 150 lb at its anchor.
    GaugeTension t;
    t.tension = 150;
    t.interval = {100, 200};
    // Here the nominal tension itself is too small for the span, so the whole result is refused.
    // It is not raised to the least tension, as a low end of the interval is.
    EXPECT_EQ(gauge_along({1000, 500, 0.517}, t).refusal, CatenaryRefusal::below_least_tension);
    // A reading whose interval's low end is below what the span holds: no
    // tension there is left out, and none below the least one.
    const std::optional<double> least = least_tension({1000, 500, 0.517}, TensionAt::tower);
    ASSERT_TRUE(least);
    t.tension = 3000;
    t.interval = {0, 6000};
    const GaugeAlong g = gauge_along({1000, 500, 0.517}, t);
    ASSERT_TRUE(g);
    // The low end of 0 lb is lifted to the least tension the span can have, while the nominal 3000
    // lb stays valid. The anchor and the tower are each held to the least tension of their own
    // end, so the two limits must not be exchanged.
    EXPECT_EQ(g.anchor.low, *least_tension({1000, 500, 0.517}, TensionAt::anchor));
    EXPECT_EQ(g.tower.low, *least);
    EXPECT_LT(g.tower.low, g.nominal.tension(TensionAt::tower));
}

TEST(GaugeReadings, AreGroupedByGuyEachGuysOfOneGauge)
{
    const auto row = [](int line, const char* guy, const char* gauge, double reading) {
        // A complete row, pulses included, so that site_from_readings finds no fault with it and
        // the problems list stays empty. The 0.5 is half a unit of the last decimal of a reading
        // written without decimals.
        Reading r;
        r.line = line;
        r.guy = guy;
        r.anchor_distance = 200;
        r.guy_height = 100;
        r.wire = 2;
        r.pulse_period = 10;
        r.pulses = 9.5;
        r.gauge = gauge;
        r.gauge_reading = reading;
        r.written.gauge_reading = 0.5;
        return r;
    };
    std::vector<Problem> problems;
    const Site site = site_from_readings(
        {row(2, "A", "G-1", 40), row(3, "B", "G-1", 50), row(4, "A", "G-1", 44), row(5, "A", "G-2", 60),
         row(6, "B", "G-1", 50), row(7, "C", "G-2", 30), row(8, "A", "G-1", 42)},
        {}, problems);
    ASSERT_TRUE(problems.empty());
    std::vector<Problem> grouping;
    const std::vector<GuyGaugeReading> by_guy = gauge_readings_by_guy(site, grouping);
    // One entry for each guy, in the order the guys first appear, although the rows of A and B are
    // mixed. The grouping has its own list of problems, so what it refuses is not confused with
    // faults of the rows.
    ASSERT_EQ(by_guy.size(), 3u);
    const auto guy_of = [&](const GuyGaugeReading& g) { return site.guys[g.guy].label; };
    EXPECT_EQ(guy_of(by_guy[0]), "A");
    EXPECT_EQ(by_guy[0].count, 3);
    EXPECT_EQ(by_guy[0].line, 2);
    EXPECT_EQ(by_guy[0].reading.value, 42);
    // The standard error of the mean of 40, 44 and 42: 2 / sqrt(3).
    EXPECT_NEAR(by_guy[0].reading.type_a, 2 / std::sqrt(3.0), 1e-12);
    // Averaging three readings lowers the scatter but not the resolution: the half-width stays at
    // 0.5, because rounding to whole divisions is the same error each time.
    EXPECT_EQ(by_guy[0].reading.half_width, 0.5);
    EXPECT_EQ(site.gauge_names[by_guy[0].gauge], "G-1");
    EXPECT_EQ(guy_of(by_guy[1]), "B");
    EXPECT_EQ(by_guy[1].count, 2);
    EXPECT_EQ(by_guy[1].reading.type_a, 0);
    EXPECT_EQ(guy_of(by_guy[2]), "C");
    EXPECT_EQ(site.gauge_names[by_guy[2].gauge], "G-2");
    ASSERT_EQ(grouping.size(), 1u);
    EXPECT_EQ(grouping[0].line, 5);
    EXPECT_EQ(grouping[0].column, "gauge");
    EXPECT_EQ(grouping[0].reason,
              "the guy was read on gauge \"G-1\" at line 2; a reading of gauge \"G-2\" is "
              "not averaged with it; not used");
}

// The band's edges as readings of a gauge at the anchor: the edge's tension
// at the tower is the model's wire hanging at some anchor tension, and a
// chart of two points reads that tension back along its straight line.
TEST(GaugeReadingExpected, IsTheChartsReadingOfTheTensionAtTheGaugesEnd)
{
    const GaugeCharts two = charts_of(
        "gauge,wire,reading,tension_lb,accuracy_percent\nG,2,0,200,5\nG,2,100,3200,5\n");
    const GaugeChart& chart = two.charts.at(0);
    struct Case {
        double dist, hght, w, anchor;
    };
    for (const Case c :
         {Case{200, 100, 0.121, 1000}, Case{400, 600, 0.121, 2500}, Case{300, 300, 0.121, 800}}) {
        const ModelGuy m = model_at_anchor_tension(c.dist, c.hght, c.w, c.anchor);
        // The chart is a straight line of 30 lb a division from 200 lb, so an anchor tension of
        // 1000 lb reads (1000 - 200) / 30 = 26.67.
        const double by_hand = (c.anchor - 200) / 30;
        // The same hanging wire is described by its tower, average or anchor tension. Whichever is
        // given, the gauge stands at the anchor by default and must show the same reading, so the
        // edge has to be carried to the anchor before the chart is used.
        for (const TensionAt at : {TensionAt::tower, TensionAt::average, TensionAt::anchor}) {
            const double edge = at == TensionAt::tower     ? m.tower
                                : at == TensionAt::average ? m.average
                                                           : c.anchor;
            const Result<double> r = gauge_reading_expected({c.dist, c.hght, c.w}, chart, edge, at);
            ASSERT_TRUE(r) << r.reason();
            EXPECT_NEAR(*r, by_hand, 1e-3) << tension_at_name(at) << " " << c.anchor;
        }
        // A gauge at the tower reads the tower's tension.
        const Result<double> at_tower = gauge_reading_expected({c.dist, c.hght, c.w}, chart, c.anchor,
                                                               TensionAt::anchor, TensionAt::tower);
        ASSERT_TRUE(at_tower) << at_tower.reason();
        EXPECT_NEAR(*at_tower, (m.tower - 200) / 30, 1e-3);
    }
    // An edge the chart does not reach, and one no catenary of the span holds.
    const Result<double> beyond = gauge_reading_expected({200, 100, 0.121}, chart, 3300, TensionAt::anchor);
    ASSERT_FALSE(beyond);
    EXPECT_NE(beyond.reason().find("3300 lb is outside the chart of gauge \"G\" for 1/4 EHS 7-strand"),
              std::string::npos)
        << beyond.reason();
    // The 150 lb also lie below the chart's first 200 lb, yet the reason given is the catenary's:
    // the tension is carried to the gauge's end first, and when that fails there is no tension to
    // look up.
    const Result<double> slack = gauge_reading_expected({1000, 500, 0.517}, chart, 150, TensionAt::tower);
    ASSERT_FALSE(slack);
    EXPECT_EQ(slack.reason(),
              "150 lb at the tower: no catenary: below the least tension a guy of this span can have");
}

TEST(GaugeReadings, StandAtTheAnchorUnlessGaugeAtSaysTower)
{
    // Through the command's own reading of a site file: the column, its
    // refusals shown with their line, and the grouping by end.
    TempFolder folder;
    // An empty cell means the anchor. "average" names a tension elsewhere in the report but no
    // place on the guy, so it is refused here just like the unknown word "top".
    const std::string site = folder.write(
        "site.csv",
        "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,gauge,gauge_reading,gauge_at\n"
        "A,200,100,2,10,9.5,G-1,50,\n"
        "B,200,100,2,10,9.5,G-1,50,tower\n"
        "C,200,100,2,10,9.5,G-1,50,anchor\n"
        "D,200,100,2,10,9.5,G-1,50,average\n"
        "E,200,100,2,10,9.5,G-1,50,top\n"
        "B,200,100,2,10,9.5,G-1,52,anchor\n");
    const std::string charts = folder.write("gauges.csv", five_points);
    std::istringstream none;
    std::ostringstream out, err;
    run_report({"--gauges", charts, site}, none, out, err);
    for (const char* bad :
         {":5: gauge_at: \"average\" is not where a gauge stands: anchor or tower; the gauge "
          "reading left out of this row, its other readings kept",
          ":6: gauge_at: \"top\" is not where a gauge stands"})
        EXPECT_NE(err.str().find(site + bad), std::string::npos) << err.str();

    // One reading serves as the pattern for the rows below: the loop changes only the line, guy,
    // end and gauge reading, and pushes a copy.
    Reading r;
    r.anchor_distance = 200;
    r.guy_height = 100;
    r.wire = 2;
    r.pulse_period = 10;
    r.pulses = 9.5;
    r.gauge = "G-1";
    std::vector<Reading> rows;
    for (const auto& [line, guy, at] :
         {std::tuple{2, "A", ""}, std::tuple{3, "B", "tower"}, std::tuple{4, "C", "anchor"},
          std::tuple{5, "B", "anchor"}, std::tuple{6, "D", "average"}}) {
        r.line = line;
        r.guy = guy;
        r.gauge_at = at;
        r.gauge_reading = 50.0;
        rows.push_back(r);
    }
    std::vector<Problem> problems;
    const Site s = site_from_readings(rows, {}, problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(s.dropped.size(), 1u);
    EXPECT_EQ(s.dropped[0].line, 6);
    // Both readings of B are still among the four. Each is good in itself; that they stand at
    // different ends is only seen when they are grouped by guy.
    EXPECT_EQ(s.gauge_readings.size(), 4u);
    std::vector<Problem> grouping;
    const std::vector<GuyGaugeReading> by_guy = gauge_readings_by_guy(s, grouping);
    ASSERT_EQ(by_guy.size(), 3u);
    EXPECT_EQ(by_guy[0].at, TensionAt::anchor);
    EXPECT_EQ(by_guy[1].at, TensionAt::tower);
    // The first reading of B fixes its end as the tower, and the later one at the anchor is left
    // out: the two ends differ by the weight of the guy between them, so a mean would be the
    // tension at neither.
    EXPECT_EQ(by_guy[1].count, 1);
    EXPECT_EQ(by_guy[2].at, TensionAt::anchor);
    ASSERT_EQ(grouping.size(), 1u);
    EXPECT_EQ(grouping[0].line, 5);
    EXPECT_EQ(
        grouping[0].reason,
        "the guy was read by gauge at the tower at line 3; a reading at the anchor is not averaged with it; "
        "not used");
}

// A guy's readings to its tensions: the reading by the chart, its end's
// tension and interval as gauge_tension gives them, and the tower and
// average of the tests' own model of the wire at that anchor tension.
TEST(GaugeOfGuy, TheChartsTensionAndTheCatenaryThroughIt)
{
    const GaugeCharts charts = charts_of(five_points);
    const auto row = [](int line, const char* guy, double dist, int wire, double reading) {
        Reading r;
        r.line = line;
        r.guy = guy;
        r.anchor_distance = dist;
        // The distance of 3000 ft marks guy D, which is level so that its least tension comes from
        // the span alone; the other guys rise 300 ft.
        r.guy_height = dist == 3000 ? 0 : 300;
        r.wire = wire;
        r.pulse_period = 10;
        r.pulses = 9.5;
        r.gauge = "G-1";
        r.gauge_reading = reading;
        r.written.gauge_reading = 0.5;
        return r;
    };
    std::vector<Problem> problems;
    const Site site = site_from_readings(
        {row(2, "A", 200, quarter_inch, 50), row(3, "A", 200, quarter_inch, 52),
         row(4, "B", 200, quarter_inch, 30), row(5, "C", 200, five_sixteenths, 50),
         row(6, "D", 3000, quarter_inch, 0)},
        {}, problems);
    ASSERT_TRUE(problems.empty());
    std::vector<Problem> grouping;
    const std::vector<GuyGaugeReading> by_guy = gauge_readings_by_guy(site, grouping);
    ASSERT_EQ(by_guy.size(), 4u);
    // A and B are the two guys that can be turned. The braces make copies of their entries, which
    // is harmless because an entry holds indices into the site and no pointers to its neighbours.
    for (const GuyGaugeReading& g : {by_guy[0], by_guy[1]}) {
        const Result<GaugeOfGuy> of = gauge_of_guy(site, charts, g);
        ASSERT_TRUE(of) << of.reason();
        const Result<GaugeTension> t = gauge_tension(charts, "G-1", quarter_inch, g.reading);
        ASSERT_TRUE(t);
        // Compared exactly: gauge_of_guy must add nothing of its own to the chart's tension and
        // interval, only the catenary through them.
        EXPECT_EQ(of->tension.tension, t->tension);
        EXPECT_EQ(of->along.anchor.low, t->interval.low);
        EXPECT_EQ(of->along.anchor.high, t->interval.high);
        EXPECT_EQ(of->tension.chart, &charts.charts[0]);
        const double w = *site.guys[g.guy].weight_per_ft;
        const ModelGuy m = model_at_anchor_tension(200, 300, w, t->tension);
        EXPECT_NEAR(of->along.nominal.tension(TensionAt::tower), m.tower, m.tower * 1e-4);
        EXPECT_NEAR(of->along.nominal.tension(TensionAt::average), m.average, m.average * 1e-4);
        const ModelGuy high = model_at_anchor_tension(200, 300, w, t->interval.high);
        EXPECT_NEAR(of->along.tower.high, high.tower, high.tower * 1e-4);
    }
    // A's two readings, 50 and 52, are one reading of 51 with their spread.
    EXPECT_EQ(by_guy[0].reading.value, 51);
    // The readings 50 and 52 have a standard deviation of sqrt(2), and over sqrt(2) readings that
    // makes a standard error of 1.
    EXPECT_EQ(by_guy[0].reading.type_a, 1);

    // The refusal of gauge_tension comes through word for word, so a guy without a chart is told
    // the same thing by whichever way it is reached.
    const Result<GaugeOfGuy> no_chart = gauge_of_guy(site, charts, by_guy[2]);
    ASSERT_FALSE(no_chart);
    EXPECT_EQ(no_chart.reason(),
              "gauge \"G-1\" has no chart for 5/16 EHS 7-strand, the guy's wire; its charts are "
              "for 1/4 EHS 7-strand");
    // 3,000 ft of level strand holds more than the chart's least 200 lb.
    const Result<GaugeOfGuy> slack = gauge_of_guy(site, charts, by_guy[3]);
    ASSERT_FALSE(slack);
    EXPECT_EQ(slack.reason(),
              "200 lb by gauge \"G-1\" for 1/4 EHS 7-strand at the anchor: no catenary: below the "
              "least tension a guy of this span can have");
}

}  // namespace
