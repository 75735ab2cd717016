#include "escapes.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Last: curses defines many short macros.
#include <curses.h>
#include <term.h>

namespace vt::escapes {

namespace {

struct Capabilities {
    const char* cup;
    const char* sgr;
    const char* setaf;
    const char* setab;
    const char* sgr0;
    const char* op;
    const char* cnorm;
    const char* civis;
    const char* bel;
};

const char* string_capability(const char* name)
{
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) {
        std::fprintf(stderr, "ptybench: terminfo's xterm-256color has no %s\n", name);
        std::exit(2);
    }
    return s;
}

const Capabilities& capabilities()
{
    static const Capabilities caps = [] {
        int error = 0;
        if (setupterm("xterm-256color", STDOUT_FILENO, &error) != OK) {
            std::fprintf(stderr, "ptybench: terminfo has no xterm-256color\n");
            std::exit(2);
        }
        return Capabilities{
            string_capability("cup"),   string_capability("sgr"),   string_capability("setaf"),
            string_capability("setab"), string_capability("sgr0"),  string_capability("op"),
            string_capability("cnorm"), string_capability("civis"), string_capability("bel")};
    }();
    return caps;
}

}  // namespace

std::size_t cup(int row, int col) { return std::strlen(tiparm(capabilities().cup, row, col)); }

std::size_t rendition(const Look& look)
{
    const Capabilities& caps = capabilities();
    const auto has = [&look](std::uint8_t f) { return (look.flags & f) ? 1 : 0; };
    // sgr's nine parameters: standout, underline, reverse, blink, dim, bold,
    // invisible, protected, alternate character set.
    std::size_t n = std::strlen(tiparm(caps.sgr, 0, has(flag::underline), has(flag::reverse),
                                       has(flag::blink), 0, has(flag::bold), 0, 0, 0));
    if (look.fg != default_fg)
        n += std::strlen(tiparm(caps.setaf, look.fg));
    if (look.bg != default_bg)
        n += std::strlen(tiparm(caps.setab, look.bg));
    return n;
}

std::size_t plain() { return std::strlen(capabilities().sgr0) + std::strlen(capabilities().op); }

std::size_t cursor_shown(bool shown)
{
    return std::strlen(shown ? capabilities().cnorm : capabilities().civis);
}

std::size_t bel() { return std::strlen(capabilities().bel); }

}  // namespace vt::escapes
