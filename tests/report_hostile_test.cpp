// Input made to harm the one who reads the report: control characters that
// would work a terminal, bytes that are not text, labels a spreadsheet would
// run, files and streams that cannot be read or written. Every message and
// every format shows the input only escaped, and stays what it claims to be.
#include "../fuzz/report_check.h"
#include "temp_folder.h"
#include "../report/csv.h"
#include "../report/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one call of the program leaves behind. In these tests status 0 goes with usable readings, 1
// with a report in which rows were left out or no tension could be worked out, and 2 with no
// report at all.
struct Outcome {
    int status;
    std::string out, err;
};

// Calls run_report in this process with string streams for both outputs, so a test can look at
// each one apart. It takes any istream, which lets a test pass in one whose reads fail.
Outcome run(std::istream& in, const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = run_report(args, in, out, err);
    return {status, out.str(), err.str()};
}

Outcome run(const std::string& input, const std::vector<std::string>& args)
{
    std::istringstream in(input);
    return run(in, args);
}

// The input and the file name hold raw bytes, while the two expectations hold the escaped form as
// plain characters: "\\x1b" is a backslash, an x, a 1 and a b.
struct EscapeCase {
    const char* name;
    std::string input;
    std::string file;      // the site file's name, or "" for standard input
    std::string err_has;   // in standard error, with the file's path before a leading ':'
    std::string text_has;  // in the text report
};

std::vector<EscapeCase> escape_cases()
{
    const std::string pulses = "guy,pulses\n";
    const std::string bad_row = pulses + "A,x\n";
    // It starts after the source and line number, and repeats none of the label's bytes, so one
    // text serves for an escape, a C1 control and a bidirectional override alike.
    const std::string label = ": guy: the guy label holds a control character";
    return {
        {"terminal title and clear screen in a number", "guy,anchor_distance_ft\nA,\033]0;PWNED\007\033[2J\n",
         "", "anchor_distance_ft: \"\\x1b]0;PWNED\\x07\\x1b[2J\" is not a number", ""},
        {"an escape in a header name", "guy,\033[2Jx\nA\n", "", "column \\x1b[2Jx is not used", ""},
        {"an escape in the wire field", "guy,wire\nA,\033[2J\n", "", "wire: \"\\x1b[2J\" is not a wire type",
         ""},
        {"C1 control written in UTF-8",
         pulses + "A,\xc2\x9b"
                  "5\n",
         "", "\"\\u009b5\" is not a number", ""},
        {"C1 control as a raw byte",
         pulses + "A,\x9b"
                  "5\n",
         "", "\"\\x9b5\" is not a number", ""},
        {"bidirectional override",
         pulses + "A,\xe2\x80\xae"
                  "5\n",
         "", "\"\\u202e5\" is not a number", ""},
        {"bidirectional isolate in a header name", "guy,\xe2\x81\xa6x\n", "", "column \\u2066x is not used",
         ""},
        {"DEL", pulses + "A,5\x7f\n", "", "\"5\\x7f\" is not a number", ""},
        {"bytes that are not UTF-8", pulses + "A,\xff\xfe\n", "", "\"\\xff\\xfe\" is not a number", ""},
        {"a long field is cut short", pulses + "A," + std::string(5000, '7') + "x\n", "",
         "\"" + std::string(60, '7') + "...\" (5001 bytes) is not a number", ""},
        {"a label with an escape", pulses + "\033[2JA,5\n", "", label, ""},
        {"a label with a C1 control",
         pulses + "\xc2\x9b"
                  "A,5\n",
         "", label, ""},
        {"a label with a bidirectional override",
         pulses + "\xe2\x80\xae"
                  "A,5\n",
         "", label, ""},
        {"a label that is not UTF-8",
         pulses + "\xff"
                  "A,5\n",
         "", ": guy: the guy label is not valid UTF-8", ""},
        {"a file name with an escape", bad_row, "n\033[2Jm.csv", ":/n\\x1b[2Jm.csv:2: pulses",
         "Site report: n\\x1b[2Jm.csv\nReadings: :/n\\x1b[2Jm.csv\n"},
        {"a file name that is not UTF-8", bad_row, "bad\xffname.csv", ":/bad\\xffname.csv:2",
         "Site report: bad\\xffname.csv\nReadings: :/bad\\xffname.csv\n"},
        {"a file name with a bidirectional override", bad_row,
         "\xe2\x80\xae"
         "vsc.csv",
         ":/\\u202evsc.csv:2", "Site report: \\u202evsc.csv\nReadings: :/\\u202evsc.csv\n"},
    };
}

TEST(ReportHostile, InputIsShownEscapedInEveryFormat)
{
    TempFolder dir;
    for (const EscapeCase& c : escape_cases()) {
        SCOPED_TRACE(c.name);
        const std::string source = c.file.empty() ? "-" : dir.write(c.file, c.input);
        // Puts the temporary folder's path, known only at run time, into an expectation. Only ":/"
        // marks the place, so texts such as ": guy: ..." pass through unchanged. The path goes in
        // as it is, so it must hold nothing that the report would escape.
        const auto with_path = [&](std::string s) {
            if (s.starts_with(":/"))
                s = dir.path().string() + s.substr(1);
            // The report is named by the file's name, and says its path.
            else if (const std::size_t at = s.find("Readings: :/"); at != std::string::npos)
                s = s.substr(0, at) + "Readings: " + dir.path().string() + s.substr(at + 11);
            return s;
        };
        for (const char* format : {"text", "md", "csv", "json"}) {
            SCOPED_TRACE(format);
            // The input is also given as standard input when a file is named; the file's path in
            // the expected message shows which of the two was read.
            const Outcome r = run(c.input, {"--format", format, source});
            EXPECT_TRUE(terminal_safe(r.out)) << r.out;
            EXPECT_TRUE(terminal_safe(r.err)) << r.err;
            EXPECT_NE(r.err.find(with_path(c.err_has)), std::string::npos) << r.err;
            // Status 2 comes without a report, so there would be no JSON to check.
            if (r.status != 2 && std::string(format) == "json") {
                EXPECT_TRUE(valid_json(r.out)) << r.out;
            }
            // An empty text_has is found in any output, so those cases check the text report only
            // for being safe to show. The format is made a std::string because == on two char
            // pointers compares addresses.
            if (std::string(format) == "text") {
                EXPECT_NE(r.out.find(with_path(c.text_has)), std::string::npos) << r.out;
            }
        }
    }
}

TEST(ReportHostile, JsonNamesAFileThatIsNotUtf8AsTheTextDoes)
{
    TempFolder dir;
    const std::string file = dir.write(
        "bad\xff.csv",
        "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\nA,200,100,3,10,9.5\n");
    const Outcome r = run("", {"--format", "json", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(valid_json(r.out)) << r.out;
    // The output holds two backslashes before xff, as JSON escapes the backslash itself. Once
    // decoded, the name reads bad\xff.csv, the same as in the text report.
    EXPECT_NE(r.out.find("\"source\": \"" + dir.path().string() + "/bad\\\\xff.csv\""), std::string::npos)
        << r.out;
}

// The report's CSV: the header and the fields of each row.
std::vector<std::map<std::string, std::string>> csv_rows(const std::string& csv)
{
    CsvReader reader(csv);
    CsvRecord names, record;
    std::vector<std::map<std::string, std::string>> rows;
    if (!reader.next(names))
        return rows;
    while (reader.next(record)) {
        rows.emplace_back();
        // A row shorter than the header gets no entry for the missing columns, so at() on one of
        // them throws and fails the test instead of giving an empty value.
        for (std::size_t i = 0; i < names.fields.size() && i < record.fields.size(); ++i)
            rows.back()[names.fields[i]] = record.fields[i];
    }
    return rows;
}

TEST(ReportHostile, CsvLabelsThatLookLikeFormulasAreText)
{
    struct Case {
        const char* label;  // as the site file gives it
        const char* shown;  // as the CSV report writes it
    };
    const Case cases[] = {
        {"\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"", "'=HYPERLINK(\"http://x\",\"y\")"},
        {"+A", "'+A"},
        {"-B", "'-B"},
        {"@SUM(1)", "'@SUM(1)"},
        {"L2-NE", "L2-NE"},
        {"A=B", "A=B"},
        {"'quoted", "'quoted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The label goes in as raw CSV, so one with quotes or commas must bring its own quoting,
        // as the first case does. csv_rows takes off the quoting of the output before the
        // comparison.
        const Outcome r = run(
            std::string("guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\n") + c.label +
                ",200,100,3,10,9.5\n",
            {"--format", "csv", "-"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = csv_rows(r.out);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("guy"), c.shown);
    }
}

TEST(ReportHostile, CsvNegativeNumbersStayNumbers)
{
    // Pulses of a guy far below its design tension.
    const Outcome r = run("guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\n"
                          "A,200,100,3,10,7\n",
                          {"--format", "csv", "-"});
    const auto rows = csv_rows(r.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("pulse_verdict"), "LOW");
    // The leading '-' must come without the apostrophe that a label such as "-B" gets, or a
    // spreadsheet would take the number for text.
    EXPECT_TRUE(rows[0].at("pulse_deviation_percent").starts_with("-"))
        << rows[0].at("pulse_deviation_percent");
}

TEST(ReportHostile, CsvSaysHowManyRowsWereLeftOut)
{
    struct Case {
        std::string rows;
        int status;
        const char* left_out;
    };
    // The status is 1 even where no row was left out, so only the column tells these cases apart.
    const Case cases[] = {
        {"A,5\nB,6\n", 1, "0"},  // no tension is worked out from pulses alone
        {"A,5\nB,x\n", 1, "1"},
        // B's count of no pulses leaves only itself out of its row.
        {"A,5\nB,x\nC,\nB,0\nD,5,5\n", 1, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const Outcome r = run("guy,pulses\n" + c.rows, {"--format", "csv", "-"});
        EXPECT_EQ(r.status, c.status);
        const auto rows = csv_rows(r.out);
        // Without this the loop below would pass on a report with no rows. Each row must carry the
        // count for the whole input.
        ASSERT_FALSE(rows.empty());
        for (const auto& row : rows)
            EXPECT_EQ(row.at("rows_left_out"), c.left_out);
    }
}

TEST(ReportHostile, AStreamThatCannotBeReadGivesNoReport)
{
    TempFolder dir;
    std::ifstream directory(dir.path().string(), std::ios::binary);  // opens, but reading fails
    const Outcome r = run(directory, {"-"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The reason at the end is the system's own text for the error, so it depends on the platform.
    EXPECT_EQ(r.err, "kalvorin-report: cannot read standard input: Is a directory\n");
}

TEST(ReportHostile, MessagesAreKeptUpToALimitAndTheRestCounted)
{
    std::string input = "guy,guy_height_ft,intercept_distance_ft,pulses\nW,x,5,\n";
    // Each row gives one message, so with W's row there are 1501: 1000 are kept and 501 counted.
    for (int i = 0; i < 1500; ++i)
        input += "A,,,x\n";
    const Outcome r = run(input, {"-"});
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    // The kept messages, the count of the rest, and that no guy could be
    // judged.
    ASSERT_EQ(lines.size(), 1002u);
    EXPECT_EQ(lines[0], "standard input:2: guy_height_ft: \"x\" is not a number; row left out");
    EXPECT_EQ(lines[999], "standard input:1001: pulses: \"x\" is not a number; row left out");
    EXPECT_EQ(lines[1000],
              "kalvorin-report: standard input: 501 more messages of rows left out are not shown");
    // The 1500 rows of A are one guy, which with W makes 2. The line break inside the expected
    // text is where the report wraps its lines.
    EXPECT_NE(r.out.find(
                  "0 guys from 0 readings, and 2 guys without a row that could be used; 1501 rows\nleft out"),
              std::string::npos)
        << r.out;
}

}  // namespace
