// examples/EXAMPLE1.TXT, the worked example that the information pages point
// to, is the screen of a real guy saved with S. The test makes it again from
// the same keys and compares the bytes; with KALVORIN_REGENERATE=1 it writes
// the file instead (after a change to the worksheet's screen or arithmetic).
#include "support.h"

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
// 400 ft up, sighted 30 ft below its attachment, 9 pulses in 20 seconds;
// saved from the Function Menu row.
void type_the_example(ScriptDevice& keys)
{
    keys.type("G4\r");
    keys.press(key::down).type("300\r");
    keys.press(key::down).type("400\r");
    for (int i = 0; i < 5; ++i)
        keys.press(key::down);
    keys.type("30\r");
    keys.press(key::down).type("20\r");
    keys.press(key::down).type("9\r");
    keys.press(key::down);   // back to the Function Menu row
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
    return std::strtod(screen.substr(static_cast<std::size_t>((row - 1) * 82 + 17), 8).c_str(),
                       nullptr);
}

std::string saved_example()
{
    const fs::path old_dir = fs::current_path();
    std::string templ = (fs::temp_directory_path() / "kalvorin-example-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr)
        return {};
    fs::current_path(templ);
    Rig rig;
    rig.started();
    type_the_example(rig.keys);
    rig.run();
    const std::string saved = contents(fs::path(templ) / "EXAMPLE1.TXT");
    fs::current_path(old_dir);
    fs::remove_all(templ);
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
    // An example of the program at work: the two methods within 5 %.
    EXPECT_NEAR(intercept / pulse, 1.0, 0.05) << intercept << " and " << pulse;
    // The pulse method against a taut string: a pulse runs the 500 ft chord
    // and back 9 times in 20 s at v = sqrt(T g / w), which gives the mean
    // tension; the anchor holds half the weight of the guy's height less.
    const double g = 32.174;
    const double v = 2 * 500 * 9 / 20.0;
    const double mean_tension = 0.273 / g * v * v;
    EXPECT_NEAR(pulse, mean_tension - 0.273 * 400 / 2, 0.01 * pulse);
}

}  // namespace
