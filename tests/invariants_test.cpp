// The checks of the fuzzer and the soak see what they are there to see.
#include "support.h"
#include "worksheet_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

struct Breakage {
    const char* what;
    std::function<void(Rig&)> apply;
    const char* reported;  // part of the description
};

TEST(Invariants, HoldOnAFreshWorksheet)
{
    Rig rig;
    rig.started();
    WorksheetChecker checker;
    EXPECT_EQ(checker.check(*rig.ws, true), "");
}

TEST(Invariants, EachBreakageIsReported)
{
    const std::vector<Breakage> cases = {
        {"a computed row selected", [](Rig& r) { r.ws->line = 5; }, "line is 5"},
        {"a value past its limit", [](Rig& r) { r.ws->guy_dist = 10000; }, "guy_dist"},
        {"a negative value", [](Rig& r) { r.ws->pulses = -1; }, "pulses"},
        {"inputs changed behind the calculation",
         [](Rig& r) {
             r.ws->guy_dist = 300;
             r.ws->guy_hght = 400;
         },
         "guy_chord"},
        {"a stale total weight",
         [](Rig& r) {
             r.ws->guy_chord = 5;
             r.ws->guy_wght = 1;
         },
         "tguy_wght"},
        {"both intercept values",
         [](Rig& r) {
             r.ws->intr_angl = 50;
             r.ws->intr_dist = 25;
         },
         "both intercept"},
        {"a value not shown", [](Rig& r) { r.ws->guy_dist = 300; }, "row 4 shows"},
        {"a result not shown", [](Rig& r) { r.con.memory()[10 * 80 + 20].ch = '5'; }, "row 11 shows"},
        {"a change not calculated", [](Rig& r) { r.ws->re_calc = 1; }, "re_calc"},
        {"a NaN result", [](Rig& r) { r.ws->intr_tens = std::nan(""); }, "NaN"},
        {"the type unterminated", [](Rig& r) { r.ws->guy_type[20] = 'x'; }, "terminated"},
        {"a label overwritten", [](Rig& r) { r.con.memory()[4 * 80 + 2].ch = '?'; }, "row 5"},
        {"the drawing overwritten", [](Rig& r) { r.con.memory()[9 * 80 + 70].ch = 'Z'; },
         "column 71 of row 10"},
        {"a value field's attribute", [](Rig& r) { r.con.memory()[3 * 80 + 19].attr = 0x07; }, "attribute"},
        {"two bars", [](Rig& r) { mark_data(*r.ws, 12); }, "row 13"},
        {"the window left small", [](Rig& r) { r.con.window(1, 1, 80, 24); }, "text window"},
        {"the cursor hidden", [](Rig& r) { curoff(r.con); }, "hidden"},
        {"reverse video left on", [](Rig& r) { r.con.textattr(0x70); }, "text attribute"},
        {"the command line's cursor astray", [](Rig& r) { r.con.gotoxy(1, 1); }, "command line's slot"},
    };
    for (const Breakage& c : cases) {
        Rig rig;
        rig.started();
        c.apply(rig);
        WorksheetChecker checker;
        const std::string failure = checker.check(*rig.ws, true);
        EXPECT_NE(failure.find(c.reported), std::string::npos) << c.what << ": " << failure;
    }
}

// Runs the keys, with `tamper` called once the program has taken `at` of
// them and been looked at; returns the first failure.
std::string failure_with(const std::string& keys, std::size_t at,
                         const std::function<void(Worksheet&)>& tamper)
{
    std::size_t given = 0;
    auto next_key = [&](const Worksheet& ws) {
        if (given == at)
            tamper(const_cast<Worksheet&>(ws));
        if (given == keys.size())
            return std::vector<std::uint8_t>{};
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(keys[given++])};
    };
    ScriptDevice device;
    return run_worksheet(next_key, device).failure;
}

TEST(Invariants, OverlaysMustKeepAndGiveBackTheirScreen)
{
    // The type's field, which neither the image nor the data items fix.
    auto change_saved_field = [](Worksheet& ws) { ws.scrn_buff[7 * 80 + 20].ch = '7'; };
    EXPECT_NE(failure_with("I\r\x1b", 1, change_saved_field).find("scrn_buff changed"), std::string::npos);
    EXPECT_NE(failure_with("G1\x1b", 1, change_saved_field).find("scrn_buff changed"), std::string::npos);
    EXPECT_NE(failure_with("I\x1b", 1, change_saved_field).find("after the information pages closed"),
              std::string::npos);
    EXPECT_NE(failure_with("G\x1b", 1, change_saved_field).find("after the guy line table closed"),
              std::string::npos);
    EXPECT_NE(failure_with(std::string("\0\x50"
                                       "1?\r",
                                       5),
                           4, change_saved_field)
                  .find("after the item pop-up closed"),
              std::string::npos);
    EXPECT_EQ(failure_with("I\x1bG\x1b", 0, [](Worksheet&) {}), "");
}

TEST(Invariants, TheEndScreenIsClear)
{
    Rig rig;
    WorksheetChecker checker;
    rig.con.clrscr();
    rig.con.gotoxy(1, 25);
    EXPECT_EQ(checker.check_ended(rig.con), "");
    rig.con.gotoxy(1, 24);
    EXPECT_NE(checker.check_ended(rig.con), "");
}

TEST(Invariants, SavesStayInTheScratchDirectory)
{
    ScratchDir scratch;
    // A plain name lands in it; a name with a slash is refused.
    const std::string keys = "SSCREEN.TXT\rS../escaped\r";
    const RunReport report = run_key_bytes(reinterpret_cast<const std::uint8_t*>(keys.data()), keys.size(),
                                           scratch);
    EXPECT_EQ(report.failure, "");
    EXPECT_EQ(std::filesystem::file_size(scratch.path() + "/SCREEN.TXT"), 1968u);
    EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/../escaped"));
    EXPECT_EQ(report.saves, 1);
}

TEST(Invariants, ASaveToAFullDeviceShowsItsError)
{
    ScratchDir scratch;
    const std::string keys = "SFULL\r";
    std::size_t given = 0;
    auto next_key = [&](const Worksheet&) {
        if (given == keys.size())
            return std::vector<std::uint8_t>{};
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(keys[given++])};
    };
    ScriptDevice device;
    device.save_dir = scratch.path();
    EXPECT_EQ(run_worksheet(next_key, device).failure, "");
    // The message stays in sight for a while, on the command line.
    ASSERT_EQ(device.pauses().size(), 1u);
    std::string row_25;
    for (int c = 0; c < 24; ++c)
        row_25 += static_cast<char>(device.pauses()[0].cells[24 * 80 + c].ch);
    EXPECT_EQ(row_25, "!! FILE/DEVICE ERROR !! ");
    EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/FULL"));
}

}  // namespace
