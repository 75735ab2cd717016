#include "worksheet.h"

// Data entry is not built yet: the row is selected and nothing is read.
std::int16_t data_prompt(Worksheet&, std::int16_t line) { return line; }
