// The report of a site in each of its formats.
#pragma once

#include "readings.h"
#include "since.h"
#include "site.h"

#include <ostream>
#include <string>
#include <vector>

enum class Format { text, csv, json, md, html };

struct ReportHeading {
    std::string source;  // the file name as shown (escaped), or "standard input"
    long long refused = 0;  // rows left out
    const Since* since = nullptr;  // the earlier inspection, when one is given
    // The HTML report's title block, as given (not yet escaped).
    std::string site_name = {}, date = {}, inspector = {};
    // The messages of the refused rows, by line, as many as are kept; and
    // how many more there were.
    std::vector<Problem> messages = {};
    long long messages_not_kept = 0;
};

void write_report(std::ostream& out, const Site& site, const ReportHeading& heading, Format format);

// The assumptions the verdicts rest on, a line each, as the text report
// lists them.
std::vector<std::string> assumption_lines(const Site& site);

// A refused row's message as standard error shows it: FILE:LINE: COLUMN: reason.
std::string message_of(const std::string& source, const Problem& p);
