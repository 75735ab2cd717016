// What the report says of small site files, each in every format: its status,
// its messages and its words and numbers, and the text tables within a
// terminal of 80 columns.
#include "../report/characters.h"
#include "../report/formats.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Without a line break at its end, so that a case can add a column such as ",notes" before it
// starts the rows.
const std::string header =
    "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses";

// Filled by position, like the cases of the site files. The same status and messages are expected
// in all five formats; only the texts of has and lacks are tied to one of them.
struct OutputCase {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> err_has;
    // Texts each format's report holds ("text", "md", "csv", "json", "html"),
    // and texts it must not.
    std::vector<std::pair<const char*, std::string>> has;
    // For what a wrong report would say in place of the right one, such as "11.0  ok" beside a
    // verdict of UNSURE, and for raw bytes that must have been escaped.
    std::vector<std::pair<const char*, std::string>> lacks = {};
};

std::vector<OutputCase> output_cases()
{
    // 44 characters, too long for the text table: there 17 of them stay and an ellipsis takes the
    // 18th column. The other formats have no columns to keep and give it whole.
    const std::string long_label = "L1-N-of-the-old-tower-by-the-river-road-east";
    // The long note fills its line exactly: "[1] " and 76 letters make 80 columns, so "end" wraps
    // under the text. For L2-SW the design tension is 1540, and 1386 to 1694 is 10 % to either
    // side; a pulse tension of 1693.5 is 10.0 % above it and 11.0 % of the 15400 of wire 4, which
    // the band of 8 to 15 takes as ok. For B3 the design is 2080, 567.9 % above that is about
    // 13892, and this is 66.8 % of 20800, over the half that calls for a CHECK.
    return {
        {"a note over two lines goes whole under the readings",
         header + ",notes\nL1-N,200,100,3,4.41,10,9.5,\"clamp loose\nretorque next visit\"\n",
         {},
         0,
         {},
         {{"text", "9.5  [1]\n"},
          {"text", "\n[1] clamp loose\n    retorque next visit\n"},
          {"csv", "\"line 2: clamp loose\nretorque next visit\""},
          {"json", "\"notes\": \"clamp loose\\u000aretorque next visit\""},
          {"md", "| clamp loose<br>retorque next visit |"},
          {"html", "<b>L1-N</b>: line 2: clamp loose<br>retorque next visit</li>"}}},
        {"each note stays with its reading when the rows come in rounds over the guys",
         header +
             ",notes\nA,200,100,3,4.41,10,9.5,a1\nB,200,100,3,4.41,10,9.5,\nC,200,100,3,4.41,10,9.5,c1\n" +
             "A,,,,4.42,10,9.6,\nB,,,,4.43,10,9.4,b2\nC,,,,4.40,10,9.5,c2\nA,,,,4.40,10,9.5,a3\n",
         {},
         0,
         {},
         {{"csv", ",line 2: a1; line 8: a3,"},
          {"csv", ",line 6: b2,"},
          {"csv", ",line 4: c1; line 7: c2,"},
          {"text", "\nA              2         4.41      10.0     9.5  a1\n"},
          {"text", "\n               5         4.42      10.0     9.6\n"},
          {"text", "\n               8         4.40      10.0     9.5  a3\n"},
          {"text", "\n               6         4.43      10.0     9.4  b2\n"},
          {"text", "\n               7         4.40      10.0     9.5  c2\n"}}},
        {"a long note is listed, a short one stays in its column",
         header + ",notes\nL1-N,200,100,3,4.41,10,9.5,short\nL1-S,200,100,3,4.41,10,9.5," +
             std::string(76, 'w') + " end\n",
         {},
         0,
         {},
         {{"text", "9.5  short\n"},
          {"text", "9.5  [1]\n"},
          {"text", "\n[1] " + std::string(76, 'w') + "\n    end\n"}}},
        {"a note's invisible character is shown in every format",
         header + ",notes\nL1-N,200,100,3,4.41,10,9.5,zero\xE2\x80\x8Bwidth\n",
         {},
         0,
         {},
         {{"text", "zero\\u200bwidth"},
          {"md", "zero\\\\u200bwidth"},
          {"csv", "zero\\u200bwidth"},
          {"json", "zero\\\\u200bwidth"},
          {"html", "zero\\u200bwidth"}},
         {{"text", "\xE2\x80\x8B"},
          {"csv", "\xE2\x80\x8B"},
          {"json", "\xE2\x80\x8B"},
          {"html", "\xE2\x80\x8B"}}},
        {"a label too long for its column is cut in text, whole elsewhere",
         header + "\n" + long_label + ",200,100,3,4.41,10,9.5\n",
         {},
         0,
         {},
         {{"text", "\nL1-N-of-the-old-t\u2026  =  25.5  :   4.41"},
          {"csv", "\n" + long_label + ","},
          {"json", "\"guy\": \"" + long_label + "\""},
          {"html", ">" + long_label + "<"},
          {"md", "| " + long_label + " |"}}},
        {"a double-width label takes two columns a character",
         header + "\n\xE5\xA1\x94-N,200,100,3,4.41,10,9.5\nL1-S,200,100,3,4.41,10,9.5\n",
         {},
         0,
         {},
         {{"text", "\n\xE5\xA1\x94-N        200.00     100.00"},
          {"text", "\nL1-S        200.00     100.00"}}},
        {"each verdict beside the deviation it is judged by",
         // 11.0 % of the breaking strength and 9.5 % above the design tension,
         // an interval across its upper edge.
         header + "\nL2-SW,198,200,4,6.28,10,8.0\nL2-SW,198,200,4,6.27,10,8.0\n",
         {},
         0,
         {},
         {{"text", "\nL2-SW        1386.0    1694.0              9.5  UNSURE          10.0  UNSURE\n"},
          {"text", "  L2-SW  intercept +9.5 % UNSURE, pulse +10.0 % UNSURE\n         intercept: measure the "
                   "anchor distance to 0.2 ft; pulse:"},
          {"md", "| L2-SW | 1386.0 | 1694.0 | 9.5 | UNSURE | 10.0 | UNSURE |"}},
         {{"text", "11.0  HIGH"}, {"text", "11.0  ok"}}},
        {"with a band the verdict stands beside the percent of the breaking strength",
         header + "\nL2-SW,198,200,4,6.28,10,8.0\nL2-SW,198,200,4,6.27,10,8.0\n",
         {"--band", "8,15"},
         0,
         {},
         {{"text", "   11.0  ok         1693.5   11.0  ok\n"}}},
        {"a tension above half the breaking strength is a CHECK with its reason",
         header + "\nB3,300,300,5,12.00,10,12.5\n",
         {},
         0,
         {},
         {{"text", "\nB3           1872.0    2288.0             40.1  HIGH           567.9  CHECK\n"},
          {"text", "pulse +567.9 % CHECK (above 50 % of the breaking\n      strength)"},
          {"json", "\"check_reason\": \"above 50 % of the breaking strength\""},
          {"csv", ",above 50 % of the breaking strength,"},
          {"html", "CHECK (above 50 % of the breaking strength)"}},
         // Not a negative tension, whose note is another.
         {{"text", "negative tension"}}},
        {"the heading names the site, the date and the inspector",
         header + "\nL1-N,200,100,3,4.41,10,9.5\n",
         {"--site", "Hill 12", "--date", "2025-05-01", "--inspector", "J. \x1B[31mDoe"},
         0,
         {},
         {{"text",
           "Site report: Hill 12\nDate: 2025-05-01\nInspector: J. \\x1b[31mDoe\nReadings: standard input\n"},
          {"md",
           "# Site report: Hill 12\n\n- Date: 2025-05-01\n- Inspector: J. \\\\x1b\\[31mDoe\n- Readings: "
           "standard input\n"},
          {"html", "<dd id=\"inspector\">J. \\x1b[31mDoe</dd>"}},
         {{"text", "\x1B"}, {"md", "\x1B"}, {"html", "\x1B"}}},
        {"a value far from its wire's is warned of in every format",
         "guy,anchor_distance_ft,guy_height_ft,wire,breaking_strength_lb,intercept_distance_ft,pulse_period_"
         "s,pulses\n"
         "L1-N,200,100,4,17000,6.0,10,9.5\n",
         {},
         0,
         {"<stdin>:2: breaking_strength_lb: 17000 against the 15400 of wire 4 differs by 10.4 %\n"},
         {{"text",
           "Warnings about rows that were used:\n  line 2: breaking_strength_lb: 17000 against the 15400"},
          {"md", "- line 2: breaking\\_strength\\_lb: 17000 against the 15400 of wire 4 differs by 10.4 %"},
          {"json",
           "\"warnings\": [\n    {\"line\": 2, \"column\": \"breaking_strength_lb\", \"reason\": \"17000 "
           "against the 15400 of wire 4 differs by 10.4 %\", \"guy\": \"L1-N\"}\n  ]"},
          {"csv", ",line 2: breaking_strength_lb: 17000 against the 15400 of wire 4 differs by 10.4 %,"},
          {"html",
           "<li>line 2: breaking_strength_lb: 17000 against the 15400 of wire 4 differs by 10.4 %</li>"}}},
        {"labels alike but for case are warned of in every format",
         header + "\nL1-N,200,100,3,4.41,10,9.5\nl1-n,200,100,3,4.41,10,9.5\n",
         {},
         0,
         {"\"l1-n\" is a guy apart from \"L1-N\", which differs from it only in case"},
         {{"text", "  line 3: guy: \"l1-n\" is a guy apart from \"L1-N\", which differs from it only in"},
          {"json", "\"reason\": \"\\\"l1-n\\\" is a guy apart from \\\"L1-N\\\""},
          {"html", "is a guy apart from"}}},
        {"--target outside what design_percent takes is refused with the range",
         header + "\nL1-N,200,100,3,4.41,10,9.5\n",
         {"--target", "0"},
         2,
         {"--target takes a percentage from 0.1 to 100, not \"0\""},
         {}},
    };
}

// Each line of the text within 80 columns of a terminal.
void expect_within_80_columns(const std::string& text)
{
    std::size_t from = 0;
    while (from < text.size()) {
        // A last line without a line break makes find return npos, which min turns into the end of
        // the text.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string line = text.substr(from, end - from);
        // Measured in columns, since bytes would count too many: the ellipsis of a cut label is
        // three bytes and one column.
        EXPECT_LE(display_columns(line), 80u) << line;
        // Steps over the line break. After a last line without one, from is past the end, and the
        // loop stops.
        from = end + 1;
    }
}

}  // namespace

// Runs each case once per format, so a change to one format's writer cannot pass because another
// still has the text.
TEST(ReportSiteOutput, EachFileSaysWhatItShouldInEveryFormat)
{
    for (const OutputCase& c : output_cases()) {
        SCOPED_TRACE(c.name);
        for (const char* format : {"text", "md", "csv", "json", "html"}) {
            SCOPED_TRACE(format);
            std::vector<std::string> args = c.args;
            // No dialect is given for the CSV. The inputs of the table are files of commas, so the
            // report comes with commas and decimal points, as the expected texts have it.
            args.insert(args.begin(), {"--format", format});
            const ReportRun r = run_on(c.input, args);
            EXPECT_EQ(r.status, c.status) << r.err;
            std::string err = r.err;
            // The expectations write <stdin> for the name that messages give to standard input; 14
            // is the length of that name. The new text must not contain the old, or the loop would
            // not end. The report is left alone, and the heading case looks for "standard input"
            // in it.
            for (std::size_t at; (at = err.find("standard input")) != std::string::npos;)
                err.replace(at, 14, "<stdin>");
            for (const std::string& e : c.err_has)
                EXPECT_NE(err.find(e), std::string::npos) << err;
            for (const auto& [in, text] : c.has) {
                // Compared as strings, as two equal literals need not share an address. A format
                // misspelt in the table would match none of the five, and its text would go
                // unchecked without a failure.
                if (std::string(in) == format) {
                    EXPECT_NE(r.out.find(text), std::string::npos) << text << "\nin:\n" << r.out;
                }
            }
            for (const auto& [in, text] : c.lacks) {
                if (std::string(in) == format) {
                    EXPECT_EQ(r.out.find(text), std::string::npos) << text << "\nin:\n" << r.out;
                }
            }
            // Only the text format is laid out for a terminal; the others keep long labels and
            // notes on one line.
            if (std::string(format) == "text")
                expect_within_80_columns(r.out);
        }
    }
}

// Every example within 80 columns, with the notes and reasons of its rows
// under the tables.
TEST(ReportSiteOutput, EveryExampleFitsEightyColumns)
{
    for (const char* example :
         {"site.csv", "site-with-errors.csv", "site-inspection.csv", "site-inspection-metric.csv",
          "site-2025.csv", "site-returns.csv", "site-listen.csv"}) {
        SCOPED_TRACE(example);
        const std::string path = std::string(EXAMPLES_DIR) + "/" + example;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The first entry spells out its type because a bare {} gives the loop nothing to deduce
        // the element type from; the two after it are converted to the same type.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{}, {"--band", "8,15"}, {"--units", "si"}}) {
            const ReportRun r = run_on(bytes, args);
            // Status 1 is allowed, as a report is written then too. With 2 there would be no
            // report, and the check of its width would pass over an empty text.
            EXPECT_LT(r.status, 2) << r.err;
            expect_within_80_columns(r.out);
        }
    }
}

// The CSV report in the dialect of its file: the numbers of RFC 4180's with
// the file's decimal mark, its separator, byte order mark and line ends.
TEST(ReportSiteOutput, CsvIsWrittenInTheDialectOfItsFile)
{
    // Holds the whole dialect at once: a byte order mark, semicolons, decimal commas and CRLF. The
    // note has a semicolon inside, to show when a field needs quotes.
    const std::string german = "\xEF\xBB\xBFguy;anchor_distance_ft;guy_height_ft;wire;intercept_distance_ft;"
                               "pulse_period_s;pulses;notes\r\nL1-N;200;100;3;4,41;10;9,5;\"a; b\"\r\n";
    const ReportRun dialect = run_on(german, {"--format", "csv"});
    const ReportRun rfc = run_on(german, {"--format", "csv", "--csv-dialect", "rfc"});
    // Both runs must succeed before their texts are compared, or two failures could look alike.
    ASSERT_EQ(dialect.status, 0) << dialect.err;
    ASSERT_EQ(rfc.status, 0) << rfc.err;
    EXPECT_TRUE(dialect.out.starts_with("\xEF\xBB\xBFguy;readings;anchor_distance_ft;"));
    EXPECT_TRUE(rfc.out.starts_with("guy,readings,anchor_distance_ft,"));
    EXPECT_NE(dialect.out.find("\r\n"), std::string::npos);
    EXPECT_EQ(rfc.out.find('\r'), std::string::npos);
    // A field holding the separator is quoted in each.
    EXPECT_NE(dialect.out.find(";\"line 2: a; b\";"), std::string::npos) << dialect.out;
    // The same note goes without quotes here: the separator is a comma, and the note holds none.
    EXPECT_NE(rfc.out.find(",line 2: a; b,"), std::string::npos) << rfc.out;
    // The same numbers, by the file's decimal mark.
    std::string body = dialect.out.substr(3);
    // Takes out the CR of each pair and leaves the LF, so the rows can be parsed like those of the
    // other report. The byte order mark was cut just before, as it would stick to the name of the
    // first column.
    for (std::size_t at; (at = body.find("\r\n")) != std::string::npos;)
        body.erase(at, 1);
    const CsvGuys as_rfc = csv_by_guy(rfc.out);
    const CsvGuys as_dialect = csv_by_guy(body);
    // Makes sure that the semicolons were parsed into one guy before its columns are looked up.
    ASSERT_EQ(as_dialect.size(), 1u);
    for (const auto& [column, value] : as_rfc.at("L1-N")) {
        std::string expected = value;
        // A number here is a text of digits, signs and points alone. Words keep their points in
        // both dialects, so swapping the mark in every value would expect wrong text; an empty
        // value is left as it is.
        const bool number = !value.empty() && value.find_first_not_of("-0123456789.") == std::string::npos;
        if (number)
            std::replace(expected.begin(), expected.end(), '.', ',');
        EXPECT_EQ(as_dialect.at("L1-N").at(column), expected) << column;
    }
    // The loop above only shows that the two reports agree. These two lines pin the value itself:
    // 4,41 read, 4.41 in one and 4,41 in the other.
    EXPECT_EQ(as_rfc.at("L1-N").at("intercept_distance_ft"), "4.41");
    EXPECT_EQ(as_dialect.at("L1-N").at("intercept_distance_ft"), "4,41");
    // A file of commas, or a workbook, is written as RFC 4180 has it.
    const std::string plain = header + "\nL1-N,200,100,3,4.41,10,9.5\n";
    // Compared as whole texts, so separator, line ends and a missing byte order mark are covered
    // together.
    EXPECT_EQ(run_on(plain, {"--format", "csv"}).out,
              run_on(plain, {"--format", "csv", "--csv-dialect", "rfc"}).out);
    EXPECT_EQ(
        run_on(plain, {"--format", "csv", "--csv-dialect", "excel"}).err,
        "kalvorin-report: --csv-dialect takes input or rfc, not \"excel\"\nTry 'kalvorin-report --help'.\n");
}

// The CSV report's line ends are those that end the file's rows, not a line
// break within a quoted cell of its header: a bare CR there once made every
// line of the report end in a CR, which a terminal writes over.
TEST(ReportSiteOutput, CsvLineEndsAreThoseOfTheRowsNotOfABreakInAHeadersCell)
{
    // Ends inside an open quoted cell. Each case that uses it adds a line break and y" to close
    // the cell, then the line end of the header row.
    const std::string names = header + ",\"x";
    // The comma at the end leaves the eighth cell, that of the added column, empty.
    const std::string row = "L1-N,200,100,3,4.41,10,9.5,";
    // name goes to the trace, file is the input, and line_end is what must end the lines of the
    // report. In the first case the first break in the file is the CR inside the cell, so a reader
    // that took the first one it met would answer with CR instead of LF.
    const struct {
        const char* name;
        std::string file;
        const char* line_end;
    } cases[] = {
        {"a CR in a cell, rows ended by LF", names + "\ry\"\n" + row + "\n", "\n"},
        {"a LF in a cell, rows ended by CRLF", names + "\ny\"\r\n" + row + "\r\n", "\r\n"},
        {"a CRLF in a cell, rows ended by CR", names + "\r\ny\"\r" + row + "\r", "\r"},
        {"a LF in a cell, rows ended by CR", names + "\ny\"\r" + row + "\r", "\r"},
        {"a cell of one line, rows ended by CR", header + ",x\r" + row + "\r", "\r"},
        {"a sep= line, a LF in a cell, rows ended by CRLF", "sep=,\r\n" + names + "\ny\"\r\n" + row + "\r\n",
         "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportRun r = run_on(c.file, {"--format", "csv"});
        // A column the report does not know is mentioned but costs nothing: the status stays 0.
        EXPECT_EQ(r.status, 0) << r.err;
        // Shows that the cell with the break was read as one column name, and did not end the
        // header early.
        EXPECT_NE(r.err.find("column x"), std::string::npos) << r.err;
        ASSERT_NE(r.out.find("L1-N"), std::string::npos) << r.out;
        // Every line ended alike: the text holds no other CR or LF.
        std::string ends = r.out;
        // What remains is the sequence of line ends alone. The note column and the labels hold no
        // break, so a stray CR or LF can only come from the writer.
        std::erase_if(ends, [](char ch) { return ch != '\r' && ch != '\n'; });
        std::string expected;
        // Two lines, the header and the one guy: for CRLF the expected text is CR LF CR LF.
        for (std::size_t i = 0; i < 2; ++i)
            expected += c.line_end;
        EXPECT_EQ(ends, expected);
    }
}
