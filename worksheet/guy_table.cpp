#include "worksheet.h"

// The guy line table is not built yet: G chooses nothing.
void make_scrn(const char (*)[screen_cols + 1], CellBuffer&) {}
int guy_table(Worksheet&) { return 0; }
