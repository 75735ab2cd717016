// The lines of a CSV text handed over whole to be split on other threads
// (plain_lines, PlainRecords) give the records that next() gives, in the
// same order, with the same line numbers: over texts of many blocks whose
// lines end in LF, CR and CRLF (a CRLF split across two blocks), with blank
// lines, rows of separators alone, quoted fields over several lines, stray
// quotes and lines longer than a block. And a site read on many threads is
// the report, messages and all, of the same site read on one.
#include "../report/csv.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Seen {
    int line;
    std::vector<std::string> fields;
    std::string error;
    bool operator==(const Seen&) const = default;
};

// The records of the text by next() alone.
std::vector<Seen> by_next(const std::string& text)
{
    std::istringstream in(text);
    CsvStreamReader reader(in);
    std::vector<Seen> seen;
    CsvRecord record;
    while (reader.next(record))
        seen.push_back({record.line, record.fields, record.error});
    return seen;
}

// The same, with every run of plain lines handed over and split apart.
std::vector<Seen> by_plain_lines(const std::string& text, std::size_t& plain)
{
    std::istringstream in(text);
    CsvStreamReader reader(in);
    std::vector<Seen> seen;
    CsvRecord record;
    PlainLines lines;
    plain = 0;
    for (;;) {
        if (reader.plain_lines(lines)) {
            EXPECT_LE(std::count(lines.text.begin(), lines.text.end(), '\n') +
                          std::count(lines.text.begin(), lines.text.end(), '\r'),
                      static_cast<long>(2 * most_plain_lines));
            PlainRecords records(lines, reader.separator());
            while (records.next(record)) {
                seen.push_back({record.line, record.fields, record.error});
                ++plain;
            }
            continue;
        }
        if (!reader.next(record))
            break;
        seen.push_back({record.line, record.fields, record.error});
    }
    return seen;
}

// A random text of rows: mostly plain ones, some blank, some of separators,
// some with quotes (a field over lines, or a stray quote), some long; each
// line ended as `ends` says (a mixture when empty).
std::string random_text(std::mt19937& random, std::size_t bytes, const std::string& ends, char separator)
{
    std::string text;
    // Pieces appended one by one (GCC 12 warns of a chain of + wrongly).
    const auto add = [&](std::initializer_list<std::string_view> pieces) {
        for (const std::string_view p : pieces)
            text += p;
    };
    const auto end = [&] {
        if (!ends.empty())
            return add({ends});
        const int e = static_cast<int>(random() % 3);
        add({e == 0 ? "\n" : e == 1 ? "\r\n" : "\r"});
    };
    const std::string sep(1, separator);
    add({"guy", sep, "pulse_period_s", sep, "pulses", sep, "notes"});
    end();
    while (text.size() < bytes) {
        const int kind = static_cast<int>(random() % 100);
        const std::string guy = std::to_string(random() % 50);
        if (kind < 80) {
            add({"G", guy, sep, "10", sep, std::to_string(random() % 10), ".", std::to_string(random() % 10),
                 sep});
            if (random() % 4 == 0)
                add({" a note "});
        } else if (kind < 84) {
        } else if (kind < 87) {
            add({sep, sep, sep});
        } else if (kind < 90) {
            add({"   \t "});
        } else if (kind < 93) {
            add({"G", guy, sep, "10", sep, "9", sep, "\"over"});
            end();
            add({"two lines\""});
        } else if (kind < 95) {
            add({"G", guy, sep, "10", sep, "9", sep, "a stray \" quote"});
        } else if (kind < 97 && random() % 100 == 0) {
            add({"G", guy, sep, "10", sep, "9", sep, std::string(40000 + random() % 60000, 'w')});
        } else {
            add({"G", guy, sep, "1", sep, "2", sep, "3", sep, "4"});
        }
        end();
    }
    return text;
}

TEST(PlainLines, GiveTheRecordsNextGives)
{
    std::mt19937 random(41);
    std::size_t plain_records = 0;
    for (const std::string ends : {"\n", "\r\n", "\r", ""})
        for (const char separator : {',', ';', '\t'})
            for (int n = 0; n < 3; ++n) {
                const std::string text = random_text(random, 200000 + random() % 300000, ends, separator);
                SCOPED_TRACE(testing::Message()
                             << "ends " << static_cast<int>(ends.empty() ? 0 : ends[0]) << " " << ends.size()
                             << ", separator " << separator << ", text " << n);
                std::size_t plain = 0;
                const std::vector<Seen> expected = by_next(text), got = by_plain_lines(text, plain);
                ASSERT_EQ(got.size(), expected.size());
                for (std::size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], expected[i]) << "record " << i << " of line " << expected[i].line;
                // Most rows came whole as plain lines.
                EXPECT_GT(plain, expected.size() / 2);
                plain_records += plain;
            }
    EXPECT_GT(plain_records, 100000u);
}

// A CRLF whose CR ends one block and whose LF begins the next is one line end.
TEST(PlainLines, ACrlfAcrossTwoBlocksEndsOneLine)
{
    const std::string header = "guy,pulses\r\n";
    for (std::size_t shift = 0; shift < 12; ++shift) {
        std::string text = header + std::string(shift, 'x') + "\r\n";
        while (text.size() < 3 * 65536)
            text += "G1,9.5\r\n";
        std::size_t plain = 0;
        EXPECT_EQ(by_plain_lines(text, plain), by_next(text)) << shift;
    }
}

// A site whose rows are read on four threads and on one: the same report,
// the same messages in the same order, refused rows and all.
TEST(PlainLines, ASiteReadOnManyThreadsIsTheSiteReadOnOne)
{
    std::mt19937 random(43);
    std::string text =
        "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses,notes\n";
    const auto add = [&](std::initializer_list<std::string_view> pieces) {
        for (const std::string_view p : pieces)
            text += p;
    };
    for (int row = 0; row < 60000; ++row) {
        const int g = row % 700;
        add({"G", std::to_string(g), ","});
        if (row < 700)
            add({std::to_string(180 + g % 41), ",", std::to_string(90 + g % 23), ",",
                 std::to_string(3 + g % 5), ","});
        else
            add({",,,"});
        const int kind = static_cast<int>(random() % 1000);
        if (kind < 3)
            add({"x,10,9,\n"});  // refused: not a number
        else if (kind < 5)
            add({"4.1,10\n"});  // refused: too few fields
        else if (kind < 7)
            add({"4.1,10,99999,\n"});  // the pulses left out of the row
        else if (kind < 9)
            add({"4.1,10,9,\"a note over\ntwo lines\"\n"});
        else if (kind < 11)
            add({std::to_string(g % 3), "00,10,9,\n"});  // an intercept above the guy, or not
        else
            add({std::to_string(3 + random() % 3), ".", std::to_string(random() % 100), ",10,",
                 std::to_string(8 + random() % 3), ".", std::to_string(random() % 10), ",\n"});
    }
    for (const char* format : {"csv", "text"}) {
        SCOPED_TRACE(format);
        const ReportRun one = run_on(text, {"-j", "1", "--format", format});
        const ReportRun four = run_on(text, {"-j", "4", "--format", format});
        EXPECT_EQ(one.status, four.status);
        EXPECT_EQ(one.err, four.err);
        EXPECT_TRUE(one.out == four.out) << "the reports differ";
        EXPECT_NE(one.err.find("not a number"), std::string::npos);
        EXPECT_NE(one.err.find("left out of this row"), std::string::npos);
    }
}

// A label is found by the hash of its normal form, worked out on the thread
// that read its row: a guy written composed (U+00C9) in some rows and
// decomposed (E U+0301) in others is one guy, on one thread and on four,
// and a label alike but for case is a guy apart, told where it first comes.
TEST(PlainLines, ALabelComposedEitherWayIsOneGuyOnAnyThread)
{
    constexpr int guys = 400, rounds = 40;
    std::string text =
        "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses\n";
    for (int row = 0; row < guys * rounds; ++row) {
        const int g = row % guys, round = row / guys;
        const bool lower = round == 3 && g % 50 == 0;  // a guy apart
        text += (g + round) % 2 == 0 ? "\u00c9" : "E\u0301";
        text += std::to_string(g);
        text += lower ? "-A" : "-a";
        if (row < guys || lower) {
            text += ',';
            text += std::to_string(180 + g % 41);
            text += ",90,3,";
        } else {
            text += ",,,,";
        }
        text += std::to_string(40 + row % 7);
        text += ",10,";
        text += std::to_string(8 + row % 3);
        text += '\n';
    }
    const ReportRun one = run_on(text, {"-j", "1", "--format", "csv"});
    const ReportRun four = run_on(text, {"-j", "4", "--format", "csv"});
    EXPECT_EQ(one.status, four.status);
    EXPECT_EQ(one.err, four.err);
    EXPECT_TRUE(one.out == four.out) << "the reports differ";
    // The header, a row for each guy and the 8 apart.
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 1 + guys + guys / 50);
    std::size_t apart = 0;
    for (std::size_t at = 0; (at = one.err.find("only in case", at)) != std::string::npos; ++at)
        ++apart;
    EXPECT_EQ(apart, guys / 50) << one.err;
    // Line 1202 is the fourth round's first row.
    EXPECT_EQ(one.err.rfind("kalvorin-report: standard input:1202: guy: \"E\u03010-A\" is a guy apart from "
                            "\"\u00c90-a\", which differs from it only in case",
                            0),
              0u)
        << one.err;
}

// The rows of readings alone are taken from what was worked out of them
// apart (PreparedRow), in blocks of plain lines, the others as a whole: a guy
// whose first row is refused for a breaking strength far from its wire's,
// one whose wire comes rows after its strength and is 12.5 % from it, one
// whose anchor differs in a later row, temperatures written to several
// decimals, levels, notes and gauge readings on some rows. The report and
// its messages, on one thread and on four, are those of the same rows with
// their labels quoted, which are read one by one and each taken as a whole.
TEST(PlainLines, RowsOfReadingsAloneAreTakenAsTheWholeRowsAre)
{
    constexpr int guys = 300, rounds = 30;
    std::string text = "guy,anchor_distance_ft,guy_height_ft,wire,breaking_strength_lb,intercept_angle_deg,"
                       "pulse_period_s,pulses,temperature_f,level,notes,gauge,gauge_reading\n";
    const auto add = [&](std::initializer_list<std::string_view> pieces) {
        for (const std::string_view p : pieces)
            text += p;
    };
    for (int row = 0; row < guys * rounds; ++row) {
        const int g = row % guys, round = row / guys, kind = g % 6;
        add({"\x01G", std::to_string(g), "\x01,"});
        if (round == 0 && kind == 1)
            add({"200,250,3,40000,"});  // 3.6 x wire 3's 11200 lb: refused
        else if (round == 0 && kind == 2)
            add({"200,250,,12600,"});  // held to wire 3 when it comes
        else if (round == 0)
            add({"200,250,3,,"});
        else if (round == 5 && (kind == 1 || kind == 2))
            add({",,3,,"});
        else if (round == 9 && kind == 5)
            add({"201,,,,"});  // differs from the first: refused
        else
            add({",,,,"});
        // A count of pulses left out of its row now and then.
        add({std::to_string(40 + row % 9), ".", std::to_string(row % 10), ",10,",
             kind == 0 && round % 10 == 4 ? "99999" : std::to_string(8 + row % 3), ","});
        if (kind == 3 && round % 4 == 1)
            add({round % 8 == 5 ? "70.25" : "71"});  // the coarsest first
        add({","});
        if (kind == 4 && round == 2)
            add({"L1"});
        add({","});
        if (kind == 0 && round % 7 == 3)
            add({"a note"});
        add({kind == 3 && round % 5 == 2 ? ",A,35\n" : ",,\n"});
    }
    std::string quoted = text, plain = text;
    std::replace(quoted.begin(), quoted.end(), '\x01', '"');
    plain.erase(std::remove(plain.begin(), plain.end(), '\x01'), plain.end());
    for (const char* format : {"csv", "text"}) {
        SCOPED_TRACE(format);
        const ReportRun whole = run_on(quoted, {"-j", "1", "--format", format});
        for (const char* jobs : {"1", "4"}) {
            SCOPED_TRACE(jobs);
            const ReportRun run = run_on(plain, {"-j", jobs, "--format", format});
            EXPECT_EQ(run.status, whole.status);
            EXPECT_EQ(run.err, whole.err);
            EXPECT_TRUE(run.out == whole.out) << "the reports differ";
        }
        const ReportRun& one = whole;
        for (const char* told : {"off by a factor", "differs by 12.5 %", "201 differs from 200",
                                 "left out of this row", "300 gauge readings"})
            EXPECT_NE(one.err.find(told), std::string::npos) << told << "\n" << one.err;
    }
}

}  // namespace
