// Labels that print alike, through the built command on small site files: a
// label is one guy however its letters are composed (é as U+00E9 and as e
// with a combining acute), in the file and beside an earlier inspection; two
// labels that differ only in letters that look alike (Cyrillic or Greek
// among Latin) are two guys, warned of by both labels and the code points.
#include "report_support.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs a table of small site files through the built command and checks four things for each: the
// exit status, the labels of the CSV report in order, fragments of standard error, and chosen
// fields. Each case is pure data; one loop writes its files to a temporary folder, starts the
// command through the shell and reads back what it printed. A second test feeds one look-alike
// pair to the report in five formats and looks for the same warning in each. The rows built here
// follow the column order of this header.
constexpr const char* header =
    "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses,level\n";

// A row of readings of a guy that the report judges.
std::string row(const std::string& label, const std::string& level = "1", const std::string& anchor = "200")
{
    // The label and level go in unquoted, so neither may hold a comma, a quote or a line break.
    // The anchor distance is a parameter so that a second row can contradict the first, as 210
    // does 200.
    return label + "," + anchor + ",100,3,4.41,10,9.5," + level + "\n";
}

using Folder = TempFolder;

// The built command on the files, its standard output and error kept apart.
ReportRun run_command(const Folder& folder, const std::vector<std::string>& args)
{
    // Single quotes make the shell pass spaces and other special characters unchanged, so no
    // argument may itself contain a single quote.
    std::string command = std::string("'").append(KALVORIN_REPORT).append("'");
    for (const std::string& a : args)
        command.append(" '").append(a).append("'");
    // Both streams land in the case's own folder, so a site file must not be named "out" or "err":
    // the redirection would empty it before the command reads it.
    command.append(" >'").append((folder.path() / "out").string()).append("' 2>'");
    command.append((folder.path() / "err").string()).append("'");
    // The value is a wait status, not an exit code, and has to be decoded. A run that did not exit
    // normally becomes -1, which no case expects.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.read("out"), folder.read("err")};
}

// An aggregate filled by position in the table: a new member put in the middle would shift every
// case. The last two have defaults, so a case without fields to check, or with status 0, can stop
// early.
struct LabelCase {
    const char* what;
    std::string file;
    std::string previous;              // an earlier inspection, if any
    std::vector<std::string> guys;     // the CSV report's, in order, with "gone" ones
    // May hold %FILE% and %PREVIOUS%, which the test replaces with the paths of the case's files,
    // known only once its folder exists.
    std::vector<std::string> err_has;  // each in standard error
    // Compared as written, with no placeholders replaced.
    std::vector<std::string> err_lacks;
    // Only the columns listed here are compared; the others may hold anything.
    CsvGuys fields = {};  // of guys, as the CSV report has them
    // A warning alone leaves 0; the case with a refused row expects 1.
    int status = 0;
};

// Written as escapes because the letters cannot be told from Latin E and O on the screen.
const std::string cyrillic_ie = "\u0415", greek_epsilon = "\u0395", greek_omicron = "\u039f";
// The two print alike but differ in bytes: one code point against the letter e followed by U+0301.
// Comparing the strings byte for byte would make two guys of them.
const std::string e_acute = "\u00e9", e_and_acute = "e\u0301";
// Shared by the fragments that must appear and those that must not. Were the wording to change
// only in the report, the absence checks would pass without testing anything, while the presence
// checks would fail.
const std::string look_alike = ", which differs from it only in letters that look alike";

std::vector<LabelCase> label_cases()
{
    const std::string h = header;
    return {
        // One guy however written
        {"é as one code point and as e with a combining acute are one guy",
         h + row("L" + e_acute) + row("L" + e_and_acute),
         "",
         {"L" + e_acute},
         {},
         {look_alike, "only in case"},
         {{"L" + e_acute, {{"readings", "2"}}}}},
        {"the guy keeps its label as its first row wrote it",
         h + row("L" + e_and_acute) + row("L" + e_acute),
         "",
         {"L" + e_and_acute},
         {},
         {},
         {{"L" + e_and_acute, {{"readings", "2"}}}}},
        {"--previous finds the guy written otherwise then",
         h + row("L" + e_acute) + row("B"),
         h + row("L" + e_and_acute) + row("B"),
         {"L" + e_acute, "B"},
         {},
         {},
         {{"L" + e_acute, {{"since_previous", "steady"}}}, {"B", {{"since_previous", "steady"}}}}},
        {"a row refused is the guy's however the label is written",
         h + row("L" + e_acute) + row("L" + e_and_acute, "1", "210"),
         "",
         {"L" + e_acute},
         {"anchor_distance_ft: 210 differs from 200 given for L" + e_and_acute + " on line 2"},
         {},
         {{"L" + e_acute,
           {{"readings", "1"},
            {"refused_rows",
             "line 3: anchor_distance_ft: 210 differs from 200 given for L" + e_and_acute + " on line 2"}}}},
         1},
        {"a level is one level however written",
         h + row("A", "Top " + e_acute) + row("A", "Top " + e_and_acute) + row("B", "Top " + e_and_acute),
         "",
         {"A", "B"},
         {},
         {"differs from"},
         {{"A", {{"readings", "2"}, {"level", "Top " + e_acute}}}, {"B", {{"level", "Top " + e_acute}}}}},
        // Letters that look alike
        {"Latin E and Cyrillic Ie are two guys, warned of",
         h + row("L1-E") + row("L1-" + cyrillic_ie),
         "",
         {"L1-E", "L1-" + cyrillic_ie},
         {"kalvorin-report: "
          "%FILE%"
          ":3: guy: \"L1-" +
          cyrillic_ie + "\" is a guy apart from \"L1-E\"" + look_alike +
          ": U+0415 (Cyrillic) for U+0045; write both alike if they are one guy\n"},
         {}},
        {"the Latin label after the Cyrillic is warned of too",
         h + row("L1-" + cyrillic_ie) + row("L1-E"),
         "",
         {"L1-" + cyrillic_ie, "L1-E"},
         {":3: guy: \"L1-E\" is a guy apart from \"L1-" + cyrillic_ie + "\"" + look_alike +
          ": U+0045 for U+0415 (Cyrillic);"},
         {}},
        {"Greek Omicron and Latin O",
         h + row("T" + greek_omicron + "P-2") + row("TOP-2"),
         "",
         {"T" + greek_omicron + "P-2", "TOP-2"},
         {"\"TOP-2\" is a guy apart from \"T" + greek_omicron + "P-2\"" + look_alike +
          ": U+004F for U+039F (Greek)"},
         {}},
        {"Greek Epsilon and Cyrillic Ie, neither Latin",
         h + row("L1-" + greek_epsilon) + row("L1-" + cyrillic_ie),
         "",
         {"L1-" + greek_epsilon, "L1-" + cyrillic_ie},
         {look_alike + ": U+0415 (Cyrillic) for U+0395 (Greek)"},
         {}},
        {"Cyrillic Ze and the digit three",
         h + row("L3") + row("L\u0417"),
         "",
         {"L3", "L\u0417"},
         {"\"L\u0417\" is a guy apart from \"L3\"" + look_alike + ": U+0417 (Cyrillic) for U+0033"},
         {}},
        {"a look-alike with a mark, written as macOS writes it",
         h + row("\u00c9-1") + row(cyrillic_ie + "\u0301-1"),
         "",
         {"\u00c9-1", cyrillic_ie + "\u0301-1"},
         {look_alike + ": U+0415 U+0301 (Cyrillic) for U+00C9"},
         {}},
        {"the earliest guy that looks alike is named, once a guy",
         h + row("AB") + row("\u0410B") + row("A\u0412"),
         "",
         {"AB", "\u0410B", "A\u0412"},
         {":3: guy: \"\u0410B\" is a guy apart from \"AB\"",
          ":4: guy: \"A\u0412\" is a guy apart from \"AB\""},
         {":2: guy:", ":5: guy:"}},
        {"a label of Cyrillic alone is not warned of",
         h + row("\u041c\u0430\u0447\u0442\u0430-1") + row("\u041c\u0430\u0447\u0442\u0430-2") +
             row("\u0410\u0412-1"),
         "",
         {"\u041c\u0430\u0447\u0442\u0430-1", "\u041c\u0430\u0447\u0442\u0430-2", "\u0410\u0412-1"},
         {},
         {look_alike, "only in case"}},
        {"letters that look Latin in no way are not warned of",
         h + row("L1-\u0416") + row("L1-\u03a9") + row("L1-X"),
         "",
         {"L1-\u0416", "L1-\u03a9", "L1-X"},
         {},
         {look_alike}},
        {"--previous: a Cyrillic label for a Latin one is new, the Latin one gone, and warned of",
         h + row("L1-" + cyrillic_ie) + row("B"),
         h + row("L1-E") + row("B"),
         {"L1-" + cyrillic_ie, "B", "L1-E"},
         {"kalvorin-report: "
          "%FILE%"
          ": guy \"L1-" +
          cyrillic_ie +
          "\" is new and \"L1-E\" of "
          "%PREVIOUS%" +
          " gone, which differs from it only in letters that look alike: U+0415 (Cyrillic) for U+0045; write "
          "both alike if they are one guy\n"},
         {},
         {{"L1-" + cyrillic_ie, {{"since_previous", "new"}}}, {"L1-E", {{"since_previous", "gone"}}}}},
    };
}

// Works on its own copy of the text. The search resumes after the inserted text, so a replacement
// that contains the placeholder is not replaced again. The placeholder must not be empty, since an
// empty one is found at every position and the loop would not end.
std::string replaced(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

TEST(ReportLabels, EachCase)
{
    for (const LabelCase& c : label_cases()) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so that no output or earlier inspection of one case can be
        // read by the next.
        Folder folder("kalvorin-labels");
        // A failed ASSERT leaves the whole test, so the cases after it do not run; a failed EXPECT
        // lets them go on.
        ASSERT_FALSE(folder.path().empty());
        const std::string file = folder.write("site.csv", c.file);
        std::vector<std::string> args = {"--format", "csv"};
        std::string previous;
        // Without an earlier inspection the option is left out altogether, rather than given an
        // empty path.
        if (!c.previous.empty()) {
            previous = folder.write("earlier.csv", c.previous);
            args.insert(args.end(), {"--previous", previous});
        }
        args.push_back(file);
        const ReportRun run = run_command(folder, args);
        EXPECT_EQ(run.status, c.status) << run.err;
        const CsvGuys guys = csv_by_guy(run.out);
        std::vector<std::string> labels;
        // The output is read a second time because the lookup by guy does not serve to check the
        // order of the rows or a label printed twice.
        CsvReader reader(run.out);
        CsvRecord record;
        // Drops the record of column names, which would otherwise count as a label.
        reader.next(record);
        while (reader.next(record))
            labels.push_back(record.fields.at(0));
        EXPECT_EQ(labels, c.guys);
        for (const std::string& want : c.err_has)
            EXPECT_NE(run.err.find(replaced(replaced(want, "%FILE%", file), "%PREVIOUS%", previous)),
                      std::string::npos)
                << "wanted: " << want << "\nstandard error:\n"
                << run.err;
        for (const std::string& lack : c.err_lacks)
            EXPECT_EQ(run.err.find(lack), std::string::npos) << "standard error:\n" << run.err;
        for (const auto& [guy, fields] : c.fields)
            for (const auto& [column, value] : fields) {
                // Stops here if the guy is absent, because the lookups below would throw.
                ASSERT_TRUE(guys.count(guy)) << guy;
                // A missing column shows up as "(none)" in the failure message instead of an
                // exception.
                EXPECT_EQ(guys.at(guy).count(column) ? guys.at(guy).at(column) : "(none)", value)
                    << guy << " " << column;
            }
    }
}

// The warning of letters that look alike is in every format, as the case
// warning is, and names its code points as the text.
TEST(ReportLabels, TheWarningInEveryFormat)
{
    const std::string input = std::string(header) + row("L1-E") + row("L1-" + cyrillic_ie);
    // The reason as standard error carries it, with plain quotes, whatever the format of the
    // report.
    const std::string reason = "\"L1-" + cyrillic_ie + "\" is a guy apart from \"L1-E\"" + look_alike +
                               ": U+0415 (Cyrillic) for U+0045; write both alike if they are one guy";
    // Each fragment is quoted as its format writes it: JSON puts a backslash before a quote and
    // CSV doubles it. The md and html fragments hold only the code points, so they do not depend
    // on how quotes are written there.
    const std::vector<std::pair<const char*, std::string>> formats = {
        {"text", "line 3: guy: \"L1-" + cyrillic_ie + "\" is a guy apart from"},
        {"md", "U+0415 (Cyrillic) for U+0045"},
        {"json",
         "\"reason\": \"\\\"L1-" + cyrillic_ie + "\\\" is a guy apart from \\\"L1-E\\\"" + look_alike},
        {"csv", "line 3: guy: \"\"L1-" + cyrillic_ie + "\"\" is a guy apart from \"\"L1-E\"\"" + look_alike},
        {"html", "U+0415 (Cyrillic) for U+0045"},
    };
    for (const auto& [format, want] : formats) {
        SCOPED_TRACE(format);
        const ReportRun run = run_on(input, {"--format", format});
        // Both guys are kept and judged, so the warning does not change the status.
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
        EXPECT_NE(run.out.find(want), std::string::npos) << run.out;
    }
}

}  // namespace
