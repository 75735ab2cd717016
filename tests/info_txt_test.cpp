// Data checks on the program information pages: the layout of every row, the
// rows that must stand word for word at their place, the marks and the blank
// rows.
#include "texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Screen row `row` (1-24) of page `page` (1-13), without its NUL.
std::string_view row_of(int page, int row) { return {info_txt[page - 1][row - 1], screen_cols}; }

std::string where(int page, int row)
{
    return "page " + std::to_string(page) + ", row " + std::to_string(row);
}

// A row that holds exactly `text` from column `col` (1-based) and blanks
// everywhere else.
struct Fixed_row {
    int page;
    int row;
    int col;
    const char* text;
};

const Fixed_row fixed_rows[] = {
    // The lines of the text that are quoted word for word.
    {1, 1, 1, "KALVORIN.C01       ++++ Indirect Guy Tension Measurement ++++"},
    {1, 2, 20, "+ by Tangent Intercept and Pulse Methods +"},
    {2, 1, 1, "find the INTERCEPT ANGLE with a transit or with a carpenters ANGLE FINDER"},
    {3, 1, 1, "To see how it works with real data, you can take a look at the EXAMPLE1.TXT on"},
    {3, 11, 1, "The DATA DEFINITIONS for KALVORIN, from TOP to BOTTOM on the screen:"},
    {4, 1, 1, "GUY LINE ANGLE is the angle formed between the base of the right triangle formed"},
    {5, 1, 1, "INTERCEPT ANGLE is the tangential angle, measured with a transit or an angle"},
    {6, 1, 1, "ANCHOR TENSION is the guy line tension at the anchor calculated by the program."},
    {6, 6, 1, "*** PRESS the UP/DWN CURSOR KEYS to SELECT the GUY LINE DATA item to ENTER. ***"},
    {6, 7, 1, "*** Then ENTER the DATA VALUE or PRESS ? for INFORMATION on the DATA item.  ***"},
    {6, 8, 1, "PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < >"},
    {6, 14, 1, "*Function Menu* definitions:"},
    {7, 1, 1, "Again, I REPEAT, the KEY to using the program, KALVORIN, effectively is the"},
    {8, 1, 1, "PROGRAM OPERATION:  The program has a only one screen.  The basic operation is"},
    {8, 14, 1, "TECHNICAL REFERENCES for Indirect Guy Tension Measurement."},
    {9, 1, 1, "RADIO and TELEVISION TOWERS: MAINTAINING, MODIFYING, AND LEASING, Feb. 1990, by"},
    {11, 1, 1, "PHILLYSTRAN Catalog (1992):  Useful information on guy lines in general, but"},
    {13, 1, 1, "ON THE TECHNICAL REFERENCES, I list my technical references and resources"},

    // The formulas.
    {11, 15, 1, "PROGRAM FORMULAS for KALVORIN:"},
    {11, 16, 21, "---- FORMULAS COMMON TO BOTH METHODS ----"},
    {11, 18, 5, "guy_chord = sqrt( guy_dist * guy_dist + guy_hght * guy_hght)"},
    {11, 20, 5, "guy_angl  = atan2( guy_hght, guy_dist) * rad_to_deg"},
    {11, 22, 5, "tguy_wght = guy_wght * guy_chord"},
    {11, 24, 4, "rad_to_deg = (180/(4*atan( 1.0 )))"},
    {12, 1, 25, "---- TANGENT INTERCEPT METHOD ----"},
    {12, 3, 1, "intercept_dist = guy_hght - guy_dist * tan( intr_angl/rad_to_deg )"},
    {12, 5, 1, "intercept_angl = atan2( guy_hght - intr_dist, guy_dist) * rad_to_deg"},
    {12, 7, 13, "ta = (tguy_wght * guy_dist) / 2"},
    {12, 9, 13, "t1 = (guy_hght - intr_dist)"},
    {12, 11, 13, "t2 = guy_dist * intr_dist"},
    {12, 13, 1, "intercept_tens = ta * sqrt( guy_dist * guy_dist + t1 * t1 ) / t2"},
    {12, 15, 28, "---- PULSE METHOD ----"},
    {12, 17, 13, "tm = (tguy_wght * guy_chord * pulses * pulses )"},
    {12, 18, 13, "tm = tm / (8.05 * pulse_tx * pulse_tx)"},
    {12, 20, 13, "t1 = (tguy_wght * guy_hght) / ( 2 * guy_chord )"},
    {12, 21, 13, "t2 = (tguy_wght * guy_dist) / ( 2 * guy_chord )"},
    {12, 23, 5, "pulse_tens = sqrt( (tm - t1) * (tm - t1) + t2 * t2 )"},
};

// How much of its row a mark claims.
enum class Extent {
    at,        // the mark stands at its columns; the rest of the row is prose
    ends_row,  // nothing but blanks follows the mark
    alone,     // the mark is all there is on the row
};

struct Mark {
    int page;
    int row;
    int col;
    const char* text;
    Extent extent;
};

const Mark marks[] = {
    {7, 24, 76, "####", Extent::ends_row},
    {8, 11, 38, "#####", Extent::at},
    {13, 14, 41, "####", Extent::alone},
};

// Stretches of rows, first to last inclusive.
struct Rows {
    int page;
    int first;
    int last;
};

const Rows blank_rows[] = {
    {2, 22, 24},
    {5, 21, 24},
    {10, 23, 24},
    {13, 15, 24},
};

// The formula stretches: every row in them that holds no formula is blank.
const Rows formula_rows[] = {
    {11, 15, 24},
    {12, 1, 24},
};

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

const Fixed_row* fixed_row_at(int page, int row)
{
    for (const auto& fixed : fixed_rows)
        if (fixed.page == page && fixed.row == row)
            return &fixed;
    return nullptr;
}

TEST(InfoText, FixedRowsStandWholeAtTheirColumn)
{
    for (const auto& fixed : fixed_rows) {
        SCOPED_TRACE(where(fixed.page, fixed.row));
        const std::string_view text = fixed.text;
        ASSERT_LE(fixed.col - 1 + static_cast<int>(text.size()), screen_cols);
        std::string expected(static_cast<std::size_t>(fixed.col - 1), ' ');
        expected += text;
        expected.resize(screen_cols, ' ');
        EXPECT_EQ(row_of(fixed.page, fixed.row), expected);
    }
}

TEST(InfoText, MarksStandAtTheirColumns)
{
    for (const auto& mark : marks) {
        SCOPED_TRACE(where(mark.page, mark.row));
        const std::string_view row = row_of(mark.page, mark.row);
        const std::string_view text = mark.text;
        const std::size_t first = static_cast<std::size_t>(mark.col - 1);
        ASSERT_LE(first + text.size(), row.size());
        EXPECT_EQ(row.substr(first, text.size()), text);
        if (mark.extent != Extent::at) {
            EXPECT_TRUE(blank(row.substr(first + text.size())))
                << "after the mark: \"" << row.substr(first + text.size()) << '"';
        }
        if (mark.extent == Extent::alone) {
            EXPECT_TRUE(blank(row.substr(0, first))) << "before the mark: \"" << row.substr(0, first) << '"';
        }
    }
}

TEST(InfoText, BlankRowsAreBlank)
{
    for (const auto& rows : blank_rows)
        for (int row = rows.first; row <= rows.last; ++row) {
            SCOPED_TRACE(where(rows.page, row));
            EXPECT_TRUE(blank(row_of(rows.page, row))) << '"' << row_of(rows.page, row) << '"';
        }
}

TEST(InfoText, FormulaStretchesHoldNothingButTheFormulas)
{
    for (const auto& rows : formula_rows)
        for (int row = rows.first; row <= rows.last; ++row) {
            if (fixed_row_at(rows.page, row) != nullptr)
                continue;  // checked word for word above
            SCOPED_TRACE(where(rows.page, row));
            EXPECT_TRUE(blank(row_of(rows.page, row))) << '"' << row_of(rows.page, row) << '"';
        }
}

}  // namespace
