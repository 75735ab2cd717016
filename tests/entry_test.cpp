#include "support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Down presses from the Function Menu row to each input row.
int downs_to(int line)
{
    switch (line) {
    case 3:
        return 1;
    case 4:
        return 2;
    case 7:
        return 3;
    case 8:
        return 4;
    case 9:
        return 5;
    case 12:
        return 6;
    case 13:
        return 7;
    case 16:
        return 8;
    default:
        return 9;  // 17
    }
}

// The script first puts the bar on `line`.
void go_to(Rig& rig, int line)
{
    for (int i = 0; i < downs_to(line); ++i)
        rig.keys.press(key::down);
}

// Every calculation rewrites the chord field, so its placeholder shows that
// none has run since start-up.
bool calculated(const Rig& rig) { return rig.text(18, 6, 7) != "####.##"; }

struct Entry : ::testing::Test {
    Rig rig;
    Worksheet& ws = *rig.ws;

    void SetUp() override { rig.started(); }
};

double Worksheet::*item_of(int line)
{
    switch (line) {
    case 3:
        return &Worksheet::guy_dist;
    case 4:
        return &Worksheet::guy_hght;
    case 8:
        return &Worksheet::guy_brk;
    case 9:
        return &Worksheet::guy_wght;
    case 12:
        return &Worksheet::intr_angl;
    case 13:
        return &Worksheet::intr_dist;
    case 16:
        return &Worksheet::pulse_tx;
    default:
        return &Worksheet::pulses;
    }
}

constexpr double refused = -1;

struct EntryCase {
    int line;
    const char* typed;  // followed by Enter
    double stored;      // refused: the item keeps its value
    const char* shown;  // the value field from column 18, when not refused
};

const EntryCase entry_cases[] = {
    {3, "0.99", 0.99, "   0.99 "},
    {3, "9999.99", 9999.99, "9999.99 "},
    {3, "0.98", refused, nullptr},
    {3, "9999.991", refused, nullptr},
    {3, "-5", refused, nullptr},
    {3, "12abc", 12, "  12.00 "},
    {3, "  300", 300, " 300.00 "},
    {3, "abc", 0, "        "},
    {3, "", 0, "        "},
    // Decimal numbers only: anything else is text, which clears the item.
    {3, "nan", 0, "        "},
    {3, "inf", 0, "        "},
    {3, "0x10", 0, "        "},
    {3, "1e3", 1000, "1000.00 "},
    {3, "2.5E+2x", 250, " 250.00 "},
    {3, "7e", 7, "   7.00 "},
    {3, ".5e1", 5, "   5.00 "},
    {3, "+12", 12, "  12.00 "},
    {3, ".", 0, "        "},
    // A decimal comma would cut the value short: no value at all.
    {3, "3,5", refused, nullptr},
    {3, "1,000", refused, nullptr},
    {3, "12,", 12, "  12.00 "},
    {3, "12 ,5", 12, "  12.00 "},
    {4, "0.99", 0.99, "   0.99 "},
    {4, "9999.99", 9999.99, "9999.99 "},
    {4, "0.98", refused, nullptr},
    {4, "10000", refused, nullptr},
    {8, "0.99", 0.99, "     1.0"},
    {8, "999999.9", 999999.9, "999999.9"},
    {8, "0.98", refused, nullptr},
    {8, "1000000", refused, nullptr},
    {8, "", 0, "        "},
    {9, "0.01", 0.01, "   0.010"},
    {9, "999.999", 999.999, " 999.999"},
    {9, "0.009", refused, nullptr},
    {9, "1000", refused, nullptr},
    {12, "0.99", 0.99, "   1.0 D"},
    {12, "89.99", 89.99, "  90.0 D"},
    {12, "0.98", refused, nullptr},
    {12, "90", refused, nullptr},
    {12, "abc", 0, "       D"},
    {13, "0.99", 0.99, "   0.99 "},
    {13, "9999.99", 9999.99, "9999.99 "},
    {13, "0.98", refused, nullptr},
    {13, "10000", refused, nullptr},
    {13, "", 0, "        "},
    {16, "0.99", 0.99, "   1.0 S"},
    {16, "99.9", 99.9, "  99.9 S"},
    {16, "0.98", refused, nullptr},
    {16, "100", refused, nullptr},
    {16, "9.5", 9.5, "   9.5 S"},
    {16, "12.5", 12.5, "  12.5 S"},
    {16, "abc", 0, "       S"},
    {17, "0.99", 0.99, "   1.0  "},
    {17, "999.9", 999.9, " 999.9  "},
    {17, "0.98", refused, nullptr},
    {17, "1000", refused, nullptr},
    {17, "abc", 0, "        "},
};

TEST(EntryRows, EachRowTakesChecksAndShowsItsValues)
{
    for (const EntryCase& c : entry_cases) {
        SCOPED_TRACE(std::to_string(c.line) + " [" + c.typed + "]");
        Rig fresh;
        fresh.started();
        Worksheet& w = *fresh.ws;
        // The height lets every intercept distance up to its limit in, and
        // with the distance the intercept rows show what was entered; the
        // prior value shows that a refusal keeps it.
        w.guy_dist = 300;
        w.guy_hght = 9999.99;
        const double prior = 5;
        w.*item_of(c.line) = prior;
        const int row = c.line + 1;
        go_to(fresh, c.line);
        fresh.keys.type(c.typed).type("\r");
        const std::string field_before = fresh.text(18, row, 8);
        fresh.run();
        const bool was_refused = c.stored == refused;
        EXPECT_EQ(w.*item_of(c.line), was_refused ? prior : c.stored);
        if (was_refused) {
            EXPECT_EQ(fresh.text(18, row, 8), field_before);
            ASSERT_FALSE(fresh.keys.pauses().empty());
            EXPECT_EQ(fresh.keys.pauses().back().ms, 2000);
        } else {
            EXPECT_EQ(fresh.text(18, row, 8), c.shown);
        }
        // A refused value is no change: no calculation follows it.
        EXPECT_EQ(calculated(fresh), !was_refused);
        for (int col = 18; col <= 25; ++col)
            EXPECT_EQ(fresh.attr(col, row), 0x70) << "column " << col;
        EXPECT_EQ(fresh.keys.bells(), was_refused ? 2 : 1);
    }
}

TEST_F(Entry, TheLabelStandsOnTheCommandLine)
{
    go_to(rig, 9);
    rig.keys.type("12");
    rig.run();
    EXPECT_EQ(rig.text(1, 25, 20), "GUY WEIGHT/FOOT: 12 ");
    for (int col = 1; col <= 16; ++col)
        EXPECT_EQ(rig.attr(col, 25), 0x70);
    EXPECT_EQ(rig.attr(18, 25), 0x07);
    EXPECT_EQ(rig.con.wherex(), 20);
    EXPECT_EQ(rig.con.wherey(), 25);
}

TEST_F(Entry, RefusedValueShowsTheErrorForTwoSecondsThenTheLabel)
{
    go_to(rig, 3);
    rig.keys.type("-5\r");
    rig.run();
    ASSERT_EQ(rig.keys.pauses().size(), 1u);
    const CellBuffer& during = rig.keys.pauses()[0].cells;
    for (int c = 0; c < 24; ++c) {
        EXPECT_EQ(during[24 * 80 + 29 + c].ch, "!!! DATA VALUE ERROR !!!"[c]);
        EXPECT_EQ(during[24 * 80 + 29 + c].attr, 0x70);
    }
    EXPECT_EQ(rig.text(1, 25, 17), "ANCHOR DISTANCE: ");
    EXPECT_EQ(rig.row(25).substr(17), std::string(63, ' '));
    EXPECT_EQ(rig.con.current_attr(), 0x07);
}

TEST_F(Entry, AnInterceptValueClearsTheOther)
{
    ws.guy_dist = 300;
    ws.guy_hght = 400;
    ws.guy_wght = 0.273;
    ws.intr_dist = 25;
    go_to(rig, 12);
    rig.keys.type("50\r");
    rig.run();
    EXPECT_EQ(ws.intr_angl, 50);
    EXPECT_EQ(ws.intr_dist, 0);
    EXPECT_EQ(rig.text(16, 14, 9), "=   42.47");

    Rig other;
    other.started();
    other.ws->guy_dist = 300;
    other.ws->guy_hght = 400;
    other.ws->intr_angl = 50;
    go_to(other, 13);
    other.keys.type("25\r");
    other.run();
    EXPECT_EQ(other.ws->intr_dist, 25);
    EXPECT_EQ(other.ws->intr_angl, 0);
    EXPECT_EQ(other.text(16, 13, 9), "=   51.3 ");
}

TEST_F(Entry, AZeroInterceptClearsOnlyItsOwnItem)
{
    ws.intr_angl = 50;
    ws.intr_dist = 25;
    go_to(rig, 12);
    rig.keys.type("0\r");
    rig.run();
    EXPECT_EQ(ws.intr_angl, 0);
    EXPECT_EQ(ws.intr_dist, 25);
}

TEST(EntryRows, InterceptDistanceNotAboveTheHeight)
{
    struct Case {
        double hght;
        const char* typed;
        double stored;
    };
    for (const Case c : {Case{400, "400", 400}, Case{400, "400.01", 5}, Case{0, "1", 5}}) {
        SCOPED_TRACE(c.typed);
        Rig fresh;
        fresh.started();
        fresh.ws->guy_hght = c.hght;
        fresh.ws->intr_dist = 5;
        go_to(fresh, 13);
        fresh.keys.type(c.typed).type("\r");
        fresh.run();
        EXPECT_EQ(fresh.ws->intr_dist, c.stored);
    }
}

TEST_F(Entry, EnterOnAnEmptyAnchorDistanceClearsItAndTheGeometry)
{
    ws.guy_dist = 300;
    ws.guy_hght = 400;
    ws.re_calc = 1;
    go_to(rig, 3);
    rig.keys.type("\r");
    rig.run();
    EXPECT_EQ(ws.guy_dist, 0);
    EXPECT_EQ(rig.text(18, 4, 10), "        FT");
    EXPECT_EQ(rig.text(18, 6, 7), "       ");
    EXPECT_EQ(rig.text(18, 7, 6), "      ");
}

TEST_F(Entry, DownDropsWhatWasTypedAndMovesOn)
{
    go_to(rig, 3);
    rig.keys.type("123").press(key::down);
    rig.run();
    EXPECT_EQ(ws.guy_dist, 0);
    EXPECT_EQ(ws.line, 4);
    EXPECT_EQ(rig.text(18, 4, 7), "####.##");
    EXPECT_EQ(rig.text(1, 25, 20), "GUY LINE HEIGHT:    ");
    EXPECT_EQ(rig.attr(1, 5), 0xF0);
    EXPECT_EQ(rig.attr(1, 4), 0x07);
}

TEST_F(Entry, OtherExtendedKeyLeavesTheBarAndCommandsAct)
{
    go_to(rig, 3);
    rig.keys.type("12").press(key::left);
    rig.run();
    EXPECT_EQ(ws.line, 3);
    EXPECT_EQ(ws.guy_dist, 0);
    EXPECT_EQ(rig.attr(1, 4), 0xF0);
    EXPECT_EQ(rig.row(25), "ANCHOR DISTANCE:" + std::string(64, ' '));

    rig.keys.type("5").press(key::right).type("v");
    rig.run();
    EXPECT_EQ(ws.line, 3);
    EXPECT_EQ(rig.keys.bells(), 1 + 1 + 1);  // start, the digit, the banner
    ASSERT_EQ(rig.keys.pauses().size(), 1u);
    EXPECT_EQ(rig.keys.pauses()[0].ms, 3000);
    // The banner, then the command menu again.
    EXPECT_EQ(rig.keys.pauses()[0].cells[24 * 80].ch, 'K');
    EXPECT_EQ(rig.row(25).substr(0, 10), "PRESS ! ! ");

    Rig moving;
    moving.started();
    moving.keys.press(key::down).press(key::home).press(key::down);
    moving.run();
    EXPECT_EQ(moving.ws->line, 4);
}

TEST(EntryRows, QuestionMarkShowsThePopUpOfEachRow)
{
    const int lines[] = {3, 4, 7, 8, 9, 12, 13, 16, 17};
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(lines[k]);
        Rig fresh;
        fresh.started();
        go_to(fresh, lines[k]);
        fresh.keys.type("?");
        fresh.run();  // the script ends while the pop-up waits
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(fresh.row(23 + r), data_info_text[k][r]);
            for (int col = 1; col <= 80; ++col)
                ASSERT_EQ(fresh.attr(col, 23 + r), 0x70) << col;
        }
        EXPECT_EQ(fresh.row(22), page_1_text[21]);
    }
}

TEST_F(Entry, PopUpReturnsToTheEntryInProgress)
{
    go_to(rig, 3);
    rig.keys.type("123?x");
    rig.run();
    EXPECT_EQ(rig.row(23), page_1_text[22]);
    EXPECT_EQ(rig.row(24), page_1_text[23]);
    EXPECT_EQ(rig.text(1, 25, 22), "ANCHOR DISTANCE: 123  ");
    EXPECT_EQ(rig.con.wherex(), 21);
    EXPECT_EQ(rig.con.wherey(), 25);

    // The slash opens it too, and the entry goes on to its value.
    Rig slash;
    slash.started();
    slash.keys.press(key::down).type("12/").type("x").type("3\r");
    slash.run();
    EXPECT_EQ(slash.ws->guy_dist, 123);
}

TEST_F(Entry, ExtendedKeyClosesThePopUpWhole)
{
    go_to(rig, 3);
    rig.keys.type("1?").press(key::down);
    rig.run();
    EXPECT_EQ(ws.line, 3);
    EXPECT_EQ(rig.text(18, 25, 3), "1  ");
    EXPECT_EQ(rig.con.wherex(), 19);
}

TEST_F(Entry, TheTypeTakesAnyPrintableTextUnchecked)
{
    go_to(rig, 7);
    // '/' and '?' open the pop-up instead; the key after each closes it.
    rig.keys.type("7x19 EHS/x #1?q\"\r");
    rig.run();
    EXPECT_STREQ(ws.guy_type, "7x19 EHS #1\"        ");
    EXPECT_EQ(rig.text(18, 8, 20), "7x19 EHS #1\"        ");
    EXPECT_FALSE(calculated(rig));
}

TEST(EntryRows, TheTypeShownAfterEnter)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case c :
         {Case{"A-1 Guy ~ 0x7F!\r", "A-1 Guy ~ 0x7F!     "}, Case{"\r", "                    "},
          Case{"123456789012345678901\r", "12345678901234567890"}}) {
        SCOPED_TRACE(c.typed);
        Rig fresh;
        fresh.started();
        go_to(fresh, 7);
        fresh.keys.type(c.typed);
        fresh.run();
        EXPECT_STREQ(fresh.ws->guy_type, c.shown);
        EXPECT_EQ(fresh.text(18, 8, 21), std::string(c.shown) + " ");
        EXPECT_EQ(fresh.ws->re_calc, 0);
        EXPECT_FALSE(calculated(fresh));
    }
}

TEST_F(Entry, ExtendedKeyKeepsThePartlyTypedTypeButNotOnScreen)
{
    go_to(rig, 7);
    rig.keys.type("AB").press(key::down);
    rig.run();
    EXPECT_STREQ(ws.guy_type, "AB                  ");
    EXPECT_EQ(rig.text(18, 8, 20), std::string(20, '_'));
    EXPECT_EQ(ws.line, 8);
}

// get_data alone, at column 18 of row 25.
struct GetDataCase {
    const char* name;
    const char* keys;
    const char* inputs;
    const char* echo;  // row 25 from column 18
    int bells;
};

const GetDataCase get_data_cases[] = {
    {"Enter alone", "\r", "          ", "           ", 0},
    {"eleventh character rings", "12345678901\r", "1234567890", "1234567890 ", 1},
    {"backspace when full", "1234567890\b\r", "123456789 ", "123456789  ", 0},
    {"backspace on an empty entry", "\b\b1\r", "1         ", "1          ", 0},
    {"backspace removes the last", "12\b3\r", "13        ", "13         ", 0},
    {"control and high codes ignored",
     "\t\x1b\x01"
     "a\xe9\x7f\r",
     "a\x7f        ", "a\x7f         ", 0},
    {"full field rings for Esc", "1234567890\x1b\r", "1234567890", "1234567890 ", 1},
};

TEST(GetData, EditsOneEntry)
{
    for (const GetDataCase& c : get_data_cases) {
        SCOPED_TRACE(c.name);
        Rig fresh;
        fresh.started();
        fresh.con.gotoxy(18, 25);
        fresh.con.clreol();
        fresh.keys.type(c.keys);
        char inputs[130];
        std::fill(std::begin(inputs), std::end(inputs), 'z');
        EXPECT_EQ(get_data(*fresh.ws, inputs, 10), 1);
        EXPECT_EQ(std::string(inputs, 10), c.inputs);
        EXPECT_EQ(inputs[10], '\0');
        EXPECT_EQ(fresh.text(18, 25, 11), c.echo);
        EXPECT_EQ(fresh.keys.bells(), 1 + c.bells);
    }
}

TEST_F(Entry, GetDataHandsBackTheExtendedKey)
{
    rig.con.gotoxy(18, 25);
    rig.keys.type("12").press(key::down);
    char inputs[11];
    EXPECT_EQ(get_data(ws, inputs, 10), 0);
    EXPECT_STREQ(inputs, "12        ");
    EXPECT_EQ(rig.con.getch(), 0);
    EXPECT_EQ(rig.con.getch(), key::down);
}

TEST_F(Entry, NumbersReadWithAPointUnderAGermanLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    go_to(rig, 16);
    rig.keys.type("12.5\r");
    rig.run();
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(ws.pulse_tx, 12.5);
}

}  // namespace
