// examples/EXAMPLE1.TXT, the worked example that the information pages point
// to, is the screen of a real guy saved with S. The test makes it again from
// the same keys and compares the bytes; with KALVORIN_REGENERATE=1 it writes
// the file instead (after a change to the worksheet's screen or arithmetic).
#include "catenary.h"
#include "support.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path example = fs::path(EXAMPLES_DIR) / "EXAMPLE1.TXT";

// A 3/8 EHS guy (wire 4, 0.273 lb/ft) anchored 300 ft out and attached
// 400 ft up, hanging at 1540 lb (10 % of its breaking strength) at the
// anchor: an exact catenary of it is sighted 21.17 ft below its attachment
// and gives 8.7 pulses in 20 seconds. Saved from the Function Menu row.
void type_the_example(ScriptDevice& keys)
{
    keys.type("G4\r");
    keys.press(key::down).type("300\r");
    keys.press(key::down).type("400\r");
    for (int i = 0; i < 5; ++i)
        keys.press(key::down);
    keys.type("21.17\r");
    keys.press(key::down).type("20\r");
    keys.press(key::down).type("8.7\r");
    keys.press(key::down);  // back to the Function Menu row
    keys.type("SEXAMPLE1.TXT\r");
}

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value in columns 18-25 of a saved row (1-based).
double value_on_row(const std::string& screen, int row)
{
    return std::strtod(screen.substr(static_cast<std::size_t>((row - 1) * 82 + 17), 8).c_str(), nullptr);
}

std::string saved_example()
{
    const fs::path old_dir = fs::current_path();
    const TempFolder folder("kalvorin-example");
    if (folder.path().empty())
        return {};
    fs::current_path(folder.path());
    Rig rig;
    rig.started();
    type_the_example(rig.keys);
    rig.run();
    const std::string saved = contents(folder.path() / "EXAMPLE1.TXT");
    fs::current_path(old_dir);
    return saved;
}

TEST(ExampleFile, IsTheScreenTheWorksheetSavesForTheExample)
{
    const std::string saved = saved_example();
    ASSERT_EQ(saved.size(), 1968u);
    const char* regenerate = std::getenv("KALVORIN_REGENERATE");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        std::ofstream(example, std::ios::binary) << saved;
        GTEST_SKIP() << "wrote " << example;
    }
    EXPECT_EQ(contents(example), saved)
        << example << " is not what the worksheet saves today: KALVORIN_REGENERATE=1 writes it anew";
}

TEST(ExampleFile, ShowsARealGuyOnWhichBothMethodsAgree)
{
    const std::string saved = saved_example();
    ASSERT_EQ(saved.size(), 1968u);
    EXPECT_EQ(saved.substr(7 * 82 + 17, 20), " 3/8  EHS  7-strand ");
    const double intercept = value_on_row(saved, 15);
    const double pulse = value_on_row(saved, 19);
    // An example of the program at work: the two methods within 1 % of
    // each other and of the tension the catenary of the readings hangs at.
    EXPECT_NEAR(intercept / pulse, 1.0, 0.01) << intercept << " and " << pulse;
    const CatenaryReadings c = catenary_at(300, 400, 0.273, 1540);
    EXPECT_NEAR(c.intercept_distance, 21.17, 0.005);
    EXPECT_NEAR(20 / c.round_trip, 8.7, 0.05);
    EXPECT_NEAR(intercept, 1540, 0.02 * 1540);
    EXPECT_NEAR(pulse, 1540, 0.02 * 1540);
}

}  // namespace
