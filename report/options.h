// The options of kalvorin-report, one record each: the parser, --help and
// the OPTIONS section of the man page (a test checks the page against it)
// all read them here.
//
// To add an option: add its record to `options` in options.cpp at the place
// of its line in --help, with its value's name, its words for --help (a line
// feed goes on at the same column) and for the man page (roff), and the
// function that takes its value into Options; then run the man page test,
// which says what the page's OPTIONS section must become.
#pragma once

#include "formats.h"
#include "refusal.h"
#include "site.h"

#include <optional>
#include <string>
#include <vector>

struct Options {
    Settings settings;
    const Format* format = &default_format();
    std::vector<std::string> files;  // one site file, or saved screens
    std::string previous;            // the earlier inspection's file, when given
    std::string makeups;             // the makeups of guys of pieces, when given
    std::string plumb, plumb_csv;    // the mast's theodolite readings, and where to write its elevations
    std::optional<double> twist_limit_deg;
    // The gauges' charts, and where to write the charts the paired readings make.
    std::string gauges, gauge_chart_out;
    std::string site_name, date, inspector;
    std::string sheet;     // of a workbook; its first when empty
    bool csv_rfc = false;  // --csv-dialect rfc: commas and points, not the file's dialect
    bool help = false;
    bool help_columns = false;  // --help columns: the columns of the site file
    bool version = false;
    // As given, checked together once every option is read.
    bool band = false;
    std::optional<double> tolerance;
};

struct Option {
    const char* name;        // "--band"
    const char* short_name;  // "-h", or nullptr
    // The name of its value in --help, or nullptr when it takes none;
    // "[word]": the value may be left out, and is taken only when it is word.
    const char* value;
    // --help's words; nullptr: the option shares the line of the next one.
    // "{formats}" stands for the formats and their words.
    const char* help;
    // The man page's words, in roff, or nullptr as for help.
    const char* man;
    Result<> (*take)(Options&, const std::string& value);
};

extern const Option options[];
extern const std::size_t option_count;

// The options and file of the command line, or why they cannot be used.
Result<Options> parse_options(const std::vector<std::string>& args);

// The "Options:" lines of --help, and the OPTIONS section of the man page
// without its .SH line.
std::string options_help();
std::string options_man();
