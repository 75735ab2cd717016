#include "support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(MakeScrn, WireMenuHoldsTheTextAndLeavesTheRestZero)
{
    Rig rig;
    rig.started();
    const CellBuffer& menu = rig.ws->wire_menu;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            const Cell want = (r == 0 || c < 76) ? Cell{static_cast<std::uint8_t>(wire[r][c]), 0x07}
                                                 : Cell{0, 0};
            ASSERT_EQ(menu[r * 80 + c], want) << "column " << c + 1 << " row " << r + 1;
        }
}

TEST(MakeScrn, LongLineStopsAtTheRowAndEmptyLineLeavesItsRow)
{
    char text[25][81] = {};
    std::memset(text[0], 'x', 81);  // no NUL in the whole slot
    std::strcpy(text[1], "ab");
    // text[2] is empty
    std::strcpy(text[3], "cd");
    CellBuffer buff;
    buff.fill(Cell{'?', 0x1F});
    make_scrn(text, buff);
    for (int c = 0; c < 80; ++c)
        EXPECT_EQ(buff[c], (Cell{'x', 0x07})) << c;
    EXPECT_EQ(buff[80], (Cell{'a', 0x07}));
    EXPECT_EQ(buff[81], (Cell{'b', 0x07}));
    EXPECT_EQ(buff[82], (Cell{'?', 0x1F}));
    for (int c = 0; c < 80; ++c)
        EXPECT_EQ(buff[160 + c], (Cell{'?', 0x1F})) << c;
    EXPECT_EQ(buff[240], (Cell{'c', 0x07}));
    EXPECT_EQ(buff[24 * 80], (Cell{'?', 0x1F}));
}

struct Chosen {
    const char* description;
    const char* strength;  // as the worksheet prints it, "%8.1f"
    const char* weight;    // " %7.3f"
    double brk;
    double wght;
};

const Chosen type_5 = {" 7/16 EHS  7-strand ", " 20800.0", "   0.399", 20800, 0.399};
const Chosen type_7 = {" 9/16 EHS  7-strand ", " 35000.0", "   0.671", 35000, 0.671};
const Chosen type_11 = {" 1.0  Bridge-strand ", "122000.0", "   2.100", 122000, 2.100};
const Chosen type_19 = {" 0.68 Philly-strand ", " 42400.0", "   0.167", 42400, 0.167};

struct AnswerCase {
    const char* name;
    std::string keys;      // after G
    const Chosen* chosen;  // null: cancelled
    int bells;             // after the start-up bell
};

// Shown by name, as the test lists and ctest show each case.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

const AnswerCase answer_cases[] = {
    {"Five", "5\r", &type_5, 0},
    {"Eleven", "11\r", &type_11, 0},
    {"Nineteen", "19\r", &type_19, 0},
    {"DigitThenLetter", "7x\r", &type_7, 0},
    {"PlusSign", "+7\r", &type_7, 0},
    {"LeadingBlankCancels", " 7\r", nullptr, 1},
    {"TwentyAsksAgain", "20\r5\r", &type_5, 1},
    {"ZeroAsksAgain", "0\r\x1b", nullptr, 2},
    {"MinusOneAsksAgain", "-1\r\x1b", nullptr, 2},
    {"LettersAskAgain", "abc\r\x1b", nullptr, 2},
    {"TooLargeForSixteenBitsAsksAgain", "65537\r\x1b", nullptr, 2},
    {"EnterCancels", "\r", nullptr, 1},
    {"EscCancels", "12\x1b", nullptr, 1},
};

class GuyTable : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(GuyTable, AnswerFillsTheItemsOrLeavesAllAsItWas)
{
    const AnswerCase& c = GetParam();
    Rig rig;
    rig.started();
    Worksheet& ws = *rig.ws;
    std::strcpy(ws.guy_type, "OLD");
    ws.guy_brk = 1;
    ws.guy_wght = 2;
    const CellBuffer before = rig.con.cells();
    rig.keys.type("G" + c.keys);
    rig.run();

    EXPECT_EQ(rig.keys.bells(), 1 + c.bells);
    EXPECT_EQ(rig.con.wherex(), 78);
    EXPECT_EQ(rig.con.wherey(), 25);
    const CellBuffer& after = rig.con.cells();
    for (int i = 0; i < 2000; ++i) {
        const int r = i / 80 + 1, col = i % 80 + 1;
        // After a choice the calculation may write its fields, columns 16-25.
        const bool fields = c.chosen && col >= 16 && col <= 37;
        EXPECT_EQ(after[i].attr, before[i].attr) << "column " << col << " row " << r;
        if (!fields) {
            EXPECT_EQ(after[i].ch, before[i].ch) << "column " << col << " row " << r;
        }
    }
    if (!c.chosen) {
        EXPECT_STREQ(ws.guy_type, "OLD");
        EXPECT_EQ(ws.guy_brk, 1);
        EXPECT_EQ(ws.guy_wght, 2);
        EXPECT_EQ(ws.re_calc, 0);
        return;
    }
    EXPECT_STREQ(ws.guy_type, c.chosen->description);
    EXPECT_EQ(ws.guy_brk, c.chosen->brk);
    EXPECT_EQ(ws.guy_wght, c.chosen->wght);
    EXPECT_EQ(rig.text(18, 8, 20), c.chosen->description);
    EXPECT_EQ(rig.text(18, 9, 8), c.chosen->strength);
    EXPECT_EQ(rig.text(18, 10, 8), c.chosen->weight);
}

INSTANTIATE_TEST_SUITE_P(Answers, GuyTable, ::testing::ValuesIn(answer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeps every frame the program shows while it waits for a key.
struct FrameDevice : ScriptDevice {
    std::vector<CellBuffer> frames;
    std::vector<CursorView> cursors;
    void show(const CellBuffer& cells, CursorView cursor) override
    {
        ScriptDevice::show(cells, cursor);
        frames.push_back(cells);
        cursors.push_back(cursor);
    }
};

TEST(GuyTableScreen, ShowsTheTableAndClearsARefusedAnswer)
{
    FrameDevice keys;
    Console con{keys};
    Worksheet ws{con};
    start_up(ws);
    keys.type("abcdefghij\r").key({key::esc});
    keys.frames.clear();
    keys.cursors.clear();
    EXPECT_EQ(guy_table(ws), 0);

    // A frame at each wait for a key and at each bell: the eleven keys of
    // the answer, the refusal's bell, Esc, the cancel's bell.
    ASSERT_EQ(keys.frames.size(), 14u);
    EXPECT_EQ(keys.frames[0], ws.wire_menu);
    EXPECT_EQ(keys.cursors[0].col, 39);
    EXPECT_EQ(keys.cursors[0].row, 24);
    const CellBuffer& typed = keys.frames[10];  // waiting for Enter
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(typed[24 * 80 + 39 + c].ch, 'a' + c);
    const CellBuffer& asked_again = keys.frames[12];
    for (int c = 39; c < 80; ++c)
        EXPECT_EQ(asked_again[24 * 80 + c], ws.wire_menu[24 * 80 + c]) << "column " << c + 1;
    EXPECT_EQ(keys.cursors[12].col, 39);
    EXPECT_EQ(keys.cursors[12].row, 24);
}

TEST(GuyTableResult, ChoiceSetsReCalcAndRestoresTheScreen)
{
    Rig rig;
    rig.started();
    const CellBuffer before = rig.con.cells();
    rig.keys.type("5\r");
    EXPECT_EQ(guy_table(*rig.ws), 1);
    EXPECT_EQ(rig.ws->re_calc, 1);
    EXPECT_STREQ(rig.ws->guy_type, " 7/16 EHS  7-strand ");
    EXPECT_EQ(rig.con.cells(), before);
}

}  // namespace
