// The report of a site in each of its formats.
#pragma once

#include "site.h"

#include <ostream>
#include <string>
#include <vector>

enum class Format { text, csv, json, md };

struct ReportHeading {
    std::string source;  // the file name as shown (escaped), or "standard input"
    long long refused = 0;  // rows left out
    // The messages of the refused rows, by line, as many as are kept; and
    // how many more there were.
    std::vector<Problem> messages = {};
    long long messages_not_kept = 0;
};

void write_report(std::ostream& out, const Site& site, const ReportHeading& heading, Format format);
