#include "report.h"
#include "version.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "kalvorin-report " << kalvorin_version << '\n';
        return 0;
    }
    const int status = run_report(args, std::cin, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : exit_status::no_report;
}
