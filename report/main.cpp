#include "report.h"
#include "version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

namespace {

// The report is only written when the whole of it reached its file: the
// buffer flushed and the file closed without an error.
bool output_written()
{
    // A report longer than the stream's buffer fails while it is written:
    // errno still tells why.
    if (!std::cout)
        return false;
    errno = 0;
    std::cout.flush();
    if (!std::cout)
        return false;
    return std::fflush(stdout) == 0 && std::fclose(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    int status = exit_status::no_report;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 1 && args[0] == "--version") {
            std::cout << "kalvorin-report " << kalvorin_version << '\n';
            return output_written() ? 0 : exit_status::no_report;
        }
        status = run_report(args, std::cin, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "kalvorin-report: out of memory; no report\n";
        return exit_status::no_report;
    }
    if (!output_written()) {
        const int error = errno;
        std::cerr << "kalvorin-report: cannot write the output"
                  << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return exit_status::no_report;
    }
    return status;
}
