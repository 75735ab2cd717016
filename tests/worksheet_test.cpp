#include "support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::string command_menu =
    "PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < > ";

TEST(StartUp, DrawsTheWorksheetWithItsAttributes)
{
    Rig rig;
    rig.started();
    for (int r = 1; r <= 25; ++r)
        EXPECT_EQ(rig.row(r), page_1_text[r - 1]) << "row " << r;
    EXPECT_EQ(rig.keys.bells(), 1);
    EXPECT_EQ(rig.con.wherex(), 78);
    EXPECT_EQ(rig.con.wherey(), 25);
    EXPECT_EQ(rig.ws->line, 2);
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            std::uint8_t want = 0x20;
            const bool field = (c >= 18 && c <= 27 &&
                                (r == 4 || r == 5 || r == 9 || r == 10 || r == 13 || r == 14 || r == 17 ||
                                 r == 18)) ||
                               (r == 8 && c >= 18 && c <= 37);
            if (field)
                want = 0x70;
            if (r == 3 && c <= 15)
                want = 0xF0;  // the bar on the Function Menu row
            if (r == 25)
                want = c <= 5 ? 0xF0 : 0x70;
            EXPECT_EQ(rig.attr(c, r), want) << "column " << c << " row " << r;
        }
}

TEST(StartUp, PopUpImagesAreReverseVideo)
{
    Rig rig;
    rig.started();
    for (const Cell& cell : rig.ws->data_info)
        ASSERT_EQ(cell.attr, 0x70);
    EXPECT_EQ(rig.ws->data_info[0].ch, 'A');
}

// The bar's path: the Function Menu row, then the input rows, then round.
const std::vector<int> downward = {3, 4, 7, 8, 9, 12, 13, 16, 17, 2};

TEST(Navigation, DownVisitsInputRowsAndWrapsWithBell)
{
    for (std::size_t presses = 1; presses <= downward.size(); ++presses) {
        Rig rig;
        rig.started();
        for (std::size_t i = 0; i < presses; ++i)
            rig.keys.press(key::down);
        rig.run();
        EXPECT_EQ(rig.ws->line, downward[presses - 1]) << presses << " presses";
        const bool back_on_menu = presses == downward.size();
        EXPECT_EQ(rig.keys.bells(), back_on_menu ? 2 : 1) << presses << " presses";
        EXPECT_EQ(rig.attr(1, rig.ws->line + 1), 0xF0);
        EXPECT_EQ(rig.attr(15, rig.ws->line + 1), 0xF0);
    }
}

TEST(Navigation, UpVisitsTheSameRowsReversed)
{
    const std::vector<int> upward = {17, 16, 13, 12, 9, 8, 7, 4, 3, 2};
    for (std::size_t presses = 1; presses <= upward.size(); ++presses) {
        Rig rig;
        rig.started();
        for (std::size_t i = 0; i < presses; ++i)
            rig.keys.press(key::up);
        rig.run();
        EXPECT_EQ(rig.ws->line, upward[presses - 1]) << presses << " presses";
    }
}

TEST(Navigation, RowLeftByBarTurnsNormalInColumns1To15Only)
{
    Rig rig;
    rig.started();
    rig.keys.press(key::down).press(key::down);
    rig.run();
    for (int c = 1; c <= 15; ++c) {
        EXPECT_EQ(rig.attr(c, 3), 0x07);
        EXPECT_EQ(rig.attr(c, 4), 0x07);
    }
    EXPECT_EQ(rig.attr(16, 4), 0x20);
    EXPECT_EQ(rig.attr(18, 4), 0x70);
    EXPECT_EQ(rig.attr(1, 5), 0xF0);
}

TEST(Navigation, OtherExtendedKeysDoNothingWithoutBell)
{
    Rig rig;
    rig.started();
    const CellBuffer before = rig.con.cells();
    for (const std::uint8_t scan : {key::left, key::right, key::home, key::end, key::page_up, key::page_down,
                                    key::insert, key::del, key::f1, key::f10})
        rig.keys.press(scan);
    rig.run();
    EXPECT_EQ(rig.ws->line, 2);
    EXPECT_EQ(rig.keys.bells(), 1);
    EXPECT_EQ(rig.con.cells(), before);
}

TEST(Commands, KeysWithoutCommandRingTheBell)
{
    Rig rig;
    rig.started();
    const CellBuffer before = rig.con.cells();
    rig.keys.type("5xZ\t");
    rig.run();
    EXPECT_EQ(rig.keys.bells(), 1 + 4);
    EXPECT_EQ(rig.con.cells(), before);
}

TEST(Commands, ClearRedrawsWorksheetAndZeroesData)
{
    for (const char* key_typed : {"C", "c"}) {
        Rig rig;
        rig.started();
        Worksheet& ws = *rig.ws;
        rig.keys.press(key::down).press(key::down);
        rig.run();
        ws.guy_dist = 300;
        ws.guy_hght = 400;
        ws.pulse_tens = 12;
        ws.re_calc = 1;
        ws.guy_type[0] = 'x';
        ws.guy_type[1] = '\0';
        dv_base(rig.con)[3 * 80 + 20].ch = '9';
        const int bells = rig.keys.bells();
        rig.keys.type(key_typed);
        rig.run();
        EXPECT_EQ(rig.keys.bells(), bells + 1);
        EXPECT_EQ(ws.line, 2);
        EXPECT_EQ(ws.guy_dist, 0);
        EXPECT_EQ(ws.guy_hght, 0);
        EXPECT_EQ(ws.pulse_tens, 0);
        EXPECT_EQ(ws.re_calc, 0);
        EXPECT_STREQ(ws.guy_type, "");
        EXPECT_EQ(rig.row(4), page_1_text[3]);
        EXPECT_EQ(rig.attr(1, 4), 0x20);
        EXPECT_EQ(rig.attr(1, 3), 0xF0);
        EXPECT_EQ(rig.con.wherex(), 78);
        EXPECT_EQ(rig.con.wherey(), 25);
    }
}

TEST(Commands, VersionBannerStaysThreeSecondsAndKeysWaitForIt)
{
    Rig rig;
    rig.started();
    rig.keys.type("v").at(1000, {'V'});
    rig.run();
    ASSERT_EQ(rig.keys.pauses().size(), 2u);
    const auto& banner = rig.keys.pauses()[0];
    EXPECT_EQ(banner.ms, 3000);
    std::string row25;
    for (int c = 0; c < 80; ++c)
        row25 += static_cast<char>(banner.cells[24 * 80 + c].ch);
    EXPECT_EQ(row25, "KALVORIN.C01  Edit DATE: 9/26/93" + std::string(48, ' '));
    EXPECT_EQ(banner.cells[24 * 80].attr, 0x70);
    EXPECT_EQ(banner.cells[24 * 80 + 31].attr, 0x70);
    EXPECT_EQ(banner.cells[24 * 80 + 32].attr, 0x07);
    // The V typed during the first banner showed the second after it.
    EXPECT_EQ(rig.keys.now_ms(), 6000);
    EXPECT_EQ(rig.keys.bells(), 3);
    EXPECT_EQ(rig.row(25), command_menu);
}

TEST(Quit, QuestionStandsOnCommandLineWithCursorInItsBrackets)
{
    Rig rig;
    rig.started();
    rig.keys.type("q");
    rig.run();
    EXPECT_EQ(rig.row(25), "DO YOU REALLY WANT TO QUIT <Y>es or <N>o? < >" + std::string(35, ' '));
    EXPECT_EQ(rig.attr(45, 25), 0x70);
    EXPECT_EQ(rig.attr(46, 25), 0x07);
    EXPECT_EQ(rig.con.wherex(), 44);
    EXPECT_EQ(rig.keys.bells(), 2);
}

struct QuitCase {
    std::vector<std::uint8_t> ask;
    std::vector<std::uint8_t> answer;
    bool quits;
};

TEST(Quit, AnswersYesOnlyWithY)
{
    const std::vector<QuitCase> cases = {
        {{'Q'}, {'y'}, true},      {{'q'}, {'Y'}, true},       {{key::enter}, {'Y'}, true},
        {{key::esc}, {'y'}, true}, {{'Q'}, {'n'}, false},      {{'Q'}, {key::enter}, false},
        {{'Q'}, {'x'}, false},     {{'Q'}, {key::esc}, false},
    };
    for (const QuitCase& c : cases) {
        Rig rig;
        rig.started();
        rig.keys.key(c.ask).key(c.answer);
        const bool quit = rig.run();
        EXPECT_EQ(quit, c.quits) << int(c.ask[0]) << " then " << int(c.answer[0]);
        if (quit) {
            for (int r = 1; r <= 25; ++r)
                EXPECT_EQ(rig.row(r), std::string(80, ' '));
            EXPECT_EQ(rig.attr(1, 1), 0x07);
            EXPECT_EQ(rig.con.wherex(), 1);
            EXPECT_EQ(rig.con.wherey(), 25);
        } else {
            EXPECT_EQ(rig.row(25), command_menu);
            EXPECT_EQ(rig.keys.bells(), 3);  // start, question, no
            EXPECT_EQ(rig.con.wherex(), 78);
        }
    }
}

TEST(Quit, ExtendedKeyAnswersNoAndIsConsumedWhole)
{
    Rig rig;
    rig.started();
    // Home's second code is the letter G; it must not open the table or beep.
    rig.keys.type("Q").press(key::home);
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.row(25), command_menu);
    EXPECT_EQ(rig.keys.bells(), 3);
}

TEST(Quit, ControlKeyAnswersNoAndLeavesTheWorksheetInPlace)
{
    for (const std::uint8_t code : std::vector<std::uint8_t>{'\n', '\r', '\b', '\t', 0x07}) {
        Rig rig;
        rig.started();
        rig.keys.type("Q").key({code});
        EXPECT_FALSE(rig.run());
        for (int r = 1; r <= 24; ++r)
            EXPECT_EQ(rig.row(r), page_1_text[r - 1]) << "code " << int(code) << " row " << r;
        EXPECT_EQ(rig.row(25), command_menu);
        EXPECT_EQ(rig.con.wherex(), 78);
    }
}

}  // namespace
