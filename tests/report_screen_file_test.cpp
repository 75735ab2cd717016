// Screens saved with S read by kalvorin-report as the readings of a site:
// the screens are saved by the worksheet on the scripted console, and the
// report's worksheet columns must give the numbers the screens show.
#include "report_support.h"
#include "temp_folder.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A guy typed into the worksheet from the Function Menu: the rows from the
// top, "" for a row left alone, then its type from the guy line table (0
// for none), saved with S as `name` in `dir`.
void save_guy(const fs::path& dir, const std::string& name, const std::vector<std::string>& rows, int wire)
{
    const fs::path old_dir = fs::current_path();
    fs::current_path(dir);
    Rig rig;
    rig.started();
    for (const std::string& value : rows) {
        rig.keys.press(key::down);
        if (!value.empty())
            rig.keys.type(value + "\r");
    }
    rig.keys.press(key::down);  // back to the Function Menu
    if (wire != 0)
        rig.keys.type(std::string(1, 'G').append(std::to_string(wire)).append("\r"));
    rig.keys.type(std::string(1, 'S').append(name).append("\r"));
    rig.run();
    fs::current_path(old_dir);
}

// The number a saved screen shows in columns 18-25 of a row (1-based), as
// text.
std::string shown_on_row(const std::string& screen, int row)
{
    std::string v = screen.substr(static_cast<std::size_t>((row - 1) * 82 + 17), 8);
    v.erase(0, v.find_first_not_of(' '));
    return v.substr(0, v.find(' '));
}

ReportRun run_args(const std::vector<std::string>& args)
{
    std::istringstream in;
    std::ostringstream out, err;
    const int status = run_report(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Rows of the worksheet from the top: distance, height, type, strength,
// weight, intercept angle, intercept distance, period, pulses.
struct SavedGuy {
    const char* name;
    std::vector<std::string> rows;
    int wire;
    const char* entered;  // the intercept entered, as the report names it
};

const SavedGuy site_guys[] = {
    {"L1-N", {"300", "400", "", "", "", "", "21.17", "20", "8.7"}, 4, "distance"},
    {"L1-SE", {"300", "400", "", "", "", "51.6", "", "20", "8.6"}, 4, "angle"},
    // Its own type: the strength and weight typed, no type of the table.
    {"L2 west", {"200", "100", "", "11200", "0.205", "", "4.41", "10", "9.5"}, 0, "distance"},
};

class SavedScreens : public ::testing::Test {
protected:
    TempFolder dir;
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        for (const SavedGuy& g : site_guys)
            save_guy(dir.path(), std::string(g.name) + ".TXT", g.rows, g.wire);
    }
    fs::path screen(const SavedGuy& g) const { return dir.path() / (std::string(g.name) + ".TXT"); }
};

TEST_F(SavedScreens, AFolderOfThemIsASiteWhoseWorksheetColumnsAreTheScreensNumbers)
{
    const ReportRun r = run_args({"--format", "csv", dir.path().string()});
    ASSERT_EQ(r.status, exit_status::ok) << r.err;
    const CsvGuys guys = csv_by_guy(r.out);
    ASSERT_EQ(guys.size(), std::size(site_guys)) << r.out;
    for (const SavedGuy& g : site_guys) {
        const std::string saved = contents(screen(g));
        ASSERT_EQ(saved.size(), 1968u);
        ASSERT_TRUE(guys.count(g.name)) << g.name << "\n" << r.out;
        const auto& row = guys.at(g.name);
        // The worksheet's own formulas; the report's tensions are the exact catenary's.
        EXPECT_EQ(row.at("intercept_worksheet_tension_lb"), shown_on_row(saved, 15)) << g.name;
        EXPECT_EQ(row.at("pulse_worksheet_tension_lb"), shown_on_row(saved, 19)) << g.name;
        EXPECT_EQ(row.at("chord_ft"), shown_on_row(saved, 6)) << g.name;
        EXPECT_EQ(row.at("total_weight_lb"), shown_on_row(saved, 11)) << g.name;
        EXPECT_EQ(row.at("breaking_strength_lb"), shown_on_row(saved, 9)) << g.name;
        EXPECT_EQ(row.at("intercept_entered"), g.entered) << g.name;
        EXPECT_EQ(row.at("wire"), g.wire ? std::to_string(g.wire) : "") << g.name;
    }
    // Its level found from its height: the two guys 400 ft up are one.
    EXPECT_EQ(guys.at("L1-N").at("level_pulse_spread_percent"),
              guys.at("L1-SE").at("level_pulse_spread_percent"));
    EXPECT_NE(guys.at("L1-N").at("level_pulse_spread_percent"), "");
    EXPECT_EQ(guys.at("L2 west").at("level_pulse_spread_percent"), "");
}

TEST_F(SavedScreens, OneOrSeveralFilesAndEveryFormat)
{
    const ReportRun one = run_args({"--format", "csv", screen(site_guys[0]).string()});
    ASSERT_EQ(one.status, exit_status::ok) << one.err;
    EXPECT_EQ(csv_by_guy(one.out).size(), 1u);
    // Every format, by name: the format table's header cannot be included
    // beside the console's, whose Cell its document's would clash with.
    for (const std::string format : {"text", "md", "csv", "json", "html", "xlsx"}) {
        const ReportRun r = run_args(
            {"--format", format, screen(site_guys[0]).string(), screen(site_guys[2]).string()});
        if (format == "xlsx" && r.err.find("--format xlsx: ") != std::string::npos)
            continue;  // built without libxlsxwriter
        EXPECT_EQ(r.status, exit_status::ok) << format << ": " << r.err;
        // A workbook is compressed: only that it was written.
        if (format == "xlsx") {
            EXPECT_EQ(r.out.substr(0, 2), "PK") << format;
            continue;
        }
        EXPECT_NE(r.out.find("L1-N"), std::string::npos) << format;
        EXPECT_NE(r.out.find("L2 west"), std::string::npos) << format;
        EXPECT_EQ(r.out.find("L1-SE"), std::string::npos) << format;
    }
    // A CSV among the screens is not a site of screens.
    const ReportRun mixed = run_args({screen(site_guys[0]).string(), EXAMPLES_DIR "/site.csv"});
    EXPECT_EQ(mixed.status, exit_status::no_report);
    EXPECT_NE(mixed.err.find("give one site file, not 2"), std::string::npos) << mixed.err;
    // Screens have no sheets.
    const ReportRun sheet = run_args({"--sheet", "Guys", screen(site_guys[0]).string()});
    EXPECT_EQ(sheet.status, exit_status::no_report);
    EXPECT_NE(sheet.err.find("--sheet names a sheet of a workbook, and these are saved screens"),
              std::string::npos)
        << sheet.err;
}

// A screen changed in one place, and what the report says of it.
struct Damage {
    const char* what;
    int row;           // 1-based, of the screen's 24
    int col;           // 1-based
    const char* text;  // written there
    const char* message;
};

const Damage damages[] = {
    {"a label", 5, 1, "GUY LINE HIGHT ", "row 5 is not the worksheet's: \"GUY LINE HIGHT :  400.00 FT"},
    {"the title", 1, 1, "OTHER.C01   ", "row 1 is not the worksheet's: \"OTHER.C01"},
    {"the drawing", 21, 30, "<<<<", "row 21 is not the worksheet's"},
    {"the instructions", 23, 1, "+++", "row 23 is not the worksheet's"},
    {"an entry's number", 4, 19, "ab.cd", "row 4 shows ab.cd0, not a number"},
    {"the intercept's mark", 14, 16, "?", "row 14 is not the worksheet's"},
};

TEST_F(SavedScreens, AScreenNotTheWorksheetsIsLeftOutNamingTheFirstRowThatDiffers)
{
    const std::string good = contents(screen(site_guys[0]));
    for (const Damage& d : damages) {
        std::string bad = good;
        const std::string text = d.text;
        bad.replace(static_cast<std::size_t>((d.row - 1) * 82 + d.col - 1), text.size(), text);
        const fs::path path = dir.path() / "BAD.TXT";
        std::ofstream(path, std::ios::binary) << bad;
        // In a folder: left out, the others reported, status 1.
        const ReportRun in_folder = run_args({"--format", "csv", dir.path().string()});
        EXPECT_EQ(in_folder.status, exit_status::rows_left_out) << d.what;
        EXPECT_NE(in_folder.err.find("BAD.TXT: "), std::string::npos) << d.what << ": " << in_folder.err;
        EXPECT_NE(in_folder.err.find(d.message), std::string::npos) << d.what << ": " << in_folder.err;
        EXPECT_EQ(csv_by_guy(in_folder.out).size(), std::size(site_guys)) << d.what;
        // Alone: no report.
        const ReportRun alone = run_args({"--format", "csv", path.string()});
        EXPECT_EQ(alone.status, exit_status::no_report) << d.what;
        EXPECT_NE(alone.err.find(d.message), std::string::npos) << d.what << ": " << alone.err;
        fs::remove(path);
    }
}

// A folder takes the files laid out as screens and leaves the others be; one
// without any is refused as a directory.
TEST_F(SavedScreens, AFolderTakesItsScreensOnly)
{
    std::ofstream(dir.path() / "notes.csv") << "guy,pulses\nX,3\n";
    std::string cut = contents(screen(site_guys[0]));
    cut.replace(2 * 82 + 80, 2, "\n\n");  // a row ended otherwise: not laid out as a screen
    std::ofstream(dir.path() / "CUT.TXT", std::ios::binary) << cut;
    const ReportRun r = run_args({"--format", "csv", dir.path().string()});
    EXPECT_EQ(r.status, exit_status::ok) << r.err;
    EXPECT_EQ(csv_by_guy(r.out).size(), std::size(site_guys));
    TempFolder empty;
    std::ofstream(empty.path() / "notes.csv") << "guy,pulses\nX,3\n";
    const ReportRun none = run_args({empty.path().string()});
    EXPECT_EQ(none.status, exit_status::no_report);
    EXPECT_EQ(none.err, "kalvorin-report: cannot read " + empty.path().string() + ": it is a directory\n");
}

}  // namespace
