// The kalvorin-report command, apart from main so that the tests can run it.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace exit_status {
constexpr int ok = 0;
constexpr int rows_left_out = 1;
constexpr int no_report = 2;
}  // namespace exit_status

// Reads the site file named in args (or `input` for "-"), writes the report
// to `out` and every refused row and error to `err`; returns the exit status.
int run_report(const std::vector<std::string>& args, std::istream& input, std::ostream& out,
               std::ostream& err);

// --help: the usage, two examples and the options; --help columns: the
// columns of a site file and how they are read.
std::string usage_text();
std::string columns_text();
