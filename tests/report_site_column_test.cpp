// The site column of the page's site log, through the built command on small
// site files: its name heads the report unless --site names the site, one
// name however its letters are composed, the first row's when rows differ
// (told once, by the line that differs), and never a raw control character
// on the terminal or in a page.
#include "report_support.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* header = "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,site\n";

// A row of a guy that the report judges, of the site named.
std::string row(const std::string& guy, const std::string& site)
{
    // The site goes in unquoted, so a name passed here must not hold a comma, a quote or a line
    // break.
    return guy + ",200,100,3,10,9.5," + site + "\n";
}

// The built command on the files, its standard output and error kept apart.
ReportRun run_command(const TempFolder& folder, const std::vector<std::string>& args)
{
    // Single quotes keep spaces and shell characters in an argument as they are, so an argument
    // must not itself contain a single quote.
    std::string command = std::string("'").append(KALVORIN_REPORT).append("'");
    for (const std::string& a : args)
        command.append(" '").append(a).append("'");
    // std::system hands back just a status, so the output goes through two files. The shell
    // creates both before the command starts, and they can be read even if nothing was printed.
    command.append(" >'").append((folder.path() / "out").string()).append("' 2>'");
    command.append((folder.path() / "err").string()).append("'");
    const int status = std::system(command.c_str());
    // The value from std::system is a wait status and must be decoded before it is compared. An
    // abnormal end becomes -1, which no test expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.read("out"), folder.read("err")};
}

// An empty list checks nothing, so a case names just the texts that matter to it.
struct SiteCase {
    const char* what;
    std::string rows;  // under the header
    std::vector<std::string> args;
    std::vector<std::string> out_has, out_lacks;
    std::vector<std::string> err_has, err_lacks;
};

const std::string unused = "column site is not used";
// Starts after the file and line number, so it matches the message whichever row is told.
const std::string differs = ": site: the site ";

std::vector<SiteCase> site_cases()
{
    // The same letter as one code point and as a plain e with a combining accent: different bytes
    // in UTF-8, equal under Unicode normalization. Comparing bytes would take them for two sites.
    const std::string e_acute = "\u00e9", e_and_acute = "e\u0301";
    // Holds a sequence that sets a terminal's title, ended by the bell, one that turns text red,
    // and a right-to-left override. Each must come out as printable characters.
    const std::string hostile = "Hill\x1b]0;owned\x07\x1b[31m\u202eRed";
    const std::string hostile_shown = "Hill\\x1b]0;owned\\x07\\x1b[31m\\u202eRed";
    return {
        {"the site's name heads the report",
         row("A", "Hill 12") + row("B", "Hill 12"),
         {},
         {"Site report: Hill 12\n"},
         {"Site report: site.csv"},
         {},
         {unused, differs}},
        {"--site wins over the column",
         row("A", "Hill 12") + row("B", "Hill 12"),
         {"--site", "Ridge"},
         {"Site report: Ridge\n"},
         {"Hill 12"},
         {},
         {unused, differs}},
        {"without a name in any row the file's name heads the report",
         row("A", "") + row("B", ""),
         {},
         {"Site report: site.csv\n"},
         {},
         {},
         {unused, differs}},
        {"rows without a name do not differ from those with one",
         row("A", "") + row("B", "Hill 12") + row("C", ""),
         {},
         {"Site report: Hill 12\n"},
         {},
         {},
         {differs}},
        {"one name however its letters are composed, shown composed",
         row("A", "Caf" + e_and_acute) + row("B", "Caf" + e_acute),
         {},
         {"Site report: Caf" + e_acute + "\n"},
         {e_and_acute},
         {},
         {differs}},
        {"names that differ: the first is used and the first that differs told, once",
         row("A", "Hill 12") + row("B", "Hill 12") + row("C", "Ridge") + row("D", "Third"),
         {},
         {"Site report: Hill 12\n", "\nC  ", "\nD  ", "line 4: site: the site \"Ridge\" differs"},
         {"Site report: Ridge", "Third"},
         {"site.csv:4: site: the site \"Ridge\" differs from \"Hill 12\" of line 2: a report is of one site"},
         {":5: site", "Third"}},
        {"names that differ are told with --site too",
         row("A", "Hill 12") + row("B", "Ridge"),
         {"--site", "Hill"},
         {"Site report: Hill\n"},
         {},
         {"site.csv:3: site: the site \"Ridge\" differs from \"Hill 12\" of line 2"},
         {}},
        {"a name of terminal escapes is shown escaped in the heading",
         row("A", hostile),
         {},
         {"Site report: " + hostile_shown + "\n"},
         {"\x1b", "\x07", "\u202e"},
         {},
         {}},
        {"and in the message of a name that differs",
         row("A", "Hill 12") + row("B", hostile),
         {},
         {},
         {"\x1b", "\x07"},
         {"site.csv:3: site: the site \"" + hostile_shown + "\" differs from \"Hill 12\""},
         {"\x1b", "\x07", "\u202e"}},
        {"and in the page the report writes",
         row("A", hostile),
         {"--format", "html"},
         {"<title>Site report: " + hostile_shown + "</title>", "<dd id=\"site\">" + hostile_shown + "</dd>"},
         {"\x1b", "\x07", "\u202e"},
         {},
         {}},
        {"and in the Markdown report",
         row("A", hostile),
         {"--format", "md"},
         {"# Site report: Hill\\\\x1b\\]0;owned\\\\x07"},
         {"\x1b", "\x07", "\u202e"},
         {},
         {}},
    };
}

TEST(ReportSiteColumn, EachCase)
{
    for (const SiteCase& c : site_cases()) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no output of an earlier case can be read as this one's.
        TempFolder folder("kalvorin-site");
        ASSERT_FALSE(folder.path().empty());
        // The file's name matters: cases without a site expect site.csv in the heading, and the
        // messages begin with it.
        const std::string file = folder.write("site.csv", header + c.rows);
        std::vector<std::string> args = c.args;
        args.push_back(file);
        const ReportRun run = run_command(folder, args);
        // Sites that differ are a warning and leave the status at 0. EXPECT lets the text checks
        // below run even when the status is wrong, so one failure shows the whole picture.
        EXPECT_EQ(run.status, 0) << run.err;
        for (const std::string& want : c.out_has)
            EXPECT_NE(run.out.find(want), std::string::npos) << "wanted: " << want << "\nreport:\n"
                                                             << run.out;
        for (const std::string& lack : c.out_lacks)
            EXPECT_EQ(run.out.find(lack), std::string::npos) << "unwanted: " << lack << "\nreport:\n"
                                                             << run.out;
        for (const std::string& want : c.err_has)
            EXPECT_NE(run.err.find(want), std::string::npos) << "wanted: " << want << "\nstandard error:\n"
                                                             << run.err;
        // Control characters are looked for in standard error as well, since messages quote the
        // name too.
        for (const std::string& lack : c.err_lacks)
            EXPECT_EQ(run.err.find(lack), std::string::npos) << "unwanted: " << lack << "\nstandard error:\n"
                                                             << run.err;
    }
}

// --help columns says what the column is for.
TEST(ReportSiteColumn, HelpNamesIt)
{
    TempFolder folder("kalvorin-site");
    ASSERT_FALSE(folder.path().empty());
    const ReportRun run = run_command(folder, {"--help", "columns"});
    // The blanks on both sides pick out the column's own entry in the list, not the word inside a
    // longer name such as --site.
    EXPECT_NE(run.out.find("  site "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--site names it"), std::string::npos) << run.out;
}

}  // namespace
