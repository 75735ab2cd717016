// A browser saves a download under the name it is given, but only a name
// that any file system it may save to can hold.
#pragma once

#include <string>

// Whether `name` (code page 437) can name a download, and if so the name in
// UTF-8. Refused: no name, control codes, the characters / \ : * ? " < > |,
// which name folders, drives and devices or are refused by some file system,
// a leading or trailing dot or a trailing blank, and the device names of the
// PC (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with any extension).
bool download_name(const std::string& name, std::string& utf8);
