// Files of gauge charts made to hold the report up or to reach the terminal:
// the most points a file holds and one past them, quotes that never close,
// and text that would work a terminal. Each runs through the built command,
// bounded in processor time and in address space by the size of its file.
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The most points a file of charts holds (report/gauges.h), written here
// again so that a change of the cap is seen.
constexpr long long most_points = 100000;

struct CommandRun {
    int status = -1;  // the exit status, or -1 when a signal ended it
    std::string out, err;
};

std::string quoted_for_shell(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A site of one guy on 1/4 EHS read by gauge G at 50.
const char* const site =
    "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,gauge,gauge_reading\n"
    "A,200,100,2,10,9.5,G,50\n";

// The built command on the charts given, with the site above, under
// `ulimit -t` and `ulimit -v` set from the file's size: two seconds and two
// more a megabyte of processor time, 64 MB and 64 bytes a byte of address
// space (under the sanitizers, which reserve more, only the time).
CommandRun report_with(const TempFolder& folder, const std::string& charts)
{
    const std::string charts_file = folder.write("charts.csv", charts);
    const std::string site_file = folder.write("site.csv", site);
    const long long cpu_seconds = 2 + 2 * static_cast<long long>(charts.size() >> 20);
    const long long address_kb = 64 * 1024 + 64 * static_cast<long long>(charts.size() / 1024);
    std::string command = "ulimit -t " + std::to_string(cpu_seconds);
#ifndef KALVORIN_ASAN
    command += "; ulimit -v " + std::to_string(address_kb);
#else
    (void)address_kb;
#endif
    command += "; exec " + quoted_for_shell(KALVORIN_REPORT) + " --format csv --gauges " +
               quoted_for_shell(charts_file) + " " + quoted_for_shell(site_file) + " >" +
               quoted_for_shell((folder.path() / "out").string()) + " 2>" +
               quoted_for_shell((folder.path() / "err").string());
    const int raw = std::system(command.c_str());
    CommandRun r;
    r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = folder.read("out");
    r.err = folder.read("err");
    return r;
}

// No byte below 0x20 but tab and line feed, no DEL and no C1 (as UTF-8).
bool plain_for_a_terminal(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
            return false;
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9f)
            return false;
    }
    return true;
}

const char* const header = "gauge,wire,reading,tension_lb,accuracy_percent\n";

TEST(GaugesHostile, TheMostPointsAFileHoldsAreReadAndOneMoreIsRefusedNamingTheCap)
{
    TempFolder folder;
    std::string charts = header;
    // One chart of them all, its tension rising with every reading.
    for (long long i = 0; i < most_points; ++i)
        charts += "G,2," + std::to_string(i) + "," + std::to_string(200 + i) + ",5\n";
    const CommandRun all = report_with(folder, charts);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    charts += "G,2," + std::to_string(most_points) + ",999999,5\n";
    const CommandRun more = report_with(folder, charts);
    EXPECT_EQ(more.status, 2);
    EXPECT_NE(more.err.find(": line " + std::to_string(most_points + 2) + ": more than " +
                            std::to_string(most_points) + " points, the most a file of charts holds"),
              std::string::npos)
        << more.err;
}

TEST(GaugesHostile, AChartThatFallsAtItsLastPointIsNamedByItsRows)
{
    TempFolder folder;
    std::string charts = header;
    for (long long i = 0; i < most_points - 1; ++i)
        charts += "G,2," + std::to_string(i) + "," + std::to_string(200 + i) + ",5\n";
    charts += "G,2,99999,100,5\n";
    const CommandRun r = report_with(folder, charts);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the chart of gauge \"G\" for 1/4 EHS 7-strand does not rise from line 100000 "
                         "(99998, 100198 lb) to line 100001 (99999, 100 lb)"),
              std::string::npos)
        << r.err.substr(0, 2000);
    // Its reading then has no chart, and says which there are: none.
    EXPECT_NE(
        r.err.find("gauge_reading: no chart of gauge \"G\"; the file of charts has none that could be read"),
        std::string::npos)
        << r.err.substr(0, 2000);
}

TEST(GaugesHostile, QuotesThatNeverCloseTakeTimeLinearInTheFile)
{
    TempFolder folder;
    std::string charts = header;
    while (charts.size() < (300 << 10))
        charts += "a\",\"\n";
    const CommandRun r = report_with(folder, charts);
    EXPECT_EQ(r.status, 1) << r.err.substr(0, 2000);
    EXPECT_TRUE(plain_for_a_terminal(r.err));
}

TEST(GaugesHostile, TextThatWouldWorkATerminalIsShownEscaped)
{
    TempFolder folder;
    const std::string charts = "gauge,wire,reading,tension_lb,accuracy_percent,\x1b]0;title\x07\n"
                               "\"G\x1b[2J\",2,0,200,5,\n"
                               "G,\"2\x1b[31m\",0,200,5,\n"
                               "G,2,\"0\xc2\x9b\",200,5,\n"
                               "G,2,10\xe2\x80\xae,200,5,\n"
                               "G,2,0,200,5,\n"
                               "G,2,50,900,5,\n";
    const CommandRun r = report_with(folder, charts);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(plain_for_a_terminal(r.err)) << r.err;
    EXPECT_EQ(r.err.find("\xe2\x80\xae"), std::string::npos) << r.err;
    for (const char* shown : {"\\x1b]0;title\\x07", "\"G\\x1b[2J\"", "\"2\\x1b[31m\"", "\\u009b", "\\u202e"})
        EXPECT_NE(r.err.find(shown), std::string::npos) << shown << "\n" << r.err;
}

}  // namespace
