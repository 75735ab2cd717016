// The site report in the page: the report's own command run on the CSV text
// of the page's log, in memory, with no file of the user's machine.
#include "readings.h"
#include "report.h"

#include <emscripten.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// What the last report wrote, kept until the next, for the page to read.
std::string report_out;
std::string report_err;
int report_status = exit_status::no_report;
std::string column_names;

}  // namespace

// Runs the report on `csv` with the arguments given one a line (the
// options; the file is always the text given). Returns the report.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kalvorin_report(const char* csv, const char* options)
{
    std::vector<std::string> args;
    std::istringstream lines(options);
    for (std::string line; std::getline(lines, line);)
        args.push_back(line);
    args.push_back("-");
    std::istringstream input(csv);
    std::ostringstream out, err;
    report_status = run_report(args, input, out, err);
    report_out = out.str();
    report_err = err.str();
    return report_out.c_str();
}

// The messages and the exit status of the last report.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kalvorin_report_messages() { return report_err.c_str(); }
extern "C" EMSCRIPTEN_KEEPALIVE int kalvorin_report_status() { return report_status; }

// The columns a site file may have, one a line, so that the page writes
// those the report reads.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kalvorin_report_columns()
{
    if (column_names.empty())
        for (const InputColumn& c : input_columns)
            column_names += std::string(c.name) + "\n";
    return column_names.c_str();
}
