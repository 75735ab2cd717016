// KALVORIN: indirect guy tension measurement by the tangent intercept and
// pulse methods, on one 80 x 25 worksheet.
#include "../console/terminal.h"
#include "worksheet.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>

int main()
{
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
