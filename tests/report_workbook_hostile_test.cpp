// Workbooks made to cost time or memory, or to be misread: each a small
// workbook made here from the text of its parts, read by the built command
// under a bound of memory and of processor time set from its size. Each gives
// its message, naming the cap or the cell, or its right reading.
#include "../fuzz/workbook_parts.h"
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

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "kalvorin-workbook-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name, const std::string& bytes) const
    {
        const std::string path = path_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string quoted_arg(const std::string& s)
{
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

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
Bounded run_bounded(const TempDir& dir, const std::vector<std::string>& args, std::size_t workbook_bytes,
                    const std::string& input = "")
{
    const std::size_t cpu_seconds = 10 + workbook_bytes / 1000000;
    std::vector<std::string> words;
#if !defined(__SANITIZE_ADDRESS__)
    const std::size_t memory_kb = 200 * 1024 + 64 * workbook_bytes / 1024;
    words.insert(words.end(), {"ulimit", "-v", std::to_string(memory_kb), "&&"});
#endif
    words.insert(words.end(), {"ulimit", "-t", std::to_string(cpu_seconds), "&&", "cd", quoted_arg(dir.path()),
                               "&&", "exec", quoted_arg(KALVORIN_REPORT)});
    for (const std::string& a : args)
        words.push_back(quoted_arg(a));
    words.insert(words.end(), {"<", input.empty() ? std::string("/dev/null") : quoted_arg(input), ">", "out.txt",
                               "2>", "err.txt"});
    std::string command;
    for (const std::string& w : words)
        (command += command.empty() ? "" : " ") += w;
    const int wait = std::system(("/bin/sh -c " + quoted_arg(command)).c_str());
    Bounded r;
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
    WorkbookParts parts = {
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?>\n<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"" +
             sheet_name + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?>\n<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Target=\"" +
             target + "\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?>\n<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData>" +
             rows + "</sheetData></worksheet>"}};
    parts.insert(parts.end(), more.begin(), more.end());
    return parts;
}

std::string text_cell(const std::string& ref, const std::string& text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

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

std::string guy_row(int r, const std::string& label, const std::string& more = "")
{
    const std::string n = std::to_string(r);
    return "<row r=\"" + n + "\">" + text_cell("A" + n, label) + number_cell("B" + n, "200") +
           number_cell("C" + n, "100") + number_cell("D" + n, "3") + number_cell("E" + n, "10") +
           number_cell("F" + n, "10") + more + "</row>";
}

const WorkbookParts& none()
{
    static const WorkbookParts parts;
    return parts;
}

// How the case is read: its workbook as the site file, from standard input,
// or as the previous inspection of a CSV site.
enum class Given { file, input, previous };

struct HostileCase {
    const char* name;
    std::function<WorkbookParts()> parts;
    int status;
    std::vector<std::string> err_has;  // each in standard error
    // Fields of the CSV report: guy, column, value.
    std::vector<std::array<std::string, 3>> fields = {};
    Given given = Given::file;
    std::vector<std::string> err_lacks = {};
};

const std::string left_out = "; row left out";

std::vector<HostileCase> hostile_cases()
{
    const std::string two = guy_row(2, "L2");
    return {
        // Relationship targets: resolved once, never out of the package.
        {"a target that climbs out of the package with an empty segment",
         [=] { return workbook_of(header + two, none(), "..//../x"); },
         2,
         {"site.xlsx: the workbook names sheet \"Readings\" at \"..//../x\", which lies outside the workbook\n"}},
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
         {"site.xlsx: the workbook names sheet \"Readings\" at \"..//../x\", which lies outside the workbook\n"},
         {},
         Given::previous},
        {"an absolute target that climbs out",
         [=] { return workbook_of(header + two, none(), "/../xl/worksheets/sheet1.xml"); },
         2,
         {"at \"/../xl/worksheets/sheet1.xml\", which lies outside the workbook"}},
        {"a target and a sheet name with control characters are named escaped",
         [=] { return workbook_of(header + two, none(), "../../\xc2\x9b", "R&#x9b;&#x202e;"); },
         2,
         {"the workbook names sheet \"R\\u009b\\u202e\" at \"../../\\u009b\", which lies outside the workbook"}},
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

    };
}

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class WorkbookHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(WorkbookHostile, GivesItsMessageOrItsReadingWithinItsBounds)
{
    const HostileCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = {"--format", "csv"};
    const std::string zip = zip_of_parts(c.parts());
    ASSERT_FALSE(zip.empty());
    std::string input;
    switch (c.given) {
    case Given::file:
        args.push_back(dir.file("site.xlsx", zip));
        break;
    case Given::input:
        input = dir.file("site.xlsx", zip);
        args.push_back("-");
        break;
    case Given::previous:
        args.push_back("--previous");
        args.push_back(dir.file("site.xlsx", zip));
        args.push_back(dir.file("now.csv", "guy,pulses,pulse_period_s,wire,anchor_distance_ft,guy_height_ft\n"
                                           "L2,10,10,3,200,100\n"));
        break;
    }
    const Bounded r = run_bounded(dir, args, zip.size(), input);
    std::string err = r.err;
    for (std::size_t at; (at = err.find(dir.path() + "/")) != std::string::npos;)
        err.erase(at, dir.path().size() + 1);
    EXPECT_EQ(r.status, c.status) << err.substr(0, 2000);
    for (const std::string& has : c.err_has)
        EXPECT_NE(err.find(has), std::string::npos) << "lacks: " << has << "\nin: " << err.substr(0, 2000);
    for (const std::string& lacks : c.err_lacks)
        EXPECT_EQ(err.find(lacks), std::string::npos) << "has: " << lacks;
    const CsvGuys guys = csv_by_guy(r.out);
    for (const auto& [guy, column, value] : c.fields) {
        ASSERT_TRUE(guys.count(guy)) << guy << " is not in the report\n" << r.out.substr(0, 2000);
        ASSERT_TRUE(guys.at(guy).count(column)) << column;
        EXPECT_EQ(guys.at(guy).at(column), value) << guy << " " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookHostile, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
