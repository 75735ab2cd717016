// Site files as spreadsheets and people write them, each a small file in a
// directory of its own: read as meant, or refused with the fix, never read
// wrong without a word.
#include "../report/characters.h"
#include "temp_folder.h"
#include "../report/numbers.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The report of the file, its messages naming it without its directory.
ReportRun run_file(const std::string& path, std::vector<std::string> args)
{
    // The path goes last, behind the options of the case. args is taken by value, so the caller's
    // list is left as it was.
    args.push_back(path);
    // Standard input is empty, so the rows can come from nowhere but the file at path.
    std::istringstream none;
    std::ostringstream out, err;
    const int status = run_report(args, none, out, err);
    std::string messages = err.str();
    // The slash belongs to the text that is cut: "/tmp/x/de.csv:2:" becomes "de.csv:2:", and the
    // expectations hold whatever directory the file lies in. The path must have a directory before
    // its name. Without one the text to cut would be a bare "/", and the slashes within the
    // messages themselves would go too.
    const std::string dir = fs::path(path).parent_path().string() + "/";
    // The search starts over from the front after each cut. It comes to an end because a cut
    // shortens the messages by at least the one character of the slash.
    for (std::size_t at; (at = messages.find(dir)) != std::string::npos;)
        messages.erase(at, dir.size());
    // Only the messages are rewritten; the report itself is returned as it was written to standard
    // output.
    return {status, out.str(), messages};
}

// Writes the byte order mark FF FE, then each character as its own byte and a zero: "gu" gives FF
// FE 67 00 75 00. That is right for ASCII alone, since no high byte is worked out. What is passed
// as after is appended as it stands, not encoded. To join two results, cut the first two bytes of
// the second, as the broken UTF-16 case does with substr(2), or a second mark lands in the middle
// of a line.
std::string utf16le(const std::string& ascii, const std::string& after = "")
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        // A char and not the literal "\0": as a C string that literal is empty, and appending it
        // would add no byte.
        bytes += '\0';
    }
    return bytes + after;
}

// The slash at the end is needed, as workbook() puts the file's name straight behind it.
const std::string workbooks = std::string(KALVORIN_SOURCE_DIR) + "/tests/workbooks/";

// Reads a stored workbook into memory, so that the same bytes can be written under another name,
// as for site.csv, or given on standard input. A file that cannot be opened yields an empty string
// and no failure here; the mistake shows later, in what the report says of an empty input, unless
// the caller checks.
std::string workbook(const std::string& name)
{
    // Binary mode keeps the bytes as they are on platforms that translate line ends in text mode;
    // a workbook is a zip archive and would not survive that.
    std::ifstream in(workbooks + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A row of the table below, filled by position: a member added or moved in the middle shifts the
// values of the cases after it. err_lacks comes last and has a default, so a case may stop at its
// fields.
struct SiteFileCase {
    const char* name;
    std::string file;  // its name in the directory: the report knows a workbook by its bytes
    std::string bytes;
    std::vector<std::string> args;
    // In the table 0 goes with rows that were used, warned of or not; 1 with a report that is
    // still written although a row was refused or no guy could be judged; 2 with no report, and
    // the test then wants standard output empty.
    int status;
    // Matched as parts of the messages, after run_file has cut the directory. An expectation may
    // stop in mid-message; one that closes with a line break also pins where the message ends.
    std::vector<std::string> err_has;  // each in standard error; none: it is empty
    // Fields of the CSV report: guy, column, value.
    std::vector<std::array<std::string, 3>> fields;
    // For a message that must stay away while another is given. In ice.csv the weight is warned
    // of, but a breaking strength of 15000 against the wire's 15400 is 2.6 % off and must pass
    // without a word.
    std::vector<std::string> err_lacks = {};
};

// Ends in a line break, so a case adds its rows directly. It has no wire column: the breaking
// strength and the weight in the report are then the numbers read from the row, not values looked
// up by wire.
const std::string semi = "guy;anchor_distance_ft;guy_height_ft;breaking_strength_lb;weight_lb_per_ft;"
                         "intercept_distance_ft;pulse_period_s;pulses\n";
// Here the breaking strength and the weight are not given and have to come from the wire. The
// separator is a comma, so a number with a comma in it would need quotes.
const std::string comma = "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\n";
// The end of a message about a row that is not used. Since messages are matched in part, an
// expectation without this ending does not say that the row was kept. The fields show that, by
// "readings" of 0 or 1.
const std::string left_out = "; row left out";

// Built when called, by which time the strings it joins are initialised; the workbooks are read
// from disk on each call. A number such as 1.300, with one mark and three digits behind it, is
// settled by the others of its file. In later.csv 0,273 can only hold a decimal comma, so 1.300 is
// 1300 and 15.400 is 15400. In never.csv the other numbers are whole, nothing settles it, and the
// row has to be refused with both readings named.
std::vector<SiteFileCase> site_file_cases()
{
    // Values given beside a wire are held against the wire's own. 15.4 for 15400 is off by 1000
    // and 2.73 for 0.273 by 10, and both are refused; 0.35 for 0.273 is 28.2 % more, and is used
    // with a warning. The metric cases give 60.96 and 30.48 m, which divided by 0.3048 are the 200
    // and 100 ft expected. The lone surrogate is built with its length of 2, because its first
    // byte is zero and would end a plain C string.
    return {
        // Numbers
        {"decimal commas and points between thousands",
         "de.csv",
         semi + "L1-N;1.300,50;100;15.400;0,273;4,41;10;9,5\n",
         {},
         0,
         {},
         {{{"L1-N", "anchor_distance_ft", "1300.50"}},
          {{"L1-N", "breaking_strength_lb", "15400.0"}},
          {{"L1-N", "weight_lb_per_ft", "0.273"}},
          {{"L1-N", "pulses", "9.5"}}}},
        {"a number that reads two ways waits for the file's decimal mark",
         "later.csv",
         semi + "L1-N;1.300;100;;0,273;;;\nL1-S;200;100;15.400;0,273;;10;9,5\n",
         {},
         0,
         {},
         {{{"L1-N", "anchor_distance_ft", "1300.00"}}, {{"L1-S", "breaking_strength_lb", "15400.0"}}}},
        {"a number that reads two ways in a file that never says",
         "never.csv",
         "guy;anchor_distance_ft;guy_height_ft;wire;pulse_period_s;pulses\nL1-N;1.300;100;3;10;9\n",
         {},
         1,
         {"never.csv:2: anchor_distance_ft: \"1.300\" could be 1300 or 1.3, and no other number of the file "
          "shows which is its decimal mark"},
         {}},
        {"a decimal point in a file of decimal commas",
         "mixed.csv",
         "guy;pulse_period_s;pulses\nL1-N;10;9,5\nL1-S;10;9.5\n",
         {},
         1,
         {"mixed.csv:3: pulses: \"9.5\" has a decimal point where the numbers of this file have decimal "
          "commas (\"9,5\" on line 2); write 9,5"},
         {{{"L1-N", "pulses", "9.5"}}}},
        {"a whole number written with a decimal is a wire",
         "wire.csv",
         "guy;anchor_distance_ft;guy_height_ft;wire;pulse_period_s;pulses\nL1-N;200;100;4,0;10;9,5\n",
         {},
         0,
         {},
         {{{"L1-N", "wire", "4"}}, {{"L1-N", "breaking_strength_lb", "15400.0"}}}},
        {"a quoted number with a comma between thousands",
         "quoted.csv",
         "guy,anchor_distance_ft,guy_height_ft,breaking_strength_lb,weight_lb_per_ft,pulse_period_s,pulses\n"
         "L1-N,200,100,\"15,400\",0.273,10,9.5\n",
         {},
         0,
         {},
         {{{"L1-N", "breaking_strength_lb", "15400.0"}}}},
        // Plausibility against the wire
        {"a breaking strength a thousand times its wire's",
         "far.csv",
         "guy,anchor_distance_ft,guy_height_ft,wire,breaking_strength_lb,pulse_period_s,pulses\n"
         "L1-N,200,100,4,15.4,10,9.5\n",
         {},
         1,
         {"far.csv:2: breaking_strength_lb: 15.4 against the 15400 of wire 4 is off by a factor of 1000; a "
          "unit or a thousands separator is wrong" +
          left_out},
         {{{"L1-N", "readings", "0"}}}},
        {"a weight given on a later row than the wire",
         "far-later.csv",
         "guy,anchor_distance_ft,guy_height_ft,wire,weight_lb_per_ft,pulse_period_s,pulses\n"
         "L1-N,200,100,4,,10,9.5\nL1-N,,,,2.73,10,9.5\n",
         {},
         1,
         {"far-later.csv:3: weight_lb_per_ft: 2.73 against the 0.273 of wire 4 is off by a factor of 10"},
         {{{"L1-N", "readings", "1"}}, {{"L1-N", "weight_lb_per_ft", "0.273"}}}},
        {"a weight raised for ice is warned of",
         "ice.csv",
         "guy,anchor_distance_ft,guy_height_ft,wire,weight_lb_per_ft,breaking_strength_lb,pulse_period_s,"
         "pulses\n"
         "L1-N,200,100,4,0.35,15000,10,9.5\n",
         {},
         0,
         {"kalvorin-report: ice.csv:2: weight_lb_per_ft: 0.35 against the 0.273 of wire 4 differs by 28.2 "
          "%\n"},
         {{{"L1-N", "weight_lb_per_ft", "0.350"}}, {{"L1-N", "breaking_strength_lb", "15000.0"}}},
         {"breaking_strength_lb: 15000"}},
        {"a tension above half the breaking strength is a CHECK",
         "half.csv",
         "guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,breaking_strength_lb,pulse_period_s,pulses\n"
         "L1-N,200,100,0.273,2000,10,9.5\n",
         {},
         0,
         {},
         {{{"L1-N", "pulse_worksheet_tension_lb", "1516.9"}}, {{"L1-N", "pulse_verdict", "CHECK"}}}},
        // Lines
        {"a note over two lines",
         "note.csv",
         "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,notes\n"
         "L1-N,200,100,3,10,9.5,ok\nL1-S,200,100,3,10,7,\"clamp loose\nretorque next "
         "visit\"\nL1-E,200,100,3,10,9.5,\n",
         {},
         0,
         {},
         {{{"L1-S", "notes", "line 3: clamp loose\nretorque next visit"}},
          {{"L1-S", "pulse_verdict", "LOW"}},
          {{"L1-E", "readings", "1"}}}},
        {"a quoted label over two lines",
         "label.csv",
         comma + "\"L1\nN\",200,100,3,10,9.5\nL1-S,200,100,3,10,9.5\n",
         {},
         1,
         {"label.csv:2: guy: the guy label holds a control character" + left_out},
         {{{"L1-S", "readings", "1"}}}},
        {"a stray quote does not swallow the rows after it",
         "stray.csv",
         comma + "\"L1-N,200,100,3,10,9.5\nL1-S,200,100,3,10,9.5\nL1-E,\"200\",100,3,10,9.5\n",
         {},
         1,
         {"stray.csv:2: a quoted field is not closed on its line" + left_out},
         {{{"L1-S", "readings", "1"}}, {{"L1-E", "readings", "1"}}}},
        {"CR line ends",
         "cr.csv",
         "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\r"
         "L1-N,200,100,3,10,9.5\rL1-S,200,100,3,10,x\r",
         {},
         1,
         {"cr.csv:3: pulses: \"x\" is not a number" + left_out},
         {{{"L1-N", "pulses", "9.5"}}}},
        {"CR, LF and CRLF in one file",
         "ends.csv",
         "guy,pulse_period_s,pulses,anchor_distance_ft,guy_height_ft,wire\r\nL1-N,10,9.5,200,100,3\rL1-S,10,"
         "9.1,200,100,3\n",
         {},
         0,
         {},
         {{{"L1-N", "pulses", "9.5"}}, {{"L1-S", "pulses", "9.1"}}}},
        {"Excel's separator line and a row of units",
         "excel.csv",
         "sep=;\nguy;anchor_distance_ft;guy_height_ft;wire;pulse_period_s;pulses\n;ft;ft;;s;\nL1-N;200;100;3;"
         "10;9,5\n",
         {},
         0,
         {"kalvorin-report: excel.csv:3: the row of units under the header is skipped\n"},
         {{{"L1-N", "pulses", "9.5"}}, {{"L1-N", "anchor_distance_ft", "200.00"}}}},
        {"a row of units names the metric columns",
         "units.csv",
         "Guy,Anchor distance,Guy height,Wire,Pulse "
         "period,Pulses\n,(m),(m),,(s),\nL1-N,60.96,30.48,3,10,9.5\n",
         {"--units", "us"},
         0,
         {"the row of units under the header is skipped"},
         {{{"L1-N", "anchor_distance_ft", "200.00"}}, {{"L1-N", "guy_height_ft", "100.00"}}}},
        {"a row of units against the column's own",
         "clash.csv",
         "guy,anchor_distance_ft,pulses\n,m,\nL1-N,200,9.5\n",
         {},
         2,
         {"clash.csv:1: column 2: \"anchor_distance_ft\" is a column of ft, and the row of units under the "
          "header "
          "gives m; give one unit\n"},
         {}},
        // Headers
        {"headers as people write them",
         "names.csv",
         "Guy,Anchor distance (ft),Guy height [ft],Wire #,Weight lb/ft,Pulse period (s),PULSES\n"
         "L1-N,200,100,4,0.273,10,9.5\n",
         {},
         0,
         {},
         {{{"L1-N", "anchor_distance_ft", "200.00"}},
          {{"L1-N", "weight_lb_per_ft", "0.273"}},
          {{"L1-N", "pulse_period_s", "10.0"}}}},
        {"the columns' own names in capitals",
         "capitals.csv",
         "GUY,ANCHOR_DISTANCE_FT,Guy_Height_Ft,WIRE,Weight_LB_per_FT,PULSE_PERIOD_S,PULSES\n"
         "L1-N,200,100,4,0.273,10,9.5\n",
         {},
         0,
         {},
         {{{"L1-N", "anchor_distance_ft", "200.00"}},
          {{"L1-N", "guy_height_ft", "100.00"}},
          {{"L1-N", "weight_lb_per_ft", "0.273"}}}},
        {"a unit in brackets picks the metric column",
         "metres.csv",
         "guy,Anchor distance (m),Guy height (m),wire,pulse_period_s,pulses\nL1-N,60.96,30.48,3,10,9.5\n",
         {"--units", "us"},
         0,
         {},
         {{{"L1-N", "anchor_distance_ft", "200.00"}}}},
        {"a unit the column does not take",
         "inches.csv",
         "guy,Anchor distance (in),guy_height_ft,wire\nL1-N,200,100,3\n",
         {},
         2,
         {"inches.csv:1: column 2: \"Anchor distance (in)\": the anchor distance is read in ft "
          "(anchor_distance_ft) or m (anchor_distance_m), not in in"},
         {}},
        {"an unknown name keeps its suggestion, of the unit given",
         "unknown.csv",
         "guy,Intercept (ft),anchor distance,pulses\nL1-N,1.4,200,9.5\n",
         {},
         1,
         {"unknown.csv:1: column Intercept (ft) is not used; did you mean intercept_distance_ft?",
          "unknown.csv:1: column anchor distance is not used; did you mean anchor_distance_ft?"},
         {}},
        // Labels that look alike
        {"labels that show as another",
         "alike.csv",
         comma + "L1-N,200,100,3,10,9.5\nL1-N\u200b,200,100,3,10,7\nL1-N\u00a0,200,100,3,10,7\n"
                 "L1\ufeff-N,200,100,3,10,7\nL1\u2010N,200,100,3,10,7\n",
         {},
         1,
         {"alike.csv:3: guy: the guy label \"L1-N\\u200b\" holds U+200B (shows nothing)",
          "alike.csv:4: guy: the guy label \"L1-N\\u00a0\" holds U+00A0 (a space other than the blank)",
          "alike.csv:5: guy: the guy label \"L1\\ufeff-N\" holds U+FEFF (a byte order mark, which shows "
          "nothing)",
          "alike.csv:6: guy: the guy label \"L1\\u2010N\" holds U+2010 (a dash other than the hyphen-minus)"},
         {{{"L1-N", "readings", "1"}}}},
        {"a level that shows as another",
         "level.csv",
         "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,level\n"
         "A,200,100,3,10,9.5,1\nB,200,100,3,10,9.5,1\u200b\n",
         {},
         1,
         {"level.csv:3: level: the level field \"1\\u200b\" holds U+200B (shows nothing)"},
         {{{"A", "level", "1"}}}},
        {"labels alike but for case",
         "case.csv",
         comma + "L1-N,200,100,3,10,9.5\nl1-n,200,100,3,10,9.5\n",
         {},
         0,
         {"kalvorin-report: case.csv:3: guy: \"l1-n\" is a guy apart from \"L1-N\", which differs from it "
          "only in case"},
         {{{"L1-N", "readings", "1"}}, {{"l1-n", "readings", "1"}}}},
        // Statuses
        {"a header only",
         "header.csv",
         comma,
         {},
         1,
         {"kalvorin-report: header.csv: no guy: the file has no row of readings under its header\n"},
         {}},
        {"an anchor distance that differs keeps its guy",
         "anchor.csv",
         comma + "L1-N,200,100,3,10,9.5\nL1-N,210,100,3,10,9.5\n",
         {},
         1,
         {"anchor.csv:3: anchor_distance_ft: 210 differs from 200 given for L1-N on line 2" + left_out},
         {{{"L1-N", "refused_rows",
            "line 3: anchor_distance_ft: 210 differs from 200 given for L1-N on line 2"}}}},
        {"broken UTF-16",
         "utf16.csv",
         utf16le("guy,pulses\nL1-N,9.5\nL1-S") + std::string("\x00\xD8", 2) + utf16le(",9.5\n").substr(2),
         {},
         1,
         {"utf16.csv:3: the line is broken UTF-16LE: it holds a lone surrogate or an odd byte; save the file "
          "again "
          "as Unicode text or CSV UTF-8" +
          left_out},
         {{{"L1-N", "pulses", "9.5"}}},
         {"Latin-1"}},
        // Workbooks
        {"a workbook",
         "site.xlsx",
         workbook("site.xlsx"),
         {},
         0,
         {},
         {{{"L1-N", "anchor_distance_ft", "200.00"}},
          {{"L1-N", "notes", "line 2: clamp loose\nretorque"}},
          {{"L1-SE", "wire", "3"}},
          {{"L1-SE", "intercept_distance_ft", "1.50"}}}},
        {"a workbook named otherwise",
         "site.csv",
         workbook("site.xlsx"),
         {},
         0,
         {},
         {{{"L1-SE", "pulses", "9.1"}}}},
        {"a workbook's other sheet",
         "site.xlsx",
         workbook("site.xlsx"),
         {"--sheet", "2025"},
         0,
         {},
         {{{"L2-N", "guy_height_ft", "150.00"}}}},
        {"a sheet the workbook lacks",
         "site.xlsx",
         workbook("site.xlsx"),
         {"--sheet", "2026"},
         2,
         {"site.xlsx: the workbook has no sheet \"2026\"; its sheets: Readings, 2025\n"},
         {}},
        {"a date and a formula's error in number columns",
         "faults.xlsx",
         workbook("faults.xlsx"),
         {},
         1,
         {"faults.xlsx:2: intercept_distance_ft: cell E2 holds a date or time (2025-03-01), not a number",
          "faults.xlsx:3: pulses: cell G3 holds the error \"#DIV/0!\" of its formula" + left_out},
         {{{"L1-SW", "pulses", "9.3"}}}},
        {"inline strings and a header as people write it",
         "inline.xlsx",
         workbook("inline.xlsx"),
         {},
         1,
         {"no guy could be judged"},
         {{{"L1-N", "anchor_distance_ft", "200.00"}}, {{"L1-S", "pulses", "9.2"}}}},
        {"an OpenDocument spreadsheet",
         "site.ods",
         workbook("site.ods"),
         {},
         2,
         {"site.ods: it is an OpenDocument spreadsheet (.ods), which the report does not read; save it as an "
          "Excel workbook (.xlsx) or as CSV UTF-8 (.csv)\n"},
         {}},
        {"an Excel 97 workbook",
         "site.xls",
         std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
         {},
         2,
         {"site.xls: it is an Excel 97-2003 workbook (.xls), which the report does not read; save it as an "
          "Excel "
          "workbook (.xlsx) or as CSV UTF-8 (.csv)\n"},
         {}},
        {"a zip that is no workbook",
         "site.zip",
         workbook("other.zip"),
         {},
         2,
         {"site.zip: it is a zip archive, not a workbook (.xlsx) nor a CSV file\n"},
         {}},
        {"--sheet with a CSV file",
         "plain.csv",
         comma + "L1-N,200,100,3,10,9.5\n",
         {"--sheet", "Readings"},
         2,
         {"plain.csv: --sheet names a sheet of a workbook, and this is a CSV file\n"},
         {}},
    };
}

// Takes each case through the whole report: write the file, run, then check status, messages and
// fields in that order. A failed EXPECT lets the later checks and cases go on, so one run shows
// them together.
TEST(ReportSiteFile, EachFileReadsAsMeantOrIsRefusedWithTheFix)
{
    // One directory serves the whole table, and several cases share a name, site.xlsx among them.
    // A case therefore has to run right after its own write, not after all the files are written.
    TempFolder dir;
    for (const SiteFileCase& c : site_file_cases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // Put in front of the case's own options; run_file adds the path behind them. The rfc
        // dialect is needed because a file of semicolons is otherwise answered in its own dialect,
        // where 1300.50 would come out as 1300,50 and match no expected field.
        args.insert(args.begin(), {"--format", "csv", "--csv-dialect", "rfc"});
        const ReportRun r = run_file(dir.write(c.file, c.bytes), args);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& e : c.err_has)
            EXPECT_NE(r.err.find(e), std::string::npos) << "lacks: " << e << "\nin: " << r.err;
        for (const std::string& e : c.err_lacks)
            EXPECT_EQ(r.err.find(e), std::string::npos) << e;
        // No expected message means silence. Without this check, a case that expects a clean
        // reading would still pass when the report warned of something.
        if (c.err_has.empty()) {
            EXPECT_EQ(r.err, "");
        }
        // With status 2 there is no report to take apart, so the fields are not looked at. A
        // half-written one would be a failure.
        if (c.status == 2) {
            EXPECT_EQ(r.out, "");
            continue;
        }
        const CsvGuys guys = csv_by_guy(r.out);
        // Values are compared as text, decimals included: "200.00" is what the report must write,
        // not just a number equal to 200.
        for (const auto& [guy, column, value] : c.fields) {
            // A guy that is missing ends the whole test, with the cases after it, since the at()
            // below would throw. A column that is missing does throw there, which gtest reports as
            // a failure of the test.
            ASSERT_TRUE(guys.count(guy)) << guy;
            EXPECT_EQ(guys.at(guy).at(column), value) << guy << " " << column;
        }
    }
}

// On standard input there is no file name to go by, so the workbook has to be known by its bytes.
// The parsed reports of both ways are compared, guy by guy and column by column.
TEST(ReportSiteFile, AWorkbookOnStandardInputIsReadAsFromItsFile)
{
    const std::string bytes = workbook("site.xlsx");
    // workbook() gives an empty string for a file it cannot open. Stopping here names that cause,
    // where the checks below would only show a report that failed.
    ASSERT_FALSE(bytes.empty());
    TempFolder dir;
    const ReportRun from_input = run_on(bytes, {"--format", "csv"});
    EXPECT_EQ(from_input.status, 0) << from_input.err;
    EXPECT_EQ(csv_by_guy(from_input.out),
              csv_by_guy(run_file(dir.write("site.xlsx", bytes), {"--format", "csv"}).out));
}

TEST(ReportSiteFile, ARowOfUnitsIsTakenOnlyUnderTheHeader)
{
    // The same row further down is a row of readings, refused as one.
    const ReportRun r = run_on("guy,anchor_distance_ft,pulses\nL1-N,200,9.5\n,ft,\n", {"--format", "csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("standard input:3: guy: the guy label is empty"), std::string::npos) << r.err;
}

// Three guys against last year's file: L1-N had another wire, L1-S another anchor distance and
// height, and L1-E is the same in both. The pulses are 9.5 throughout, so what the report says of
// a change comes from the guy's own data and not from its reading.
TEST(ReportSiteFile, SinceThePreviousInspectionAChangedGuyIsNotCompared)
{
    TempFolder dir;
    const std::string before = dir.write("2025.csv", comma + "L1-N,200,100,9,10,9.5\nL1-S,400,300,3,10,9.5\n"
                                                             "L1-E,200,100,3,10,9.5\n");
    const ReportRun r = run_file(dir.write("2026.csv", comma +
                                                           "L1-N,200,100,3,10,9.5\nL1-S,200,100,3,10,9.5\n"
                                                           "L1-E,200,100,3,10,9.5\n"),
                                 {"--format", "csv", "--previous", before});
    EXPECT_EQ(r.status, 0) << r.err;
    const CsvGuys guys = csv_by_guy(r.out);
    EXPECT_EQ(guys.at("L1-N").at("since_previous"), "changed: wire 9 \u2192 3");
    // Left empty rather than 0.0. The design tension depends on the wire, so percentages of it for
    // wire 9 and wire 3 are not to be set against each other.
    EXPECT_EQ(guys.at("L1-N").at("pulse_change_percent_of_design"), "");
    EXPECT_EQ(guys.at("L1-S").at("since_previous"),
              "changed: anchor_distance_ft 400 \u2192 200, guy_height_ft 300 \u2192 100");
    // The control: nothing differs for this guy, so it is compared, and the change is a real 0.0.
    EXPECT_EQ(guys.at("L1-E").at("since_previous"), "steady");
    EXPECT_EQ(guys.at("L1-E").at("pulse_change_percent_of_design"), "0.0");
}

// The decimal mark: each text in a file of each separator, after a number
// that showed the mark or none.
struct MarkCase {
    const char* text;
    char separator;
    const char* shown_by;  // read first; "" for none
    bool reads;
    // Compared only where the text reads; the refused cases put 0 here to fill the place.
    double value;
};

// Covers DecimalMarks by itself, without a file or a report around it: a number is observed first
// and then read, as the marks seen so far decide what a comma or a point means.
TEST(DecimalMarks, ANumberReadsAsItsFileWritesIt)
{
    // What a text shows by itself: two different marks, as in 1.300,50, make the last one the
    // decimal; a repeated mark, as in 1.234.567, parts thousands; a leading 0 or four digits
    // before the mark, as in 0,300 and 1234,567, rule thousands out. 1.300 shows nothing: 0,5
    // before it makes it 1300, 0.5 makes it 1.3. In a file separated by commas the point is the
    // decimal mark, so 15,400 is 15400 and 4,3 is refused.
    const MarkCase cases[] = {
        {"1.300,50", ';', "", true, 1300.5},
        {"1,300.50", ';', "", true, 1300.5},
        {"1.234.567", ';', "", true, 1234567},
        {"1,234,567", '\t', "", true, 1234567},
        {"1.300", ';', "", false, 0},
        {"1.300", ';', "0,5", true, 1300},
        {"1.300", ';', "0.5", true, 1.3},
        {"4,000", ';', "", false, 0},
        {"0.300", ';', "", true, 0.3},
        {"0,300", ';', "", true, 0.3},
        {"1234,567", ';', "", true, 1234.567},
        {"1.300", ',', "", true, 1.3},
        {"15,400", ',', "", true, 15400},
        {"4,3", ',', "", false, 0},
        {"4.3", ';', "4,3", false, 0},
        {"4,0", ';', "", true, 4},
        {"1.5e3", ';', "", true, 1500},
        {"1.300e3", ';', "0,5", false, 0},
        {"12.34.5", ';', "", false, 0},
        {"-1.300,5", ';', "", true, -1300.5},
        {".5", ';', "", true, 0.5},
        {",5", ';', "", true, 0.5},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " after " + c.shown_by + " in " + std::string(1, c.separator));
        // Made anew for each case, since a mark shown by one text would settle the next.
        DecimalMarks marks(c.separator);
        // Looks at the first character, so "" means that nothing was read before. The pointer
        // itself must not be null.
        if (*c.shown_by)
            marks.observe(c.shown_by, 2);
        // The text is observed before it is read because it can be its own evidence: 4,0 alone in
        // its file reads as 4.
        marks.observe(c.text, 3);
        double v = 0;
        std::string why;
        EXPECT_EQ(marks.read(c.text, v, why), c.reads) << why;
        // A number that is refused must come with a reason, as that is what the user is told; v is
        // not looked at then.
        if (c.reads)
            EXPECT_DOUBLE_EQ(v, c.value);
        else
            EXPECT_FALSE(why.empty());
    }
}

// Width is counted in columns of a terminal, not in bytes or characters: the two ideographs are
// six bytes of UTF-8 and take 2 + 2 = 4, while a, a zero width space and b take 1 + 0 + 1 = 2.
TEST(DisplayColumns, WideCharactersTakeTwoAndMarksNone)
{
    // The literal with the byte FC is split in two because a hex escape runs on through every hex
    // digit after it, and the d would be taken into it.
    const std::pair<const char*, std::size_t> cases[] = {
        {"L1-N", 4},
        {"\u6f22\u5b57", 4},  // two ideographs
        {"e\u0301", 1},       // e and a combining acute accent
        {"\uff71", 1},        // halfwidth katakana
        {"\uff21", 2},        // fullwidth A
        {"\U0001F600", 2},    // an emoji
        {"a\u200bb", 2},      // a zero width space
        {"\uac00", 2},        // a Hangul syllable
        {"\u1100\u1161", 2},  // the same from its jamo: the vowel takes none
        {"S\xfc"
         "d",
         3},  // a byte that is not UTF-8 shows as one
        {"", 0},
    };
    for (const auto& [text, width] : cases)
        EXPECT_EQ(display_columns(text), width) << text;
}

TEST(VisibleText, CharactersThatShowNothingAreWrittenAsEscapes)
{
    EXPECT_EQ(visible_text("clamp\u200bloose"), "clamp\\u200bloose");
    EXPECT_EQ(visible_text("\u200e\u200f\u061c\u2028\u2029\u00ad\ufeff"),
              "\\u200e\\u200f\\u061c\\u2028\\u2029\\u00ad\\ufeff");
    // A line break is a control character like others and becomes \x0a, unless the second argument
    // asks for it to stay, as in the next check.
    EXPECT_EQ(visible_text("a\nb"), "a\\x0ab");
    EXPECT_EQ(visible_text("a\nb", true), "a\nb");
    // Only the escape character is replaced. What follows is plain text, and without its lead a
    // terminal no longer takes it as a command to clear the screen.
    EXPECT_EQ(visible_text("\x1b[2J"), "\\x1b[2J");
    EXPECT_EQ(visible_text("10\u201312 ft, S\u00fcd"), "10\u201312 ft, S\u00fcd");  // an en dash shows
    // The third argument also escapes characters that do show but pass for another, here a hyphen
    // and a no-break space. Labels need that, as two of them could otherwise look the same in a
    // message.
    EXPECT_EQ(visible_text("L1\u2010N\u00a0", false, true), "L1\\u2010N\\u00a0");
    // U+2010 occurs twice and is named once; the order is that of first occurrence.
    EXPECT_EQ(look_alikes_text(look_alikes("L1\u2010N\u00a0\u2010")),
              "U+2010 (a dash other than the hyphen-minus), U+00A0 (a space other than the blank)");
}

}  // namespace

// Half a unit of a number's last written decimal, the resolution a reading is
// taken to, as the file's decimal mark and thousands separators read it.
TEST(ReportSiteFile, AWrittenResolutionIsThatOfTheNumberAsRead)
{
    struct Case {
        char separator;
        const char* anchor_distance;
        double resolution;
    };
    // Half of the last written place: 1.300,50 is written to 0.01, which gives 0.005, and 1,300.5
    // to 0.1, which gives 0.05. In a file of decimal commas 1.300 is the whole number 1300 and
    // gives 0.5; with the point taken as a decimal it would be 0.0005.
    const Case cases[] = {
        {';', "1.300,50", 0.005}, {';', "1300,50", 0.005}, {';', "1.300", 0.5},       {';', "1300", 0.5},
        {',', "1,300.5", 0.05},   {',', "1300.25", 0.005}, {'\t', "1,300.25", 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " " + c.anchor_distance);
        // The records are filled by hand and pass no CSV parser, so 1,300.5 needs no quotes even
        // where the separator is a comma.
        CsvRecord names, row;
        names.line = 1;
        names.fields = {"guy", "anchor_distance_ft", "guy_height_ft", "wire", "pulse_period_s", "pulses"};
        row.line = 2;
        // The pulses show the file's decimal mark.
        row.fields = {"A", c.anchor_distance, "700", "5", "10", c.separator == ';' ? "9,5" : "9.5"};
        Header header;
        Problem problem;
        // read_reading is given no separator, so what it knows of the file's marks must come
        // through header. The number that shows the mark stands in the last field, behind the
        // anchor distance, so the row has to be looked through before 1.300 can be read.
        ASSERT_TRUE(read_header(names, header, problem, c.separator)) << problem.reason;
        std::vector<Problem> problems;
        const std::optional<Reading> r = read_reading(header, row, problems);
        // problems may be empty even when there is no reading, and front() of an empty vector is
        // undefined, hence the test.
        ASSERT_TRUE(r) << (problems.empty() ? "" : problems.front().reason);
        EXPECT_DOUBLE_EQ(r->written.anchor_distance, c.resolution);
    }
}
