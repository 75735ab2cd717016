// Guys of pieces in the site report: --makeups FILE and the site file's
// makeup column, run through the report command on real files. A guy
// without a makeup is the uniform guy it always was, to the byte; a guy
// naming a makeup the file lacks is refused naming both.
#include "../report/report.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome report(std::vector<std::string> args)
{
    std::istringstream in;
    std::ostringstream out, err;
    const int status = run_report(args, in, out, err);
    return {status, out.str(), err.str()};
}

std::string example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

std::string text_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string site_header = "guy,anchor_distance_ft,guy_height_ft,wire,intercept_angle_deg,makeup\n";

// Every format of every example's report is the same with the makeups
// given as without, and with the makeup column there but empty: a guy
// without a makeup is today's uniform guy.
TEST(MakeupGuys, AGuyWithoutAMakeupIsTheUniformGuyToTheByte)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    for (const char* name :
         {"site.csv", "site-inspection.csv", "site-inspection-metric.csv", "site-listen.csv"}) {
        SCOPED_TRACE(name);
        // The example again with an empty makeup column at its end.
        std::istringstream lines(text_of(example(name)));
        std::string with_column, line;
        for (bool first = true; std::getline(lines, line); first = false) {
            const bool cr = !line.empty() && line.back() == '\r';
            if (cr)
                line.pop_back();
            with_column.append(line).append(first ? ",makeup" : ",").append(cr ? "\r\n" : "\n");
        }
        const std::string copy = folder.write(std::string("with-column-") + name, with_column);
        for (const char* format : {"text", "csv", "json", "md", "html"}) {
            SCOPED_TRACE(format);
            const Outcome bare = report({"--format", format, "--date", "2026-01-01", example(name)});
            ASSERT_NE(bare.status, exit_status::no_report) << bare.err;
            const Outcome given = report({"--makeups", example("makeups.csv"), "--format", format, "--date",
                                          "2026-01-01", example(name)});
            EXPECT_EQ(given.status, bare.status);
            EXPECT_EQ(given.out, bare.out);
            EXPECT_EQ(given.err, bare.err);
            const Outcome column = report(
                {"--makeups", example("makeups.csv"), "--format", format, "--date", "2026-01-01", copy});
            EXPECT_EQ(column.status, bare.status);
            // The source's name differs; the guys do not.
            if (std::string(format) == "csv") {
                EXPECT_EQ(column.out, bare.out);
            }
        }
    }
}

// A row whose makeup cannot be taken is refused with the guy and the
// makeup named, the row left out and counted; the guys beside it stay.
TEST(MakeupGuys, AMakeupNotThereIsRefusedNamingTheGuyAndTheMakeupsThere)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string many = "makeup,piece,wire,length_ft,weight_lb\n";
    for (int i = 1; i <= 12; ++i)
        many.append("m").append(std::to_string(i)).append(",1,4,,\n");
    const std::string makeups = folder.write("makeups.csv", text_of(example("makeups.csv")));
    const std::string escape = folder.write("m\x1b[31m.csv", text_of(example("makeups.csv")));
    const std::string twelve = folder.write("twelve.csv", many);
    const std::string one = folder.write("one.csv", "makeup,piece,wire,length_ft,weight_lb\nsteel,1,4,,\n");
    // "broken" has a row refused, so the file leaves it out.
    const std::string broken = folder.write(
        "broken.csv", "makeup,piece,wire,length_ft,weight_lb\nbroken,1,4,20,\nbroken,2,,,x\nbroken,3,4,,\n");
    struct Case {
        const char* what;
        std::string makeups;  // the --makeups file, or none
        const char* makeup;   // the row's
        std::string message;  // the whole line
    };
    const Case cases[] = {
        {"a makeup the file lacks", makeups, "am-insulted",
         "site.csv:3: makeup: guy \"B\" names makeup \"am-insulted\", which " + makeups +
             " does not have; its makeups are \"am-insulated\", \"rope-leader\"; row left out"},
        {"the file's one makeup", one, "am-insulated",
         "site.csv:3: makeup: guy \"B\" names makeup \"am-insulated\", which " + one +
             " does not have; its makeup is \"steel\"; row left out"},
        {"the first ten of many", twelve, "m13",
         "site.csv:3: makeup: guy \"B\" names makeup \"m13\", which " + twelve +
             " does not have; its makeups are \"m1\", \"m2\", \"m3\", \"m4\", \"m5\", \"m6\", \"m7\", "
             "\"m8\", "
             "\"m9\", \"m10\" and 2 more; row left out"},
        {"a makeup left out of its file", broken, "broken",
         "site.csv:3: makeup: guy \"B\" names makeup \"broken\", which " + broken +
             " leaves out: its message says why; row left out"},
        {"no makeups file", "", "am-insulated",
         "site.csv:3: makeup: guy \"B\" names makeup \"am-insulated\", but no --makeups FILE gives the "
         "makeups "
         "of pieces; row left out"},
        // Until a guy of pieces is worked out as it hangs, it is not read
        // as the uniform wire it is not.
        {"a makeup there", makeups, "am-insulated",
         "site.csv:3: makeup: guy \"B\" names makeup \"am-insulated\" of 11 pieces, and guys of pieces are "
         "not yet "
         "worked out: remove its makeup to judge it as a uniform wire; row left out"},
        // The makeups file's name is text of the command line: escaped.
        {"a file name to escape", escape, "zz",
         "site.csv:3: makeup: guy \"B\" names makeup \"zz\", which " + folder.path().string() +
             "/m\\x1b[31m.csv does not have; its makeups are \"am-insulated\", \"rope-leader\"; row left "
             "out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string site = folder.write("site.csv", site_header + "A,400,300,4,30,\nB,400,300,4,30," +
                                                              c.makeup + "\nC,400,300,4,31,\n");
        std::vector<std::string> args = {"--format", "csv"};
        if (!c.makeups.empty())
            args.insert(args.end(), {"--makeups", c.makeups});
        args.push_back(site);
        const Outcome run = report(args);
        EXPECT_EQ(run.status, exit_status::rows_left_out);
        // The message names the site file as the command was given it.
        std::string err = run.err;
        const std::string prefix = folder.path().string() + "/";
        const std::string named = prefix + "site.csv";
        for (std::size_t at; (at = err.find(named)) != std::string::npos;)
            err.erase(at, prefix.size());
        EXPECT_NE(err.find(c.message + "\n"), std::string::npos) << err;
        // A and C judged; B stays in the report, without a tension.
        EXPECT_NE(run.out.find("\nA,"), std::string::npos);
        EXPECT_NE(run.out.find("\nB,"), std::string::npos);
        EXPECT_NE(run.out.find("\nC,"), std::string::npos);
    }
}

// A makeups file that cannot be read is no report, with why; one with rows
// refused is a report whose refused rows count for the exit status.
TEST(MakeupGuys, AMakeupsFileUnreadIsNoReportAndItsRefusedRowsCount)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string site = folder.write("site.csv", site_header + "A,400,300,4,30,\n");
    const std::string missing = (folder.path() / "none.csv").string();
    const std::string no_header = folder.write("empty.csv", "");
    const std::string one_bad = folder.write(
        "bad.csv", "makeup,piece,wire,length_ft,weight_lb,colour\nok,1,4,,,\nbad,0,4,,,\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"--makeups", missing, site}, exit_status::no_report, "cannot open the makeups file " + missing},
        {{"--makeups", no_header, site}, exit_status::no_report, no_header + ": the file is empty"},
        {{"--makeups", "-", site}, exit_status::no_report, "--makeups reads a file, not standard input"},
        {{"--makeups", "", site}, exit_status::no_report, "--makeups needs the file of makeups"},
        {{"--makeups", one_bad, site}, exit_status::rows_left_out, one_bad + ":3: piece: \"0\" is outside"},
        {{"--makeups", one_bad, site},
         exit_status::rows_left_out,
         one_bad + ": column \"colour\" is not a column of a makeups file: it is not used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome run = report(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
