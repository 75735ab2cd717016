// The screens the worksheet saves with S (24 rows of 80 characters of code
// page 437, each ended by CR LF: 1,968 bytes) read as the readings of a
// site: each screen one guy, named by its file's name without the extension.
#pragma once

#include "refusal.h"

#include <ostream>
#include <string>
#include <vector>

constexpr int screen_file_size = 24 * 82;

// Whether the file is laid out as a saved screen: 1,968 bytes, 24 rows of 80
// characters ended by CR LF (whatever its rows say).
bool is_screen_file(const std::string& path);

// The readings of saved screens, as the text of a site file.
struct ScreenSite {
    std::string csv;
    std::string source;     // as the report names its input
    long long refused = 0;  // screens left out, each named on err
};

// Reads the names as saved screens when they are (several files, a folder,
// or one file laid out as a screen): true when they were, false when they
// are a site file. A screen that is not the worksheet's is left out, named
// on err with the first row that differs; refused when no screen is left.
Result<bool> read_screens(const std::vector<std::string>& names, ScreenSite& site, std::ostream& err);
