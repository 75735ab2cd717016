// Plumb files made to mislead the report, to harm the one who reads it or to
// hold it up: numbers no circle or tape reads, text that would work a
// terminal, and files whose uncertainties once took the cube of their
// stations. Each runs through the built command, bounded in processor time
// and in address space by the size of its file.
#include "../fuzz/report_check.h"
#include "../report/csv.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using std::numbers::pi;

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

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A directory of the test's own, and the built command run in it on the
// example site with a plumb file, under `ulimit -t` and `ulimit -v` set
// from the plumb file's size: two seconds and two more a megabyte of
// processor time, 64 MB and 64 bytes a byte of address space. (The
// sanitizers reserve more address space than any such bound, so under them
// only the time is bounded.)
class PlumbHostile : public ::testing::Test {
protected:
    CommandRun report(const std::string& plumb, const std::vector<std::string>& more)
    {
        const fs::path file = folder_.path() / "plumb.csv";
        std::ofstream(file, std::ios::binary) << plumb;
        const long long cpu_seconds = 2 + 2 * static_cast<long long>(plumb.size() >> 20);
        const long long address_kb = 64 * 1024 + 64 * static_cast<long long>(plumb.size() / 1024);
        std::string command = "ulimit -t " + std::to_string(cpu_seconds);
#ifndef KALVORIN_ASAN
        command += "; ulimit -v " + std::to_string(address_kb);
#else
        (void)address_kb;
#endif
        std::vector<std::string> words = {KALVORIN_REPORT};
        words.insert(words.end(), more.begin(), more.end());
        words.insert(words.end(),
                     {"--plumb", file.string(), std::string(EXAMPLES_DIR) + "/site-inspection.csv"});
        command += "; exec";
        for (const std::string& w : words)
            command.append(" ").append(quoted_for_shell(w));
        command.append(" >").append(quoted_for_shell((folder_.path() / "out").string()));
        command.append(" 2>").append(quoted_for_shell((folder_.path() / "err").string()));
        const int raw = std::system(command.c_str());
        CommandRun r;
        r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read_file(folder_.path() / "out");
        r.err = read_file(folder_.path() / "err");
        return r;
    }

    // The elevations of the last run's --plumb-csv, by elevation.
    std::map<std::string, std::map<std::string, std::string>> elevations()
    {
        CsvReader reader(read_file(folder_.path() / "elevations.csv"));
        CsvRecord names, record;
        std::map<std::string, std::map<std::string, std::string>> rows;
        reader.next(names);
        while (reader.next(record))
            for (std::size_t i = 0; i < names.fields.size() && i < record.fields.size(); ++i)
                rows[record.fields.at(0)][names.fields[i]] = record.fields[i];
        return rows;
    }

    std::string plumb_csv_option() const { return (folder_.path() / "elevations.csv").string(); }

    TempFolder folder_;
};

const std::string header = "station,station_azimuth_deg,station_distance_ft,elevation_ft,centre_angle_deg,"
                           "left_leg_angle_deg,right_leg_angle_deg,face_width_ft\n";

// Two stations at right angles, the circles read at both ends of their
// range: A, north of the mast, zeroed so that the base centre reads 360, and
// B, east of it, so that it reads 0. At 100 ft B sees the centre on its own
// line, due west, and A sees it 0.0573 degrees west of due south: the
// centre stands 200 tan 0.0573 degrees east of the base centre.
const std::string two_stations =
    "A,0,200,0,360,,,\nA,0,200,100,359.9427,,,\nB,90,200,0,0,,,\nB,90,200,100,0.0000,,,\n";
const double east_at_100 = 200 * std::tan(0.0573 * pi / 180);

// The centre's offset at 100 ft, as --plumb-csv writes it.
std::string offset_text(double ft)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", ft);
    return buf;
}

struct Case {
    const char* name;
    std::string file;
    std::string message;  // in standard error; "" for none from the plumb file
    std::string shown;    // in the text and Markdown reports, when not ""
    bool reads_offset;    // the centre at 100 ft is still the two stations'
};

std::vector<Case> cases()
{
    const std::string left_out = "; row left out";
    const std::string label = "X\033]52;c;aGk=\007\033[2J\xe2\x80\xae";
    const std::string shown_label = "X\\x1b]52;c;aGk=\\x07\\x1b[2J\\u202e";
    return {
        {"the readings at the ends of the circle", header + two_stations, "", "", true},
        {"an angle of 720", header + two_stations + "C,45,200,0,720,,,\n",
         "plumb.csv:6: centre_angle_deg: \"720\" is outside 0 to 360" + left_out, "", true},
        {"a leg of 1e6", header + two_stations + "C,45,200,0,,1e6,10,4\n",
         "plumb.csv:6: left_leg_angle_deg: \"1e6\" is outside 0 to 360" + left_out, "", true},
        {"an azimuth of -3600", header + two_stations + "C,-3600,200,0,10,,,\n",
         "plumb.csv:6: station_azimuth_deg: \"-3600\" is outside 0 to 360" + left_out, "", true},
        {"a distance of 1e-300", header + two_stations + "C,45,1e-300,0,10,,,\n",
         "plumb.csv:6: station_distance_ft: \"1e-300\" is outside 0.99 to 9999.99, the anchor distances the "
         "worksheet takes" +
             left_out,
         "", true},
        {"a distance past the worksheet's", header + two_stations + "C,45,1e300,0,10,,,\n",
         "plumb.csv:6: station_distance_ft: \"1e300\" is outside 0.99 to 9999.99", "", true},
        {"a distance in metres below the least",
         "station,station_azimuth_deg,station_distance_m,elevation_m,centre_angle_deg\nC,45,0.3,0,10\n",
         "plumb.csv:2: station_distance_m: \"0.3\" is outside 0.3018 to 3047.9969", "", false},
        {"the least distance and the greatest",
         header + two_stations + "C,45,0.99,0,10,,,\nD,45,9999.99,0,10,,,\n", "", "", false},
        {"an elevation below the base", header + two_stations + "B,90,200,-5,0,,,\n",
         "plumb.csv:6: elevation_ft: \"-5\" is outside 0 to 9999.99, from the base to the worksheet's "
         "highest guy" +
             left_out,
         "", true},
        {"a face of no width", header + two_stations + "C,45,200,0,,9.9,10.1,0\n",
         "plumb.csv:6: face_width_ft: \"0\" is outside 0 to 9999.99, a face's width is above 0" + left_out,
         "", true},
        {"a letter in a number", header + two_stations + "C,45,200,0,1O.0,,,\n",
         "plumb.csv:6: centre_angle_deg: \"1O.0\" is not a number" + left_out, "", true},
        {"a clear screen in a number", header + two_stations + "C,45,200,0,\033[2J5,,,\n",
         "plumb.csv:6: centre_angle_deg: \"\\x1b[2J5\" is not a number" + left_out, "", true},
        {"infinity", header + two_stations + "C,45,200,0,inf,,,\n",
         "plumb.csv:6: centre_angle_deg: \"inf\" is not a number" + left_out, "", true},
        {"past the largest number", header + two_stations + "C,45,200,0,1e999,,,\n",
         "plumb.csv:6: centre_angle_deg: \"1e999\" is not a number" + left_out, "", true},
        {"a label that writes the clipboard and clears the screen",
         header + two_stations + label + ",45,200,100,10.0,,,\n",
         "station " + shown_label + ": no reading at the base", "station " + shown_label, true},
        {"a column named with an escape",
         "station,\033[2Jx,station_azimuth_deg,station_distance_ft,elevation_ft,"
         "centre_angle_deg\nA,,0,200,0,360\n",
         "column \\x1b[2jx is not a column of a plumb file", "", false},
        {"a station's label composed otherwise in its next row is the one station",
         header + "\u00c5s,0,200,0,360,,,\nA\u030as,0,200,100,359.9427,,,\nB,90,200,0,0,,,\nB,90,200,100,0."
                  "0000,,,\n",
         "", "", true},
        {"a station whose label prints as another's is warned of, naming both and the letters",
         header + two_stations + "\u0410,0,200,0,360,,,\n\u0410,0,200,50,359.9,,,\n",
         "plumb.csv:6: station: \"\u0410\" is a station apart from \"A\", which differs from it only in "
         "letters "
         "that look alike: U+0410 (Cyrillic) for U+0041; write both alike if they are one station\n",
         "", true},
        {"a separator that is a control character", "sep=\033\n" + header + two_stations,
         "plumb.csv: line 1: the line \"sep=\\x1b\" names a separator", "", false},
    };
}

TEST_F(PlumbHostile, EachRowIsReadOrRefusedNamingItAndEveryFormatIsSafe)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        for (const char* format : {"text", "md", "csv", "json", "html"}) {
            SCOPED_TRACE(format);
            const CommandRun r = report(c.file, {"--format", format, "--plumb-csv", plumb_csv_option()});
            ASSERT_GE(r.status, 0) << "ended by a signal: " << r.err;
            std::string out = r.out;
            if (std::string(format) == "csv")
                std::erase_if(out, [](char ch) { return ch == '\r'; });
            EXPECT_TRUE(terminal_safe(out)) << out;
            EXPECT_TRUE(terminal_safe(r.err)) << r.err;
            if (std::string(format) == "json" && r.status != 2) {
                EXPECT_TRUE(valid_json(r.out)) << r.out;
            }
            if (c.message.empty()) {
                EXPECT_EQ(r.err.find("plumb.csv"), std::string::npos) << r.err;
            } else {
                EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            }
            if (!c.shown.empty() && (std::string(format) == "text" || std::string(format) == "md")) {
                // Markdown writes the marks of the text escaped again, for itself.
                std::string shown;
                for (const char ch : c.shown) {
                    if (std::string(format) == "md" &&
                        std::string_view("\\|*_`<>[]#").find(ch) != std::string::npos)
                        shown += '\\';
                    shown += ch;
                }
                EXPECT_NE(r.out.find(shown), std::string::npos) << r.out;
            }
            if (c.reads_offset && r.status != 2) {
                const auto rows = elevations();
                ASSERT_TRUE(rows.count("100.0")) << read_file(folder_.path() / "elevations.csv");
                EXPECT_EQ(rows.at("100.0").at("offset_ft"), offset_text(east_at_100));
                EXPECT_EQ(rows.at("100.0").at("offset_direction_deg"), "90.0");
            }
        }
    }
}

// A plumb file of two million rows each left out: the first thousand
// messages shown, the rest counted in one line, within the file's bounds
// (each row's message once held, 110 bytes a byte of the file).
TEST_F(PlumbHostile, RowsLeftOutPastAThousandAreCountedNotHeld)
{
    constexpr int rows = 2000000;
    std::string file = header + two_stations;
    file.reserve(file.size() + 2 * rows);
    for (int i = 0; i < rows; ++i)
        file += "x\n";
    const CommandRun r = report(file, {"--format", "csv"});
    ASSERT_EQ(r.status, 1) << "ended by a signal, or not as rows left out: " << r.err.substr(0, 2000);
    std::size_t messages = 0, counted = 0;
    const std::string source = (folder_.path() / "plumb.csv").string();
    for (std::size_t at = 0, end; at < r.err.size(); at = end + 1) {
        end = r.err.find('\n', at);
        const std::string line = r.err.substr(at, end - at);
        if (line.starts_with(source + ":") && line.ends_with("; row left out"))
            ++messages;
        if (line == "kalvorin-report: " + source + ": " + std::to_string(rows - 1000) +
                        " more messages of rows left out are not shown")
            ++counted;
    }
    EXPECT_EQ(messages, 1000u);
    EXPECT_EQ(counted, 1u) << r.err.substr(r.err.size() > 500 ? r.err.size() - 500 : 0);
    EXPECT_NE(r.err.find(source + ":6: "), std::string::npos);
}

// A mast leaning 1/1000 of its height east and 1/1500 north, read by
// `stations` stations round it at 250 ft (two at right angles), each at `elevations` heights from
// the base up, 0.4 ft apart past the base and the first at 100 ft; the
// circles read to 0.0001 degree, each zeroed at its own place.
std::string leaning_mast_readings(int stations, int elevations)
{
    std::string text = header;
    char row[160];
    for (int k = 0; k < stations; ++k) {
        char az_text[16];
        std::snprintf(az_text, sizeof az_text, "%.2f", stations == 2 ? 90.0 * k : 360.0 * k / stations);
        const double az = std::atof(az_text) * pi / 180;
        const double se = 250 * std::sin(az), sn = 250 * std::cos(az);
        const double zero = std::fmod(37.0 * k, 360.0);
        for (int j = 0; j < elevations; ++j) {
            const double h = j == 0 ? 0 : 100 + 0.4 * (j - 1);
            double bearing = std::atan2(h / 1000 - se, h / 1500 - sn) * 180 / pi;
            double reading = std::fmod(bearing + zero + 720, 360.0);
            std::snprintf(row, sizeof row, "S%d,%s,250.0,%.1f,%.4f,,,\n", k, az_text, h, reading);
            text += row;
        }
    }
    return text;
}

struct Large {
    const char* name;
    int stations, elevations;
};

class PlumbLarge : public PlumbHostile, public ::testing::WithParamInterface<Large> {};

// Each took minutes, the first 128 s, when the uncertainties worked the
// whole shape out again for every reading; the last compared every line of
// sight with every other.
TEST_P(PlumbLarge, IsWorkedOutWithinItsBoundsAndReadRight)
{
    const Large& c = GetParam();
    const std::string file = leaning_mast_readings(c.stations, c.elevations);
    const CommandRun r = report(file, {"--format", "csv", "--plumb-csv", plumb_csv_option()});
    ASSERT_EQ(r.status, 0) << "ended by a signal or refused: " << r.err.substr(0, 2000);
    EXPECT_EQ(r.err, "");
    const auto rows = elevations();
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.elevations));
    const auto& at_100 = rows.at("100.0");
    if (c.stations == 1) {
        EXPECT_EQ(at_100.at("offset_ft"), "");
        EXPECT_NE(at_100.at("reason").find("seen from one station only"), std::string::npos);
        return;
    }
    // Its lean at 100 ft, 0.1 ft east and 0.0667 ft north.
    EXPECT_EQ(at_100.at("offset_ft"), offset_text(std::hypot(0.1, 0.1 / 1.5)));
    EXPECT_EQ(at_100.at("offset_direction_deg"), "56.3");
    EXPECT_EQ(at_100.at("plumb_verdict"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Files, PlumbLarge,
                         ::testing::Values(Large{"stations_1600", 1600, 2},
                                           Large{"sightings_20000_from_one_station", 1, 20000},
                                           Large{"sightings_20000_from_each_of_two", 2, 20000},
                                           Large{"stations_100000_at_one_elevation", 100000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
