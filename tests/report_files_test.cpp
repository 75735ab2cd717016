// The files spreadsheets write: each is read, with the same numbers as the
// plain comma file of the same readings, or refused with a message that says
// what to change; every guy of the file is in every format.
#include "../report/csv.h"
#include "report_support.h"
#include "../report/readings.h"
#include "../report/report.h"
#include "../fuzz/report_check.h"
#include "catenary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Outcome = ReportRun;

// The text as a spreadsheet's "Unicode text" writes it: UTF-16 with its byte
// order mark.
std::string utf16(const std::string& ascii, bool big_endian)
{
    std::string s = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        if (big_endian)
            s += '\0';
        s += c;
        if (!big_endian)
            s += '\0';
    }
    return s;
}

// The plain file every other is compared with: commas and decimal points.
const std::string plain =
    "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses\n"
    "L1-N,200,100,3,1.40,10,9.5\n"
    "L1-SE,205,100,3,1.50,10,9.1\n";

std::string semicolons(std::string s)
{
    for (char& c : s)
        c = c == ',' ? ';' : c == '.' ? ',' : c;
    return s;
}

std::string tabs(std::string s, bool decimal_commas = false)
{
    for (char& c : s)
        c = c == ',' ? '\t' : c == '.' && decimal_commas ? ',' : c;
    return s;
}

// Each line end of the text written as `end`.
std::string line_ends(const std::string& s, const std::string& end)
{
    std::string out;
    for (const char c : s)
        out += c == '\n' ? end : std::string(1, c);
    return out;
}

std::string crlf(const std::string& s) { return line_ends(s, "\r\n"); }

// The numbers of the plain file that every reading of it must give.
const char* compared[] = {"intercept_tension_lb", "intercept_percent", "pulse_tension_lb",
                          "pulse_percent",        "chord_ft",          "total_weight_lb"};

struct FileCase {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> err_has;  // each in standard error
    bool same_as_plain;                // the plain file's numbers
    std::vector<std::string> guys;     // in the CSV report, in order
};

std::vector<FileCase> file_cases()
{
    const std::string names = "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,"
                              "pulse_period_s,pulses\n";
    return {
        {"the plain file", plain, {}, 0, {}, true, {"L1-N", "L1-SE"}},
        {"semicolons with decimal commas", semicolons(plain), {}, 0, {}, true, {"L1-N", "L1-SE"}},
        {"tabs", tabs(plain), {}, 0, {}, true, {"L1-N", "L1-SE"}},
        {"tabs with decimal commas", tabs(plain, true), {}, 0, {}, true, {"L1-N", "L1-SE"}},
        {"a byte order mark and CRLF",
         "\xEF\xBB\xBF" + crlf(semicolons(plain)),
         {},
         0,
         {},
         true,
         {"L1-N", "L1-SE"}},
        {"trailing empty columns and rows",
         line_ends(semicolons(plain), ";;\n") + ";;;;;;;;\n;;;;;;;;\n",
         {},
         0,
         {},
         true,
         {"L1-N", "L1-SE"}},
        {"a value in a column without a name",
         line_ends(plain, ",\n") + "L1-SW,198,100,3,1.45,10,9.3,x\n",
         {},
         1,
         {"standard input:4: column 8: \"x\" is in a column the header gives no name"},
         true,
         {"L1-N", "L1-SE", "L1-SW"}},
        {"UTF-16 little-endian", utf16(crlf(tabs(plain)), false), {}, 0, {}, true, {"L1-N", "L1-SE"}},
        {"UTF-16 big-endian", utf16(semicolons(plain), true), {}, 0, {}, true, {"L1-N", "L1-SE"}},
        {"a misspelt column",
         "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses,pulse\n"
         "L1-N,200,100,3,1.40,10,9.5,7\nL1-SE,205,100,3,1.50,10,9.1,7\n",
         {},
         0,
         {"kalvorin-report: standard input:1: column pulse is not used; did you mean pulses?\n"},
         true,
         {"L1-N", "L1-SE"}},
        {"a decimal comma in quotes in a comma file",
         plain + "L1-SW,198,100,3,\"1,45\",10,9.3\n",
         {},
         1,
         {"standard input:4: intercept_distance_ft: \"1,45\" has a decimal comma, which a file "
          "separated by commas cannot tell from a separator; write a decimal point (such as 4.3)"},
         true,
         {"L1-N", "L1-SE", "L1-SW"}},
        {"a decimal comma in a comma file",
         plain + "L1-SW,198,100,3,1,45,10,9.3\n",
         {},
         1,
         {"standard input:4: 8 fields where the header has 7, separated by commas; a decimal comma "
          "(such as 4,3) cannot be told from a separator"},
         true,
         {"L1-N", "L1-SE", "L1-SW"}},
        {"rows separated otherwise than the header",
         semicolons(plain) + "L1-SW,198,100,3,1.45,10,9.3\n",
         {},
         1,
         {"standard input:4: 1 field where the header has 7, separated by semicolons; this row is "
          "separated by commas: separate every row as the header is"},
         true,
         {"L1-N", "L1-SE", "L1-SW"}},
        {"thousands separators",
         names + "L1-N,200,100,3,1.40,10,9.5\nL1-SE,\"1,205.5\",100,3,1.50,10,9.1\n"
                 "L1-SW,198,100,3,1.45,\"15 400\",9.3\n",
         {},
         1,
         {"standard input:4: pulse_period_s: \"15 400\" holds a thousands separator; remove it"},
         false,
         {"L1-N", "L1-SE", "L1-SW"}},
        {"a Latin-1 label",
         names + "L1-S\xFC"
                 "d,200,100,3,1.40,10,9.5\n",
         {},
         1,
         {"standard input:2: guy: the guy label is not valid UTF-8; the file looks like Latin-1 "
          "(ISO-8859-1 or Windows-1252): save it as CSV UTF-8"},
         false,
         {}},
        {"a guy with every row refused",
         plain + "L2-N,200,x,3,1.40,10,9.5\nL2-N,200,100,3,1.40,10,0\n",
         {},
         1,
         {"standard input:4: guy_height_ft: \"x\" is not a number",
          "standard input:5: pulses: \"0\" is outside"},
         true,
         {"L1-N", "L1-SE", "L2-N"}},
        {"a guy whose tension cannot be worked out",
         "guy,pulses\nA,9.5\n",
         {},
         1,
         {"no guy could be judged"},
         false,
         {"A"}},
    };
}

TEST(ReportFiles, SpreadsheetFilesAreReadOrRefusedWithTheFix)
{
    const CsvGuys want = csv_by_guy(run_on(plain, {"--format", "csv"}).out);
    for (const FileCase& c : file_cases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--format", "csv", "--csv-dialect", "rfc"});
        const Outcome r = run_on(c.input, args);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& e : c.err_has)
            EXPECT_NE(r.err.find(e), std::string::npos) << r.err;
        if (c.err_has.empty()) {
            EXPECT_EQ(r.err, "");
        }
        const CsvGuys got = csv_by_guy(r.out);
        std::vector<std::string> guys;
        CsvReader reader(r.out);
        CsvRecord record;
        reader.next(record);
        while (reader.next(record))
            guys.push_back(record.fields.at(0));
        EXPECT_EQ(guys, c.guys);
        if (c.same_as_plain) {
            for (const auto& [guy, row] : want)
                for (const char* column : compared)
                    EXPECT_EQ(got.at(guy).at(column), row.at(column)) << guy << " " << column;
        }
        // Every format: valid, safe, and naming every guy.
        EXPECT_EQ(check_report_input(c.input), "");
        for (const char* format : {"text", "md", "json"}) {
            const Outcome f = run_on(c.input, {"--format", format});
            for (const std::string& g : c.guys)
                EXPECT_NE(f.out.find(g), std::string::npos) << format << " lacks " << g;
        }
    }
}

// The numbers of one guy as each format prints them.
std::string csv_value(const std::string& csv, const std::string& guy, const std::string& column)
{
    return csv_by_guy(csv).at(guy).at(column);
}

TEST(ReportFiles, NotesAreCarriedBesideTheirReadingInEveryFormat)
{
    const std::string input =
        "guy;anchor_distance_ft;guy_height_ft;wire;pulse_period_s;pulses;notes\n"
        "L1-N;200;100;3;10;9,5;rust at the clamp, \"loose\" <b>|x|</b>, see the photos of May\n"
        "L1-N;200;100;3;10;9,6;\n";
    const Outcome csv = run_on(input, {"--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv_value(csv.out, "L1-N", "notes"),
              "line 2: rust at the clamp, \"loose\" <b>|x|</b>, see the photos of May");
    const Outcome json = run_on(input, {"--format", "json"});
    EXPECT_TRUE(valid_json(json.out));
    EXPECT_NE(
        json.out.find("\"notes\": \"rust at the clamp, \\\"loose\\\" <b>|x|</b>, see the photos of May\"}"),
        std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"notes\": null}"), std::string::npos);
    const Outcome text = run_on(input, {"--format", "text"});
    // Too long for its table within 80 columns, the note stands whole under it.
    EXPECT_NE(text.out.find("9.5  [1]\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n[1] rust at the clamp, \"loose\" <b>|x|</b>, see the photos of May\n"),
              std::string::npos)
        << text.out;
    const Outcome md = run_on(input, {"--format", "md"});
    EXPECT_NE(md.out.find("rust at the clamp, \"loose\" \\<b\\>\\|x\\|\\</b\\>"), std::string::npos)
        << md.out;
    // A control character in a note refuses the row, as in a label.
    const Outcome bad = run_on("guy,pulses,notes\nA,9.5,bad\033[2J\n", {"--format", "csv"});
    EXPECT_NE(bad.err.find("standard input:2: notes: the notes field holds a control character"),
              std::string::npos)
        << bad.err;
    EXPECT_TRUE(terminal_safe(bad.out));
}

// Anchors on sloping ground give one attachment level three heights.
TEST(ReportFiles, LevelsOfASlopingSiteWithinTheTolerance)
{
    const std::string input = "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\n"
                              "L3-N,200,290,5,10,7.5\nL3-SE,205,286.5,5,10,7.6\nL3-SW,198,293.2,5,10,7.4\n"
                              "L1-N,200,100,3,10,9.5\n";
    const auto levels = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--format", "json"});
        const Outcome r = run_on(input, args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> found;
        const std::string levels_part = r.out.substr(r.out.find("\"levels\""));
        const std::string mark = "\"guys\": [";
        for (std::size_t at = levels_part.find(mark); at != std::string::npos;
             at = levels_part.find(mark, at + 1)) {
            const std::size_t from = at + mark.size();
            found.push_back(levels_part.substr(from, levels_part.find(']', from) - from));
        }
        return found;
    };
    EXPECT_EQ(levels({}), (std::vector<std::string>{"\"L1-N\"", "\"L3-N\", \"L3-SE\", \"L3-SW\""}));
    EXPECT_EQ(levels({"--level-tolerance", "1"}).size(), 4u);
    EXPECT_EQ(levels({"--level-tolerance", "0"}).size(), 4u);
    // The mean of the level's heights.
    const Outcome text = run_on(input, {"--format", "text"});
    EXPECT_NE(text.out.find("289.90  L3-N L3-SE L3-SW"), std::string::npos) << text.out;
    // A level column groups the guys as it says, whatever their heights.
    const Outcome named = run_on(
        "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,level\n"
        "A,200,100,3,10,9.5,1\nB,200,150,3,10,9.5,1\nC,200,200,3,10,9.5,2\nC,200,200,3,10,9.5,3\n",
        {"--format", "json"});
    EXPECT_EQ(named.status, 1);
    EXPECT_NE(named.out.find("{\"level\": \"1\", \"height_ft\": 125.00, \"guys\": [\"A\", \"B\"]"),
              std::string::npos)
        << named.out;
    EXPECT_NE(named.err.find("standard input:5: level: \"3\" differs from \"2\" given for C on line 4"),
              std::string::npos)
        << named.err;
}

// Both intercept values on one reading, or across readings: the tension of
// each is the one its value alone gives, the difference is theirs, and the
// distance is judged unless --judge-by says the angle.
TEST(ReportFiles, BothInterceptValuesGiveBothTensions)
{
    const std::string head =
        "guy,anchor_distance_ft,guy_height_ft,wire,intercept_angle_deg,intercept_distance_ft\n";
    const std::string angle_only = csv_value(run_on(head + "A,200,100,3,25.3,\n", {"--format", "csv"}).out,
                                             "A", "intercept_tension_lb");
    const std::string distance_only = csv_value(run_on(head + "A,200,100,3,,1.5\n", {"--format", "csv"}).out,
                                                "A", "intercept_tension_lb");
    ASSERT_NE(angle_only, distance_only);
    for (const std::string rows : {"A,200,100,3,25.3,1.5\n", "A,200,100,3,25.3,\nA,200,100,3,,1.5\n"}) {
        SCOPED_TRACE(rows);
        const Outcome r = run_on(head + rows, {"--format", "csv"});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto g = csv_by_guy(r.out).at("A");
        EXPECT_EQ(g.at("intercept_entered"), "both");
        EXPECT_EQ(g.at("angle_tension_lb"), angle_only);
        EXPECT_EQ(g.at("distance_tension_lb"), distance_only);
        EXPECT_NEAR(std::stod(g.at("intercept_difference_lb")),
                    std::stod(distance_only) - std::stod(angle_only), 0.11);
        EXPECT_EQ(g.at("intercept_judged_by"), "distance");
        EXPECT_EQ(g.at("intercept_tension_lb"), distance_only);
        const auto by_angle =
            csv_by_guy(run_on(head + rows, {"--format", "csv", "--judge-by", "angle"}).out).at("A");
        EXPECT_EQ(by_angle.at("intercept_judged_by"), "angle");
        EXPECT_EQ(by_angle.at("intercept_tension_lb"), angle_only);
        // The same numbers in JSON and in the text report.
        const Outcome json = run_on(head + rows, {"--format", "json"});
        EXPECT_NE(json.out.find("\"angle_tension_lb\": " + angle_only), std::string::npos) << json.out;
        EXPECT_NE(json.out.find("\"distance_tension_lb\": " + distance_only), std::string::npos);
        const Outcome text = run_on(head + rows, {"--format", "text"});
        EXPECT_NE(text.out.find("Both intercept values"), std::string::npos);
        EXPECT_NE(text.out.find(angle_only), std::string::npos);
    }
    EXPECT_EQ(run_on(head + "A,200,100,3,25.3,1.5\n", {"--judge-by", "pulses"}).status, 2);
}

// An exact catenary sighted both ways: each tension is near the catenary's
// anchor tension and so the two are near each other.
TEST(ReportFiles, BothInterceptValuesOfAnExactCatenaryAgree)
{
    // The worked example's guy: wire 4 (0.273 lb/ft), 300 ft out, 400 ft up.
    for (const double tension : {1540.0, 2300.0}) {
        SCOPED_TRACE(tension);
        const CatenaryReadings c = catenary_at(300, 400, 0.273, tension);
        char row[128];
        std::snprintf(row, sizeof row, "A,300,400,4,%.2f,%.2f\n", c.intercept_angle, c.intercept_distance);
        const Outcome r = run_on("guy,anchor_distance_ft,guy_height_ft,wire,intercept_angle_deg,"
                                 "intercept_distance_ft\n" +
                                     std::string(row),
                                 {"--format", "csv"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto g = csv_by_guy(r.out).at("A");
        const double by_angle = std::stod(g.at("angle_tension_lb"));
        const double by_distance = std::stod(g.at("distance_tension_lb"));
        EXPECT_NEAR(by_angle, tension, 0.02 * tension);
        EXPECT_NEAR(by_distance, tension, 0.02 * tension);
        EXPECT_NEAR(std::stod(g.at("intercept_difference_lb")), by_distance - by_angle, 0.11);
    }
}

// A guy none of whose rows could be used has its reasons in every format;
// JSON lists every refused row.
TEST(ReportFiles, AGuyWithEveryRowRefusedShowsItsReasons)
{
    const std::string input = plain + "L2-N,200,x,3,1.40,10,9.5\nL2-N,200,100,30,1.40,10,9\n";
    const Outcome csv = run_on(input, {"--format", "csv"});
    const auto g = csv_by_guy(csv.out).at("L2-N");
    EXPECT_EQ(g.at("readings"), "0");
    EXPECT_EQ(g.at("refused_rows"), "line 4: guy_height_ft: \"x\" is not a number; line 5: wire: "
                                    "\"30\" is not a wire type of the guy line table (1 to 19)");
    EXPECT_EQ(g.at("why_not_judged"), "no row of it could be used; see the messages of its rows");
    const Outcome json = run_on(input, {"--format", "json"});
    EXPECT_TRUE(valid_json(json.out));
    EXPECT_NE(json.out.find("\"refused_rows\": [\n    {\"line\": 4, \"column\": \"guy_height_ft\", "
                            "\"reason\": \"\\\"x\\\" is not a number\", \"guy\": \"L2-N\"}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"refused_rows\": [{\"line\": 4, \"column\": \"guy_height_ft\""),
              std::string::npos);
    EXPECT_NE(json.out.find("\"refused_rows_not_listed\": 0"), std::string::npos);
    const Outcome text = run_on(input, {"--format", "text"});
    EXPECT_NE(text.out.find("Guys without a row that could be used"), std::string::npos);
    EXPECT_NE(text.out.find("L2-N           4  guy_height_ft  \"x\" is not a number"), std::string::npos)
        << text.out;
    // The reason a guy's tension cannot be worked out is on its row.
    const Outcome lacking = run_on(
        "guy,anchor_distance_ft,guy_height_ft,pulse_period_s,pulses\nA,200,100,10,9\n", {"--format", "csv"});
    EXPECT_EQ(lacking.status, 1);
    EXPECT_EQ(csv_value(lacking.out, "A", "why_not_judged"),
              "no weight per foot (give wire or weight_lb_per_ft), no breaking strength");
    // A tension without a breaking strength has no verdict: nothing is judged.
    const Outcome unjudged = run_on("guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,pulse_period_s,"
                                    "pulses\nA,200,100,0.205,10,9.5\n",
                                    {"--format", "json"});
    EXPECT_EQ(unjudged.status, 1);
    EXPECT_NE(unjudged.err.find("no guy could be judged"), std::string::npos) << unjudged.err;
    EXPECT_NE(
        unjudged.out.find("\"why_not_judged\": \"no breaking strength (give wire or breaking_strength_lb)\""),
        std::string::npos)
        << unjudged.out;
    EXPECT_NE(unjudged.out.find("\"pulse_tension\": {\"pounds\": 1140.1"), std::string::npos) << unjudged.out;
    EXPECT_NE(unjudged.out.find("\"worksheet_lb\": 1139.1"), std::string::npos) << unjudged.out;
}

// The marks and numbers of the tensions table stand at the same columns
// whatever the values of the file.
TEST(ReportFiles, ColumnsLineUpAlikeInEveryReport)
{
    const auto line_of = [](const std::string& input, const std::string& guy) {
        const Outcome r = run_on(input, {"--format", "text"});
        const std::string tensions = r.out.substr(r.out.find("Tensions at the anchor"));
        const std::size_t at = tensions.find("\n" + guy + " ");
        return tensions.substr(at + 1, tensions.find('\n', at + 1) - at - 1);
    };
    const std::string head = "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft\n";
    const std::string a = line_of(head + "A,200,100,3,1.41\n", "A");
    const std::string b = line_of(head + "A,200,100,3,1.4\nLONGER,200,250,3,12.5\n", "A");
    EXPECT_EQ(a.find(':'), b.find(':')) << a << "\n" << b;
    EXPECT_EQ(a.find('='), b.find('=')) << a << "\n" << b;
    EXPECT_EQ(a.size(), b.size()) << a << "\n" << b;
}

// Misspelt, cut short or without their units, names point to their column.
TEST(ReportFiles, AnUnknownColumnIsNamedWithTheNearestKnownOne)
{
    const std::pair<const char*, const char*> cases[] = {
        {"pulse", "pulses"},
        {"breaking_strengh", "breaking_strength_lb"},
        {"guy_hight", "guy_height_ft"},
        {"height", "guy_height_ft"},
        {"intercept_angle", "intercept_angle_deg"},
        {"notez", "notes"},
        {"temperature", "temperature_f"},
        {"wind_speed_mph", ""},
        {"x", ""},
    };
    for (const auto& [name, nearest] : cases)
        EXPECT_EQ(nearest_column(name), nearest) << name;
}

}  // namespace
