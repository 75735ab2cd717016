// What the report makes of the readings it takes: the means, the verdicts
// against the band, the levels, the expected readings and the overflow
// markers, in each format.
#include "../report/characters.h"
#include "../report/csv.h"
#include "report_support.h"
#include "expected.h"
#include "../report/report.h"
#include "../report/site.h"
#include "../report/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string run(const std::string& input, std::vector<std::string> args)
{
    const ReportRun r = run_on(input, std::move(args));
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The report's CSV as one map of column to field for each guy, by label.
std::map<std::string, std::map<std::string, std::string>> csv_guys(const std::string& input,
                                                                   std::vector<std::string> args = {})
{
    args.insert(args.begin(), {"--format", "csv"});
    return csv_by_guy(run(input, args));
}

Reading reading(const std::string& guy, double dist, double hght, double brk, double wght)
{
    Reading r;
    r.guy = guy;
    r.anchor_distance = dist;
    r.guy_height = hght;
    r.breaking_strength = brk;
    r.weight_per_ft = wght;
    return r;
}

Site site_of(const std::vector<Reading>& readings, const Settings& settings = {})
{
    std::vector<Problem> problems;
    Site site = site_from_readings(readings, settings, problems);
    EXPECT_TRUE(problems.empty());
    return site;
}

const std::string all_columns =
    "guy,anchor_distance_ft,guy_height_ft,wire,breaking_strength_lb,weight_lb_per_ft,"
    "intercept_angle_deg,intercept_distance_ft,pulse_period_s,pulses\n";

TEST(ReportOutput, RepeatedReadingsGiveTheTensionsOfTheirMean)
{
    std::vector<Reading> rs;
    for (const double pulses : {9.5, 9.5, 9.6}) {
        Reading r = reading("L1-N", 200, 100, 11200, 0.205);
        r.pulse_period = 10;
        r.pulses = pulses;
        rs.push_back(r);
    }
    rs[1].anchor_distance.reset();  // a later reading may leave the guy's values out
    const Site site = site_of(rs);
    ASSERT_EQ(site.guys.size(), 1u);
    const Guy& kept = site.guys[0];
    EXPECT_EQ(kept.readings, 3);
    const GuyResults g = results_of(site, kept);
    EXPECT_EQ(g.mean.pulses.text(), "9.5");
    EXPECT_EQ(g.spread.pulses.text(), "0.1");
    EXPECT_EQ(g.spread.pulse_period.text(), "0.0");
    EXPECT_EQ(g.spread.intercept_distance.kind, Field::blank);
    // The tension of their mean, by the tests' own model of the wire; the
    // spread of the three widens the interval (type A) about it.
    const double model = model_of_pulses(200, 100, 0.205, 10, (9.5 + 9.5 + 9.6) / 3).anchor;
    EXPECT_NEAR(g.pulse_tension.pounds.value, model, 0.001 * model);
    EXPECT_LT(g.pulse_tension.low.value, model);
    EXPECT_GT(g.pulse_tension.high.value, model);
    const Site one = site_of({rs[0]});
    const GuyResults alone = results_of(one, one.guys[0]);
    EXPECT_GT(g.pulse_tension.high.value - g.pulse_tension.low.value,
              alone.pulse_tension.high.value - alone.pulse_tension.low.value);
}

// With --band, the whole interval of the tension within the band of the
// breaking strength is ok, wholly outside it LOW or HIGH, across an edge
// UNSURE.
TEST(ReportOutput, BandVerdictByTheWholeInterval)
{
    Settings band;
    band.band = true;
    // The breaking strength that puts the pulse tension at a given percentage.
    const double t = model_of_pulses(200, 100, 0.205, 10, 9.5).anchor;
    struct Case {
        double percent;
        double resolution;  // of the count and of the period
        Verdict verdict;
    };
    const Case cases[] = {
        {7.9, 0.0001, Verdict::low},  {8.1, 0.0001, Verdict::ok},    {10, 0.0001, Verdict::ok},
        {14.9, 0.0001, Verdict::ok},  {15.1, 0.0001, Verdict::high}, {14.9, 0.05, Verdict::unsure},
        {8.1, 0.05, Verdict::unsure}, {10, 0.05, Verdict::ok},       {20, 0.05, Verdict::high},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + " % to " + std::to_string(c.resolution));
        Reading r = reading("G", 200, 100, t / c.percent * 100, 0.205);
        r.pulse_period = 10;
        r.pulses = 9.5;
        r.pulses_resolution = c.resolution;
        r.pulse_period_resolution = c.resolution;
        const Site site = site_of({r}, band);
        const GuyResults g = results_of(site, site.guys.at(0));
        EXPECT_NEAR(g.pulse_tension.percent.value, c.percent, 0.01);
        EXPECT_EQ(g.pulse_tension.verdict, c.verdict);
    }
}

// --target sets the design percent of guys without one, --tolerance the
// percent of the design tension a guy may be off, --band a plain band.
TEST(ReportOutput, TargetToleranceAndBand)
{
    const std::string site = all_columns + "G,200,100,3,,,,,10,9.5\n";
    const auto guys = csv_guys(site, {"--target", "12", "--tolerance", "20"});
    EXPECT_EQ(guys.at("G").at("pulse_percent"), "10.2");
    EXPECT_EQ(guys.at("G").at("design_tension_lb"), "1344.0");
    EXPECT_EQ(guys.at("G").at("target_lb"), "1344.0");
    EXPECT_EQ(guys.at("G").at("allowed_low_lb"), "1075.2");
    EXPECT_EQ(guys.at("G").at("allowed_high_lb"), "1612.8");
    EXPECT_EQ(guys.at("G").at("pulse_deviation_percent"), "-15.2");
    EXPECT_EQ(guys.at("G").at("pulse_verdict"), "ok");
    EXPECT_EQ(csv_guys(site, {"--target", "12"}).at("G").at("pulse_verdict"), "LOW");
    // 10.2 %, from 9.7 to 10.7 % as read.
    EXPECT_EQ(csv_guys(site, {"--band", "9,12"}).at("G").at("pulse_verdict"), "ok");
    EXPECT_EQ(csv_guys(site, {"--band", "10,11"}).at("G").at("pulse_verdict"), "UNSURE");
    EXPECT_EQ(csv_guys(site, {"--band", "11,12"}).at("G").at("pulse_verdict"), "LOW");
    const std::string json = run(site, {"--format", "json", "--band", "11,13"});
    EXPECT_NE(json.find("\"band_percent\": [11.0, 13.0]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"verdict\": \"band\""), std::string::npos) << json;
}

TEST(ReportOutput, WireGivesTheTypeAndEitherValueCanBeOverridden)
{
    const auto guys = csv_guys(all_columns +
                               "A,200,100,3,,,,,10,9\nB,200,100,3,12000,,,,,\nC,200,100,3,,0.25,,,,\n");
    EXPECT_EQ(guys.at("A").at("guy_type"), "5/16 EHS  7-strand");
    EXPECT_EQ(guys.at("A").at("breaking_strength_lb"), "11200.0");
    EXPECT_EQ(guys.at("A").at("weight_lb_per_ft"), "0.205");
    EXPECT_EQ(guys.at("B").at("breaking_strength_lb"), "12000.0");
    EXPECT_EQ(guys.at("B").at("weight_lb_per_ft"), "0.205");
    EXPECT_EQ(guys.at("C").at("breaking_strength_lb"), "11200.0");
    EXPECT_EQ(guys.at("C").at("weight_lb_per_ft"), "0.250");
    EXPECT_EQ(guys.at("C").at("total_weight_lb"), "55.9");
}

TEST(ReportOutput, LevelsGroupTheGuysOfEqualHeight)
{
    std::vector<Reading> rs;
    const double pulses[] = {9.0, 10.0, 7.5};
    const char* labels[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        Reading r = reading(labels[i], 200, i < 2 ? 100 : 200, 11200, 0.205);
        r.pulse_period = 10;
        r.pulses = pulses[i];
        rs.push_back(r);
    }
    rs.push_back(reading("no height", 200, 1, 11200, 0.205));
    rs.back().guy_height.reset();
    const Site site = site_of(rs);
    ASSERT_EQ(site.levels.size(), 2u);
    EXPECT_EQ(site.levels[0].height.text(), "100.00");
    EXPECT_EQ(site.levels[0].guys, (std::vector<std::uint32_t>{0, 1}));
    const double a = results_of(site, site.guys[0]).pulse_tension.pounds.value,
                 b = results_of(site, site.guys[1]).pulse_tension.pounds.value;
    EXPECT_NEAR(a, model_of_pulses(200, 100, 0.205, 10, 9).anchor, 0.001 * a);
    EXPECT_NEAR(b, model_of_pulses(200, 100, 0.205, 10, 10).anchor, 0.001 * b);
    EXPECT_DOUBLE_EQ(site.levels[0].pulse_spread.value, (b - a) / ((a + b) / 2) * 100);
    EXPECT_EQ(site.levels[0].intercept_spread.kind, Field::blank);
    EXPECT_EQ(site.levels[1].guys, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(site.levels[1].pulse_spread.kind, Field::blank);  // one guy has no spread
}

TEST(ReportOutput, ExpectedReadingsForTheTarget)
{
    Settings settings;
    settings.period = 20;
    Reading measured = reading("measured", 200, 100, 11200, 0.205);
    measured.pulse_period = 10;
    measured.pulses = 9.5;
    const Site site = site_of({measured, reading("before plucking", 200, 100, 11200, 0.205)}, settings);
    // The tests' own model of the wire at the target.
    const ModelGuy model = model_at_anchor_tension(200, 100, 0.205, 1120);
    for (const Guy& kept : site.guys) {
        SCOPED_TRACE(kept.label);
        const GuyResults g = results_of(site, kept);
        const double period = kept.label == "measured" ? 10 : 20;
        EXPECT_EQ(g.expected.target.text(), "1120.0");
        EXPECT_EQ(g.expected.pulse_period.value, period);
        EXPECT_NEAR(g.expected.pulses.value, period / model.round_trip, 1e-4);
        EXPECT_NEAR(g.expected.returns_time.value, 10 * model.round_trip, 1e-4);
        EXPECT_NEAR(g.expected.intercept_distance.value, model.intercept_distance, 1e-4);
        EXPECT_NEAR(g.expected.intercept_angle.value, model.angle_deg, 1e-4);
    }
}

// Measured as the report expects them, the readings give the target again.
TEST(ReportOutput, ExpectedReadingsFedBackGiveTheTarget)
{
    for (const double hght : {100.0, 200.0, 290.0}) {
        SCOPED_TRACE(hght);
        const Site plan = site_of({reading("G", 200, hght, 11200, 0.205)});
        const GuyResults planned = results_of(plan, plan.guys.at(0));
        Reading sighted = reading("G", 200, hght, 11200, 0.205);
        sighted.intercept_distance = planned.expected.intercept_distance.value;
        sighted.pulse_period = planned.expected.pulse_period.value;
        sighted.pulses = planned.expected.pulses.value;
        const Site sight = site_of({sighted});
        const GuyResults measured = results_of(sight, sight.guys.at(0));
        EXPECT_NEAR(measured.intercept_tension.percent.value, 10, 1e-9);
        EXPECT_NEAR(measured.pulse_tension.percent.value, 10, 1e-9);
    }
}

TEST(ReportOutput, TargetBelowEveryInterceptTensionIsSaidSo)
{
    // A flat, heavy guy: even a sight line at the anchor's level shows
    // W d / 2h, about 7600 lb, far above a target of 400 lb.
    const std::string text = run(all_columns + "flat,600,50,,4000,2.1,,,10,5\n", {});
    EXPECT_NE(text.find("flat: no catenary of this guy holds the target; every one holds more"),
              std::string::npos)
        << text;
}

// A height at which a 45 degree intercept angle on a 300 ft anchor distance
// sights exactly along the chord.
std::string height_of_unbounded_tension()
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", std::tan(45 / rad_to_deg) * 300);
    return text;
}

// Guys whose values the worksheet's fields cannot hold; the last but one
// sights all but along its chord.
std::string marker_site()
{
    return all_columns + "big,8000,8000,,15400,0.273,,25,10,12\n" + "heavy,300,400,,15400,100,,25,,\n" +
           "close,300,400,,15400,1,,0.99,,\n" + "unbounded,300," + height_of_unbounded_tension() +
           ",,15400,0.273,44.9999,,,\n" + "level with heavy,300,400,,15400,0.273,,25,,\n";
}

// The worksheet's fields mark what they cannot hold; the report's tensions
// are the exact catenary's numbers however large, and the worksheet's
// formula beside them keeps its marker.
TEST(ReportOutput, ResultsTooLargeAreMarkedAsTheWorksheetMarksThem)
{
    const auto guys = csv_guys(marker_site());
    EXPECT_EQ(guys.at("big").at("chord_ft"), "*TOBIG*");
    EXPECT_EQ(guys.at("big").at("intercept_worksheet_tension_lb"), "*TOOBIG*");
    EXPECT_NEAR(std::stod(guys.at("big").at("intercept_tension_lb")),
                model_of_distance(8000, 8000, 0.273, 25).anchor, 0.001 * 697425);
    EXPECT_EQ(guys.at("big").at("pulse_worksheet_tension_lb"), "6249760.3");  // no marker, as on row 19
    EXPECT_EQ(guys.at("heavy").at("total_weight_lb"), "*TOOBIG*");
    EXPECT_EQ(guys.at("close").at("intercept_worksheet_tension_lb"), "*TOOBIG*");
    EXPECT_GT(std::stod(guys.at("close").at("intercept_tension_lb")), 100000);
    // Above half its breaking strength: a reading is wrong.
    EXPECT_EQ(guys.at("close").at("intercept_verdict"), "CHECK");
    EXPECT_EQ(guys.at("unbounded").at("intercept_distance_ft"), "0.00");
    EXPECT_EQ(guys.at("unbounded").at("intercept_worksheet_tension_lb"), "*TOOBIG*");
    // Half a foot more anchor distance puts the chord below the tangent: any
    // tension above the least the readings allow.
    EXPECT_EQ(guys.at("unbounded").at("intercept_tension_high_lb"), "unbounded");
    EXPECT_EQ(guys.at("unbounded").at("intercept_verdict"), "CHECK");
    EXPECT_EQ(guys.at("unbounded").at("level_intercept_spread_percent"), "");
}

// Whether `text` holds inf, infinity or nan as a word of its own, in any case.
bool has_non_number(const std::string& text)
{
    std::string word;
    for (const char ch : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            continue;
        }
        if (word == "inf" || word == "infinity" || word == "nan")
            return true;
        word.clear();
    }
    return false;
}

TEST(ReportOutput, NoFormatPrintsInfinityOrNotANumber)
{
    EXPECT_TRUE(has_non_number("a tension of Inf lb"));
    EXPECT_FALSE(has_non_number("infinite guy, nanny"));
    for (const char* format : {"text", "csv", "json", "md"}) {
        SCOPED_TRACE(format);
        const std::string out = run(marker_site(), {"--format", format});
        EXPECT_FALSE(has_non_number(out)) << out;
        EXPECT_NE(out.find(std::string(format) == "md" ? "\\*TOOBIG\\*" : "*TOOBIG*"), std::string::npos);
    }
}

// JSON has numbers or null: a result too large for the worksheet's field is
// null, and the guy's (or level's) why_null says why, by its member.
TEST(ReportOutput, JsonWritesNullWithTheReasonForAResultTooLarge)
{
    const std::string json = run(marker_site(), {"--format", "json"});
    EXPECT_NE(json.find("\"high_lb\": \"unbounded\""), std::string::npos) << json;
}

// 60 degrees on the 300 by 400 guy, whose chord is at 53.1: no catenary has
// that tangent. The angle alone is left out of its row with its message;
// the row's pulses are judged.
TEST(ReportOutput, SteeperInterceptAngleIsLeftOutAndItsPulsesKept)
{
    const ReportRun r = run_on(all_columns + "steep,300,400,,15400,0.273,60,,10,6\n", {"--format", "csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("standard input:2: intercept_angle_deg: 60 is not below the chord's 53.13 deg"),
              std::string::npos)
        << r.err;
    const auto guys = csv_by_guy(r.out);
    EXPECT_EQ(guys.at("steep").at("intercept_tension_lb"), "");
    EXPECT_EQ(guys.at("steep").at("intercept_verdict"), "");
    EXPECT_NEAR(std::stod(guys.at("steep").at("pulse_tension_lb")),
                model_of_pulses(300, 400, 0.273, 10, 6).anchor, 2);
    EXPECT_EQ(guys.at("steep").at("rows_left_out"), "0");
}

const std::string example_site = std::string(EXAMPLES_DIR) + "/site.csv";

std::string example_report(const char* format)
{
    std::ifstream in(example_site);
    std::ostringstream text;
    text << in.rdbuf();
    return run(text.str(), {"--format", format});
}

TEST(ReportOutput, ExampleReportFitsAnEightyColumnTerminal)
{
    std::istringstream lines(example_report("text"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(display_columns(line), 80u) << line;
        ++count;
    }
    EXPECT_GT(count, 40);
}

// Every column of numbers in the Markdown tables of the example, the
// expected readings' among them, has one number of decimals; and what an
// instrument cannot read is said once for all the guys that need it, under
// the one table it belongs to.
TEST(ReportOutput, AColumnHasOneNumberOfDecimalsAndFinerReadingsAreSaidOnce)
{
    const std::string md = example_report("md");
    std::istringstream lines(md);
    std::vector<std::set<std::size_t>> decimals;  // of each column of the table
    std::string table;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("## "))
            table = line;
        if (!line.starts_with("| ") || line.starts_with("| ---")) {
            if (!line.starts_with("| ---"))
                decimals.clear();
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');)
            cells.push_back(cell.substr(1, cell.size() >= 2 ? cell.size() - 2 : 0));
        decimals.resize(std::max(decimals.size(), cells.size()));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string& c = cells[i];
            if (c.empty() || c.find_first_not_of("-0123456789.") != std::string::npos ||
                c.find_first_of("0123456789") == std::string::npos)
                continue;
            const std::size_t dot = c.find('.');
            decimals[i].insert(dot == std::string::npos ? 0 : c.size() - dot - 1);
            EXPECT_EQ(decimals[i].size(), 1u) << table << ": column " << i + 1 << ": " << line;
        }
    }
    // Each guy needs the angle finer than an angle finder reads, and nothing else.
    const std::size_t finer = md.find("finer than an instrument reads");
    ASSERT_NE(finer, std::string::npos) << md;
    EXPECT_EQ(md.find("finer than an instrument reads", finer + 1), std::string::npos) << md;
    EXPECT_GT(finer, md.find("## Expected intercepts"));
    EXPECT_NE(md.find("L1-N, L1-SE, L1-SW, L2-N, L2-SE, L2-SW, L3-N, L3-SE, L3-SW: angle 0.01 deg;", finer),
              std::string::npos)
        << md.substr(finer, 600);
}

TEST(ReportOutput, MarkdownTablesHaveOneCellForEachColumn)
{
    std::istringstream lines(example_report("md"));
    std::string line;
    std::size_t cells = 0;
    int tables = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != '|') {
            cells = 0;
            continue;
        }
        const std::size_t bars = static_cast<std::size_t>(std::count(line.begin(), line.end(), '|')) -
                                 static_cast<std::size_t>(std::count(line.begin(), line.end(), '\\'));
        if (cells == 0) {
            cells = bars;
            ++tables;
        }
        EXPECT_EQ(bars, cells) << line;
    }
    EXPECT_EQ(tables, 14);  // the verdicts of the guys first, then the detail tables
}

}  // namespace

namespace {

TEST(ReportOutput, NumbersArePrintedAsPrintfPrintsThem)
{
    std::vector<double> values = {0.0,   -0.0,  0.05,   0.15,   0.25,  0.125, 2.5,        1.005,  9.95,
                                  99.95, 1e300, -1e300, 5e-324, 0.045, 1e22,  123456.789, 1.0 / 3};
    std::uint64_t x = 88172645463325252u;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        values.push_back(static_cast<double>(x % 10000000) / 1000.0 * ((x >> 40) % 2 ? 1 : -1));
    }
    for (const double v : values)
        for (const int places : {0, 1, 2, 3}) {
            char want[512];
            std::snprintf(want, sizeof want, "%.*f", places, v);
            ASSERT_EQ(fixed(v, places), want) << v << " with " << places << " decimals";
        }
}

// Against printf at every number of decimals a report prints and beyond:
// halves exact in binary (ties, to even), numbers a hair either side of a
// half once scaled, both sides of the largest scaled number written as an
// integer, and doubles of any bits from 1e-20 to 1e20.
TEST(ReportOutput, NumbersOfAnyDecimalsArePrintedAsPrintfPrintsThem)
{
    std::vector<double> values = {0.5,       1.5,        2.5,    -2.5,    0.125, 0.375, 1e15,  1e16,
                                  0x1p50,    0x1p50 - 1, 0x1p51, 0x1p53,  1e-20, 4.35,  0.045, 2.675,
                                  1125.0625, 9.9999995,  0.0005, -0.0005, -0.0,  1e-300};
    for (int m = 1; m <= 20; ++m)
        for (long long k = 1; k < 64; k += 2) {
            const double half = static_cast<double>(k) / static_cast<double>(1LL << m);
            values.push_back(half);
            values.push_back(std::nextafter(half, 0.0));
            values.push_back(std::nextafter(half, 1.0));
        }
    for (int places = 0; places <= 15; ++places) {
        const double edge = 0x1p50 / std::pow(10.0, places);
        for (const double v : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)})
            values.push_back(v);
    }
    std::uint64_t x = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // A uniform exponent from 1e-20 to 1e20 and random mantissa bits.
        const double v = std::ldexp(1.0 + static_cast<double>(x >> 12) * 0x1p-52,
                                    static_cast<int>(x % 133) - 66);
        values.push_back((x >> 11) % 2 == 1 ? -v : v);
    }
    for (const double v : values)
        for (int places = 0; places <= 17; ++places) {
            char want[512];
            std::snprintf(want, sizeof want, "%.*f", places, v);
            ASSERT_EQ(fixed(v, places), want) << std::hexfloat << v << " with " << places << " decimals";
        }
}

}  // namespace
