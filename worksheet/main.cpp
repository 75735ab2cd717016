// KALVORIN: indirect guy tension measurement by the tangent intercept and
// pulse methods, on one 80 x 25 worksheet.
#include "../console/terminal.h"
#include "version.h"
#include "worksheet.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const usage = "Usage: kalvorin [--help | --version]\n"
                          "The guy tension worksheet: type what you measured of a guy line and read its\n"
                          "tension at the anchor by the tangent intercept and pulse methods. It needs a\n"
                          "terminal of at least 80 x 24; Q or Esc and then Y quits. See man kalvorin.\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kalvorin %s\n", kalvorin_version);
        return 0;
    }
    // The worksheet takes nothing else: a file name typed after the command
    // still gets the worksheet, as it does without one.

    // Characters follow the user's locale; numbers are read and printed
    // with a decimal point whatever the locale.
    std::setlocale(LC_CTYPE, "");

    std::string why;
    const std::unique_ptr<TerminalDevice> terminal = TerminalDevice::open(why);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    try {
        Console con(*terminal);
        auto ws = std::make_unique<Worksheet>(con);
        start_up(*ws);
        command_loop(*ws);
        con.refresh();
    } catch (const ConsoleClosed&) {
        // The terminal went away or was asked to end: nothing more to show.
    } catch (const std::exception& error) {
        terminal->close();
        std::fprintf(stderr, "kalvorin: %s\n", error.what());
        return 1;
    }
    terminal->close();
    if (const int sig = terminal->ending_signal()) {
        // End as the signal asked, now that the terminal is given back.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    return 0;
}
