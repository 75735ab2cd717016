// The CSV reader in time linear in its input and memory a small multiple of
// it: its records against the reading rule written out plainly (each record
// over several lines tried from its first line, as the rule says), and the
// built command on files made to make it read lines again or hold rows,
// under a bound of processor time and memory set from the file's size.
#include "../report/csv.h"
#include "../report/site_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string not_closed = "a quoted field is not closed on its line";

bool blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The records of a text of '\n' line ends whose first line is a header of one
// line, by the rule as csv.h states it: a line whose quoted field is not
// closed is joined with the lines after it, one at a time, until the field
// closes; the record is taken when it splits into the header's number of
// fields, else the line is refused alone and the next line read as a record.
std::vector<CsvRecord> by_the_rule(const std::string& text, char separator)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<CsvRecord> records;
    int header_fields = -1;
    for (std::size_t i = 0; i < lines.size();) {
        if (blank(lines[i])) {
            ++i;
            continue;
        }
        const int number = static_cast<int>(i) + 1;
        CsvRecord record = split_csv_line(lines[i], number, separator);
        std::size_t next = i + 1;
        if (record.error == not_closed) {
            std::string joined = lines[i];
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                joined += '\n' + lines[j];
                CsvRecord whole = split_csv_line(joined, number, separator);
                if (whole.error == not_closed)
                    continue;
                if (whole.error.empty() &&
                    (header_fields < 0 || static_cast<int>(whole.fields.size()) == header_fields)) {
                    record = whole;
                    next = j + 1;
                }
                break;
            }
        }
        i = next;
        if (header_fields < 0) {
            header_fields = static_cast<int>(record.fields.size());
        } else if (record.error.empty() && std::all_of(record.fields.begin(), record.fields.end(),
                                                       [](const std::string& f) { return f.empty(); })) {
            continue;  // a row of separators alone
        }
        records.push_back(record);
    }
    return records;
}

std::vector<CsvRecord> read_all(const std::string& text)
{
    CsvReader reader(text);
    std::vector<CsvRecord> records;
    for (CsvRecord r; reader.next(r);)
        records.push_back(r);
    return records;
}

void expect_same(const std::vector<CsvRecord>& got, const std::vector<CsvRecord>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(got[i].line, want[i].line);
        EXPECT_EQ(got[i].fields, want[i].fields);
        EXPECT_EQ(got[i].error, want[i].error);
    }
}

TEST(CsvBounds, RecordsOfRandomTextsAreThoseOfTheRule)
{
    struct Header {
        const char* text;
        char separator;
    };
    const Header headers[] = {{"h1,h2,h3", ','}, {"h1;h2", ';'}, {"h1\th2\th3\th4", '\t'}};
    std::mt19937 random(30);
    // Quotes, separators and blanks often, so that fields open, close and
    // run over lines in every way.
    const std::string alphabet = "\"\"\",,;\t  a\n\n";
    for (int n = 0; n < 4000; ++n) {
        const Header& h = headers[n % 3];
        std::string text = std::string(h.text) + "\n";
        const std::size_t size = random() % 160;
        for (std::size_t i = 0; i < size; ++i)
            text += alphabet[random() % alphabet.size()];
        SCOPED_TRACE(text);
        const std::vector<CsvRecord> want = by_the_rule(text, h.separator);
        expect_same(read_all(text), want);
        // CRLF line ends read alike.
        std::string crlf;
        for (const char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        expect_same(read_all(crlf), want);
        if (HasFailure())
            return;
    }
}

TEST(CsvBounds, ARecordOverLinesIsTakenOnlyWithTheHeadersFields)
{
    struct Case {
        const char* name;
        std::string text;
        // Each record after the header: its line, then its fields apart by
        // '|', or "refused" when it cannot be split.
        std::vector<std::string> records;
    };
    const std::string h = "a,b\n";
    const Case cases[] = {
        {"a note over three lines", h + "x,\"one\ntwo\nthree\"\ny,2\n", {"2 x|one\ntwo\nthree", "5 y|2"}},
        {"a stray quote keeps the lines after it", h + "x,\"1\ny,2\nz,3\n", {"2 refused", "3 y|2", "4 z|3"}},
        {"a record a field too many is refused from its first line",
         h + "x,\"1\ny\",2\nz,3\n",
         {"2 refused", "3 y\"|2", "4 z|3"}},
        {"a record that breaks after its quote is refused from its first line",
         h + "x,\"1\n\"y,2\nz,3\n",
         {"2 refused", "3 refused", "4 z|3"}},
        // Each line opens a field that the next one closes and opens again;
        // from the fourth line on, the lines to the last quote are the
        // header's two fields.
        {"lines of a\",\" closed at the end",
         h + "a\",\"\na\",\"\na\",\"\na\",\"\n\"\n",
         {"2 refused", "3 refused", "4 refused", "5 a\"|\n"}},
        {"a header over two lines", "a,\"b\nc\"\n1,2\n", {"3 1|2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CsvRecord> got = read_all(c.text);
        std::vector<std::string> shown;
        for (std::size_t i = 1; i < got.size(); ++i) {
            std::string s = std::to_string(got[i].line) + " ";
            if (!got[i].error.empty()) {
                s += "refused";
            } else {
                for (std::size_t f = 0; f < got[i].fields.size(); ++f)
                    s += (f > 0 ? "|" : "") + got[i].fields[f];
            }
            shown.push_back(s);
        }
        EXPECT_EQ(shown, c.records);
        expect_same(got, by_the_rule(c.text, ','));
    }
}

TEST(CsvBounds, AWaitingRowComesBackAsItCameInAboutItsOwnBytes)
{
    // A workbook's row of 16,384 cells, three of them filled and one a
    // number cell without text.
    CsvRecord wide;
    wide.line = 4001;
    wide.fields.assign(16384, "");
    wide.kinds.assign(16384, cell_kind::empty);
    wide.fields[0] = "L1-N";
    wide.fields[4] = "1,500";
    wide.fields[16383] = "x";
    wide.kinds[0] = wide.kinds[4] = wide.kinds[16383] = cell_kind::text;
    wide.kinds[9] = cell_kind::number;
    // A line refused with the fields before its fault.
    CsvRecord refused;
    refused.line = 3;
    refused.fields = {"a", "b"};
    refused.error = not_closed;
    // Far down the file, a field of 300 bytes with a NUL in it, and empty
    // fields after it.
    CsvRecord far;
    far.line = 3000000;
    far.fields = {"", std::string(150, 'n') + '\0' + std::string(149, 'n'), "", ""};
    CsvRecord none;
    none.line = 7;

    WaitingRows waiting;
    ASSERT_TRUE(waiting.push(wide, most_waiting_bytes));
    // Its 10 bytes of text and 4 kinds of cells, and numbers of a few bytes
    // (as 16,384 strings it held 512 kB).
    EXPECT_LE(waiting.bytes(), 40u);
    const std::size_t wide_bytes = waiting.bytes();
    EXPECT_FALSE(waiting.push(far, wide_bytes + 300));
    EXPECT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting.bytes(), wide_bytes);
    const CsvRecord rows[] = {wide, refused, far, none, wide};
    for (std::size_t i = 1; i < std::size(rows); ++i)
        ASSERT_TRUE(waiting.push(rows[i], most_waiting_bytes));
    EXPECT_EQ(waiting.size(), std::size(rows));
    EXPECT_LE(waiting.bytes(), 2 * wide_bytes + not_closed.size() + 2 + 300 + 30);

    CsvRecord got;
    std::size_t at = 0;
    for (const CsvRecord& want : rows) {
        SCOPED_TRACE(want.line);
        waiting.get(at, got);
        EXPECT_EQ(got.line, want.line);
        EXPECT_EQ(got.fields, want.fields);
        EXPECT_EQ(got.kinds, want.kinds);
        EXPECT_EQ(got.error, want.error);
    }
    EXPECT_EQ(at, waiting.bytes());
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Bounded {
    int status;  // the exit status, or 128 and the signal that ended it
    std::string out, err;
};

// The built command on the file, under a bound of processor seconds and of
// virtual memory, each from the file's size: the time as a safety net, the
// memory to hold it to a small multiple of the file (none under
// AddressSanitizer, which maps terabytes of shadow).
Bounded run_bounded(const TempFolder& dir, const std::string& file, std::size_t memory_per_byte)
{
    const std::size_t bytes = fs::file_size(file);
    const std::size_t seconds = 5 + bytes / (256 * 1024);
    std::string limits = "ulimit -t " + std::to_string(seconds) + "; ";
#ifndef KALVORIN_ASAN
    const std::size_t kilobytes = 64 * 1024 + memory_per_byte * bytes / 1024;
    limits += "ulimit -v " + std::to_string(kilobytes) + "; ";
#else
    (void)memory_per_byte;
#endif
    const std::string out = dir.write("out", ""), err = dir.write("err", "");
    const std::string command = "bash -c \"" + limits + "exec '" + KALVORIN_REPORT + "' --format csv '" +
                                file + "' >'" + out + "' 2>'" + err + "'\"";
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return {status, read_file(out), read_file(err)};
}

std::string repeated(const std::string& line, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    return text;
}

const std::string commas = "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,"
                           "intercept_angle_deg,pulse_period_s,pulses\n";
const std::string semicolons = "guy;anchor_distance_ft;guy_height_ft;wire;intercept_distance_ft;"
                               "intercept_angle_deg;pulse_period_s;pulses\n";

std::size_t lines_in(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct BoundsCase {
    const char* name;
    std::string text;
    std::size_t memory_per_byte;  // of virtual memory beyond 64 MB, for each byte of the file
    int status;
    std::vector<std::string> err_has;
    std::string out_has;
};

std::vector<BoundsCase> bounds_cases()
{
    // Each line opens a quoted field and each next one, read on inside it,
    // closes it and opens another: 4 MB of them, every line refused alone,
    // the longest record named where it cut the scan short.
    const std::string capped = not_closed + ", nor within the 1048576 bytes a record may run to";
    const std::string open_lines = repeated("a\",\"\n", 4 << 20);
    const std::size_t open_rows = lines_in(open_lines);
    // The same closed by a last quote: the last eight lines are a record of
    // the header's eight fields (its guy a", its seven numbers not numbers),
    // every line before them refused alone.
    const std::string closed_lines = open_lines + "\"\n";
    // A note over 100,000 lines (600 kB) of a row that is used, then stray quotes.
    const std::string long_note = "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,notes\n"
                                  "L1-N,200,100,3,10,9.5,\"" +
                                  repeated("clamp\n", 100000 * 6) + "retorqued\"\n" +
                                  repeated("L2,\"x\n", 1 << 20);
    // A note that runs past the longest record: its first line refused, the
    // lines after it rows of their own, the row after them used.
    const std::string endless_note = "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,notes\n"
                                     "L1-N,200,100,3,10,9.5,\"" +
                                     repeated("clamp\n", 2 << 20) + "retorqued\"\nL1-S,205,100,3,10,9.1,\n";
    // Rows that wait for the decimal mark behind 4.300 (4.3 or 4300), each
    // of 300 fields of which one holds something: refused, as none shows
    // the mark.
    const std::string waiting_sparse = semicolons + "L1;200;100;3;4.300;;10;9\n" +
                                       repeated(std::string(299, ';') + "x\n", 3 << 20);
    // Rows of readings that wait, until the last shows a decimal point: all
    // of them read, their intercept 4.30 ft.
    const std::string row = "L1;200;100;3;4.300;;10;9\n";
    const std::string waiting_readings = semicolons + repeated(row, 50000 * row.size()) +
                                         "L1;200;100;3;4.3;;10;9\n";
    // More rows than may wait, then one that shows the mark: those waiting
    // are refused as numbers that read two ways, the cap named.
    const std::string too_many = semicolons + repeated(row, (most_waiting + 1) * row.size()) +
                                 "L1;200;100;3;4.3;;10;9\n";
    const std::string cap_named = "the rows waiting for a number that shows the file's decimal mark ";
    const std::string read_without = ", the most that wait; they and this row are read without it\n";
    // Rows of 64 kB that wait, more than the bytes that may wait.
    std::string big(64 << 10, 'x');
    big.back() = '\n';
    const std::string too_big = semicolons + "L1;200;100;3;4.300;;10;9\n" +
                                repeated(big, most_waiting_bytes + 4 * big.size()) +
                                "L1;200;100;3;4.3;;10;9\n";
    return {
        {"lines of a\",\" opening quoted fields to the end",
         commas + open_lines,
         1,
         1,
         {":2: " + capped + "; row left out\n", ":1001: " + capped + "; row left out\n",
          std::to_string(open_rows - 1000) + " more messages of rows left out are not shown\n"},
         ""},
        {"lines of a\",\" closed by a last quote",
         commas + closed_lines,
         1,
         1,
         {":2: " + capped + "; row left out\n",
          std::to_string(open_rows - 1000) + " more messages of rows left out are not shown\n"},
         "\n\"a\"\"\",0,"},
        {"a note over many lines, then stray quotes",
         long_note,
         2,
         1,
         {":100003: " + not_closed + "; row left out\n"},
         "\nL1-N,1,"},
        {"a note that runs past the longest record",
         endless_note,
         2,
         1,
         {":2: " + capped + "; row left out\n",
          ":3: 1 field where the header has 7, separated by commas; row left out\n"},
         "\nL1-S,1,"},
        {"rows waiting of many empty fields",
         waiting_sparse,
         2,
         1,
         {":2: intercept_distance_ft: \"4.300\" could be 4300 or 4.3",
          ":3: 300 fields where the header has 8, separated by semicolons; row left out\n"},
         ""},
        {"rows of readings waiting for a decimal point",
         waiting_readings,
         8,
         0,
         {},
         "\nL1;50001;200.00;100.00;3;5/16 EHS  7-strand;11200.0;0.205;;223.61;26.6;45.8;distance;25.6;4.30;"},
        {"more rows waiting than may wait",
         too_many,
         8,
         1,
         {":2: intercept_distance_ft: \"4.300\" could be 4300 or 4.3",
          std::to_string(most_waiting + 1 - 1000) + " more messages of rows left out are not shown\n",
          ":100002: " + cap_named + "are 100000 rows" + read_without},
         "\nL1;1;200.00;"},
        {"rows waiting that hold more bytes than may wait",
         too_big,
         2,
         1,
         {":2: intercept_distance_ft: \"4.300\" could be 4300 or 4.3",
          ": " + cap_named + "hold " + std::to_string(most_waiting_bytes) + " bytes" + read_without},
         "\nL1;1;200.00;"},
    };
}

TEST(CsvBounds, HostileFilesReadRightInBoundedTimeAndMemory)
{
    TempFolder dir;
    for (const BoundsCase& c : bounds_cases()) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write("site.csv", c.text);
        const Bounded r = run_bounded(dir, file, c.memory_per_byte);
        EXPECT_EQ(r.status, c.status) << r.err.substr(0, 2000);
        for (const std::string& has : c.err_has)
            EXPECT_NE(r.err.find(has), std::string::npos) << has << "\n" << r.err.substr(0, 2000);
        EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out.substr(0, 2000);
    }
}

// The caps the reader keeps are those the man page states, as it states
// them (a line break of the page may fall between the words).
TEST(CsvBounds, TheManPageStatesEachCap)
{
    std::ifstream in(std::string(KALVORIN_SOURCE_DIR) + "/docs/kalvorin-report.1");
    std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::replace(page.begin(), page.end(), '\n', ' ');
    for (const std::string& said :
         {"at most " + std::to_string(most_waiting) + " rows wait, in at most " +
              std::to_string(most_waiting_bytes) + " bytes (" + std::to_string(most_waiting_bytes >> 20) +
              " MiB)",
          "a record over several lines runs to at most " + std::to_string(max_line_bytes) + " bytes (" +
              std::to_string(max_line_bytes >> 20) + " MiB)",
          "A line longer than " + std::to_string(max_line_bytes) + " bytes (" +
              std::to_string(max_line_bytes >> 20) + " MiB) is refused"})
        EXPECT_NE(page.find(said), std::string::npos) << said;
}

}  // namespace
