// The mast's shape in the site report: a plumb file of synthetic readings
// beside a site file, through the command, its elevations read back from
// --plumb-csv and the other formats, and the plumb files it refuses.
#include "report_support.h"
#include "synthetic_mast.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace synthetic;

class PlumbReport : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) { return folder_.write(name, text); }
    std::string read(const std::string& name) { return folder_.read(name); }

    // The report of the site on standard input with the plumb file.
    ReportRun report(const std::string& site, const std::string& plumb, std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"--plumb", write("plumb.csv", plumb), "--plumb-csv",
                                         (folder_.path() / "elevations.csv").string()};
        args.insert(args.end(), more.begin(), more.end());
        return run_on(site, args);
    }

    TempFolder folder_;
};

// Three guys at 120 degrees at each of two levels, as a mast is guyed.
const std::string site = "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,azimuth_deg\n"
                         "A1,200,150,4,5.1,0\nB1,200,150,4,5.1,120\nC1,200,150,4,5.1,240\n"
                         "A2,200,300,4,8.2,0\nB2,200,300,4,8.2,120\nC2,200,300,4,8.2,240\n";

const std::vector<StationPlan> stations = {{"T1", 60, 250, 17.25, true, true},
                                           {"T2", 150, 240, 201.5, true, true}};

// A mast leaning `lean` of its height toward 30 degrees, bowed by `bow` at
// 225 between its levels at 150 and 300, turned by `turn` at the top.
Mast mast(double lean, double bow, double turn)
{
    Mast m;
    m.face_normal_deg = 60;
    const double a = 30 * pi / 180;
    for (double h : {0.0, 75.0, 150.0, 225.0, 300.0}) {
        const double off = lean * h + (h == 225 ? bow : 0);
        m.elevations.push_back({h, off * std::sin(a), off * std::cos(a), turn * h / 300});
    }
    return m;
}

TEST_F(PlumbReport, GivesEachElevationsOffsetInTheCsvFileOfItsOwn)
{
    const Mast m = mast(1.0 / 1000, 0.05, 0.3);
    const ReportRun r = report(site, plumb_csv(observe_all(m, stations, 0.0001)), {"--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const CsvGuys rows = csv_by_guy(read("elevations.csv"));
    ASSERT_EQ(rows.size(), m.elevations.size());
    for (const TrueElevation& t : m.elevations) {
        char key[16];
        std::snprintf(key, sizeof key, "%.1f", t.h);
        const auto& row = rows.at(key);
        EXPECT_NEAR(std::stod(row.at("offset_ft")), std::hypot(t.east, t.north), 0.0015) << key;
        if (t.h == 0)
            continue;
        EXPECT_NEAR(std::stod(row.at("offset_direction_deg")), 30.0, 1.0) << key;
        EXPECT_NEAR(std::stod(row.at("twist_deg")), t.turn_deg, 0.05) << key;
        EXPECT_EQ(row.at("plumb_verdict"), "ok") << key;
    }
    // The bow of 0.05 ft at 225 is within 1/1000 of the span of 150 ft.
    EXPECT_EQ(rows.at("225.0").at("linearity_verdict"), "ok");
    EXPECT_NEAR(std::stod(rows.at("225.0").at("off_line_ft")), 0.05, 0.002);
    EXPECT_EQ(rows.at("225.0").at("twist_verdict"), "") << "no limit, no verdict";
}

// The value of a member of a JSON object written on one line, as the CSV
// file writes it: a number as it is, a string without its quotes (none here
// holds an escape), nothing for null.
std::string member_of(const std::string& object, const std::string& key)
{
    const std::string at = "\"" + key + "\": ";
    const std::size_t from = object.find(at);
    if (from == std::string::npos)
        return "(missing)";
    std::size_t i = from + at.size();
    if (object[i] == '"')
        return object.substr(i + 1, object.find('"', i + 1) - i - 1);
    const std::size_t end = object.find_first_of(",}", i);
    const std::string token = object.substr(i, end - i);
    return token == "null" ? "" : token;
}

// The file of --plumb-csv and the JSON report's member "plumb" are one
// table: the same columns in the same order, and the same value in each,
// in either units.
TEST_F(PlumbReport, TheCsvFileAndTheJsonReportGiveTheSameElevations)
{
    for (const char* units : {"us", "si"}) {
        SCOPED_TRACE(units);
        const ReportRun r = report(site, plumb_csv(observe_all(mast(1.0 / 300, 0.4, 0.3), stations, 0.0001)),
                                   {"--format", "json", "--units", units, "--twist-limit-deg", "0.2"});
        ASSERT_EQ(r.status, 0) << r.err;
        CsvReader reader(read("elevations.csv"));
        CsvRecord header, row;
        ASSERT_TRUE(reader.next(header));
        const std::size_t list = r.out.find("\"plumb\": [");
        ASSERT_NE(list, std::string::npos);
        std::size_t at = list;
        int rows = 0;
        while (reader.next(row)) {
            at = r.out.find("\n    {", at);
            ASSERT_NE(at, std::string::npos);
            const std::string object = r.out.substr(at + 5, r.out.find('\n', at + 1) - at - 5);
            for (std::size_t i = 0; i < header.fields.size(); ++i)
                EXPECT_EQ(member_of(object, header.fields[i]), row.fields[i])
                    << header.fields[i] << " in " << object;
            // Its members are the file's columns, in their order.
            std::vector<std::string> keys;
            for (std::size_t k = object.find("\"", 0); k != std::string::npos;) {
                const std::size_t end = object.find('"', k + 1);
                keys.push_back(object.substr(k + 1, end - k - 1));
                const std::size_t next = object.find(", \"", end);
                k = next == std::string::npos ? next : next + 2;
            }
            EXPECT_EQ(keys, header.fields);
            ++at;
            ++rows;
        }
        EXPECT_EQ(rows, 5);
        EXPECT_NE(r.out.find("\"plumb_file\": {\"source\": "), std::string::npos);
    }
}

struct VerdictCase {
    double lean, bow;
    const char* at;
    const char* column;
    const char* expected;
    // The theodolite's step, and the decimals the file writes it to.
    double step = 0.0001;
    int decimals = 4;
};

class PlumbVerdicts : public PlumbReport, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(PlumbVerdicts, FollowTheLimitsInEveryFormat)
{
    const VerdictCase& c = GetParam();
    const std::string readings = plumb_csv(observe_all(mast(c.lean, c.bow, 0), stations, c.step), c.decimals);
    const ReportRun r = report(site, readings, {"--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(csv_by_guy(read("elevations.csv")).at(c.at).at(c.column), c.expected);
    const std::string member = "\"elevation_ft\": " + std::string(c.at);
    const std::size_t at = r.out.find(member);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string object = r.out.substr(at, r.out.find('}', at) - at);
    EXPECT_NE(object.find("\"" + std::string(c.column) + "\": \"" + c.expected + "\""), std::string::npos)
        << object;
    for (const char* format : {"text", "md", "html"}) {
        const ReportRun f = report(site, readings, {"--format", format});
        EXPECT_NE(f.out.find(c.expected), std::string::npos) << format;
        // An elevation outside its limit, or UNSURE, is among the verdicts
        // read first, beside the guys'.
        const bool named = f.out.find("mast at " + std::string(c.at) + " ft") != std::string::npos;
        EXPECT_EQ(named, std::string(c.expected) != "ok") << format;
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, PlumbVerdicts,
                         ::testing::Values(VerdictCase{1.05 / 400, 0, "300.0", "plumb_verdict", "outside"},
                                           VerdictCase{0.95 / 400, 0, "300.0", "plumb_verdict", "ok"},
                                           VerdictCase{0, 0.165, "225.0", "linearity_verdict", "outside"},
                                           VerdictCase{0, 0.135, "225.0", "linearity_verdict", "ok"},
                                           // Read to 0.01 degree, a lean at the limit cannot be told.
                                           VerdictCase{1.0 / 400, 0, "300.0", "plumb_verdict", "UNSURE", 0.01,
                                                       2}));

TEST_F(PlumbReport, TwistIsJudgedAgainstTheLimitGiven)
{
    const std::string readings = plumb_csv(observe_all(mast(0, 0, 0.6), stations, 0.0001));
    const ReportRun r = report(site, readings, {"--format", "csv", "--twist-limit-deg", "0.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const CsvGuys rows = csv_by_guy(read("elevations.csv"));
    EXPECT_EQ(rows.at("300.0").at("twist_verdict"), "outside");
    EXPECT_EQ(rows.at("150.0").at("twist_verdict"), "ok");
    const ReportRun text = report(site, readings, {"--twist-limit-deg", "0.5"});
    // The elevation on a line of its own, which way it turns and by how much beyond.
    EXPECT_NE(text.out.find("  mast at 300.0 ft\n      is turned 0.6"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" deg clockwise from above (limit 0.50 deg), 0.1"), std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("mast at 150.0 ft"), std::string::npos) << text.out;
}

// The HTML profile draws a guy level's net pull at the elevation sighted
// nearest it, within the tolerance that makes guys one level (2 % of the
// height, at least a foot): each view an arrow at 150.8 ft for the level at
// 150, and at 299 and 300.6 for the one at 300; none at 75 or 225.
TEST_F(PlumbReport, PullsAreDrawnAtTheElevationsNearTheGuyLevels)
{
    Mast m;
    m.face_normal_deg = 60;
    for (double h : {0.0, 75.0, 150.8, 225.0, 299.0, 300.6})
        m.elevations.push_back({h, h / 1000, h / 2000, 0});
    // A1 and A2 read tighter than their levels' other guys: a net pull at each.
    std::string pulling = site;
    pulling.replace(pulling.find("A1,200,150,4,5.1"), 16, "A1,200,150,4,5.6");
    pulling.replace(pulling.find("A2,200,300,4,8.2"), 16, "A2,200,300,4,9.0");
    const ReportRun r = report(pulling, plumb_csv(observe_all(m, stations, 0.0001)), {"--format", "html"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each point of the profile and the height it is drawn at.
    std::map<std::string, std::string> elevation_at;
    for (std::size_t at = r.out.find("<circle "); at != std::string::npos;
         at = r.out.find("<circle ", at + 1)) {
        const std::string tag = r.out.substr(at, r.out.find('>', at) - at);
        const auto attribute = [&](const std::string& name) {
            const std::size_t from = tag.find(name + "=\"") + name.size() + 2;
            return tag.substr(from, tag.find('"', from) - from);
        };
        elevation_at[attribute("cy")] = attribute("data-elevation-ft");
    }
    std::multiset<std::string> pulled;
    for (std::size_t at = r.out.find("<line class=\"pull\""); at != std::string::npos;
         at = r.out.find("<line class=\"pull\"", at + 1)) {
        const std::size_t from = r.out.find("y1=\"", at) + 4;
        pulled.insert(elevation_at[r.out.substr(from, r.out.find('"', from) - from)]);
    }
    EXPECT_EQ(pulled, (std::multiset<std::string>{"150.8", "150.8", "299.0", "299.0", "300.6", "300.6"}));
}

TEST_F(PlumbReport, MetricFilesAndReportsNameTheirColumnsInMetres)
{
    std::string readings = plumb_csv(observe_all(mast(1.0 / 1000, 0, 0), stations, 0.0001));
    // The same readings with the lengths in metres.
    CsvReader reader(readings);
    CsvRecord rec;
    reader.next(rec);
    std::string metric = "station,station_azimuth_deg,station_distance_m,elevation_m,centre_angle_deg,"
                         "left_leg_angle_deg,right_leg_angle_deg,face_width_m\n";
    while (reader.next(rec)) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%s,%s,%.4f,%.4f,%s,%s,%s,%.4f\n", rec.fields[0].c_str(),
                      rec.fields[1].c_str(), std::stod(rec.fields[2]) * 0.3048,
                      std::stod(rec.fields[3]) * 0.3048, rec.fields[4].c_str(), rec.fields[5].c_str(),
                      rec.fields[6].c_str(), std::stod(rec.fields[7]) * 0.3048);
        metric += buf;
    }
    const ReportRun r = report(site, metric, {"--units", "si", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string csv = read("elevations.csv");
    EXPECT_EQ(csv.rfind("elevation_m,stations,offset_m,", 0), 0u) << csv;
    const CsvGuys rows = csv_by_guy(csv);
    EXPECT_NEAR(std::stod(rows.at("91.440").at("offset_m")), 0.3 * 0.3048, 0.001);
}

struct BadFile {
    const char* name;
    std::string text;
    int status;
    const char* message;
};

class PlumbRefusals : public PlumbReport, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PlumbRefusals, NameWhatToChange)
{
    const BadFile& c = GetParam();
    const ReportRun r = report(site, c.text, {});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

const std::string header = "station,station_azimuth_deg,station_distance_ft,elevation_ft,centre_angle_deg,"
                           "left_leg_angle_deg,right_leg_angle_deg,face_width_ft\n";

INSTANTIATE_TEST_SUITE_P(
    Files, PlumbRefusals,
    ::testing::Values(
        BadFile{"no_distance", "station,station_azimuth_deg,elevation_ft,centre_angle_deg\nA,0,0,10\n", 2,
                "the header lacks station_distance_ft"},
        BadFile{"mixed_units",
                "station,station_azimuth_deg,station_distance_ft,elevation_m,centre_angle_deg\n", 2,
                "mixes feet and metres"},
        BadFile{"mixed_units_in_capitals",
                "STATION,Station_Azimuth_Deg,STATION_DISTANCE_FT,Elevation_M,CENTRE_ANGLE_DEG\n", 2,
                "mixes feet and metres"},
        BadFile{"one_leg", header + "A,0,200,0,10.0,,,\nA,0,200,100,,9.9,,4\n", 1,
                "plumb.csv:3: left_leg_angle_deg: a leg read without the other"},
        BadFile{"moved", header + "A,0,200,0,10.0,,,\nA,5,200,100,10.1,,,\n", 1,
                "plumb.csv:3: station_azimuth_deg: differs from the station's earlier rows"},
        BadFile{"not_a_number", header + "A,0,200,0,1O.0,,,\n", 1, "plumb.csv:2: centre_angle_deg:"},
        BadFile{"no_base", header + "A,0,200,100,10.0,,,\n", 0, "station A: no reading at the base"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlumbOptions, AreRefusedWithWhatTheyTake)
{
    EXPECT_NE(
        run_on(site, {"--plumb-csv", "x.csv"}).err.find("--plumb-csv writes the elevations of --plumb FILE"),
        std::string::npos);
    const ReportRun zero = run_on(site, {"--plumb", "p.csv", "--twist-limit-deg", "0"});
    EXPECT_EQ(zero.status, 2);
    EXPECT_NE(zero.err.find("--twist-limit-deg takes degrees above 0"), std::string::npos);
    const ReportRun missing = run_on(site, {"--plumb", "/nonexistent/plumb.csv"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read /nonexistent/plumb.csv"), std::string::npos) << missing.err;
}

}  // namespace

namespace {

// An entry of what to do about an elevation of the mast or a level, whole:
// the text report's entry from its label to the next, the first of the label
// that says `having`, its words one blank apart.
std::string to_do_of(const std::string& text, const std::string& label, const std::string& having = "")
{
    for (std::size_t at = text.find("  " + label + "\n"); at != std::string::npos;
         at = text.find("  " + label + "\n", at + 1)) {
        std::size_t end = at + 2 + label.size() + 1;
        while (end < text.size() && text.compare(end, 3, "   ") == 0)
            end = text.find('\n', end) + 1;
        std::string words;
        std::istringstream in(text.substr(at, end - at));
        for (std::string w; in >> w;)
            words += (words.empty() ? "" : " ") + w;
        if (words.find(having) != std::string::npos)
            return words;
    }
    return "";
}

// The azimuth a to-do line gives after "toward".
double toward_in(const std::string& line)
{
    const std::size_t at = line.find(" toward ");
    return at == std::string::npos ? -1 : std::stod(line.substr(at + 8));
}

// Which of the guys of a level pull toward an azimuth and which against it,
// as a rigger reckons it: a guy pulls the mast toward its anchor, so it pulls
// that way when its anchor lies within a right angle of it.
std::string pulls_by_model(const std::vector<std::pair<std::string, double>>& guys, double toward_deg)
{
    std::vector<std::string> with, against;
    for (const auto& [label, azimuth] : guys) {
        const double e = std::sin(azimuth * pi / 180), n = std::cos(azimuth * pi / 180);
        const double te = std::sin(toward_deg * pi / 180), tn = std::cos(toward_deg * pi / 180);
        (e * te + n * tn > 0 ? with : against).push_back(label);
    }
    const auto list = [](const std::vector<std::string>& l) {
        std::string s;
        for (std::size_t i = 0; i < l.size(); ++i)
            s += (i == 0 ? "" : i + 1 == l.size() ? " and " : ", ") + l[i];
        return s;
    };
    std::string s = list(with) + (with.size() == 1 ? " pulls" : " pull") + " that way";
    if (!against.empty())
        s += ", " + list(against) + " against it";
    return s;
}

}  // namespace

// A mast bowed between its levels, or leaning from its base, toward a known
// azimuth: the list of what to do says that azimuth, by how much the figure
// is beyond its limit, and which guys of the nearest level pull that way,
// against a model of the mast's centre and its guys' anchors of its own.
TEST_F(PlumbReport, WhatToDoSaysWhichWayTheMastGoesAndWhichGuysPullThatWay)
{
    const std::vector<std::pair<std::string, double>> lower = {{"A1", 0}, {"B1", 120}, {"C1", 240}},
                                                      upper = {{"A2", 0}, {"B2", 120}, {"C2", 240}};
    const struct {
        const char* name;
        double lean, bow, toward_deg;
        const char* label;
        const char* figure;
        double beyond_ft;  // of the figure beyond its limit
        const std::vector<std::pair<std::string, double>>* level;
        const char* level_height;
    } cases[] = {
        // 0.3 ft off the straight line from 150 to 300, whose limit is 0.15 ft;
        // of the two levels as near, the lower.
        {"a bow", 0, 0.3, 200, "mast at 225.0 ft", "bows 0.300 ft", 0.15, &lower, "150.00"},
        {"a bow the other way", 0, 0.3, 20, "mast at 225.0 ft", "bows 0.300 ft", 0.15, &lower, "150.00"},
        // 1/200 of the height from the base, twice the limit of 1/400: at the
        // top 1.5 ft against 0.75 ft, beside the upper level.
        {"a lean", 1.0 / 200, 0, 75, "mast at 300.0 ft", "leans 1.500 ft", 0.75, &upper, "300.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mast m;
        m.face_normal_deg = 60;
        const double a = c.toward_deg * pi / 180;
        for (double h : {0.0, 75.0, 150.0, 225.0, 300.0}) {
            const double off = c.lean * h + (h == 225 ? c.bow : 0);
            m.elevations.push_back({h, off * std::sin(a), off * std::cos(a), 0});
        }
        const ReportRun r = report(site, plumb_csv(observe_all(m, stations, 0.0001)));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string line = to_do_of(r.out, c.label, c.figure);
        ASSERT_FALSE(line.empty()) << r.out;
        EXPECT_NE(line.find(c.figure), std::string::npos) << line;
        EXPECT_NEAR(toward_in(line), c.toward_deg, 0.5) << line;
        const std::size_t limit = line.find("(limit ");
        ASSERT_NE(limit, std::string::npos) << line;
        const std::size_t beyond = line.find("), ", limit);
        ASSERT_NE(beyond, std::string::npos) << line;
        EXPECT_NEAR(std::stod(line.substr(beyond + 3)), c.beyond_ft, 0.003) << line;
        EXPECT_NE(line.find(std::string("of the guys at ") + c.level_height +
                            " ft: " + pulls_by_model(*c.level, c.toward_deg)),
                  std::string::npos)
            << line;
        // What to do comes before every table of the report.
        EXPECT_LT(r.out.find(c.label), r.out.find("\nGuys\n")) << r.out;
    }
}

// A level pulled off by one guy set too hard: the list names its net pull,
// toward the azimuth the vector sum of its guys' horizontal pulls points to,
// and the guy to let out is the one above its design tension that pulls
// most nearly that way.
TEST(ReportLevelPull, WhatToDoNamesTheDirectionAndTheGuyToLetOut)
{
    const std::string site = "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,azimuth_deg\n"
                             "A,200,200,4,6.8,10\nB,200,200,4,4.0,130\nC,200,200,4,6.8,250\n";
    const ReportRun csv = run_on(site, {"--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const CsvGuys guys = csv_by_guy(csv.out);
    double east = 0, north = 0;
    for (const auto& [label, azimuth] :
         {std::pair{"A", 10.0}, std::pair{"B", 130.0}, std::pair{"C", 250.0}}) {
        const double h = std::stod(guys.at(label).at("intercept_horizontal_lb"));
        east += h * std::sin(azimuth * pi / 180);
        north += h * std::cos(azimuth * pi / 180);
    }
    double toward = std::atan2(east, north) * 180 / pi;
    toward += toward < 0 ? 360 : 0;
    const ReportRun text = run_on(site, {});
    const std::string words = to_do_of(text.out, "level at 200.00 ft");
    ASSERT_FALSE(words.empty()) << text.out;
    EXPECT_NEAR(toward_in(words), toward, 0.05) << words;
    // The shortest intercept is the tightest guy, and pulls the tower toward its anchor.
    EXPECT_GT(std::stod(guys.at("B").at("intercept_deviation_percent")), 0);
    EXPECT_NE(words.find("let out B, which pulls that way"), std::string::npos) << words;
    EXPECT_LT(text.out.find("level at 200.00 ft"), text.out.find("\nGuys\n"));
}
