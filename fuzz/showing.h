// What the worksheet's screen shows, read off the screen as a user would:
// the worksheet, an item pop-up, the guy line table or the information pages,
// and the questions on the command line.
#pragma once

#include "../console/console.h"
#include "../worksheet/worksheet.h"

enum class Showing { worksheet, popup, table, pages };
Showing showing(const Console& con, const Worksheet& ws);
const char* name_of(Showing s);

// Row 25 holds the save prompt or the quit question, waiting for its answer.
bool asking_file_name(const Console& con);
bool asking_to_quit(const Console& con);

// How row 25 of the information pages begins.
inline constexpr const char* pages_status = "[SCRN# ";
