#include "worksheet.h"

namespace {

// Visits the cells of a rectangle row by row, with their place in a
// rectangle buffer.
template <typename Visit>
void for_each_cell(Console& con, std::int16_t ul_row, std::int16_t ul_col, std::int16_t lr_row,
                   std::int16_t lr_col, Visit visit)
{
    Cell* screen = dv_base(con);
    int i = 0;
    for (int row = ul_row; row <= lr_row; ++row)
        for (int col = ul_col; col <= lr_col; ++col)
            visit(screen[row * console_cols + col], i++);
}

}  // namespace

Cell* dv_base(Console& con) { return con.memory(); }

void dv_push_scrn(Console& con, std::int16_t ul_row, std::int16_t ul_col, std::int16_t lr_row,
                  std::int16_t lr_col, Cell* buffer)
{
    if (buffer != nullptr)
        for_each_cell(con, ul_row, ul_col, lr_row, lr_col,
                      [buffer](const Cell& cell, int i) { buffer[i] = cell; });
}

void dv_pop_scrn(Console& con, std::int16_t ul_row, std::int16_t ul_col, std::int16_t lr_row,
                 std::int16_t lr_col, const Cell* buffer)
{
    if (buffer != nullptr)
        for_each_cell(con, ul_row, ul_col, lr_row, lr_col, [buffer](Cell& cell, int i) { cell = buffer[i]; });
}

void dv_clr_scrn(Console& con, std::int16_t ul_row, std::int16_t ul_col, std::int16_t lr_row,
                 std::int16_t lr_col)
{
    for_each_cell(con, ul_row, ul_col, lr_row, lr_col, [](Cell& cell, int) { cell = Cell{' ', 0x70}; });
}
