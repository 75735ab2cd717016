#include "worksheet.h"

// The calculation is not built yet.
void calc_data(Worksheet&) {}
