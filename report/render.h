// The report of a site in each of its formats.
#pragma once

#include "site.h"

#include <ostream>
#include <string>

enum class Format { text, csv, json, md };

struct ReportHeading {
    std::string source;  // the file name as shown (escaped), or "standard input"
    long long refused = 0;  // rows left out
};

void write_report(std::ostream& out, const Site& site, const ReportHeading& heading, Format format);
