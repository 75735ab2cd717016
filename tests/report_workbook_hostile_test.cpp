// Workbooks made to cost time or memory, or to be misread: each a small
// workbook made here from the text of its parts, read by the built command
// under a bound of memory and of processor time set from its size. Each gives
// its message, naming the cap or the cell, or its right reading.
#include "../fuzz/workbook_parts.h"
#include "temp_folder.h"
#include "../report/workbook.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

namespace caps = workbook_caps;

// Wraps a string in single quotes so that a shell takes it as one word, whatever spaces or signs
// it holds. A single quote cannot stand inside such quotes, so each one closes them, adds an
// escaped quote and opens them again: it's becomes 'it'\''s'. An empty string becomes '', still a
// word of its own.
std::string quoted_arg(const std::string& s)
{
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// What one run of the command left behind: how it ended, and the whole of its two output streams,
// read back from files once it is over.
struct Bounded {
    int status = -1;  // the exit status, or -1 when it did not exit (killed at a bound)
    std::string out, err;
};

// The built command on `args`, its standard input from `input` (or none),
// under a bound of memory of 200 MiB and 64 times the workbook's size, and
// of processor time of 10 s and a second for each megabyte of it (the reader
// takes a fifth of that, and some times more under AddressSanitizer; a cell
// that searched a workbook's 65,536 number formats would take four times
// it): only a reader that keeps to its caps stays within both.
// AddressSanitizer maps terabytes of shadow memory, so under it the time
// alone is bounded.
Bounded run_bounded(const TempFolder& dir, const std::vector<std::string>& args, std::size_t workbook_bytes,
                    const std::string& input = "")
{
    // Whole megabytes only, as the division drops the rest: a workbook of 2,500,000 bytes gets 12
    // s, and one under a megabyte gets 10 s.
    const std::size_t cpu_seconds = 10 + workbook_bytes / 1000000;
    std::vector<std::string> words;
#if !defined(__SANITIZE_ADDRESS__)
    // In KiB, the unit ulimit -v takes. The product comes before the division, so that a small
    // workbook still adds its share: 2,000 bytes add 125 KiB, where dividing first would add 64. A
    // workbook of 1 MiB gets 204800 + 65536 = 270336.
    const std::size_t memory_kb = 200 * 1024 + 64 * workbook_bytes / 1024;
    // The shell's own words and signs go in bare, so that && and the redirections keep their
    // meaning; paths and arguments go in through quoted_arg. Joined by &&, a limit that cannot be
    // set stops the run before the command starts, instead of letting it run unbounded.
    words.insert(words.end(), {"ulimit", "-v", std::to_string(memory_kb), "&&"});
#endif
    // The change of folder makes out.txt and err.txt below land in the test's own folder; a
    // relative path to the command would be looked up from there too. With exec the command takes
    // the place of the shell that set the limits, so it keeps them and its exit status is the one
    // the shell's caller sees.
    words.insert(words.end(), {"ulimit", "-t", std::to_string(cpu_seconds), "&&", "cd",
                               quoted_arg(dir.path().string()), "&&", "exec", quoted_arg(KALVORIN_REPORT)});
    for (const std::string& a : args)
        words.push_back(quoted_arg(a));
    // Without an input the command reads /dev/null, so a read of standard input meets its end at
    // once instead of waiting on the terminal of whoever runs the tests.
    words.insert(words.end(), {"<", input.empty() ? std::string("/dev/null") : quoted_arg(input), ">",
                               "out.txt", "2>", "err.txt"});
    std::string command;
    // Joins the words with single spaces, and none before the first.
    for (const std::string& w : words)
        (command += command.empty() ? "" : " ") += w;
    // std::system hands its text to a shell of its own, so the whole command is quoted a second
    // time to reach the inner /bin/sh as one argument; the paths already quoted inside it come out
    // intact. The limits are set in that inner shell, so they bind the command and not the test
    // program.
    const int wait = std::system(("/bin/sh -c " + quoted_arg(command)).c_str());
    Bounded r;
    // A result of -1 means that no child could be started, and its bits are no wait status, so it
    // is ruled out before the macros look at it. Otherwise the status stays at -1 unless the child
    // exited by itself, and -1 matches no case's expected status.
    if (wait != -1 && WIFEXITED(wait))
        r.status = WEXITSTATUS(wait);
    r.out = dir.read("out.txt");
    r.err = dir.read("err.txt");
    return r;
}

// The frame of a workbook of one sheet, "Readings", at `target`, holding
// `rows` (the XML of its rows), with more parts after.
WorkbookParts workbook_of(const std::string& rows, const WorkbookParts& more = {},
                          const std::string& target = "worksheets/sheet1.xml",
                          const std::string& sheet_name = "Readings")
{
    // The order matters: the sheet is the third part, and the case that declares an external
    // entity replaces it as parts[2]. The sheet is stored under xl/worksheets/sheet1.xml whatever
    // `target` says, so a case can give another spelling of that path, or a path to nothing.
    // `sheet_name`, `target` and `rows` are pasted in unescaped, which lets a case put character
    // references or broken markup in them.
    WorkbookParts parts = {
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?>\n<workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"" +
             sheet_name + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?>\n<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Target=\"" +
             target + "\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?>\n<worksheet "
                                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                     "<sheetData>" +
                                         rows + "</sheetData></worksheet>"}};
    // The further parts are added and replace nothing, so one with the name of a part above would
    // be a second part of that name.
    parts.insert(parts.end(), more.begin(), more.end());
    return parts;
}

// Joins a column's letters and a row's number, "XFD" and 2 giving XFD2. It checks neither, and
// some cases use it for guy labels such as L2 as well.
std::string cell_at(const char* column, int row)
{
    std::string ref = column;
    ref += std::to_string(row);
    return ref;
}

// The text stands in the cell itself, so a workbook made of these cells needs no shared strings.
// It is not escaped: the caller writes &amp; for an ampersand, and the entity cases rely on their
// references reaching the reader as written.
std::string text_cell(const std::string& ref, const std::string& text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A cell with no type attribute holds a number by default. `number` goes in as it is given,
// unchecked.
std::string number_cell(const std::string& ref, const std::string& number)
{
    return "<c r=\"" + ref + "\"><v>" + number + "</v></c>";
}

// The header of pulse readings, A to F, and G for an intercept angle; and a
// guy's row of the pulses (with more cells after), which reads as 10 pulses
// in 10 s on a 200 by 100 ft guy of wire 3.
const std::string header = "<row r=\"1\">" + text_cell("A1", "guy") + text_cell("B1", "anchor_distance_ft") +
                           text_cell("C1", "guy_height_ft") + text_cell("D1", "wire") +
                           text_cell("E1", "pulses") + text_cell("F1", "pulse_period_s") +
                           text_cell("G1", "intercept_angle_deg") + "</row>";

// Row number and cell references come from the same `r`, so they agree unless a case takes the row
// apart. `more` goes in after column F and before the row ends, which is where cases add the cell
// under test: one in G, one past the header, or a second E2.
std::string guy_row(int r, const std::string& label, const std::string& more = "")
{
    const std::string n = std::to_string(r);
    return "<row r=\"" + n + "\">" + text_cell("A" + n, label) + number_cell("B" + n, "200") +
           number_cell("C" + n, "100") + number_cell("D" + n, "3") + number_cell("E" + n, "10") +
           number_cell("F" + n, "10") + more + "</row>";
}

std::string repeated(const std::string& s, std::size_t times)
{
    std::string r;
    // The space is taken once, as some cases ask for a great deal: twenty million copies of the
    // five bytes of <si/> make 100 MB, which growing step by step would copy over and over.
    r.reserve(s.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        r += s;
    return r;
}

// Stands for no further parts where a case has to pass `target`, the argument after them. The one
// empty list is made at the first call and lasts until the program ends, so the reference stays
// valid.
const WorkbookParts& none()
{
    static const WorkbookParts parts;
    return parts;
}

// Wraps `items`, the si elements, as a shared strings part. No count is declared on the root, so
// the reader can learn the number of strings only by reading them.
std::string shared_strings(const std::string& items)
{
    return "<?xml version=\"1.0\"?>\n<sst "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           items + "</sst>";
}

// Wraps `inside` as a styles part. A cell's s attribute is an index from 0 into its cellXfs, and
// each xf there names a number format by its numFmtId, so a case about formats has to keep both
// steps in line.
std::string styles(const std::string& inside)
{
    return "<?xml version=\"1.0\"?>\n<styleSheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           inside + "</styleSheet>";
}

// How the case is read: its workbook as the site file, from standard input,
// or as the previous inspection of a CSV site.
enum class Given { file, input, previous };

// One row of the table: how to make the workbook, how to give it to the command, and what must
// come back. The last three fields have defaults, so an entry may stop after err_has. A case that
// needs a later field fills in those before it, as {} or Given::file.
struct HostileCase {
    const char* name;
    // A function and not the parts themselves, so that a workbook of many megabytes is made when
    // its own case runs, and not for the whole table at once when the tests are listed.
    std::function<WorkbookParts()> parts;
    // In the table, 0 goes with a workbook read, 1 with a message about a row or one of its cells
    // while the rest of the sheet is still read, and 2 with an input refused as a whole.
    int status;
    std::vector<std::string> err_has;  // each in standard error
    // Fields of the CSV report: guy, column, value.
    std::vector<std::array<std::string, 3>> fields = {};
    Given given = Given::file;
    // Texts that must not be in standard error, for cases where a wrong reading would show itself
    // there beside the right message.
    std::vector<std::string> err_lacks = {};
};

// The end of the message for a row that is skipped while the reading goes on. Expecting it
// together with a field of a later row shows that one bad row does not cost the others.
const std::string left_out = "; row left out";

// Builds the table that the parameterized test below runs through. A case at a cap usually has a
// neighbour one step on the other side, so moving a cap means looking at both, and at the numbers
// written out in the messages.
std::vector<HostileCase> hostile_cases()
{
    // A good row to follow the header. Where the workbook is to be read, its L2 shows up in the
    // report; where it is to be refused, the row leaves the hostile part as the one thing to
    // complain of. The lambdas capture it by value because they run after this function has
    // returned.
    const std::string two = guy_row(2, "L2");
    return {
        // Relationship targets: resolved once, never out of the package.
        {"a target that climbs out of the package with an empty segment",
         [=] { return workbook_of(header + two, none(), "..//../x"); },
         2,
         {"site.xlsx: the workbook names sheet \"Readings\" at \"..//../x\", which lies outside the "
          "workbook\n"}},
        {"the same from standard input",
         [=] { return workbook_of(header + two, none(), "..//../x"); },
         2,
         {"standard input: the workbook names sheet \"Readings\" at \"..//../x\", which lies outside the "
          "workbook\n"},
         {},
         Given::input},
        {"the same as the previous inspection",
         [=] { return workbook_of(header + two, none(), "..//../x"); },
         2,
         {"site.xlsx: the workbook names sheet \"Readings\" at \"..//../x\", which lies outside the "
          "workbook\n"},
         {},
         Given::previous},
        {"an absolute target that climbs out",
         [=] { return workbook_of(header + two, none(), "/../xl/worksheets/sheet1.xml"); },
         2,
         {"at \"/../xl/worksheets/sheet1.xml\", which lies outside the workbook"}},
        {"a target and a sheet name with control characters are named escaped",
         [=] { return workbook_of(header + two, none(), "../../\xc2\x9b", "R&#x9b;&#x202e;"); },
         2,
         {"the workbook names sheet \"R\\u009b\\u202e\" at \"../../\\u009b\", which lies outside the "
          "workbook"}},
        {"a target through dots, empty segments and the root reads its sheet",
         [=] { return workbook_of(header + two, none(), ".//worksheets/./../worksheets//sheet1.xml"); },
         0,
         {},
         {{{"L2", "pulses", "10.0"}}}},
        {"a target from the package's root",
         [=] { return workbook_of(header + two, none(), "/xl/worksheets/sheet1.xml"); },
         0,
         {},
         {{{"L2", "pulses", "10.0"}}}},
        {"a target up to the root and down again",
         [=] { return workbook_of(header + two, none(), "../xl/worksheets/sheet1.xml"); },
         0,
         {},
         {{{"L2", "pulses", "10.0"}}}},
        {"a target to a part the workbook lacks",
         [=] { return workbook_of(header + two, none(), "worksheets/../../xl/sheet9.xml"); },
         2,
         {"site.xlsx: the workbook names sheet \"Readings\" but does not hold it\n"}},

        // Columns: the header names at most IV, and a row holds the header's.
        {"a header cell at XFD1, with rows waiting for the decimal mark",
         [=] {
             // XFD is column 16384. If each of the 4000 rows below were held at the header's
             // width, they would come to 65,536,000 cells, from a sheet that fills three columns.
             std::string rows = "<row r=\"1\">" + text_cell("A1", "guy") + text_cell("B1", "pulse_period_s") +
                                text_cell("C1", "pulses") + text_cell("XFD1", "x") + "</row>";
             // The text 1,500 can mean 1.5 or 1500, so a reader has to hold such rows back until
             // something settles the decimal mark. The refusal of the header must come without
             // that wait.
             for (int r = 2; r <= 4001; ++r)
                 rows += "<row r=\"" + std::to_string(r) + "\">" + text_cell(cell_at("A", r), "L") +
                         text_cell(cell_at("B", r), "1,500") + number_cell(cell_at("C", r), "9") + "</row>";
             return workbook_of(rows);
         },
         2,
         {"site.xlsx:1: the header cannot be read: cell XFD1 holds \"x\" past column IV: a site sheet's "
          "header "
          "names at most 256 columns\n"}},
        {"a header to IV1, the last column it may name, is read",
         [=] {
             // Cuts off the header's closing tag, adds one more cell and closes the row again. IV
             // is 9 x 26 + 22 = 256, the last column a header may name.
             const std::string wide = header.substr(0, header.rfind("</row>")) + text_cell("IV1", "extra") +
                                      "</row>";
             // The value in IV2 stands under a named column, so the row is kept, and the column as
             // a whole is reported as not used.
             return workbook_of(wide + guy_row(2, "L2", number_cell("IV2", "7")));
         },
         0,
         {"column extra is not used"},
         {{{"L2", "pulses", "10.0"}}}},
        {"a cell past the header's last column holding something refuses its row",
         [=] { return workbook_of(header + guy_row(2, "L2", number_cell("XFD2", "5")) + guy_row(3, "L3")); },
         1,
         {"site.xlsx:2: cell XFD2 holds \"5\" in a column the header gives no name; name the column or leave "
          "it "
          "empty" +
          left_out},
         {{{"L3", "pulses", "10.0"}}}},
        {"empty cells past the header, as a spreadsheet formats them, are nothing",
         [=] {
             // These cells carry a style and no value. In row 2 they lie under G, left empty, and
             // past the header; row 3 has nothing else. Status 0 means that neither row is
             // refused, not even row 3 for its missing label.
             return workbook_of(header + guy_row(2, "L2", "<c r=\"G2\" s=\"0\"/><c r=\"XFD2\" s=\"0\"/>") +
                                "<row r=\"3\"><c r=\"XFD3\" s=\"0\"/></row>");
         },
         0,
         {},
         {{{"L2", "pulses", "10.0"}}}},
        {"a million rows each with one cell at XFD",
         [=] {
             // Rows 2 to 1048576 are 1,048,575 rows, and each one is refused. The expected count
             // of 1047575 messages not shown therefore means that the first 1000 are printed and
             // the rest only counted, which keeps standard error small.
             std::string rows = header;
             for (int r = 2; r <= caps::sheet_rows; ++r)
                 rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) +
                         "\"><v>1</v></c></row>";
             return workbook_of(rows);
         },
         1,
         {"site.xlsx:2: cell XFD2 holds \"1\" in a column the header gives no name",
          "site.xlsx: 1047575 more messages of rows left out are not shown"}},

        // Rows: numbered from 1 to 1048576, going down.
        {"two million rows",
         [=] { return workbook_of(header + repeated("<row><c><v>1</v></c></row>", 2000000)); },
         2,
         {"cannot read site.xlsx: the sheet holds more than 1048576 rows\n"}},
        {"a row numbered below 1",
         [=] { return workbook_of(header + "<row r=\"-5\"><c><v>1</v></c></row>"); },
         2,
         {"cannot read site.xlsx: the sheet's row \"-5\" is not a row from 1 to 1048576\n"}},
        {"a row numbered 0",
         [=] { return workbook_of(header + "<row r=\"0\"/>"); },
         2,
         {"the sheet's row \"0\" is not a row from 1 to 1048576\n"}},
        {"a row numbered past an int",
         [=] {
             // 2147483647 is the largest value of a 32-bit int. Were it accepted, the unnumbered
             // row after it would be counted as one more and overflow, so the number has to be
             // refused before it is counted from.
             return workbook_of(header +
                                "<row r=\"2147483647\"><c><v>1</v></c></row><row><c><v>2</v></c></row>");
         },
         2,
         {"the sheet's row \"2147483647\" is not a row from 1 to 1048576\n"}},
        {"a row numbered past the last row",
         [=] { return workbook_of(header + "<row r=\"1048577\"><c><v>1</v></c></row>"); },
         2,
         {"the sheet's row \"1048577\" is not a row from 1 to 1048576\n"}},
        {"the last row is read",
         [=] { return workbook_of(header + guy_row(caps::sheet_rows, "L9")); },
         0,
         {},
         {{{"L9", "pulses", "10.0"}}}},
        {"a row numbered with a sign",
         [=] { return workbook_of(header + "<row r=\"+3\"/>"); },
         2,
         {"the sheet's row \"+3\" is not a row from 1 to 1048576\n"}},
        {"a row before the one above it",
         [=] { return workbook_of(header + guy_row(3, "L3") + guy_row(2, "L2")); },
         2,
         {"cannot read site.xlsx: the sheet's row 2 comes after its row 3; a sheet's rows go down in "
          "order\n"}},
        {"a row twice",
         [=] { return workbook_of(header + guy_row(3, "L3") + guy_row(3, "L4")); },
         2,
         {"the sheet's row 3 comes after its row 3"}},
        {"rows without numbers follow the row above",
         [=] {
             // Takes the number off row 6 but leaves its cells as A6 to F6. They fit only if the
             // reader counts the unnumbered row as one after row 5. The empty <row/> is then row
             // 7, and row 8 follows in order.
             const std::string six = guy_row(6, "L6");
             const std::string unnumbered = "<row>" + six.substr(six.find('>') + 1);
             return workbook_of(header + guy_row(5, "L5") + unnumbered + "<row/>" + guy_row(8, "L8"));
         },
         0,
         {},
         {{{"L5", "pulses", "10.0"}}, {{"L6", "pulses", "10.0"}}, {{"L8", "pulses", "10.0"}}}},

        // Cells: each reference one cell of the row, once.
        {"a cell past XFD",
         [=] { return workbook_of(header + guy_row(2, "L2", number_cell("XFE2", "5")) + guy_row(3, "L3")); },
         1,
         {"site.xlsx:2: cell XFE2 lies past XFD1048576, the last cell of a sheet" + left_out},
         {{{"L3", "pulses", "10.0"}}},
         Given::file,
         {"intercept"}},
        {"a cell past the last row",
         [=] { return workbook_of(header + guy_row(2, "L2", number_cell("G1048577", "5"))); },
         1,
         {"site.xlsx:2: cell G1048577 lies past XFD1048576, the last cell of a sheet" + left_out}},
        {"a cell reference of many letters",
         [=] {
             // Read as a number in base 26, these letters exceed 64 bits, which 14 letters can
             // already do. The column must be found too large while it is being read, not after
             // the sum has wrapped round to some column that exists.
             return workbook_of(header + guy_row(2, "L2", number_cell("AAAAAAAAAAAAAAAAAAAAAAAA2", "5")));
         },
         1,
         {"site.xlsx:2: cell AAAAAAAAAAAAAAAAAAAAAAAA2 lies past XFD1048576, the last cell of a sheet" +
          left_out}},
        {"a cell reference of many digits",
         [=] { return workbook_of(header + guy_row(2, "L2", number_cell("G222222222222222222222", "5"))); },
         1,
         {"site.xlsx:2: cell G222222222222222222222 lies past XFD1048576, the last cell of a sheet" +
          left_out}},
        {"cell references that name no cell",
         [=] {
             std::string rows = header;
             // Each breaks the form of a reference in one way: small letters, no row, no column, a
             // leading zero, dollar signs, a letter after the number, a sign, nothing at all, and
             // a space inside.
             const char* refs[] = {"b2", "G", "2", "G02", "$G$2", "G2x", "G-2", "", "G 2"};
             int r = 2;
             for (const char* ref : refs) {
                 // Every reference gets a row of its own, from row 2 on, so each has its own
                 // message. Most of those holding a 2 stand in other rows, and the message
                 // expected is still that they name no cell: the form is judged before the row is
                 // compared.
                 rows += guy_row(r, cell_at("L", r), "<c r=\"" + std::string(ref) + "\"><v>5</v></c>");
                 ++r;
             }
             // After nine references `r` is 11, so a good row labelled L11 ends the sheet and
             // shows that the reading went on past all of them.
             return workbook_of(rows + guy_row(r, cell_at("L", r)));
         },
         1,
         {"site.xlsx:2: row 2 holds a cell \"b2\", which names no cell" + left_out,
          "site.xlsx:3: row 3 holds a cell \"G\", which names no cell" + left_out,
          "site.xlsx:4: row 4 holds a cell \"2\", which names no cell" + left_out,
          "site.xlsx:5: row 5 holds a cell \"G02\", which names no cell" + left_out,
          "site.xlsx:6: row 6 holds a cell \"$G$2\", which names no cell" + left_out,
          "site.xlsx:7: row 7 holds a cell \"G2x\", which names no cell" + left_out,
          "site.xlsx:8: row 8 holds a cell \"G-2\", which names no cell" + left_out,
          "site.xlsx:9: row 9 holds a cell \"\", which names no cell" + left_out,
          "site.xlsx:10: row 10 holds a cell \"G 2\", which names no cell" + left_out},
         {{{"L11", "pulses", "10.0"}}}},
        {"a cell of another row",
         [=] { return workbook_of(header + guy_row(2, "L2", number_cell("G3", "5"))); },
         1,
         {"site.xlsx:2: cell G3 is in row 2" + left_out}},
        {"a cell twice in its row",
         [=] { return workbook_of(header + guy_row(2, "L2", number_cell("E2", "11")) + guy_row(3, "L3")); },
         1,
         {"site.xlsx:2: cell E2 is in its row twice" + left_out},
         {{{"L3", "pulses", "10.0"}}}},
        {"a cell twice, once by its reference and once by its place",
         [=] {
             // A cell without a reference stands one column after the cell before it, so here it
             // is C2, and the C2 written out next is the second. Its value is the same, which does
             // not excuse it.
             return workbook_of(header + "<row r=\"2\">" + text_cell("A2", "L2") + number_cell("B2", "200") +
                                "<c><v>100</v></c>" + number_cell("C2", "100") + "</row>");
         },
         1,
         {"site.xlsx:2: cell C2 is in its row twice" + left_out}},
        {"cells out of order are each read in their column",
         [=] {
             // The cells run from F back to A, so a reader that went by their order and not by
             // their references would take the pulse period for the label.
             return workbook_of(header + "<row r=\"2\">" + number_cell("F2", "10") + number_cell("E2", "10") +
                                number_cell("D2", "3") + number_cell("C2", "100") + number_cell("B2", "200") +
                                text_cell("A2", "L2") + "</row>");
         },
         0,
         {},
         {{{"L2", "pulses", "10.0"}}, {{"L2", "anchor_distance_ft", "200.00"}}}},
        {"a cell after XFD by its place",
         [=] {
             // The unreferenced cell would be in column 16385, one past XFD. The formatted cell
             // before it is empty and no fault in itself, but it still sets the place that the
             // next cell is counted from.
             return workbook_of(header + guy_row(2, "L2", "<c r=\"XFD2\" s=\"0\"/><c><v>5</v></c>") +
                                guy_row(3, "L3"));
         },
         1,
         {"site.xlsx:2: row 2 holds a cell past column XFD, the last of a sheet" + left_out},
         {{{"L3", "pulses", "10.0"}}}},
        {"a shared string that is not an index",
         [=] {
             // The part holds one string, so 0 is the one index that exists. A space before the
             // digit and a minus sign spoil the first two, and 1 is the first index past the end.
             return workbook_of(header + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v> 0</v></c></row>" +
                                    "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>-1</v></c></row>" +
                                    "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>1</v></c></row>" + guy_row(5, "L5"),
                                {{"xl/sharedStrings.xml", shared_strings("<si><t>L1</t></si>")}});
         },
         1,
         {"site.xlsx:2: cell A2 refers to a shared string the workbook lacks" + left_out,
          "site.xlsx:3: cell A3 refers to a shared string the workbook lacks" + left_out,
          "site.xlsx:4: cell A4 refers to a shared string the workbook lacks" + left_out},
         {{{"L5", "pulses", "10.0"}}}},

        // Entities and document types: none is read.
        {"an external entity declared in the sheet",
         [=] {
             // The rows given here are thrown away: a document type has to stand before the root
             // element, so the whole text of the sheet part is replaced instead of being built
             // from rows.
             WorkbookParts parts = workbook_of(guy_row(1, "x"));
             // The message must name the declaration, which comes before the cell that uses the
             // entity. LX, in the texts that must be absent, is how the label would look had the
             // entity been replaced by nothing.
             parts[2].second = "<?xml version=\"1.0\"?>\n<!DOCTYPE worksheet [<!ENTITY xxe SYSTEM "
                               "\"file:///etc/hostname\">]>\n<worksheet><sheetData>" +
                               header + "<row r=\"2\">" + text_cell("A2", "L&xxe;X") +
                               "</row></sheetData></worksheet>";
             return parts;
         },
         2,
         {"cannot read site.xlsx: the workbook's xl/worksheets/sheet1.xml declares a document type "
          "(<!DOCTYPE "
          "worksheet>), which a workbook never holds; its entities are not read\n"},
         {},
         Given::file,
         {"LX"}},
        {"an entity the sheet does not declare",
         [=] { return workbook_of(header + "<row r=\"2\">" + text_cell("A2", "L&xxe;X") + "</row>"); },
         2,
         {"cannot read site.xlsx: the workbook's xl/worksheets/sheet1.xml refers to the entity &xxe;, which "
          "a "
          "workbook never holds (at its line 2)\n"}},
        {"entities of entities in the shared strings",
         [=] {
             // The entity b stands for ten times a, and a for ten letters, so &b; would grow to
             // 100. The rows of this sheet use inline texts and refer to no shared string; the
             // part is refused all the same, by its declaration.
             return workbook_of(
                 header + two,
                 {{"xl/sharedStrings.xml",
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                   "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><sst><si><t>&b;</t></si></sst>"}});
         },
         2,
         {"site.xlsx: the workbook's xl/sharedStrings.xml declares a document type (<!DOCTYPE sst>), which a "
          "workbook never holds; its entities are not read\n"}},
        {"the five entities of XML and character references are text",
         [=] { return workbook_of(header + guy_row(2, "L&amp;&lt;&gt;&quot;&apos;&#x4e;")); },
         0,
         {},
         {{{"L&<>\"'N", "pulses", "10.0"}}}},

        // Depth and markup.
        {"ten million nested elements",
         [=] { return workbook_of(header + two + repeated("<x>", 10000000)); },
         2,
         {"cannot read site.xlsx: the workbook's xl/worksheets/sheet1.xml nests its elements more than 64 "
          "deep\n"}},
        {"elements nested 64 deep are read",
         [=] {
             return workbook_of(header + two + "<row r=\"3\"><c r=\"A3\"><extLst>" + repeated("<x>", 58) +
                                repeated("</x>", 58) + "</extLst></c></row>");
         },
         0,
         {},
         {{{"L2", "pulses", "10.0"}}}},
        {"elements nested 65 deep in the shared strings",
         [=] {
             // The sst element is the first level, so 64 elements inside it make 65, one more than
             // the cap of 64.
             return workbook_of(header + two, {{"xl/sharedStrings.xml",
                                                shared_strings(repeated("<x>", 64) + repeated("</x>", 64))}});
         },
         2,
         {"site.xlsx: the workbook's xl/sharedStrings.xml nests its elements more than 64 deep\n"}},
        {"a comment of two megabytes",
         [=] { return workbook_of(header + two + "<!--" + std::string(2 << 20, 'c') + "-->"); },
         2,
         {"cannot read site.xlsx: the workbook's xl/worksheets/sheet1.xml holds a tag, comment or "
          "declaration "
          "longer than 1048576 bytes\n"}},
        {"an attribute of two megabytes in the styles",
         [=] {
             // 2 << 20 is 2,097,152, so this single tag is about twice the 1048576 bytes that a
             // tag may have. The length counts for a tag in the styles as it does for a comment in
             // the sheet.
             return workbook_of(header + two,
                                {{"xl/styles.xml", styles("<numFmts><numFmt numFmtId=\"200\" formatCode=\"" +
                                                          std::string(2 << 20, '0') + "\"/></numFmts>")}});
         },
         2,
         {"site.xlsx: the workbook's xl/styles.xml holds a tag, comment or declaration longer than 1048576 "
          "bytes\n"}},
        {"a text of a megabyte in a cell is refused by its cell",
         [=] {
             // One byte over the cap of 1048576. A text this long in a cell costs its row, with
             // status 1, while an overlong tag, or the same text among the shared strings, refuses
             // the workbook with status 2.
             return workbook_of(header + two + "<row r=\"3\">" +
                                text_cell("A3", std::string((1 << 20) + 1, 'x')) + "</row>");
         },
         1,
         {"site.xlsx:3: cell A3 holds more than 1048576 bytes" + left_out},
         {{{"L2", "pulses", "10.0"}}}},

        // Shared strings: so many at most, held end to end.
        {"twenty million empty shared strings",
         [=] {
             // These strings hold no text at all, so a cap on bytes of text would not stop them;
             // the cap on their number has to.
             return workbook_of(header + two,
                                {{"xl/sharedStrings.xml", shared_strings(repeated("<si/>", 20000000))}});
         },
         2,
         {"site.xlsx: the workbook holds more than 4194304 shared strings\n"}},
        {"as many shared strings as a workbook may hold",
         [=] {
             // Indexes count from 0, so 4194303 is the last of 4194304 strings. That string is
             // made of two runs, L and 4, with a phonetic reading between them; the label L4 shows
             // that the runs are joined and the x of the phonetic part is left out.
             return workbook_of(
                 header + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>4194303</v></c>" + number_cell("E2", "10") +
                     number_cell("F2", "10") + number_cell("B2", "200") + number_cell("C2", "100") +
                     number_cell("D2", "3") + "</row>",
                 {{"xl/sharedStrings.xml",
                   shared_strings(repeated("<si><t>a</t></si>", caps::shared_strings - 1) +
                                  "<si><r><t>L</t></r><rPh><t>x</t></rPh><r><t>4</t></r></si>")}});
         },
         0,
         {},
         {{{"L4", "pulses", "10.0"}}}},
        {"a shared string of more than a megabyte",
         [=] {
             // No cell refers to this string, and it still refuses the workbook, because the
             // shared strings are read as a part of their own and not cell by cell.
             return workbook_of(
                 header + two, {{"xl/sharedStrings.xml",
                                 shared_strings("<si><t>" + std::string((1 << 20) + 1, 'x') + "</t></si>")}});
         },
         2,
         {"site.xlsx: the workbook holds a text longer than 1048576 bytes\n"}},

        // Formats: so many at most, each looked up once.
        {"a number format of most a megabyte of commas is read once through",
         [=] {
             // The code is 1,000,001 bytes, so its tag stays under the cap of 1048576 and must be
             // read. The cells of `two` name no format and so take the first one, index 0, which
             // is this one. A search of the rest of the code from each comma would take some 500
             // thousand million steps.
             return workbook_of(
                 header + two,
                 {{"xl/styles.xml",
                   styles("<numFmts><numFmt numFmtId=\"200\" formatCode=\"0" + repeated(",", 1000000) +
                          "\"/></numFmts><cellXfs><xf numFmtId=\"200\"/></cellXfs>")}});
         },
         0,
         {},
         {{"L2", "pulses", "10.0"}}},
        {"a million number formats",
         [=] {
             // The ids run from 200 up with none repeated, so the formats cannot be folded into
             // one, and the 65,537th passes the cap.
             std::string formats;
             for (int i = 0; i < 1000000; ++i)
                 formats += "<numFmt numFmtId=\"" + std::to_string(200 + i) + "\" formatCode=\"0.0\"/>";
             return workbook_of(header + two,
                                {{"xl/styles.xml", styles("<numFmts>" + formats + "</numFmts>")}});
         },
         2,
         {"site.xlsx: the workbook holds more than 65536 number formats\n"}},
        {"more cell formats than a workbook may hold",
         [=] {
             // One more than the cap. Each xf names the built-in format 0, so no number format of
             // the workbook's own comes into it.
             return workbook_of(
                 header + two,
                 {{"xl/styles.xml",
                   styles("<cellXfs>" + repeated("<xf numFmtId=\"0\"/>", caps::cell_formats + 1) +
                          "</cellXfs>")}});
         },
         2,
         {"site.xlsx: the workbook holds more than 65536 cell formats\n"}},
        {"every format at its cap, the last a date's, and a million cells of it",
         [=] {
             // Both lists are exactly full, which is still allowed. Number format i has the id 200
             // + i and cell format i names that id, so cell format 65535 leads to id 65735, the
             // last one, and the only one that is a date.
             std::string formats, cell_formats;
             for (std::size_t i = 0; i < caps::number_formats; ++i)
                 formats += "<numFmt numFmtId=\"" + std::to_string(200 + i) + "\" formatCode=\"" +
                            (i + 1 == caps::number_formats ? "yyyy-mm-dd" : "0.00") + "\"/>";
             for (std::size_t i = 0; i < caps::cell_formats; ++i)
                 cell_formats += "<xf numFmtId=\"" + std::to_string(200 + i) + "\"/>";
             std::string rows = "<row r=\"1\">" + text_cell("A1", "guy") + text_cell("B1", "pulses") +
                                "</row>";
             const std::string last = std::to_string(caps::cell_formats - 1);
             // 1,048,575 cells, each of the last format. Going through 65,536 formats for each of
             // them would take about 69 thousand million steps, far past the processor time
             // allowed. The rows have no label, so they are refused, and what the case measures is
             // the time.
             for (int r = 2; r <= caps::sheet_rows; ++r)
                 rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"B" + std::to_string(r) + "\" s=\"" +
                         last + "\"><v>45000</v></c></row>";
             return workbook_of(rows,
                                {{"xl/styles.xml", styles("<numFmts>" + formats + "</numFmts><cellXfs>" +
                                                          cell_formats + "</cellXfs>")}});
         },
         1,
         {"site.xlsx:2: guy: the guy label is empty" + left_out}},
        {"a cell of the last format reads as its date",
         [=] {
             // The same full lists as in the case before, here to check what is read and not how
             // long it takes.
             std::string formats, cell_formats;
             for (std::size_t i = 0; i < caps::number_formats; ++i)
                 formats += "<numFmt numFmtId=\"" + std::to_string(200 + i) + "\" formatCode=\"" +
                            (i + 1 == caps::number_formats ? "yyyy-mm-dd" : "0.00") + "\"/>";
             for (std::size_t i = 0; i < caps::cell_formats; ++i)
                 cell_formats += "<xf numFmtId=\"" + std::to_string(200 + i) + "\"/>";
             const std::string last = std::to_string(caps::cell_formats - 1);
             // Day 45000 is 2023-03-15 in a spreadsheet's count, so under the last format G2 is a
             // date and no angle. G3 uses the format just before it, 0.00, and must read as the
             // number 10: an index off by one in either direction would fail one of the two rows.
             return workbook_of(header + guy_row(2, "L2", "<c r=\"G2\" s=\"" + last + "\"><v>45000</v></c>") +
                                    guy_row(3, "L3",
                                            "<c r=\"G3\" s=\"" + std::to_string(caps::cell_formats - 2) +
                                                "\"><v>10</v></c>"),
                                {{"xl/styles.xml", styles("<numFmts>" + formats + "</numFmts><cellXfs>" +
                                                          cell_formats + "</cellXfs>")}});
         },
         1,
         {"site.xlsx:2: intercept_angle_deg: cell G2 holds a date or time (2023-03-15), not a number"},
         {{{"L3", "intercept_angle_deg", "10.0"}}}},
    };
}

// GoogleTest calls this to print a case's parameter. Without it a failure would show the bytes of
// the struct in place of the case's name.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class WorkbookHostile : public ::testing::TestWithParam<HostileCase> {};

// Makes the workbook, runs the command on it under the bounds, then checks the status, the
// messages and the fields of the report, in that order. A run that breaks a bound shows up as a
// wrong status.
TEST_P(WorkbookHostile, GivesItsMessageOrItsReadingWithinItsBounds)
{
    const HostileCase& c = GetParam();
    TempFolder dir;
    std::vector<std::string> args = {"--format", "csv"};
    // The workbook is made here, in the test program, so the time and memory that this takes do
    // not count against the command. The bounds come from the size of the finished zip.
    const std::string zip = zip_of_parts(c.parts());
    ASSERT_FALSE(zip.empty());
    std::string input;
    // In each form the workbook is written as site.xlsx, so messages name it the same way, except
    // from standard input, where the command sees no name. For `previous` the site itself is a
    // small good CSV with the same guy L2, which leaves the workbook as the one input that can be
    // refused.
    switch (c.given) {
    case Given::file:
        args.push_back(dir.write("site.xlsx", zip));
        break;
    case Given::input:
        input = dir.write("site.xlsx", zip);
        args.push_back("-");
        break;
    case Given::previous:
        args.push_back("--previous");
        args.push_back(dir.write("site.xlsx", zip));
        args.push_back(dir.write("now.csv",
                                 "guy,pulses,pulse_period_s,wire,anchor_distance_ft,guy_height_ft\n"
                                 "L2,10,10,3,200,100\n"));
        break;
    }
    const Bounded r = run_bounded(dir, args, zip.size(), input);
    std::string err = r.err;
    // Takes the path of the temporary folder out wherever it occurs, with the slash after it, as
    // it is known only at run time. The expected messages can then begin with plain site.xlsx.
    for (std::size_t at; (at = err.find(dir.path().string() + "/")) != std::string::npos;)
        err.erase(at, dir.path().string().size() + 1);
    // The output is cut to 2000 characters in a failure, since a sheet of a million refused rows
    // can print a great many messages.
    EXPECT_EQ(r.status, c.status) << err.substr(0, 2000);
    for (const std::string& has : c.err_has)
        EXPECT_NE(err.find(has), std::string::npos) << "lacks: " << has << "\nin: " << err.substr(0, 2000);
    for (const std::string& lacks : c.err_lacks)
        EXPECT_EQ(err.find(lacks), std::string::npos) << "has: " << lacks;
    const CsvGuys guys = csv_by_guy(r.out);
    // The two assertions come before the lookups because at() throws on a missing key; this way a
    // missing guy or column fails with a message that names it. Values are compared as text, so
    // 10.0 and 10 are different. A case without fields checks nothing here.
    for (const auto& [guy, column, value] : c.fields) {
        ASSERT_TRUE(guys.count(guy)) << guy << " is not in the report\n" << r.out.substr(0, 2000);
        ASSERT_TRUE(guys.at(guy).count(column)) << column;
        EXPECT_EQ(guys.at(guy).at(column), value) << guy << " " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookHostile, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in a test's
                             // name, so every other character becomes an underscore. Names must
                             // stay distinct after that: two cases that differ only in punctuation
                             // would clash. The cast is needed because isalnum is undefined for a
                             // negative char.
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// The caps the reader keeps are those the man page states.
TEST(WorkbookHostile, TheManPageStatesEachCap)
{
    // If the page cannot be opened, the text stays empty and each search below fails, so a missing
    // page does not pass unnoticed.
    std::ifstream in(std::string(KALVORIN_SOURCE_DIR) + "/docs/kalvorin-report.1");
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Writes a number with a comma before each group of three digits, counted from the right:
    // 65536 has three digits left at index 2 and becomes 65,536. The test for i > 0 keeps a comma
    // from the front of a number such as 123456.
    const auto with_commas = [](std::size_t n) {
        const std::string digits = std::to_string(n);
        std::string shown;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                shown += ',';
            shown += digits[i];
        }
        return shown;
    };
    // The casts give the list one type, without which the loop would not compile. The numbers come
    // from the reader's own constants, so changing a cap there without the man page fails here.
    for (const std::size_t cap :
         {static_cast<std::size_t>(caps::sheet_rows), static_cast<std::size_t>(caps::header_columns),
          caps::shared_strings, static_cast<std::size_t>(caps::depth), caps::cell_formats,
          caps::number_formats})
        EXPECT_NE(page.find(with_commas(cap)), std::string::npos) << with_commas(cap);
    // These three are written out by hand, so a change to one of them has to be made here as well
    // as in the page.
    EXPECT_NE(page.find("XFD1048576"), std::string::npos);
    EXPECT_NE(page.find("256 MiB"), std::string::npos);
    EXPECT_NE(page.find("1 MiB"), std::string::npos);
}

}  // namespace
