// Data tests of the worksheet's fixed texts: the worksheet screen, the item
// pop-ups and the guy line table.
#include "texts.h"
#include "wire_type.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A run of characters on a screen: 1-based row and column, and its text.
struct Run {
    int row;
    int col;
    const char* text;
};

// The worksheet screen, run by run; every cell not covered is a blank.
const Run page_1_runs[] = {
    {1, 1, "KALVORIN.C01"},
    {1, 20, "++++ Indirect Guy Tension Measurement ++++"},
    {2, 20, "+ by Tangent Intercept and Pulse Methods +"},
    {3, 1, "*Function Menu*"},
    {4, 1, "ANCHOR DISTANCE: ####.## FT"},
    {4, 61, "/*x ----------------"},
    {5, 1, "GUY LINE HEIGHT: ####.## FT"},
    {5, 59, "/ * X"},
    {5, 68, "|"},
    {5, 77, "|"},
    {6, 1, "GUY CHORD LNGTH= ####.## FT"},
    {6, 58, "/ *"},
    {6, 63, "X"},
    {6, 66, "Intercept"},
    {6, 77, "|"},
    {7, 1, "GUY LINE ANGLE ="},
    {7, 19, "###.# DEG"},
    {7, 56, "/"},
    {7, 59, "*"},
    {7, 63, "X"},
    {7, 66, "Distance"},
    {7, 77, "|"},
    {8, 1, "GUY LINE TYPE"},
    {8, 16, ": ____________________"},
    {8, 54, "/"},
    {8, 58, "*"},
    {8, 63, "X"},
    {8, 68, "|"},
    {8, 77, "|"},
    {9, 1, "GUY BRK STRNGTH: #####.## #"},
    {9, 47, "Guy"},
    {9, 52, "/"},
    {9, 57, "*"},
    {9, 63, "X -------"},
    {9, 76, "Guy"},
    {10, 1, "GUY WEIGHT/FOOT:"},
    {10, 19, "###.### #"},
    {10, 46, "Chord"},
    {10, 56, "*"},
    {10, 62, "/X"},
    {10, 75, "Height"},
    {11, 1, "TOTAL GUY WGHT.= #####.## #"},
    {11, 45, "Length"},
    {11, 54, "*"},
    {11, 60, "/"},
    {11, 63, "X"},
    {11, 77, "|"},
    {12, 46, "/"},
    {12, 53, "*"},
    {12, 57, "/"},
    {12, 63, "X"},
    {12, 77, "|"},
    {13, 1, "INTERCEPT ANGLE:"},
    {13, 19, "###.# DEG"},
    {13, 44, "/"},
    {13, 51, "*"},
    {13, 54, "/"},
    {13, 63, "X"},
    {13, 77, "|"},
    {14, 1, "INTERCEPT DIST.: ####.## FT"},
    {14, 42, "/"},
    {14, 49, "* /"},
    {14, 54, "sight"},
    {14, 63, "X"},
    {14, 77, "|"},
    {15, 1, "ANCHOR TENSION = ######.# #"},
    {15, 40, "/"},
    {15, 46, "* /"},
    {15, 52, "of"},
    {15, 63, "X"},
    {15, 77, "|"},
    {16, 38, "/"},
    {16, 44, "*/"},
    {16, 49, "line"},
    {16, 63, "X"},
    {16, 77, "|"},
    {17, 1, "PULSE TX PERIOD:"},
    {17, 20, "##.# SEC"},
    {17, 36, "/"},
    {17, 41, "*/"},
    {17, 63, "X"},
    {17, 77, "|"},
    {18, 1, "PULSES/PERIOD"},
    {18, 16, ":"},
    {18, 19, "###.#"},
    {18, 34, "/"},
    {18, 37, "* /"},
    {18, 43, ")"},
    {18, 63, "X"},
    {18, 77, "|"},
    {19, 1, "ANCHOR TENSION = ######.# #"},
    {19, 32, "/ * /"},
    {19, 44, ") Intercept Angle"},
    {19, 63, "X"},
    {19, 77, "|"},
    {20, 30, "/* /"},
    {20, 44, ")"},
    {20, 63, "X"},
    {20, 77, "|"},
    {21, 29, "# <------ Anchor Distance ------> X ----------------"},
    {23, 1, "*** PRESS the UP/DWN CURSOR KEYS to SELECT the GUY LINE DATA item to ENTER. ***"},
    {24, 1, "*** Then ENTER the DATA VALUE or PRESS ? for INFORMATION on the DATA item."},
    {24, 77, "***"},
    {25, 1, "PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < >"},
};

// Builds the expected 25 rows of 80 characters from a list of runs. A run
// that leaves the screen or overlaps another is reported as a failure, so a
// slip in the table cannot quietly overwrite another run.
std::vector<std::string> screen_from_runs(const Run* begin, const Run* end)
{
    std::vector<std::string> rows(screen_rows, std::string(screen_cols, ' '));
    std::vector<std::string> used(screen_rows, std::string(screen_cols, '.'));
    for (const Run* r = begin; r != end; ++r) {
        const std::string text = r->text;
        SCOPED_TRACE("run at row " + std::to_string(r->row) + ", column " + std::to_string(r->col) + ": \"" +
                     text + "\"");
        EXPECT_EQ(text.find("  "), std::string::npos) << "two blanks in a run";
        if (r->row < 1 || r->row > screen_rows || r->col < 1 ||
            r->col - 1 + static_cast<int>(text.size()) > screen_cols) {
            ADD_FAILURE() << "run leaves the screen";
            continue;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::size_t c = static_cast<std::size_t>(r->col - 1) + i;
            EXPECT_EQ(used[r->row - 1][c], '.') << "runs overlap at column " << c + 1;
            used[r->row - 1][c] = '#';
            rows[r->row - 1][c] = text[i];
        }
    }
    return rows;
}

// The text of a 1-based row and column range of a row of 80 characters.
std::string cols(const char* row, int first, int last)
{
    return std::string(row + first - 1, static_cast<std::size_t>(last - first + 1));
}

std::string row_str(int row) { return page_1_text[row - 1]; }

TEST(Page1Text, MatchesTheRunsAndIsBlankElsewhere)
{
    const std::vector<std::string> expected = screen_from_runs(std::begin(page_1_runs),
                                                               std::end(page_1_runs));
    for (int r = 1; r <= screen_rows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(row_str(r), expected[r - 1]);
    }
}

// Each item row: its label in columns 1-16 and its placeholder and unit at
// the columns the value printing relies on.
struct ItemRow {
    int row;
    const char* label;
    int field_col;
    const char* placeholder;
    int unit_col;
    const char* unit;
};

const ItemRow item_rows[] = {
    {4, "ANCHOR DISTANCE:", 18, "####.##", 26, "FT"},
    {5, "GUY LINE HEIGHT:", 18, "####.##", 26, "FT"},
    {6, "GUY CHORD LNGTH=", 18, "####.##", 26, "FT"},
    {7, "GUY LINE ANGLE =", 19, "###.#", 25, "DEG"},
    {8, "GUY LINE TYPE  :", 18, "____________________", 38, " "},
    {9, "GUY BRK STRNGTH:", 18, "#####.##", 27, "#"},
    {10, "GUY WEIGHT/FOOT:", 19, "###.###", 27, "#"},
    {11, "TOTAL GUY WGHT.=", 18, "#####.##", 27, "#"},
    {13, "INTERCEPT ANGLE:", 19, "###.#", 25, "DEG"},
    {14, "INTERCEPT DIST.:", 18, "####.##", 26, "FT"},
    {15, "ANCHOR TENSION =", 18, "######.#", 27, "#"},
    {17, "PULSE TX PERIOD:", 20, "##.#", 25, "SEC"},
    {18, "PULSES/PERIOD  :", 19, "###.#", 24, " "},
    {19, "ANCHOR TENSION =", 18, "######.#", 27, "#"},
};

TEST(Page1Text, ItemRowsHaveLabelsPlaceholdersAndUnits)
{
    for (const ItemRow& item : item_rows) {
        const char* row = page_1_text[item.row - 1];
        const std::string placeholder = item.placeholder;
        const int field_end = item.field_col + static_cast<int>(placeholder.size()) - 1;
        SCOPED_TRACE("row " + std::to_string(item.row));
        EXPECT_EQ(cols(row, 1, 16), item.label);
        EXPECT_EQ(row[16], ' ') << "column 17 separates label and value";
        EXPECT_EQ(cols(row, item.field_col, field_end), placeholder);
        if (item.field_col > 18) {
            EXPECT_EQ(cols(row, 18, item.field_col - 1),
                      std::string(static_cast<std::size_t>(item.field_col - 18), ' '));
        }
        const std::string unit = item.unit;
        EXPECT_EQ(cols(row, item.unit_col, item.unit_col + static_cast<int>(unit.size()) - 1), unit);
    }
}

TEST(Page1Text, DrawingShowsTowerAnchorAndCursorPlace)
{
    EXPECT_EQ(page_1_text[3][62], 'x') << "guy attachment on top of the tower";
    for (int r = 5; r <= 21; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(page_1_text[r - 1][62], 'X') << "tower at column 63";
    }
    EXPECT_EQ(page_1_text[20][28], '#') << "anchor at column 29 of row 21";
    EXPECT_EQ(cols(page_1_text[24], 77, 79), "< >") << "cursor waits at column 78";
    EXPECT_EQ(cols(page_1_text[24], 1, 5), "PRESS");
    EXPECT_EQ(row_str(22), std::string(80, ' '));
}

// The first words of each pop-up, in the order of the input rows.
const char* const data_info_beginnings[data_info_count] = {
    "ANCHOR DISTANCE is the HORIZONTAL distance from the guy wire attachment on the",
    "GUY LINE HEIGHT is the VERTICAL distance from the guy wire attachment on the",
    "GUY LINE TYPE is a 20 character description of the guy wire.",
    "GUY BREAK STRENGTH is the breaking strength of the guy wire.",
    "GUY WEIGHT/FOOT is the per foot weight (lbs) of the guy wire.",
    "INTERCEPT ANGLE is the tangential angle, measured with a transit or an angle",
    "INTERCEPT DISTANCE is the distance down from the guy attachment of the tangent",
    "PULSE TIME PERIOD is the period of time used to count the PULSES/PERIOD of the",
    "PULSES/PERIOD is the number of pulses of the guy line in the PULSE TIME PERIOD",
};

TEST(DataInfoText, BeginsWithItsItemAndEndsWithPressEnter)
{
    for (int k = 0; k < data_info_count; ++k) {
        SCOPED_TRACE("pop-up " + std::to_string(k + 1));
        const std::string first = data_info_text[k][0];
        const std::string begin = data_info_beginnings[k];
        EXPECT_EQ(first.substr(0, begin.size()), begin);
        const char* last = data_info_text[k][2];
        EXPECT_EQ(cols(last, 68, 80), "PRESS <ENTER>");
        EXPECT_EQ(last[66], ' ') << "the text must not run into PRESS";
    }
}

// The words are set with single blanks, and the blanks pad only the end of a
// row, so a row never starts with a blank unless it holds no words at all.
TEST(DataInfoText, WordsAreSetWithSingleBlanks)
{
    for (int k = 0; k < data_info_count; ++k)
        for (int r = 0; r < data_info_rows; ++r) {
            SCOPED_TRACE("pop-up " + std::to_string(k + 1) + ", row " + std::to_string(r + 1));
            std::string text = data_info_text[k][r];
            if (r == data_info_rows - 1)
                text = text.substr(0, 67);
            const std::size_t end = text.find_last_not_of(' ');
            if (end == std::string::npos)
                continue;
            text = text.substr(0, end + 1);
            EXPECT_NE(text[0], ' ');
            EXPECT_EQ(text.find("  "), std::string::npos) << text;
        }
}

// The 19 type lines of the guy line table, as the screen shows them, line
// n - 1 for type n.
const char* const type_lines[] = {
    "   #   <1> 3/16 EHS  7-strand   3990 lbs. Breaking strength   0.073 lb/ft  #",
    "   #   <2> 1/4  EHS  7-strand   6650 lbs. Breaking strength   0.120 lb/ft  #",
    "   #   <3> 5/16 EHS  7-strand  11200 lbs. Breaking strength   0.205 lb/ft  #",
    "   #   <4> 3/8  EHS  7-strand  15400 lbs. Breaking strength   0.273 lb/ft  #",
    "   #   <5> 7/16 EHS  7-strand  20800 lbs. Breaking strength   0.399 lb/ft  #",
    "   #   <6> 1/2  EHS  7-strand  26900 lbs. Breaking strength   0.517 lb/ft  #",
    "   #   <7> 9/16 EHS  7-strand  35000 lbs. Breaking strength   0.671 lb/ft  #",
    "   #   <8> 5/8  EHS  7-strand  42400 lbs. Breaking strength   0.813 lb/ft  #",
    "   #   <9> 3/4  EHS 19-strand  58300 lbs. Breaking strength   1.155 lb/ft  #",
    "   #  <10> 7/8  EHS 19-strand  79700 lbs. Breaking strength   1.581 lb/ft  #",
    "   #  <11> 1.0  Bridge-strand 122000 lbs. Breaking strength   2.100 lb/ft  #",
    "   #  <12> 0.20 Philly-strand   4000 lbs. Breaking strength   0.018 lb/ft  #",
    "   #  <13> 0.29 Philly-strand   6700 lbs. Breaking strength   0.031 lb/ft  #",
    "   #  <14> 0.42 Philly-strand  11200 lbs. Breaking strength   0.055 lb/ft  #",
    "   #  <15> 0.46 Philly-strand  15400 lbs. Breaking strength   0.069 lb/ft  #",
    "   #  <16> 0.53 Philly-strand  20800 lbs. Breaking strength   0.093 lb/ft  #",
    "   #  <17> 0.58 Philly-strand  27000 lbs. Breaking strength   0.115 lb/ft  #",
    "   #  <18> 0.63 Philly-strand  35000 lbs. Breaking strength   0.142 lb/ft  #",
    "   #  <19> 0.68 Philly-strand  42400 lbs. Breaking strength   0.167 lb/ft  #",
};
static_assert(std::size(type_lines) == wire_type_count);

std::string right_aligned(const std::string& text, std::size_t width)
{
    return std::string(width - text.size(), ' ') + text;
}

TEST(Wire, LineLengthsAndNulPadding)
{
    for (int r = 0; r < screen_rows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        const std::size_t len = std::strlen(wire[r]);
        EXPECT_EQ(len, r == 0 ? 80u : 76u);
        for (std::size_t i = len; i <= static_cast<std::size_t>(screen_cols); ++i)
            EXPECT_EQ(wire[r][i], '\0') << "byte " << i;
    }
}

TEST(Wire, TitleFrameAndQuestion)
{
    const std::string border = "   " + std::string(73, '#');
    const std::string inside = "   #" + std::string(71, ' ') + "#";
    EXPECT_EQ(std::string(wire[0]), "KALVORIN.C01" + std::string(7, ' ') +
                                        "++++ Indirect Guy Tension Measurement ++++" + std::string(19, ' '));
    EXPECT_EQ(std::string(wire[1]), border);
    EXPECT_EQ(std::string(wire[2]), inside);
    EXPECT_EQ(std::string(wire[22]), inside);
    EXPECT_EQ(std::string(wire[23]), border);
    EXPECT_EQ(std::string(wire[24]), "   SELECT TYPE of GUY WIRE <1 ... 19>:" + std::string(38, ' '));
}

TEST(Wire, TypeLinesAreDrawnFromTheWireTypes)
{
    for (int n = 1; n <= wire_type_count; ++n)
        EXPECT_EQ(std::string(wire[n + 2]), type_lines[n - 1]) << "type " << n;
}

TEST(Wire, TypeLinesHoldTheirValuesAtTheirColumns)
{
    for (int n = 1; n <= wire_type_count; ++n) {
        SCOPED_TRACE("type " + std::to_string(n));
        const WireType& t = wire_type(n);
        const char* line = wire[n + 2];
        char strength[16];
        char weight[16];
        std::snprintf(strength, sizeof strength, "%.0f", t.breaking_strength_lb);
        std::snprintf(weight, sizeof weight, "%.3f", t.weight_lb_per_ft);
        EXPECT_EQ(cols(line, 1, 3), "   ");
        EXPECT_EQ(line[3], '#');
        char number[8];
        std::snprintf(number, sizeof number, "<%d>", n);
        EXPECT_EQ(cols(line, 5, 10), right_aligned(number, 6));
        EXPECT_EQ(cols(line, 11, 30), t.description);
        EXPECT_EQ(cols(line, 31, 36), right_aligned(strength, 6));
        EXPECT_EQ(cols(line, 37, 59), " lbs. Breaking strength");
        EXPECT_EQ(cols(line, 60, 62), "   ");
        EXPECT_EQ(cols(line, 63, 67), weight);
        EXPECT_EQ(cols(line, 68, 73), " lb/ft");
        EXPECT_EQ(cols(line, 74, 75), "  ");
        EXPECT_EQ(line[75], '#');
    }
}

// What a choice fills in is exactly what its line shows: the description of
// columns 11-30 and the numbers read from columns 31 and 62 of the expected
// screen, each ending at the blank after it.
TEST(Wire, EachTypesValuesAreThoseItsLineShows)
{
    for (int n = 1; n <= wire_type_count; ++n) {
        SCOPED_TRACE("type " + std::to_string(n));
        const char* line = type_lines[n - 1];
        const WireType& t = wire_type(n);
        EXPECT_EQ(std::string(t.description), cols(line, 11, 30));
        char* end = nullptr;
        EXPECT_EQ(t.breaking_strength_lb, std::strtod(line + 30, &end));
        EXPECT_EQ(end, line + 36);
        EXPECT_EQ(t.weight_lb_per_ft, std::strtod(line + 61, &end));
        EXPECT_EQ(end, line + 67);
    }
}

}  // namespace
