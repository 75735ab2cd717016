// A workbook's number cell is read to the decimals its number format shows,
// as the sheet's CSV export writes it: the same sheet gives the same
// intervals from .xlsx and from CSV.
#include "../fuzz/workbook_parts.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string cell(const std::string& ref, const std::string& inside, const std::string& attributes = "")
{
    return "<c r=\"" + ref + "\"" + attributes + ">" + inside + "</c>";
}
std::string text_cell(const std::string& ref, const std::string& text)
{
    return cell(ref, "<is><t>" + text + "</t></is>", " t=\"inlineStr\"");
}
// A number stored as written, shown with cell format `style`.
std::string number_cell(const std::string& ref, const std::string& number, int style)
{
    return cell(ref, "<v>" + number + "</v>", " s=\"" + std::to_string(style) + "\"");
}

std::string escaped_xml(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '"' ? std::string("&quot;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    return out;
}

// A sheet of one guy: its header, and one row whose every number is stored
// as `stored` says and shown with its own format code.
struct Column {
    const char* name;
    const char* stored;
    const char* format;  // a format code, or "" for General
};

std::string workbook_of(const std::vector<Column>& columns)
{
    std::string header = "<row r=\"1\">", row = "<row r=\"2\">", formats,
                cell_formats = "<xf numFmtId=\"0\"/>";
    int styles = 1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        header += text_cell(letter + "1", columns[i].name);
        int style = 0;
        if (*columns[i].format != '\0') {
            const std::string id = std::to_string(200 + i);
            formats += "<numFmt numFmtId=\"" + id + "\" formatCode=\"" + escaped_xml(columns[i].format) +
                       "\"/>";
            style = styles++;
            cell_formats += "<xf numFmtId=\"" + id + "\"/>";
        }
        row += i == 0 ? text_cell("A2", columns[i].stored)
                      : number_cell(letter + "2", columns[i].stored, style);
    }
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const WorkbookParts parts = {
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?>\n<workbook " + ns +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
             "<sheet name=\"Readings\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?>\n<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/styles.xml", "<?xml version=\"1.0\"?>\n<styleSheet " + ns + "><numFmts>" + formats +
                              "</numFmts><cellXfs>" + cell_formats + "</cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?>\n<worksheet " + ns + "><sheetData>" + header +
                                         "</row>" + row + "</row></sheetData></worksheet>"}};
    return zip_of_parts(parts);
}

// The columns of the report that follow from the readings' resolutions.
const char* const interval_columns[] = {"intercept_tension_low_lb", "intercept_tension_high_lb",
                                        "intercept_verdict",        "pulse_tension_low_lb",
                                        "pulse_tension_high_lb",    "pulse_verdict"};

struct Case {
    const char* name;
    std::vector<Column> columns;
    // The same sheet as its CSV export writes it, as a spreadsheet shows it.
    const char* csv;
};

// Each case the CSV export written out by hand, as the spreadsheet shows
// each cell with its format.
const Case cases[] = {
    {"decimals and thousands (#,##0.00, 0.0)",
     {{"guy", "G2-B", ""},
      {"anchor_distance_ft", "1650", "#,##0.00"},
      {"guy_height_ft", "1200", "0.0"},
      {"wire", "9", ""},
      {"intercept_distance_ft", "60", "0.00"},
      {"pulses", "4", "0.0"},
      {"pulse_period_s", "10", "0.00"}},
     "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulses,pulse_period_s\n"
     "G2-B,\"1,650.00\",1200.0,9,60.00,4.0,10.00\n"},
    {"the same exported by a German spreadsheet: 1.650,00",
     {{"guy", "G2-B", ""},
      {"anchor_distance_ft", "1650", "#,##0.00"},
      {"guy_height_ft", "1200", "0.0"},
      {"wire", "9", ""},
      {"intercept_distance_ft", "60", "0.00"},
      {"pulses", "4", "0.0"},
      {"pulse_period_s", "10", "0.00"}},
     "guy;anchor_distance_ft;guy_height_ft;wire;intercept_distance_ft;pulses;pulse_period_s\n"
     "G2-B;1.650,00;1200,0;9;60,00;4,0;10,00\n"},
    {"optional decimals (0.0#) and a zero-decimal format (0)",
     {{"guy", "G2-B", ""},
      {"anchor_distance_ft", "1650.1", "0.0#"},
      {"guy_height_ft", "1200.25", "0"},
      {"wire", "9", ""},
      {"intercept_angle_deg", "33.5", "0.00#"},
      {"pulses", "4", "0.0##"}},
     "guy,anchor_distance_ft,guy_height_ft,wire,intercept_angle_deg,pulses,pulse_period_s\n"
     "G2-B,1650.1,1200,9,33.50,4.0,\n"},
    {"literal text, colour and a negative section",
     {{"guy", "G2-B", ""},
      {"anchor_distance_ft", "1650", "0.00\" ft\";[Red]-0.00"},
      {"guy_height_ft", "1200", "[Blue]0.0_)"},
      {"wire", "9", ""},
      {"intercept_distance_ft", "60", "0.000"}},
     "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft\n"
     "G2-B,1650.00,1200.0,9,60.000\n"},
    {"scientific (0.00E+00)",
     {{"guy", "G2-B", ""},
      {"anchor_distance_ft", "1650", "0.000E+00"},
      {"guy_height_ft", "1200", "0.0"},
      {"wire", "9", ""},
      {"intercept_distance_ft", "60", "0.00"}},
     "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft\n"
     "G2-B,1.650E+03,1200.0,9,60.00\n"},
};

TEST(ReportWorkbookFormat, AWorkbookAndItsCsvExportGiveTheSameIntervals)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The CSV report in one dialect, whatever the file's.
        const ReportRun book = run_on(workbook_of(c.columns), {"--format", "csv", "--csv-dialect", "rfc"});
        const ReportRun csv = run_on(c.csv, {"--format", "csv", "--csv-dialect", "rfc"});
        ASSERT_EQ(book.status, 0) << book.err;
        ASSERT_EQ(csv.status, 0) << csv.err;
        const CsvGuys from_book = csv_by_guy(book.out), from_csv = csv_by_guy(csv.out);
        ASSERT_TRUE(from_book.count("G2-B") && from_csv.count("G2-B")) << book.out;
        int judged = 0;
        for (const char* column : interval_columns) {
            EXPECT_EQ(from_book.at("G2-B").at(column), from_csv.at("G2-B").at(column)) << column;
            judged += !from_csv.at("G2-B").at(column).empty();
        }
        EXPECT_GE(judged, 3) << "the case judges a tension";
    }
}

// A format the reader cannot show the number by (General, a fraction, a
// thousands scaling) reads the number as stored, to its last decimal.
TEST(ReportWorkbookFormat, AFormatWithoutFixedDecimalsReadsTheNumberAsStored)
{
    for (const char* format : {"", "General", "# ?/?", "0.0,", "@"}) {
        SCOPED_TRACE(format);
        const ReportRun book = run_on(workbook_of({{"guy", "G2-B", ""},
                                                   {"anchor_distance_ft", "1650", format},
                                                   {"guy_height_ft", "1200", ""},
                                                   {"wire", "9", ""},
                                                   {"intercept_distance_ft", "60", ""}}),
                                      {"--format", "csv"});
        const ReportRun csv = run_on("guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft\n"
                                     "G2-B,1650,1200,9,60\n",
                                     {"--format", "csv"});
        ASSERT_EQ(book.status, 0) << book.err;
        for (const char* column : interval_columns)
            EXPECT_EQ(csv_by_guy(book.out).at("G2-B").at(column), csv_by_guy(csv.out).at("G2-B").at(column))
                << column;
    }
}

}  // namespace
