// The site report in the page: the report's own command run on the CSV text
// of the page's log, in memory, with no file of the user's machine.
#include "readings.h"
#include "report.h"

#include <emscripten.h>

#include <cstdio>
#include <fstream>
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

// Runs the report on `csv` as the site file `name` (a file of the page's
// memory, so that the report names it as it names the file downloaded), with
// the options given one a line. Returns the report.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kalvorin_report(const char* name, const char* csv,
                                                            const char* options)
{
    std::vector<std::string> args;
    std::istringstream lines(options);
    for (std::string line; std::getline(lines, line);)
        args.push_back(line);
    args.push_back("--");
    args.push_back(name);
    std::ostringstream out, err;
    {
        std::ofstream file(name, std::ios::binary);
        file << csv;
    }
    std::istringstream no_input;
    report_status = run_report(args, no_input, out, err);
    std::remove(name);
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
