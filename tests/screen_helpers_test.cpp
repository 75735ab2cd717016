#include "support.h"

#include <gtest/gtest.h>

namespace {

struct ScreenHelpers : ::testing::Test {
    ScriptDevice keys;
    Console con{keys};

    void fill_screen()
    {
        Cell* screen = dv_base(con);
        for (int i = 0; i < console_cols * console_rows; ++i)
            screen[i] = Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 256)};
    }
};

TEST_F(ScreenHelpers, PopOfThreeRowImageWritesExactlyRows23To25)
{
    fill_screen();
    const CellBuffer before = con.cells();
    std::array<Cell, 240> image;
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = Cell{static_cast<std::uint8_t>('0' + i % 10), 0x70};
    dv_pop_scrn(con, 22, 0, 24, 79, image.data());
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(con.cells()[i], i < 22 * 80 ? before[i] : image[i - 22 * 80]) << i;
}

TEST_F(ScreenHelpers, PushThenPopOfSameRectangleChangesNothing)
{
    fill_screen();
    const CellBuffer before = con.cells();
    Cell buffer[3 * 5];
    dv_push_scrn(con, 4, 10, 6, 14, buffer);
    EXPECT_EQ(buffer[0], before[4 * 80 + 10]);
    EXPECT_EQ(buffer[14], before[6 * 80 + 14]);
    dv_pop_scrn(con, 4, 10, 6, 14, buffer);
    EXPECT_EQ(con.cells(), before);
}

TEST_F(ScreenHelpers, OneCellRectangleCopiesOneCell)
{
    fill_screen();
    Cell guard[2] = {Cell{'g', 1}, Cell{'g', 1}};
    dv_push_scrn(con, 10, 10, 10, 10, guard);
    EXPECT_EQ(guard[0], con.cells()[10 * 80 + 10]);
    EXPECT_EQ(guard[1], (Cell{'g', 1}));
}

TEST_F(ScreenHelpers, NullBufferAndInvertedRectanglesDoNothing)
{
    fill_screen();
    const CellBuffer before = con.cells();
    dv_push_scrn(con, 0, 0, 24, 79, nullptr);
    dv_pop_scrn(con, 0, 0, 24, 79, nullptr);
    Cell buffer[4] = {};
    dv_pop_scrn(con, 5, 5, 4, 6, buffer);
    dv_pop_scrn(con, 5, 5, 6, 4, buffer);
    dv_clr_scrn(con, 5, 5, 4, 6);
    dv_clr_scrn(con, 5, 5, 6, 4);
    EXPECT_EQ(con.cells(), before);
}

TEST_F(ScreenHelpers, ClearBlanksValueFieldInReverseVideoOnly)
{
    fill_screen();
    const CellBuffer before = con.cells();
    con.gotoxy(3, 3);
    dv_clr_scrn(con, 3, 17, 3, 24);
    for (int i = 0; i < 2000; ++i) {
        const bool field = i >= 3 * 80 + 17 && i <= 3 * 80 + 24;
        EXPECT_EQ(con.cells()[i], field ? (Cell{' ', 0x70}) : before[i]) << i;
    }
    EXPECT_EQ(con.wherex(), 3);
    EXPECT_EQ(con.wherey(), 3);
}

TEST_F(ScreenHelpers, PushScrnHomesCursorAndPopRestoresScreenNotCursor)
{
    CellBuffer scrn_buff{};
    fill_screen();
    const CellBuffer before = con.cells();
    con.window(5, 5, 20, 10);
    con.gotoxy(7, 4);
    push_scrn(con, scrn_buff);
    EXPECT_EQ(con.wherex(), 1);
    EXPECT_EQ(con.wherey(), 1);
    con.textattr(0x07);
    con.clrscr();
    con.gotoxy(40, 20);
    pop_scrn(con, scrn_buff);
    EXPECT_EQ(con.cells(), before);
    EXPECT_EQ(con.wherex(), 40);
    EXPECT_EQ(con.wherey(), 20);
    // The window stays the whole screen, and a second restore gives the same.
    con.clrscr();
    pop_scrn(con, scrn_buff);
    EXPECT_EQ(con.cells(), before);
}

TEST_F(ScreenHelpers, RevPrintfAlwaysLeavesAttributeNormal)
{
    for (const std::uint8_t attr : {std::uint8_t{0x70}, std::uint8_t{0x1F}, std::uint8_t{0x07}}) {
        con.gotoxy(1, 2);
        con.textattr(attr);
        rev_printf(con, "MSG");
        EXPECT_EQ(con.current_attr(), 0x07);
        EXPECT_EQ(con.row_text(2).substr(0, 3), "MSG");
        EXPECT_EQ(con.attr_at(3, 2), 0x70);
    }
}

TEST_F(ScreenHelpers, RevPrintfBackspacesPutCursorBack)
{
    rev_printf(con, "< >\b\b");
    EXPECT_EQ(con.wherex(), 2);
}

TEST_F(ScreenHelpers, ClrCmdLineBlanksRow25InCurrentAttribute)
{
    fill_screen();
    con.textattr(0x07);
    con.gotoxy(30, 10);
    clr_cmd_line(con);
    EXPECT_EQ(con.row_text(25), std::string(80, ' '));
    EXPECT_EQ(con.attr_at(80, 25), 0x07);
    EXPECT_EQ(con.wherex(), 1);
    EXPECT_EQ(con.wherey(), 25);
}

TEST_F(ScreenHelpers, CursorHiddenTwiceComesBackWithItsShape)
{
    con.set_cursor_shape({0x0B, 0x0C});
    curoff(con);
    curoff(con);
    EXPECT_EQ(con.cursor_shape().start, 0x2B);
    con.refresh();
    EXPECT_FALSE(keys.shown_cursor().visible);
    curon(con);
    EXPECT_EQ(con.cursor_shape().start, 0x0B);
    EXPECT_EQ(con.cursor_shape().end, 0x0C);
    con.refresh();
    EXPECT_TRUE(keys.shown_cursor().visible);
}

TEST_F(ScreenHelpers, BeepRingsAndLeavesCursorAndScreen)
{
    fill_screen();
    const CellBuffer before = con.cells();
    con.gotoxy(12, 7);
    beep(con);
    EXPECT_EQ(keys.bells(), 1);
    EXPECT_EQ(con.wherex(), 12);
    EXPECT_EQ(con.wherey(), 7);
    EXPECT_EQ(con.cells(), before);
}

}  // namespace
