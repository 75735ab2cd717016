#include "worksheet.h"

// The information pages are not built yet.
void page(Console&, PageText, int, int) {}
