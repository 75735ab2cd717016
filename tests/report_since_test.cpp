// The report beside an earlier inspection (--previous) in every format, and
// the HTML report's escaping of what it was given.
#include "../report/csv.h"
#include "report_support.h"
#include "temp_folder.h"
#include "../report/html.h"
#include "../report/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Seven columns, so each row put under this header gives seven fields in this order. Strength is
// not among them: the report takes it from the wire type.
constexpr const char* header =
    "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses\n";

// Wire 3, 11200 lb: the design tension is 1120 lb. The earlier inspection:
// A tighter by a fifth of its design tension, B as now, C taken down since.
constexpr const char* earlier = "A,200,100,3,3.60,10,10.6\n"
                                "B,205,100,3,4.88,10,9.1\n"
                                "C,198,100,3,4.12,10,9.8\n";
// A's intercept goes from 3.60 to 4.41 ft and its pulses from 10.6 to 9.5. B's row is the same
// text in both files, so its change is exactly zero. D carries C's old measurements under a new
// name, which shows that guys are matched by name and not by their dimensions.
constexpr const char* now = "A,200,100,3,4.41,10,9.5\n"
                            "B,205,100,3,4.88,10,9.1\n"
                            "D,198,100,3,4.12,10,9.8\n";

// Each test makes its own, so both inspections are on disk before the first run, and files a test
// adds stay out of the other tests' folders.
struct Files {
    TempFolder folder;
    Files()
    {
        write("now.csv", std::string(header) + now);
        write("earlier.csv", std::string(header) + earlier);
    }
    // Const because the tests hold a const Files and still add input files: the object's members
    // do not change, just the folder on disk.
    void write(const std::string& name, const std::string& text) const { folder.write(name, text); }
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
};

struct Output {
    int status;
    std::string out, err;
};

// Calls the report in this process with an empty standard input. Output and errors are kept apart
// so that a test can ask for a message in one and nothing in the other.
Output run(std::vector<std::string> args)
{
    std::istringstream in;
    std::ostringstream out, err;
    const int status = run_report(args, in, out, err);
    return {status, out.str(), err.str()};
}

using Rows = CsvGuys;

// std::stod throws on an empty cell, so a column left blank by mistake fails the test instead of
// passing as zero.
double number(const std::string& s) { return std::stod(s); }

// A line of a text table whose first two cells are these.
bool has_row(const std::string& text, const std::string& first, const std::string& second)
{
    // Extraction splits on runs of blanks, so column padding does not matter, but a guy whose name
    // has a space could not be found this way. Lines of fewer than two words are passed over.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cells(line);
        std::string a, b;
        if (cells >> a >> b && a == first && b == second)
            return true;
    }
    return false;
}

TEST(ReportSince, EachGuyOfBothHasItsChangeInPercentOfItsDesignTension)
{
    const Files f;
    // The two inspections are first reported separately to get their tensions in pounds; the third
    // run, which has both, is then checked against those.
    const Output alone_now = run({"--format", "csv", f.path("now.csv")});
    const Output alone_then = run({"--format", "csv", f.path("earlier.csv")});
    const Output since = run({"--format", "csv", "--previous", f.path("earlier.csv"), f.path("now.csv")});
    ASSERT_EQ(since.status, 0) << since.err;
    const Rows n = csv_by_guy(alone_now.out), t = csv_by_guy(alone_then.out), s = csv_by_guy(since.out);
    // The change from the tensions of the two reports, worked here from the pounds.
    for (const char* guy : {"A", "B"})
        for (const char* method : {"intercept", "pulse"}) {
            const std::string m = method;
            // A tenth of the breaking strength: 11200 lb gives 1120 lb. The present design tension
            // serves for the earlier percentage too, as A and B have the same wire in both files.
            const double design = number(n.at(guy).at("breaking_strength_lb")) / 10;
            const double then = number(t.at(guy).at(m + "_tension_lb")) / design * 100;
            const double change = number(n.at(guy).at(m + "_tension_lb")) / design * 100 - then;
            // A percentage printed to one decimal may be off by 0.05 from the exact value, and the
            // tolerance is just above that.
            EXPECT_NEAR(number(s.at(guy).at("previous_" + m + "_percent_of_design")), then, 0.051)
                << guy << m;
            // Compared with the difference of the unrounded percentages. Subtracting two already
            // rounded ones could be off by as much as 0.1 and would fail here.
            EXPECT_NEAR(number(s.at(guy).at(m + "_change_percent_of_design")), change, 0.051) << guy << m;
            EXPECT_NEAR(number(s.at(guy).at(m + "_percent_of_design")),
                        number(n.at(guy).at(m + "_tension_lb")) / design * 100, 0.051);
        }
    // The sign is present less earlier, so a guy that has slackened is negative. Ten percent of
    // 1120 lb is a loss of 112 lb.
    EXPECT_LT(number(s.at("A").at("intercept_change_percent_of_design")), -10);
    EXPECT_EQ(s.at("A").at("since_previous"), "moved");
    EXPECT_EQ(s.at("B").at("since_previous"), "steady");
    // Compared as text: a steady guy shows a zero, which must differ from the empty cell that
    // means nothing to compare with.
    EXPECT_EQ(s.at("B").at("intercept_change_percent_of_design"), "0.0");
    EXPECT_EQ(s.at("D").at("since_previous"), "new");
    EXPECT_EQ(s.at("D").at("previous_intercept_percent_of_design"), "");
    // The gone guy is a row of its own, with its tensions then.
    EXPECT_EQ(s.at("C").at("since_previous"), "gone");
    // Both cells are text from the report, so the gone guy must show the very figure that the
    // earlier file gives when reported alone.
    EXPECT_EQ(s.at("C").at("previous_intercept_percent_of_design"),
              t.at("C").at("intercept_percent_of_design"));
    // Blank and not zero, since a zero would read as a measured slack guy.
    EXPECT_EQ(s.at("C").at("intercept_tension_lb"), "");
    // Without --previous the columns are there and empty.
    EXPECT_EQ(n.at("A").at("since_previous"), "");
}

TEST(ReportSince, ShownInEveryFormat)
{
    const Files f;
    // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot be
    // used in a lambda that returns the report.
    const auto with = [&](const char* format) {
        const Output r = run({"--format", format, "--previous", f.path("earlier.csv"), f.path("now.csv")});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string text = with("text"), md = with("md"), json = with("json"), html = with("html");
    EXPECT_NE(text.find("Since the previous inspection: " + f.path("earlier.csv")), std::string::npos);
    EXPECT_NE(text.find("gone since: C\n"), std::string::npos) << text;
    EXPECT_TRUE(has_row(text, "A", "moved")) << text;
    EXPECT_TRUE(has_row(text, "D", "new")) << text;
    EXPECT_NE(md.find("| A | moved |"), std::string::npos) << md;
    EXPECT_NE(md.find("gone since: C"), std::string::npos);
    // The line break and indent are part of the match, so a change of the JSON layout fails here
    // even if the data is the same.
    EXPECT_NE(json.find("\"new\": [\"D\"],\n    \"moved\": [\"A\"]"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"guy\": \"C\", \"intercept_percent\": "), std::string::npos);
    EXPECT_NE(json.find("\"previous\": {\"since\": \"steady\""), std::string::npos);
    EXPECT_NE(html.find("<li id=\"moved\">Moved: A</li>"), std::string::npos);
    EXPECT_NE(html.find("<li id=\"new\">New: D</li>"), std::string::npos);
    EXPECT_NE(html.find("<span data-guy=\"C\">C (then intercept "), std::string::npos);
    // Without it, no word of an earlier inspection.
    const Output alone = run({"--format", "json", f.path("now.csv")});
    // The match takes in the "source" key to mean the report's own object; the objects of single
    // guys open with "since" instead.
    EXPECT_EQ(alone.out.find("\"previous\": {\"source\""), std::string::npos);
}

TEST(ReportSince, AnEarlierFileThatCannotBeUsedIsNamed)
{
    const Files f;
    f.write("bad.csv", std::string(header) + "A,200,100,3,4.41,10,nine\n" + earlier);
    f.write("empty.csv", "");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"--previous", f.path("missing.csv"), f.path("now.csv")},
         2,
         "cannot read " + f.path("missing.csv") + ": No such file or directory"},
        {{"--previous", f.path("empty.csv"), f.path("now.csv")}, 2, f.path("empty.csv") + ": no header"},
        {{"--previous", f.path("bad.csv"), f.path("now.csv")},
         1,
         f.path("bad.csv") + ":2: pulses: \"nine\" is not a number; row left out"},
        {{"--previous", "-", "-"}, 2, "cannot both be standard input"},
        {{"--previous=", f.path("now.csv")}, 2, "--previous needs"},
    };
    for (const Case& c : cases) {
        const Output r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Status 2 must leave standard output empty, so that nobody takes a partial report for a
        // whole one. With status 1 a report is still expected.
        if (c.status == 2) {
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST(ReportHtml, TextFromTheInputIsEscapedForHtmlAndForTheTerminal)
{
    // Text that already looks escaped is escaped again, so "&amp;" is shown as it was typed.
    // Control and direction characters become visible backslash codes, and so does a byte such as
    // 0xff, which is not valid UTF-8.
    const std::pair<std::string, std::string> cases[] = {
        {"L1-N", "L1-N"},
        {"<script>", "&lt;script&gt;"},
        {"a&b \"c\" 'd'", "a&amp;b &quot;c&quot; &#39;d&#39;"},
        {"&amp;", "&amp;amp;"},
        {"\x1b[31m", "\\x1b[31m"},
        {"\xe2\x80\xae<", "\\u202e&lt;"},
        {"\xff", "\\xff"},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(html_text(in), want) << in;
}

TEST(ReportHtml, TheHeadingShowsWhatWasGivenAndLoadsNothing)
{
    const Files f;
    // Markup in the file's name, because the heading shows that name too. The folder before it
    // varies, so the check below matches just the end of the path.
    f.write("<b>.csv", std::string(header) + now);
    const Output r = run({"--format", "html", "--site", "Hill & Dale", "--date", "2026-05-14", "--inspector",
                          "O'Neil", f.path("<b>.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("<title>Site report: Hill &amp; Dale</title>"), std::string::npos);
    EXPECT_NE(r.out.find("<dd id=\"inspector\">O&#39;Neil</dd>"), std::string::npos);
    EXPECT_NE(r.out.find("<dd id=\"date\">2026-05-14</dd>"), std::string::npos);
    EXPECT_NE(r.out.find("&lt;b&gt;.csv</dd>"), std::string::npos);
    // This policy has a browser refuse each kind of load that no narrower directive allows.
    EXPECT_NE(r.out.find("content=\"default-src 'none'"), std::string::npos);
    // The whole page is searched, text included, so the names given above must not contain these
    // strings. The leading space limits src and href to attributes.
    for (const char* loads : {" src=", " href=", "url(", "@import", "<script", "<link"})
        EXPECT_EQ(r.out.find(loads), std::string::npos) << loads;
}

}  // namespace
