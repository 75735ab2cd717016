// The benchmark's terminal against output whose screen is known, and its
// bound against the bytes xterm-256color's escapes have when written out.
#include "screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

vt::Snapshot shown(std::string_view bytes)
{
    vt::Screen screen;
    screen.feed(bytes);
    return screen.snapshot();
}

const vt::Cell& at(const vt::Snapshot& s, int row, int col)
{
    return s.cells[static_cast<std::size_t>(row * vt::cols + col)];
}

struct CellCase {
    const char* name;
    std::string_view bytes;
    int row, col;
    vt::Cell cell;
};

class ScreenCells : public testing::TestWithParam<CellCase> {};

TEST_P(ScreenCells, ShowTheCellTheBytesDrew)
{
    const CellCase& c = GetParam();
    EXPECT_EQ(at(shown(c.bytes), c.row, c.col), c.cell);
}

using vt::Cell;
using vt::Look;
INSTANTIATE_TEST_SUITE_P(
    Output, ScreenCells,
    testing::Values(
        CellCase{"CursorPosition", "\x1b[2;3HAB", 1, 3, Cell{U'B', Look{}}},
        CellCase{"BoldRed", "\x1b[1;31mR", 0, 0, Cell{U'R', Look{1, vt::default_bg, vt::flag::bold}}},
        CellCase{"Colours256", "\x1b[38;5;202;48;5;17mX", 0, 0, Cell{U'X', Look{202, 17, 0}}},
        CellCase{"Reverse", "\x1b[7mV", 0, 0,
                 Cell{U'V', Look{vt::default_fg, vt::default_bg, vt::flag::reverse}}},
        CellCase{"LineDrawingSet", "\x1b(0q\x1b(Bq", 0, 0, Cell{U'\u2500', Look{}}},
        CellCase{"Utf8", "\xe2\x95\x90", 0, 0, Cell{U'\u2550', Look{}}},
        CellCase{"EraseTakesTheColoursOnly", "\x1b[1;4;7;32;44m\x1b[2J", 10, 10, Cell{U' ', Look{2, 4, 0}}},
        CellCase{"EraseInLine", "\x1b[1;44mA\x1b[K", 0, 79, Cell{U' ', Look{vt::default_fg, 4, 0}}},
        CellCase{"DeleteCharacter", "ABC\x1b[1;2H\x1b[P", 0, 1, Cell{U'C', Look{}}},
        CellCase{"DeleteCharacterBlanksTheEnd", "\x1b[1;44mAB\x1b[1;1H\x1b[P", 0, 79,
                 Cell{U' ', Look{vt::default_fg, 4, 0}}},
        CellCase{"WrapAtTheLastColumn", std::string_view("\x1b[1;80HXY"), 1, 0, Cell{U'Y', Look{}}}),
    [](const testing::TestParamInfo<CellCase>& info) { return info.param.name; });

TEST(Screen, FollowsCursorVisibilityBellsAndPen)
{
    const vt::Snapshot s = shown("\x1b[5;10H\x1b[?25l\a\a\x1b[33;4m");
    EXPECT_EQ(s.row, 4);
    EXPECT_EQ(s.col, 9);
    EXPECT_FALSE(s.cursor_visible);
    EXPECT_EQ(s.bells, 2);
    EXPECT_EQ(s.look, (Look{3, vt::default_bg, vt::flag::underline}));
}

TEST(Screen, GivesTheFirstScreenBackAfterTheSecond)
{
    vt::Screen screen;
    screen.feed("main\x1b[?1049h");
    EXPECT_FALSE(screen.shows("main"));
    screen.feed("\x1b[2Jsecond\x1b[?1049l");
    EXPECT_EQ(screen.row_text(0).substr(0, 5), "main ");
    EXPECT_FALSE(screen.shows("second"));
    EXPECT_EQ(screen.snapshot().col, 4);
}

TEST(Screen, ReadsUtf8SplitAcrossWrites)
{
    vt::Screen screen;
    screen.feed("\xe2\x95");
    screen.feed("\x90");
    EXPECT_EQ(screen.row_text(0).substr(0, 3), "\u2550");
}

TEST(Screen, SendsCursorKeysInTheModeTheProgramSet)
{
    vt::Screen screen;
    EXPECT_EQ(screen.key(VTERM_KEY_DOWN), "\x1b[B");
    EXPECT_EQ(screen.key(VTERM_KEY_PAGEDOWN), "\x1b[6~");
    screen.feed("\x1b[?1h");
    EXPECT_EQ(screen.key(VTERM_KEY_DOWN), "\x1bOB");
}

TEST(CellsChanged, CountsWhatTheUserSees)
{
    const vt::Snapshot blank = shown("");
    EXPECT_EQ(vt::cells_changed(blank.cells, shown("\x1b[1m  ").cells), 0);  // bold blanks
    EXPECT_EQ(vt::cells_changed(blank.cells, shown("\x1b[4m  ").cells), 2);  // underlined blanks
    EXPECT_EQ(vt::cells_changed(blank.cells, shown("\x1b[44m \x1b[0mA").cells), 2);
    EXPECT_EQ(vt::cells_changed(shown("AB").cells, shown("A\x1b[7mB").cells), 1);
    EXPECT_EQ(vt::cells_changed(blank.cells, shown("\x1b[44m\x1b[2J").cells), vt::cols * vt::rows);
}

// The escapes of xterm-256color, written out.
const std::string sgr_plain = "\x1b(B\x1b[0m";
const std::string sgr_bold = "\x1b(B\x1b[0;1m";
const std::string sgr0_op = std::string("\x1b(B\x1b[m") + "\x1b[39;49m";

struct BoundCase {
    const char* name;
    std::string_view bytes;
    std::string painted;  // what a plain painter sends for the change
};

class UpdateBound : public testing::TestWithParam<BoundCase> {};

TEST_P(UpdateBound, IsWhatAPlainPainterSends)
{
    const BoundCase& c = GetParam();
    EXPECT_EQ(vt::update_bound(shown(""), shown(c.bytes)), c.painted.size());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UpdateBound,
    testing::Values(BoundCase{"OneGlyph", "A", "\x1b[1;1HA\x1b[1;2H"},
                    BoundCase{"TwoRuns", "A\x1b[1;10HB", "\x1b[1;1HA\x1b[1;10HB\x1b[1;11H"},
                    BoundCase{"BoldRed", "\x1b[3;10H\x1b[1;31mR\x1b[m",
                              "\x1b[3;10H" + sgr_bold + "\x1b[31mR\x1b[3;11H" + sgr0_op},
                    BoundCase{"Background256", "\x1b[48;5;200m \x1b[m",
                              "\x1b[1;1H" + sgr_plain + "\x1b[48;5;200m \x1b[1;2H" + sgr0_op},
                    BoundCase{"BrightBackground", "\x1b[104m \x1b[m",
                              "\x1b[1;1H" + sgr_plain + "\x1b[104m \x1b[1;2H" + sgr0_op},
                    BoundCase{"CursorHiddenAndBell", "\x1b[?25l\a", "\x1b[1;1H\x1b[?25l\a"}),
    [](const testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

}  // namespace
