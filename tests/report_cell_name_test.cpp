// The name of a workbook's cell, as every message that names one writes it:
// against names a spreadsheet shows, and against libxlsxwriter's own naming
// of every column a sheet may have, where the report is built with it.
#include "../report/csv.h"
#include "../report/workbook.h"

#include <gtest/gtest.h>

#if __has_include(<xlsxwriter.h>)
#include <xlsxwriter.h>
#define KALVORIN_HAS_XLSXWRITER 1
#endif

#include <string>

namespace {

TEST(CellName, NamesAsASpreadsheetShowsThem)
{
    const struct {
        int column, row;
        const char* name;
    } cases[] = {
        {0, 1, "A1"},
        {1, 7, "B7"},
        {25, 2, "Z2"},
        {26, 2, "AA2"},
        {51, 3, "AZ3"},
        {52, 3, "BA3"},
        {255, 10, "IV10"},
        {701, 1, "ZZ1"},
        {702, 1, "AAA1"},
        {16383, 1, "XFD1"},
        {0, 1048576, "A1048576"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell_name(c.column, c.row), c.name) << c.column << ", " << c.row;
    EXPECT_EQ(column_letters(workbook_caps::header_columns - 1), "IV");
    EXPECT_EQ(column_letters(workbook_caps::sheet_columns - 1), "XFD");
}

#ifdef KALVORIN_HAS_XLSXWRITER
TEST(CellName, EveryColumnOfASheetAsLibxlsxwriterNamesIt)
{
    for (int column = 0; column < workbook_caps::sheet_columns; ++column) {
        char name[LXW_MAX_CELL_NAME_LENGTH];
        lxw_rowcol_to_cell(name, 41, static_cast<lxw_col_t>(column));
        ASSERT_EQ(cell_name(column, 42), name) << column;
    }
}
#endif

}  // namespace
