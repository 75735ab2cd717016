#include "../console/console.h"
#include "../console/script.h"

#include <gtest/gtest.h>

namespace {

struct ConsoleTest : ::testing::Test {
    ScriptDevice keys;
    Console con{keys};
};

TEST_F(ConsoleTest, StartsBlankWithAttributeOfCellUnderCursor)
{
    EXPECT_EQ(con.current_attr(), 0x07);
    EXPECT_EQ(con.wherex(), 1);
    EXPECT_EQ(con.wherey(), 1);
    EXPECT_EQ(con.row_text(25), std::string(80, ' '));
}

TEST_F(ConsoleTest, WindowHomesCursorAndPositionsAreRelativeToIt)
{
    con.gotoxy(40, 12);
    con.window(10, 5, 20, 7);
    EXPECT_EQ(con.wherex(), 1);
    EXPECT_EQ(con.wherey(), 1);
    con.gotoxy(3, 2);
    con.cprintf("x");
    EXPECT_EQ(con.row_text(6)[11], 'x');
    // A position outside the window is ignored.
    con.gotoxy(12, 1);
    EXPECT_EQ(con.wherex(), 4);
    EXPECT_EQ(con.wherey(), 2);
}

TEST_F(ConsoleTest, InvalidWindowIsIgnored)
{
    con.window(10, 5, 20, 7);
    con.gotoxy(2, 2);
    con.window(0, 1, 80, 25);
    con.window(1, 1, 81, 25);
    con.window(20, 1, 10, 25);
    EXPECT_EQ(con.wherex(), 2);
    EXPECT_EQ(con.wherey(), 2);
}

TEST_F(ConsoleTest, FormattedOutputWrapsAtWindowEdgeAndScrollsAtItsBottom)
{
    con.window(10, 5, 14, 6);  // 5 columns, 2 rows
    con.textattr(0x1E);
    con.cprintf("abcdefghij");
    // "abcde" wrapped to "fghij", then the last wrap scrolled the window.
    EXPECT_EQ(con.row_text(5).substr(9, 5), "fghij");
    EXPECT_EQ(con.row_text(6).substr(9, 5), "     ");
    EXPECT_EQ(con.attr_at(10, 6), 0x1E);
    EXPECT_EQ(con.wherex(), 1);
    EXPECT_EQ(con.wherey(), 2);
    // Outside the window nothing moved.
    EXPECT_EQ(con.row_text(5).substr(0, 9), std::string(9, ' '));
    EXPECT_EQ(con.row_text(7), std::string(80, ' '));
}

TEST_F(ConsoleTest, LongFormattedTextIsWrittenWhole)
{
    const std::string text(200, 'w');
    con.cprintf("%s!", text.c_str());
    EXPECT_EQ(con.row_text(1), std::string(80, 'w'));
    EXPECT_EQ(con.row_text(3), std::string(40, 'w') + "!" + std::string(39, ' '));
}

TEST_F(ConsoleTest, LastCellOfScreenScrollsWholeScreen)
{
    con.gotoxy(1, 1);
    con.cprintf("top");
    con.gotoxy(80, 25);
    con.cprintf("z");
    EXPECT_EQ(con.row_text(24)[79], 'z');
    EXPECT_EQ(con.row_text(1), std::string(80, ' '));
    EXPECT_EQ(con.wherex(), 1);
    EXPECT_EQ(con.wherey(), 25);
}

TEST_F(ConsoleTest, FormattedOutputUsesCurrentAttributeStandardOutputKeepsCells)
{
    con.textattr(0x70);
    con.cprintf("ab");
    con.textattr(0x07);
    con.gotoxy(1, 1);
    con.printf("%s", "XY");
    EXPECT_EQ(con.row_text(1).substr(0, 2), "XY");
    EXPECT_EQ(con.attr_at(1, 1), 0x70);
    EXPECT_EQ(con.attr_at(2, 1), 0x70);
}

TEST_F(ConsoleTest, BackspaceMovesLeftWithoutErasingAndStopsAtWindowEdge)
{
    con.cprintf("abc\b\b");
    EXPECT_EQ(con.wherex(), 2);
    EXPECT_EQ(con.row_text(1).substr(0, 3), "abc");
    con.printf("\b\b\b");
    EXPECT_EQ(con.wherex(), 1);
}

TEST_F(ConsoleTest, BellSoundsWithoutTouchingScreenOrCursor)
{
    con.gotoxy(5, 5);
    con.printf("\a");
    con.cprintf("\a");
    EXPECT_EQ(keys.bells(), 2);
    EXPECT_EQ(con.wherex(), 5);
    EXPECT_EQ(con.row_text(5), std::string(80, ' '));
}

TEST_F(ConsoleTest, ClearingUsesCurrentAttributeInsideWindowOnly)
{
    con.window(3, 3, 6, 4);
    con.textattr(0x4F);
    con.gotoxy(2, 2);
    con.clreol();
    EXPECT_EQ(con.attr_at(4, 4), 0x4F);
    EXPECT_EQ(con.attr_at(6, 4), 0x4F);
    EXPECT_EQ(con.attr_at(3, 4), 0x07);
    EXPECT_EQ(con.attr_at(7, 4), 0x07);
    EXPECT_EQ(con.wherex(), 2);
    con.textattr(0x2A);
    con.clrscr();
    EXPECT_EQ(con.attr_at(3, 3), 0x2A);
    EXPECT_EQ(con.attr_at(7, 3), 0x07);
    EXPECT_EQ(con.wherex(), 1);
    EXPECT_EQ(con.wherey(), 1);
}

TEST_F(ConsoleTest, RectanglesCopyInWholeScreenCoordinates)
{
    con.window(5, 5, 10, 10);
    con.gotoxy(1, 1);
    con.cprintf("ab");
    Cell buffer[4];
    con.gettext(5, 5, 6, 6, buffer);
    EXPECT_EQ(buffer[0].ch, 'a');
    EXPECT_EQ(buffer[1].ch, 'b');
    con.puttext(1, 1, 2, 2, buffer);
    EXPECT_EQ(con.row_text(1).substr(0, 2), "ab");
}

TEST_F(ConsoleTest, ExtendedKeyReadsAsZeroThenScanCode)
{
    keys.press(key::down).type("a");
    EXPECT_EQ(con.getch(), 0);
    EXPECT_EQ(con.getch(), key::down);
    EXPECT_EQ(con.getch(), 'a');
    EXPECT_THROW(con.getch(), ConsoleClosed);
}

TEST_F(ConsoleTest, UngetchHoldsOneCodeAheadOfTheQueue)
{
    keys.type("b");
    EXPECT_FALSE(con.kbhit());  // typed only when the program waits
    EXPECT_EQ(con.ungetch('a'), 'a');
    EXPECT_EQ(con.ungetch('z'), EOF);
    EXPECT_TRUE(con.kbhit());
    EXPECT_EQ(con.getch(), 'a');
    EXPECT_EQ(con.getch(), 'b');
}

TEST_F(ConsoleTest, GetcheEchoesInCurrentAttribute)
{
    keys.type("y");
    con.textattr(0x70);
    EXPECT_EQ(con.getche(), 'y');
    EXPECT_EQ(con.row_text(1)[0], 'y');
    EXPECT_EQ(con.attr_at(1, 1), 0x70);
}

TEST_F(ConsoleTest, DelayCostsVirtualTimeAndKeysTypedMeanwhileStayQueued)
{
    keys.at(1000, {'k'});
    con.delay(3000);
    EXPECT_EQ(keys.now_ms(), 3000);
    ASSERT_EQ(keys.pauses().size(), 1u);
    EXPECT_TRUE(con.kbhit());
    EXPECT_EQ(con.getch(), 'k');
}

TEST_F(ConsoleTest, CursorShapeHideBitReachesDevice)
{
    con.set_cursor_shape({0x26, 7});
    con.refresh();
    EXPECT_FALSE(keys.shown_cursor().visible);
    con.set_cursor_shape({6, 7});
    con.refresh();
    EXPECT_TRUE(keys.shown_cursor().visible);
}

TEST_F(ConsoleTest, CellUnderCursor)
{
    con.textattr(0x1F);
    con.cprintf("Q");
    con.gotoxy(1, 1);
    const Cell cell = con.cell_under_cursor();
    EXPECT_EQ(cell.ch, 'Q');
    EXPECT_EQ(cell.attr, 0x1F);
}

TEST_F(ConsoleTest, WaitingForKeyShowsTheScreenOnce)
{
    keys.type("a");
    con.cprintf("hello");
    const int before = keys.frames();
    con.getch();
    EXPECT_EQ(keys.frames(), before + 1);
    EXPECT_EQ(keys.shown()[0].ch, 'h');
}

}  // namespace
