// Texts made to work a terminal, put in every place a file's text can reach
// the report: a label, a note, a level, a header's name and unit, a row of
// units, the sep= line, the previous inspection's file, a workbook's sheet
// and cells, a plumb station, a saved screen's name. The built command is
// run on each in every format; what it writes is checked by a reader of its
// own here, not by the report's escaping, and the text must still be shown,
// escaped, where the place shows it.
#include "../fuzz/report_check.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ran {
    int status = -1;  // the exit status, -1 when it did not exit
    std::string out, err;
};

// The built kalvorin-report with these arguments, in `dir`, its standard
// input empty and its standard output and error kept in files.
Ran run_command(const std::vector<std::string>& args, const TempFolder& dir)
{
    Ran ran;
    const std::string out_path = dir.path().string() + "/standard-output";
    const std::string err_path = dir.path().string() + "/standard-error";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words{KALVORIN_REPORT};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, KALVORIN_REPORT, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return ran;
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
        ran.status = WEXITSTATUS(wstatus);
    ran.out = contents(out_path);
    ran.err = contents(err_path);
    return ran;
}

// A workbook of one sheet, its XML in the entry xl/worksheets/`entry`, the
// bytes of the names as they are.
std::string workbook_of(const std::string& sheet_name, const std::string& entry, const std::string& sheet,
                        const TempFolder& dir)
{
    const std::string book =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"" +
        sheet_name + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/" +
        entry + "\"/></Relationships>";
    const std::string path = dir.path().string() + "/made.xlsx";
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, text] : {std::pair<const char*, const std::string*>{"xl/workbook.xml", &book},
                                     {"xl/_rels/workbook.xml.rels", &rels},
                                     {"xl/worksheets/", &sheet}}) {
        // An entry's name that is not UTF-8 is not added, and the workbook
        // lacks its sheet.
        const std::string full = std::string(name) + (text == &sheet ? entry : "");
        zip_source_t* source = zip_source_buffer(z, text->data(), text->size(), 0);
        if (zip_file_add(z, full.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(source);
    }
    if (zip_close(z) != 0)
        zip_discard(z);
    const std::string bytes = contents(path);
    fs::remove(path);
    return bytes;
}

// A workbook of one sheet, written as a small program writes one: inline
// strings and typed cells, no shared strings, no styles. Each cell is the
// XML of a <c> element; the bytes go in as they are.
std::string workbook(const std::string& sheet_name, const std::vector<std::vector<std::string>>& rows,
                     const TempFolder& dir)
{
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                        "<sheetData>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (const std::string& cell : rows[r])
            sheet += cell;
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return workbook_of(sheet_name, "sheet1.xml", sheet, dir);
}

std::string text_cell(const std::string& text)
{
    return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}
std::string typed_cell(const std::string& type, const std::string& value)
{
    return "<c t=\"" + type + "\"><v>" + value + "</v></c>";
}
std::string number_cell(const std::string& value) { return "<c><v>" + value + "</v></c>"; }

// A text made to work a terminal, and how the report must show it.
struct Hostile {
    const char* name;
    std::string text;
    std::string shown;     // escaped: \xHH for a byte, \uHHHH for a code point
    bool in_xml;           // XML 1.0 can hold it, so a workbook can
    bool in_file_name;     // a file's name can hold it
    bool in_note = false;  // a note keeps it (a mark of right-to-left text), a label never
};

const std::vector<Hostile>& hostiles()
{
    static const std::vector<Hostile> all = {
        {"a clipboard write (OSC 52)", "\x1b]52;c;b3du\x07", "\\x1b]52;c;b3du\\x07", false, true},
        {"a cleared screen", "\x1b[2J", "\\x1b[2J", false, true},
        {"CSI as a C1 control in UTF-8",
         "\xc2\x9b"
         "2J",
         "\\u009b2J", true, true},
        {"CSI as a raw byte",
         "\x9b"
         "2J",
         "\\x9b2J", false, true},
        {"a right-to-left override",
         "\xe2\x80\xae"
         "cba",
         "\\u202ecba", true, true},
        {"a first strong isolate",
         "\xe2\x81\xa8"
         "cba",
         "\\u2068cba", true, true},
        {"a right-to-left mark",
         "\xe2\x80\x8f"
         "cba",
         "\\u200fcba", true, true, true},
        {"DEL",
         "a\x7f"
         "b",
         "a\\x7fb", true, true},
        {"NUL", std::string("a\0b", 3), "a\\x00b", false, false},
    };
    return all;
}

std::string ascii_lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The files and arguments of one run, and what it must say.
struct Setup {
    std::map<std::string, std::string> files;  // name in the run's directory, bytes
    std::vector<std::string> args;             // "@" before a name: that file's path
    std::string says;  // in every format's standard error, or in the text report; "@/" is the directory
    bool said_in_report = false;  // `says` is in the text report, not in standard error
};

struct Place {
    const char* name;
    std::function<std::optional<Setup>(const Hostile&, const TempFolder&)>
        setup;  // none: the place cannot hold it
};

const std::string readings =
    "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses";
const std::string numbers = ",200,100,3,4.41,10,9.5";
const std::string good_row = "L1-N" + numbers + "\n";
const std::string good_row_and_empty = "L1-N" + numbers + ",\n";  // under a header of one more column
const std::string plumb_header =
    "station,station_azimuth_deg,station_distance_ft,elevation_ft,centre_angle_deg\n";

std::vector<Place> places()
{
    // A site file with the text in it: its first row of readings refused or
    // read, a good row after it, so that there is a report to look at.
    const auto site = [](std::string csv, std::string says, bool in_report = false) {
        return Setup{{{"site.csv", std::move(csv)}}, {"@site.csv"}, std::move(says), in_report};
    };
    // A workbook with the text in it: one that XML cannot hold is refused
    // as such.
    const auto book = [](const Hostile& h, std::string bytes, std::string says,
                         std::vector<std::string> args = {}) {
        if (!h.in_xml)
            says = " is not well-formed XML";
        args.push_back("@site.xlsx");
        return Setup{{{"site.xlsx", std::move(bytes)}}, std::move(args), std::move(says)};
    };
    const std::vector<std::string> header = {
        text_cell("guy"),  text_cell("anchor_distance_ft"),    text_cell("guy_height_ft"),
        text_cell("wire"), text_cell("intercept_distance_ft"), text_cell("pulses")};
    const std::vector<std::string> good = {text_cell("L1-N"), number_cell("200"),  number_cell("100"),
                                           number_cell("3"),  number_cell("4.41"), number_cell("9.5")};
    const auto book_row = [good](std::size_t at, const std::string& cell) {
        std::vector<std::string> row = good;
        row[at] = cell;
        return row;
    };
    return {
        {"a guy's label",
         [=](const Hostile& h, const TempFolder&) {
             return site(readings + "\nL" + h.text + numbers + "\n" + good_row,
                         "site.csv:2: guy: the guy label ");
         }},
        {"a note",
         [=](const Hostile& h, const TempFolder&) {
             const std::string csv = readings + ",notes\nL1-S" + numbers + ",a" + h.text + "\n" +
                                     good_row_and_empty;
             if (h.in_note)
                 return site(csv, "a" + h.shown, true);
             return site(csv, "site.csv:2: notes: the notes field ");
         }},
        {"a level's name",
         [=](const Hostile& h, const TempFolder&) {
             return site(readings + ",level\nL1-S" + numbers + ",a" + h.text + "\n" + good_row_and_empty,
                         "site.csv:2: level: the level field ");
         }},
        {"a header's name",
         [=](const Hostile& h, const TempFolder&) {
             return site(readings + ",x" + h.text + "\n" + good_row_and_empty,
                         "site.csv:1: column x" + h.shown + " is not used");
         }},
        {"a unit in brackets after a header's name",
         [=](const Hostile& h, const TempFolder&) {
             return site("guy,Anchor distance (" + h.text + "),guy_height_ft,pulses\nL1-N,200,100,9.5\n",
                         ", not in " + ascii_lower(h.shown) + "; convert the column");
         }},
        {"a unit in brackets after a name with its unit",
         [=](const Hostile& h, const TempFolder&) {
             return site("guy,anchor_distance_ft (" + h.text + "),guy_height_ft,pulses\nL1-N,200,100,9.5\n",
                         "is a column of ft, and its name gives " + ascii_lower(h.shown) + "; give one unit");
         }},
        {"a row of units under the header",
         [=](const Hostile& h, const TempFolder&) {
             return site(readings + "\n-,(ft),(ft),,(ft),(s),(" + h.text + ")\n" + good_row,
                         "site.csv:2: pulses: \"(" + h.shown + ")\"");
         }},
        {"the name of the previous inspection's file",
         [=](const Hostile& h, const TempFolder&) -> std::optional<Setup> {
             if (!h.in_file_name)
                 return std::nullopt;
             const std::string earlier = "p" + h.text + ".csv";
             return Setup{{{"site.csv", readings + "\n" + good_row}, {earlier, readings + "\n" + good_row}},
                          {"--previous", "@" + earlier, "@site.csv"},
                          "Since the previous inspection: @/p" + h.shown + ".csv",
                          true};
         }},
        {"a header of the previous inspection's file",
         [=](const Hostile& h, const TempFolder&) {
             return Setup{{{"site.csv", readings + "\n" + good_row},
                           {"p.csv", readings + ",x" + h.text + "\n" + good_row_and_empty}},
                          {"--previous", "@p.csv", "@site.csv"},
                          "p.csv:1: column x" + h.shown + " is not used"};
         }},
        {"a label of the previous inspection's file",
         [=](const Hostile& h, const TempFolder&) {
             return Setup{{{"site.csv", readings + "\n" + good_row},
                           {"p.csv", readings + "\nL" + h.text + numbers + "\n" + good_row}},
                          {"--previous", "@p.csv", "@site.csv"},
                          "p.csv:2: guy: the guy label "};
         }},
        {"a workbook's sheet name",
         [=](const Hostile& h, const TempFolder& dir) {
             return book(h, workbook("S" + h.text, {header, good}, dir), "its sheets: S" + h.shown,
                         {"--sheet", "Other"});
         }},
        {"the name of a workbook's sheet entry",
         [=](const Hostile& h, const TempFolder& dir) {
             // Named by the workbook's relationships, and read only when
             // its rows are: an error in it is a reading's error.
             return book(h,
                         workbook_of("Readings", "x" + h.text + ".xml", "<worksheet><sheetData><row>", dir),
                         "the workbook's xl/worksheets/x" + h.shown + ".xml is not well-formed XML");
         }},
        {"a workbook's header cell",
         [=](const Hostile& h, const TempFolder& dir) {
             std::vector<std::string> named = header;
             named.push_back(text_cell("x" + h.text));
             return book(h, workbook("Readings", {named, good}, dir),
                         "site.xlsx:1: column x" + h.shown + " is not used");
         }},
        {"a workbook's label cell",
         [=](const Hostile& h, const TempFolder& dir) {
             return book(h, workbook("Readings", {header, book_row(0, text_cell("L" + h.text)), good}, dir),
                         "site.xlsx:2: guy: the guy label ");
         }},
        {"a workbook's text in a number cell",
         [=](const Hostile& h, const TempFolder& dir) {
             return book(h, workbook("Readings", {header, book_row(1, text_cell(h.text)), good}, dir),
                         "cell B2: \"" + h.shown + "\" is not a number");
         }},
        {"a workbook's date cell",
         [=](const Hostile& h, const TempFolder& dir) {
             return book(h, workbook("Readings", {header, book_row(1, typed_cell("d", h.text)), good}, dir),
                         "cell B2 holds a date or time (" + h.shown + ")");
         }},
        {"a workbook's error cell",
         [=](const Hostile& h, const TempFolder& dir) {
             return book(h, workbook("Readings", {header, book_row(1, typed_cell("e", h.text)), good}, dir),
                         "cell B2 holds the error \"" + h.shown + "\" of its formula");
         }},
        {"a plumb station's label",
         [=](const Hostile& h, const TempFolder&) {
             // Sighted above the base only, so that the report names it.
             const std::string station = "T" + h.text;
             return Setup{{{"site.csv", readings + "\n" + good_row},
                           {"plumb.csv", plumb_header + station + ",60,250,50,352.25\n" + station +
                                             ",60,250,100,352.24\n"}},
                          {"--plumb", "@plumb.csv", "@site.csv"},
                          "station T" + h.shown + ": no reading at the base"};
         }},
        {"a saved screen's file name",
         [=](const Hostile& h, const TempFolder&) -> std::optional<Setup> {
             if (!h.in_file_name)
                 return std::nullopt;
             const std::string name = "L" + h.text + ".TXT";
             return Setup{{{name, contents(std::string(EXAMPLES_DIR) + "/EXAMPLE1.TXT")}},
                          {"@" + name},
                          ": guy: the guy label "};
         }},
    };
}

const std::vector<std::string> formats = {"text", "md", "csv", "json", "html", "xlsx"};

// The place's setup for the text, its files written and its arguments with
// their paths.
std::vector<std::string> arguments(const Setup& setup, const TempFolder& dir)
{
    for (const auto& [name, bytes] : setup.files)
        dir.write(name, bytes);
    std::vector<std::string> args;
    for (const std::string& a : setup.args)
        args.push_back(a.starts_with("@") ? dir.path().string() + "/" + a.substr(1) : a);
    return args;
}

// Each place with each text, in each format: standard output and error safe
// for a terminal, and the text shown where the place shows it.
void check_place(const Place& place)
{
    for (const Hostile& h : hostiles()) {
        SCOPED_TRACE(h.name);
        TempFolder dir;
        const std::optional<Setup> setup = place.setup(h, dir);
        if (!setup)
            continue;
        const std::vector<std::string> args = arguments(*setup, dir);
        std::string says = setup->says;
        if (const std::size_t at = says.find("@/"); at != std::string::npos)
            says.replace(at, 1, dir.path().string());
        for (const std::string& format : formats) {
            SCOPED_TRACE("--format " + format);
            std::vector<std::string> with = {"--format", format};
            with.insert(with.end(), args.begin(), args.end());
            const Ran r = run_command(with, dir);
            EXPECT_GE(r.status, 0);
            EXPECT_LE(r.status, 2) << r.err;
            EXPECT_EQ(terminal_fault(r.err), "") << r.err;
            // The site files are separated by commas with LF line ends: a
            // CSV report holds no tab nor CR of their dialect either.
            if (format == "xlsx") {
                EXPECT_EQ(xlsx_fault(r.out), "");
            } else {
                EXPECT_EQ(terminal_fault(r.out), "") << r.out;
            }
            if (setup->said_in_report) {
                if (format == "text") {
                    EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;
                }
            } else {
                EXPECT_NE(r.err.find(says), std::string::npos) << says << "\n" << r.err;
            }
        }
    }
}

class ReportEscapes : public testing::TestWithParam<std::size_t> {};

TEST_P(ReportEscapes, ShowsTheTextEscapedInEveryFormat)
{
    const Place place = places()[GetParam()];
    SCOPED_TRACE(place.name);
    check_place(place);
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, ReportEscapes, testing::Range<std::size_t>(0, places().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             for (const char* c = places()[info.param].name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// The sep= line names its separator by the one byte after "sep=": any byte
// a file may hold there is shown escaped in the refusal.
TEST(ReportEscapes, TheSepLineShowsItsByteEscaped)
{
    const struct {
        std::string byte;
        const char* shown;
    } cases[] = {
        {"\x1b", "\\x1b"}, {"\x07", "\\x07"}, {std::string(1, '\0'), "\\x00"},
        {"\x7f", "\\x7f"}, {"\x9b", "\\x9b"}, {"\x85", "\\x85"},
        {"\xc2", "\\xc2"}, {"\xff", "\\xff"}, {"|", "|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        TempFolder dir;
        const std::string file = dir.write("site.csv", "sep=" + c.byte + "\n" + readings + "\n" + good_row);
        for (const char* format : {"text", "json"}) {
            const Ran r = run_command({"--format", format, file}, dir);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(terminal_fault(r.err), "") << r.err;
            EXPECT_NE(r.err.find(std::string("the line \"sep=") + c.shown +
                                 "\" names a separator the report does not read"),
                      std::string::npos)
                << r.err;
        }
    }
}

// A unit in brackets after a name that holds its unit, or a row of units
// under the header, that differs from the column's: the message says which
// of the two gave it.
TEST(ReportEscapes, AUnitThatDiffersFromTheColumnsNamesWhereItWasGiven)
{
    const struct {
        const char* name;
        std::string file;
        std::string says;
    } cases[] = {
        {"in brackets after the name", "guy,anchor_distance_ft (m),guy_height_ft,pulses\nL1-N,200,100,9.5\n",
         "site.csv:1: column 2: \"anchor_distance_ft (m)\" is a column of ft, and its name gives m; "
         "give one unit"},
        {"in brackets, written otherwise",
         "guy,Anchor_Distance_FT [metres],guy_height_ft,pulses\nL1-N,200,100,9.5\n",
         "\"Anchor_Distance_FT [metres]\" is a column of ft, and its name gives m; give one unit"},
        {"in the row of units", "guy,anchor_distance_ft,guy_height_ft,pulses\n,(m),(m),\nL1-N,200,100,9.5\n",
         "site.csv:1: column 2: \"anchor_distance_ft\" is a column of ft, and the row of units under "
         "the header gives m; give one unit"},
        {"in brackets and in the row of units, alike",
         "guy,anchor_distance_ft (m),guy_height_ft,pulses\n,(m),(ft),\nL1-N,200,100,9.5\n",
         "\"anchor_distance_ft (m)\" is a column of ft, and its name gives m; give one unit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const Ran r = run_command({dir.write("site.csv", c.file)}, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// Every character a terminal acts on, and how a message shows it: each C0
// byte but the line feed, DEL, each C1 control as a raw byte and as its
// code point in UTF-8, and Unicode's Bidi_Control characters.
struct Control {
    std::string bytes;
    std::string shown;
    unsigned code;  // its byte or its code point
    bool in_xml;    // XML 1.0 can hold it, as a character reference
};

std::vector<Control> every_control()
{
    std::vector<Control> all;
    const auto hex = [](const char* format, unsigned code) {
        char text[16];
        std::snprintf(text, sizeof text, format, code);
        return std::string(text);
    };
    for (unsigned b = 0; b < 0x20; ++b)
        if (b != '\n')
            all.push_back(
                {std::string(1, static_cast<char>(b)), hex("\\x%02x", b), b, b == '\t' || b == '\r'});
    all.push_back({"\x7f", "\\x7f", 0x7f, true});
    for (unsigned b = 0x80; b < 0xa0; ++b)
        all.push_back({std::string(1, static_cast<char>(b)), hex("\\x%02x", b), b, false});
    const auto utf8 = [](unsigned code) {
        std::string s;
        if (code < 0x800) {
            s += static_cast<char>(0xc0 | (code >> 6));
        } else {
            s += static_cast<char>(0xe0 | (code >> 12));
            s += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        }
        return s + static_cast<char>(0x80 | (code & 0x3f));
    };
    std::vector<unsigned> codes;
    for (unsigned code = 0x80; code < 0xa0; ++code)
        codes.push_back(code);
    codes.insert(codes.end(), {0x061c, 0x200e, 0x200f, 0x202a, 0x202b, 0x202c, 0x202d, 0x202e, 0x2066, 0x2067,
                               0x2068, 0x2069});
    for (const unsigned code : codes)
        all.push_back({utf8(code), hex("\\u%04x", code), code, true});
    return all;
}

// Each of them in each place of one site file, one plumb file and one
// workbook, in every format: nothing of them reaches standard output or
// error as it was, and each header's name that holds one is still named,
// escaped, in its message (a CR in a quoted field is a line break, shown as
// the line feed the reader makes of it).
TEST(ReportEscapes, NoControlCharacterOfAFileReachesAnyFormat)
{
    const std::vector<Control> controls = every_control();
    std::string header = readings + ",notes,level,site", rows;
    std::string plumb = plumb_header;
    std::vector<std::string> book_header = {
        text_cell("guy"),  text_cell("anchor_distance_ft"),    text_cell("guy_height_ft"),
        text_cell("wire"), text_cell("intercept_distance_ft"), text_cell("pulses")};
    std::vector<std::vector<std::string>> book_rows;
    std::vector<std::string> said, said_of_book;  // in standard error, for every format
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        const std::string n = std::to_string(i);
        header += ",\"x" + n + c.bytes + "y\"";
        const std::string shown = c.bytes == "\r" ? "\\x0a" : c.shown;
        said.push_back("site.csv:1: column x" + n + shown + "y is not used");
        // Its label, its note, its level, its site: each refused or shown.
        for (std::size_t place = 0; place < 4; ++place) {
            std::string row = "\"L" + n + (place == 0 ? c.bytes : "") + "\"" + numbers;
            for (std::size_t field = 1; field < 4; ++field)
                row += ",\"" + (place == field ? "a" + c.bytes + "b" : std::string()) + "\"";
            rows += row + std::string(controls.size(), ',') + "\n";
        }
        // A station sighted above the base only, which the report names.
        const std::string station = "\"T" + n + c.bytes + "z\"";
        plumb += station + ",60,250,50,352.25\n" + station + ",60,250,100,352.24\n";
        said.push_back("station T" + n + shown + "z: no reading at the base");
        if (c.in_xml) {
            char reference[16];
            std::snprintf(reference, sizeof reference, "&#x%x;", c.code);
            book_header.push_back(text_cell("x" + n + reference + "y"));
            said_of_book.push_back("site.xlsx:1: column x" + n + c.shown + "y is not used");
            book_rows.push_back({text_cell("L" + n + reference), number_cell("200"), number_cell("100"),
                                 number_cell("3"), number_cell("4.41"), number_cell("9.5")});
        }
    }
    TempFolder dir;
    dir.write("site.csv", header + "\n" + rows + good_row);
    dir.write("plumb.csv", plumb);
    book_rows.insert(book_rows.begin(), book_header);
    book_rows.push_back({text_cell("L1-N"), number_cell("200"), number_cell("100"), number_cell("3"),
                         number_cell("4.41"), number_cell("9.5")});
    dir.write("site.xlsx", workbook("Readings", book_rows, dir));
    const std::string at = dir.path().string() + "/";
    const struct {
        std::vector<std::string> args;
        const std::vector<std::string>& said;
    } runs[] = {{{"--plumb", at + "plumb.csv", at + "site.csv"}, said}, {{at + "site.xlsx"}, said_of_book}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.args.back());
        for (const std::string& format : formats) {
            SCOPED_TRACE("--format " + format);
            std::vector<std::string> args = {"--format", format};
            args.insert(args.end(), run.args.begin(), run.args.end());
            const Ran r = run_command(args, dir);
            EXPECT_EQ(r.status, 1) << r.err.substr(0, 2000);
            EXPECT_EQ(terminal_fault(r.err), "");
            EXPECT_EQ(format == "xlsx" ? xlsx_fault(r.out) : terminal_fault(r.out), "");
            for (const std::string& s : run.said)
                EXPECT_NE(r.err.find(s), std::string::npos) << s;
        }
    }
}

// A note written over two lines in a spreadsheet's cell is two lines in
// every format, each in its own way, and what else it holds is still shown
// escaped: its own "<" as text, a mark that shows nothing as \u200f.
TEST(ReportNotes, ANoteOverTwoLinesIsTwoLinesInEveryFormat)
{
    TempFolder dir;
    const std::string file = dir.write("site.csv",
                                       readings + ",notes\nL1-N" + numbers +
                                           ",\"Anker frei <1 m\nRost am\xe2\x80\x8f Spannschloss\"\n" +
                                           "L1-S" + numbers + ",one line\n");
    const struct {
        const char* format;
        std::string shown;  // the note as the format writes it
    } cases[] = {
        // Wrapped under the table, the second line under the first's start.
        {"text", "\n[1] Anker frei <1 m\n    Rost am\\u200f Spannschloss\n"},
        {"md", "| Anker frei \\<1 m<br>Rost am\\\\u200f Spannschloss |"},
        {"html", ": line 2: Anker frei &lt;1 m<br>Rost am\\u200f Spannschloss</li>"},
        {"csv", ",\"line 2: Anker frei <1 m\nRost am\\u200f Spannschloss\","},
        {"json", "\"notes\": \"Anker frei <1 m\\u000aRost am\\\\u200f Spannschloss\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const Ran r = run_command({"--format", c.format, file}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\\x0a"), std::string::npos) << r.out;
        EXPECT_EQ(terminal_fault(r.out), "") << r.out;
    }
}

}  // namespace
