// Bad site files and rows: each refused row is named with its line, column
// and reason, left out, and the rest of the report goes on.
#include "../report/csv.h"
#include "../report/report.h"

#include "../report/readings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// What one run of the report leaves behind, held in memory. Each test builds the input as text,
// passes it through run, and compares these three values: the exit status, the report itself, and
// the messages. The messages are compared as exact text, so a changed word, line number or line
// end fails a test. The report is mostly taken apart first, by guys_in for the labels or by a
// search for words.
struct Outcome {
    int status;
    std::string out, err;
};

// Calls run_report in this process with string streams in place of the standard ones. The default
// arguments ask for CSV, which guys_in can take apart, and read the input through "-". A caller's
// list replaces the default whole, so it has to give "-" again if the input is to be read.
Outcome run(const std::string& input, std::vector<std::string> args = {"--format", "csv", "-"})
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = run_report(args, in, out, err);
    return {status, out.str(), err.str()};
}

// The guys of the CSV report that have a reading the report used; a guy
// none of whose rows could be used is there too, with no readings.
std::vector<std::string> guys_in(const std::string& csv)
{
    // Reads the report back with the program's own CSV reader, so a label quoted in the report,
    // such as one with a comma, comes back as the plain label the cases expect.
    CsvReader reader(csv);
    CsvRecord record;
    std::vector<std::string> guys;
    // The first record is the header and is dropped here. An empty report has none and gives an
    // empty list.
    if (!reader.next(record))
        return guys;
    // The second field is the count of readings as text, so a guy with "0" is passed over. The
    // labels stay in report order, and the comparison with the expected list depends on that
    // order.
    while (reader.next(record))
        if (record.fields.at(1) != "0")
            guys.push_back(record.fields.at(0));
    return guys;
}

// Standard error without the line that says no guy could be judged.
std::string row_messages(std::string err)
{
    // This has to match the program's message to the byte, its line end included, or the line
    // stays in and the cases that expect other text fail.
    const std::string none =
        "kalvorin-report: standard input: no guy could be judged; each guy's row says why\n";
    // Only the first such line is taken out, and text without it comes back unchanged. The cases
    // can then give just the messages about rows: pulses alone give status 1 with an expected
    // error of "", since this line was all there was.
    if (const auto at = err.find(none); at != std::string::npos)
        err.erase(at, none.size());
    return err;
}

const std::string header =
    "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses\n";
// A row that is accepted whole, for the guy L1-N. Its line end is part of the string, so size()
// counts 27 bytes for 26 of text; the cases on line length reckon with that.
const std::string good = "L1-N,200,100,3,1.40,10,9.5\n";
const std::string left_out = "; row left out\n";
// The column names joined by ", " from the table input_columns, as the message about an absent
// header lists them. A column added to that table changes the expected text with it. The separator
// is left off while the string is still empty, that is, before the first name.
const std::string columns = [] {
    std::string all;
    for (const InputColumn& c : input_columns)
        all += std::string(all.empty() ? "" : ", ") + c.name;
    return all;
}();

// One input and what is expected of it. The row test runs every case with the default arguments,
// so the report is CSV and the file is named "standard input" in the messages.
struct InputCase {
    // Shown by the trace when a check fails, so it is what tells one case from another.
    const char* name;
    std::string input;
    // In these cases 0 is a report with nothing left out, though a warning may be given; 1 is a
    // report with something left out, not judged or no guy at all; 2 is no report.
    int status;
    // Compared after row_messages, so the line saying that no guy could be judged is not written
    // here even where the program gives it.
    std::string err;                // all of standard error
    // Compared in order, and only when the status is not 2. A field that is not a number drops its
    // row, and the guy with it if that was its one row. Pulses of 10000 or a period of 0 drop only
    // the pulse pair, so L1-SE is still listed for its intercept.
    std::vector<std::string> guys;  // in the report
};

std::vector<InputCase> input_cases()
{
    // Begins a message about a row; the line number follows directly.
    const std::string at = "standard input:";
    // Begins a message about the header or the file as a whole, with the program's name in front.
    // The warning about an unknown column has it too, though that run does give a report.
    const std::string no_report = "kalvorin-report: standard input:";
    // The two cases at the limit pad a row of 26 bytes with spaces. good.size() is 27, so
    // max_line_bytes - 27 + 1 spaces make a line of exactly max_line_bytes, which is accepted; one
    // more space is refused. The line end is not counted. The label that is not UTF-8 is split
    // into two literals because a hex escape takes every hex digit after it: unsplit, the d would
    // become part of the \xfc escape.
    return {
        {"no guy column",
         "anchor_distance_ft,guy_height_ft\n200,100\n",
         2,
         no_report + "1: the header has no \"guy\" column, which names the guy of each reading\n",
         {}},
        {"a row short of a column",
         header + good + "L1-SE,205,100,3,1.50,10\n",
         1,
         at + "3: 6 fields where the header has 7, separated by commas" + left_out,
         {"L1-N"}},
        {"a row with a column too many",
         header + good + "L1-SE,205,100,3,1.50,10,9,4\n",
         1,
         at +
             "3: 8 fields where the header has 7, separated by commas; a decimal comma (such as 4,3) "
             "cannot be told from a separator in a file separated by commas: write a decimal point (4.3)" +
             left_out,
         {"L1-N"}},
        {"an unknown column is ignored with one warning",
         "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,pulse\nL1-N,200,100,3,10,9.5,9\n",
         0,
         no_report + "1: column pulse is not used; did you mean pulses?\n",
         {"L1-N"}},
        {"a column named twice",
         "guy,pulses,Pulses\n",
         2,
         no_report + "1: column 3: the column \"pulses\" is named twice\n",
         {}},
        {"no header at all",
         good,
         2,
         no_report + "1: the first line is not a header of column names; name the columns: " + columns + "\n",
         {}},
        {"nothing at all", "", 2, "kalvorin-report: standard input: no header: the file is empty\n", {}},
        {"a header and no rows",
         header,
         1,
         no_report + " no guy: the file has no row of readings under its header\n",
         {}},
        {"the guy column alone",
         "guy\n",
         1,
         no_report + " no guy: the file has no row of readings under its header\n",
         {}},
        {"not a number",
         header + good + "L1-SE,205,100,3,1.50,10,abc\n",
         1,
         at + "3: pulses: \"abc\" is not a number" + left_out,
         {"L1-N"}},
        {"a number with text after it",
         header + good + "L1-SE,205,100,3,1.50,10,9.5x\n",
         1,
         at + "3: pulses: \"9.5x\" is not a number" + left_out,
         {"L1-N"}},
        {"not a decimal number",
         header + "L1-SE,205,100,3,1.50,inf,0x10\n",
         1,
         at + "2: pulse_period_s: \"inf\" is not a number" + left_out + at +
             "2: pulses: \"0x10\" is not a number" + left_out,
         {}},
        {"a value above its range",
         header + good + "L1-SE,205,100,3,1.50,10,10000\n",
         1,
         at +
             "3: pulses: \"10000\" is outside 0.01 to 9999.9; left out of this row, its other readings "
             "kept\n" +
             at + "3: pulse_period_s: left out with the pulses of this row, which cannot be\n",
         {"L1-N", "L1-SE"}},
        {"a negative value",
         header + "L1-SE,-205,100,3,1.50,10,9\n" + good,
         1,
         at + "2: anchor_distance_ft: \"-205\" is outside 0.99 to 9999.99" + left_out,
         {"L1-N"}},
        // A period of nothing cannot be: the pulses go with it, the intercept stays.
        {"a zero",
         header + "L1-SE,205,100,3,1.50,0,9\n",
         1,
         at +
             "2: pulse_period_s: \"0\" is outside 0.01 to 999.9; a pulse period of nothing cannot be; left "
             "out "
             "of this row, its other readings kept\n" +
             at + "2: pulses: left out with the pulse period of this row, which cannot be\n",
         {"L1-SE"}},
        {"a zero where a field giving no reading is meant",
         header + "L1-SE,0,100,3,1.50,10,9\n",
         1,
         at +
             "2: anchor_distance_ft: \"0\" is outside 0.99 to 9999.99; leave the field empty when it was "
             "not measured" +
             left_out,
         {}},
        {"the range ends are accepted",
         header + "L1-SE,0.99,9999.99,3,0.001,999.9,9999.9\n",
         0,
         "",
         {"L1-SE"}},
        // A tangent below the horizontal at the anchor: the intercept alone is left out.
        {"an intercept distance above the height of its row",
         header + "L1-SE,205,100,3,100.01,10,9\n",
         1,
         at + "2: intercept_distance_ft: 100.01 is above the guy height 100 of L1-SE: a tangent below the "
              "horizontal at the anchor holds no guy; left out of this row, its other readings kept\n",
         {"L1-SE"}},
        {"an intercept distance equal to the height",
         header + "L1-SE,205,100,3,100,10,9\n",
         0,
         "",
         {"L1-SE"}},
        {"an intercept distance above the height of another reading",
         header + good + "L1-N,,,,120,10,9.5\n",
         1,
         at + "3: intercept_distance_ft: 120 is above the guy height 100 of L1-N: a tangent below the "
              "horizontal at the anchor holds no guy; left out of this row, its other readings kept\n",
         {"L1-N"}},
        {"an intercept distance with no height anywhere",
         "guy,anchor_distance_ft,intercept_distance_ft\nL1,200,5\n",
         1,  // not judged
         "",
         {"L1"}},
        {"wire numbers outside the table",
         header + "A,200,100,20,,,\nB,200,100,0,,,\nC,200,100,3.5,,,\n" + good,
         1,
         at + "2: wire: \"20\" is not a wire type of the guy line table (1 to 19)" + left_out + at +
             "3: wire: \"0\" is not a wire type of the guy line table (1 to 19)" + left_out + at +
             "4: wire: \"3.5\" is not a wire type of the guy line table (1 to 19)" + left_out,
         {"L1-N"}},
        {"two bad values in one row",
         header + "L1-SE,205,abc,3,1.50,10,x\n",
         1,
         at + "2: guy_height_ft: \"abc\" is not a number" + left_out + at +
             "2: pulses: \"x\" is not a number" + left_out,
         {}},
        {"blank lines keep the line numbers",
         header + "\n" + good + "   \n\nL1-SE,205,100,3,1.50,10,x\n",
         1,
         at + "6: pulses: \"x\" is not a number" + left_out,
         {"L1-N"}},
        {"a quoted label with a comma",
         header + "\"L1-N, upper\",200,100,3,1.40,10,9.5\n",
         0,
         "",
         {"L1-N, upper"}},
        {"a quoted label with a quote",
         header + "\"L1 \"\"north\"\"\",200,100,3,1.40,10,9.5\n",
         0,
         "",
         {"L1 \"north\""}},
        {"quoted numbers", header + "L1-N,\"200\",\"100\",\"3\",\" 1.40 \",10,9.5\n", 0, "", {"L1-N"}},
        {"a quote not closed on its line",
         header + "\"L1-N,200,100,3,1.40,10,9.5\n" + good,
         1,
         at + "2: a quoted field is not closed on its line" + left_out,
         {"L1-N"}},
        {"a UTF-8 label", header + "L2-Süd,200,100,3,1.40,10,9.5\n", 0, "", {"L2-Süd"}},
        {"a label that is not UTF-8",
         header + "L2-S\xfc"
                  "d,200,100,3,1.40,10,9.5\n",
         1,
         at +
             "2: guy: the guy label is not valid UTF-8; the file looks like Latin-1 (ISO-8859-1 or "
             "Windows-1252): save it as CSV UTF-8" +
             left_out,
         {}},
        {"a label with a terminal escape",
         header + "L1\x1b[2J,200,100,3,1.40,10,9.5\n",
         1,
         at + "2: guy: the guy label holds a control character" + left_out,
         {}},
        {"an empty label",
         header + ",200,100,3,1.40,10,9.5\n",
         1,
         at + "2: guy: the guy label is empty" + left_out,
         {}},
        {"CRLF line ends",
         "guy,pulses\r\nL1-N,9.5\r\nL1-SE,x\r\n",
         1,
         at + "3: pulses: \"x\" is not a number" + left_out,
         {"L1-N"}},
        {"a byte order mark before the header",
         "\xEF\xBB\xBFguy,pulses\nL1-N,9.5\n",
         1,  // pulses alone give no tension
         "",
         {"L1-N"}},
        {"a wire that differs between readings",
         header + good + "L1-N,200,100,4,1.40,10,9.5\n",
         1,
         at + "3: wire: 4 differs from 3 given for L1-N on line 2" + left_out,
         {"L1-N"}},
        {"a height that differs between readings",
         header + good + "L1-N,200,101,,1.40,10,9.5\n",
         1,
         at + "3: guy_height_ft: 101 differs from 100 given for L1-N on line 2" + left_out,
         {"L1-N"}},
        {"a wire number past the range of an int",
         header + "L1-N,200,100,99999999999,1.40,10,9.5\n" + good,
         1,
         at + "2: wire: \"99999999999\" is not a wire type of the guy line table (1 to 19)" + left_out,
         {"L1-N"}},
        {"a line as long as the limit",
         header + "L1-N,200,100,3,1.40,10,9.5" + std::string(max_line_bytes - good.size() + 1, ' ') + "\n",
         0,
         "",
         {"L1-N"}},
        {"a line longer than the limit",
         header + "L1-N,200,100,3,1.40,10,9.5" + std::string(max_line_bytes - good.size() + 2, ' ') + "\n" +
             good,
         1,
         at + "2: the line is longer than 1048576 bytes" + left_out,
         {"L1-N"}},
        {"an endless line at the end",
         header + good + std::string(3 * max_line_bytes, '9'),
         1,
         at + "3: the line is longer than 1048576 bytes" + left_out,
         {"L1-N"}},
        {"a header longer than the limit",
         std::string(2 * max_line_bytes, 'g') + "\n" + good,
         2,
         no_report + "1: the header cannot be read: the line is longer than 1048576 bytes\n",
         {}},
    };
}

// The checks are EXPECT, so a case that fails does not keep the later ones from running.
TEST(ReportInput, EachBadRowIsNamedAndLeftOut)
{
    for (const InputCase& c : input_cases()) {
        SCOPED_TRACE(c.name);
        const Outcome r = run(c.input);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(row_messages(r.err), c.err);
        // With status 2 not a byte of a report may have been written. Checking the text itself is
        // stricter than guys_in, which would also give an empty list for a header alone.
        if (c.status == 2)
            EXPECT_EQ(r.out, "");
        else
            EXPECT_EQ(guys_in(r.out), c.guys);
    }
}

// Both inputs hold the same rows and differ only in their line ends, so a carriage return kept in
// the last field, pulses, would show up as a different status or report.
TEST(ReportInput, CrlfLineEndsGiveTheSameReportAsLf)
{
    const std::string lf = header + good + "L1-SE,205,100,3,1.50,10,9.1\n";
    std::string crlf;
    // Both arms of the conditional are strings, so that they share one type. The input has no
    // carriage return of its own, so none is doubled.
    for (const char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const char* format : {"text", "csv", "json", "md"}) {
        SCOPED_TRACE(format);
        const Outcome a = run(lf, {"--format", format, "-"});
        const Outcome b = run(crlf, {"--format", format, "-"});
        // Status 0 shows that every row was used; two runs that refused the same rows would also
        // agree with each other.
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(b.status, 0);
        // The CSV report ends its lines as the file did, unless asked for RFC 4180's.
        std::string b_lf = b.out;
        // Only the carriage return is erased, which leaves the line feed at the same index. The
        // next search can start there without passing over a pair.
        if (std::string(format) == "csv")
            for (std::size_t at = b_lf.find("\r\n"); at != std::string::npos; at = b_lf.find("\r\n", at))
                b_lf.erase(at, 1);
        EXPECT_EQ(a.out, b_lf);
    }
    // With this dialect the CRLF file has to give the same bytes as the LF file gives by default,
    // so the line ends of the input no longer carry over.
    const Outcome rfc = run(crlf, {"--format", "csv", "--csv-dialect", "rfc", "-"});
    EXPECT_EQ(rfc.out, run(lf, {"--format", "csv", "-"}).out);
    // The loop above would also pass if the CSV report had no CRLF at all; this shows that the
    // ends of the input do reach the report.
    EXPECT_NE(run(crlf, {"--format", "csv", "-"}).out.find("\r\n"), std::string::npos);
}

// These runs name a path instead of "-", so the empty input given to run plays no part.
TEST(ReportInput, FilesThatCannotBeRead)
{
    const Outcome missing = run("", {"/nonexistent/site.csv"});
    EXPECT_EQ(missing.status, 2);
    // The reason at the end is the system's own wording for a path that does not exist.
    EXPECT_EQ(missing.err, "kalvorin-report: cannot read /nonexistent/site.csv: No such file or directory\n");
    // The root is a directory on any machine that runs this. On Linux a directory can be opened
    // for reading and fails only when read, so it needs a message other than the one for a file
    // that is not there.
    const Outcome directory = run("", {"/"});
    EXPECT_EQ(directory.status, 2);
    EXPECT_EQ(directory.err, "kalvorin-report: cannot read /: it is a directory\n");
    EXPECT_EQ(directory.out, "");
}

// Arguments that must be refused before any report is made.
struct OptionCase {
    // The whole argument list. The empty one is passed on as it is and does not bring back the
    // default of run.
    std::vector<std::string> args;
    // Without the program's name in front and the hint about --help after it, both of which the
    // test adds.
    std::string err;  // the first line
};

TEST(ReportInput, BadOptionsGiveNoReport)
{
    // Both ways of giving a value are used, "--band 15,8" and "--band=8,15". A "-" stands in most
    // lists so that the absence of a site file is not what gets reported.
    const OptionCase cases[] = {
        {{}, "no site file given (use - for standard input)"},
        {{"a.csv", "b.csv"}, "give one site file, not 2"},
        {{"--format", "pdf", "-"}, "--format takes text, md, csv, json, html or xlsx, not \"pdf\""},
        {{"--band", "15,8", "-"}, "--band 15,8: the low end is above the high end"},
        {{"--band", "8", "-"}, "--band takes LOW,HIGH in percent, such as 8,15, not \"8\""},
        {{"--target", "ten", "-"}, "--target takes a percentage from 0.1 to 100, not \"ten\""},
        {{"--band=8,15", "--tolerance", "2", "-"}, "give either --band or --tolerance, not both"},
        {{"--period", "0", "-"}, "--period takes seconds from 0.99 to 99.9, not \"0\""},
        {{"--format"}, "--format needs a value"},
        {{"--colour", "-"}, "unknown option --colour"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.err);
        // The input is one that gives a report with proper options, so the refusal can only come
        // from the arguments.
        const Outcome r = run(header + good, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "kalvorin-report: " + c.err + "\nTry 'kalvorin-report --help'.\n");
        EXPECT_EQ(r.out, "");
    }
}

// Help and version need no site: the input is empty, the status is 0, and the text goes to
// standard output with nothing on standard error.
TEST(ReportInput, HelpNamesEveryColumnAndOption)
{
    const struct {
        std::vector<std::string> args;
        std::vector<const char*> words;
    } cases[] = {
        {{"--help"},
         {"--band", "--target", "--tolerance", "--period", "--format", "--tension-at", "--stopwatch-s",
          "--site", "--date", "--inspector", "--version", "--help columns"}},
        {{"--help", "columns"},
         {"guy", "anchor_distance_ft", "guy_height_ft", "wire", "breaking_strength_lb", "weight_lb_per_ft",
          "intercept_angle_deg", "intercept_distance_ft", "pulse_period_s", "pulses", "0.01 to 999.999",
          "0 to 89.99", "intercept_angle_resolution_deg", "pulses_resolution", "notes"}},
    };
    for (const auto& c : cases) {
        // The last argument tells the two cases apart: "--help" or "columns".
        SCOPED_TRACE(c.args.back());
        const Outcome r = run("", c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // The words are looked for anywhere in the text, so the help can be laid out anew without
        // touching this test. Two of them are ranges, which ties the help on columns to the limits
        // as well as the names.
        for (const char* word : c.words)
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
    // rfind from position 0 can match only at the start, so this asks that the output begin with
    // the program's name and leaves the version after it open.
    EXPECT_EQ(run("", {"--version"}).out.rfind("kalvorin-report ", 0), 0u);
}

}  // namespace
