#include "terminal.h"

#include "cp437.h"
#include "key_decoder.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// How long the rest of an escape sequence may take before an Esc counts as
// typed on its own: short enough that nobody notices.
constexpr int esc_wait_ms = 25;

struct Look {
    attr_t flags = A_NORMAL;
    short pair = 0;
};

// One terminal per process; the signal handlers reach it from here.
struct TerminalState {
    bool open = false;
    bool utf8 = true;
    int signal_pipe[2] = {-1, -1};
    volatile std::sig_atomic_t ending_signal = 0;
    Look looks[256];
    std::optional<KeyDecoder> decoder;
    bool too_small = false;
    bool have_frame = false;      // `drawn` matches the terminal
    bool have_cells = false;      // `cells` holds a frame to show
    CellBuffer cells{};
    CellBuffer drawn{};
    CursorView cursor{};
    int cursor_visibility = -1;   // what curs_set was last given
};

TerminalState tty;

void restore_terminal()
{
    if (!tty.open)
        return;
    tty.open = false;
    curs_set(1);
    endwin();
}

// Terminating signals only leave a note for the key wait to act on.
void on_signal(int sig)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (tty.signal_pipe[1] >= 0 && write(tty.signal_pipe[1], &byte, 1) < 0) {
        // A full pipe already holds a note; nothing more to say.
    }
    errno = saved;
}

// A crash gives the terminal back before the default action ends the program.
void on_fatal_signal(int sig)
{
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install_handlers()
{
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH})
        sigaction(sig, &action, nullptr);
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_RESETHAND;
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(sig, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

short curses_colour(int pc_colour)
{
    static constexpr short order[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                       COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    return order[pc_colour & 7];
}

// One look per attribute byte, built once: colour pair, brightness, blink.
void build_looks()
{
    const bool colour = has_colors() && start_color() == OK;
    const bool bright_colours = colour && COLORS >= 16 && COLOR_PAIRS >= 129;
    const bool eight_colours = colour && COLOR_PAIRS >= 65;
    constexpr short white_on_black = 1 + 7 * 8 + 0;
    if (bright_colours || eight_colours) {
        const int foregrounds = bright_colours ? 16 : 8;
        for (int fg = 0; fg < foregrounds; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                init_pair(static_cast<short>(1 + fg * 8 + bg),
                          static_cast<short>(curses_colour(fg) + (fg & 8)), curses_colour(bg));
    }
    for (int attr = 0; attr < 256; ++attr) {
        const int fg = attr & 0x0F;
        const int bg = (attr >> 4) & 0x07;
        Look& look = tty.looks[attr];
        if (bright_colours) {
            look.pair = static_cast<short>(1 + fg * 8 + bg);
        } else if (eight_colours) {
            look.pair = static_cast<short>(1 + (fg & 7) * 8 + bg);
            if (fg & 8)
                look.flags |= A_BOLD;
        } else {
            if (bg != 0)
                look.flags |= A_REVERSE;
            if (fg & 8)
                look.flags |= A_BOLD;
        }
        // Pair 0 is white on black too, and curses puts the terminal back to
        // it after every frame: cells in it then need no colour sequence.
        if (look.pair == white_on_black)
            look.pair = 0;
        if (attr & 0x80)
            look.flags |= A_BLINK;
    }
}

// Stand-ins for the PC glyphs where the terminal's character set is ASCII.
chtype ascii_glyph(std::uint8_t code)
{
    switch (code) {
    case 0x18: return ACS_UARROW;
    case 0x19: return ACS_DARROW;
    case 0x1A: return ACS_RARROW;
    case 0x1B: return ACS_LARROW;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return ACS_BLOCK;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return ACS_LRCORNER;
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xE3: return ACS_PI;
    case 0xFE: case 0x07: case 0xF9: case 0xFA: return ACS_BULLET;
    case 0x00: case 0xFF: return ' ';
    default: return code >= 0x20 && code < 0x7F ? code : '?';
    }
}

void draw_cell(int row, int col, Cell cell)
{
    const Look& look = tty.looks[cell.attr];
    if (tty.utf8) {
        const wchar_t glyph[2] = {static_cast<wchar_t>(cp437_glyph(cell.ch)), 0};
        cchar_t cc;
        setcchar(&cc, glyph, look.flags, look.pair, nullptr);
        mvadd_wch(row, col, &cc);
    } else {
        mvaddch(row, col, ascii_glyph(cell.ch) | look.flags | COLOR_PAIR(look.pair));
    }
}

void draw_frame()
{
    for (int row = 0; row < console_rows; ++row)
        for (int col = 0; col < console_cols; ++col) {
            const int i = row * console_cols + col;
            if (!tty.have_frame || tty.cells[i] != tty.drawn[i])
                draw_cell(row, col, tty.cells[i]);
        }
    tty.drawn = tty.cells;
    tty.have_frame = true;
    const int visibility = tty.cursor.visible ? 1 : 0;
    if (visibility != tty.cursor_visibility) {
        curs_set(visibility);
        tty.cursor_visibility = visibility;
    }
    move(tty.cursor.row, tty.cursor.col);
    refresh();
}

void show_too_small()
{
    erase();
    mvaddstr(0, 0, "KALVORIN needs a window of 80 x 25.");
    mvprintw(1, 0, "This one is %d x %d: please make it larger.", COLS, LINES);
    curs_set(0);
    tty.cursor_visibility = 0;
    refresh();
}

// The terminal changed size: take the new size and draw everything anew.
void fit_to_size()
{
    winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    tty.too_small = LINES < console_rows || COLS < console_cols;
    tty.have_frame = false;
    if (tty.too_small) {
        show_too_small();
        return;
    }
    erase();
    clearok(curscr, TRUE);
    if (tty.have_cells)
        draw_frame();
    else
        refresh();
}

// Acts on the signals noted since the last look; an ending one closes the
// console.
void take_signals()
{
    unsigned char notes[16];
    ssize_t n;
    while ((n = read(tty.signal_pipe[0], notes, sizeof notes)) > 0)
        for (ssize_t i = 0; i < n; ++i) {
            if (notes[i] == SIGWINCH)
                fit_to_size();
            else if (tty.ending_signal == 0)
                tty.ending_signal = notes[i];
        }
    if (tty.ending_signal != 0)
        throw ConsoleClosed("ended by a signal");
}

std::int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits for a signal note and, if `with_keys`, for keys; false on time-out.
bool wait_for(bool with_keys, int timeout_ms)
{
    pollfd fds[2] = {{tty.signal_pipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int ready = poll(fds, with_keys ? 2 : 1, timeout_ms);
    if (ready < 0 && errno != EINTR)
        throw ConsoleClosed("the terminal cannot be read");
    if (ready <= 0)
        return false;
    if (fds[0].revents)
        take_signals();
    if (with_keys && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[1].revents & POLLIN))
        throw ConsoleClosed("the terminal has gone");
    return true;
}

void read_keys(std::deque<std::uint8_t>& keys)
{
    unsigned char bytes[256];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n == 0)
        throw ConsoleClosed("the terminal has gone");
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN)
            return;
        throw ConsoleClosed("the terminal cannot be read");
    }
    std::deque<std::uint8_t> decoded;
    for (ssize_t i = 0; i < n; ++i)
        tty.decoder->feed(bytes[i], decoded);
    // Keys typed while the window is too small to see would act blind.
    if (!tty.too_small)
        keys.insert(keys.end(), decoded.begin(), decoded.end());
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::open(std::string& why)
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        why = "kalvorin: needs an interactive terminal on standard input and output";
        return nullptr;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        why = "kalvorin: TERM is not set, so the terminal type is not known";
        return nullptr;
    }
    if (pipe(tty.signal_pipe) != 0) {
        why = std::string("kalvorin: ") + std::strerror(errno);
        return nullptr;
    }
    for (const int fd : tty.signal_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        why = std::string("kalvorin: the terminal type TERM=") + type + " is not known to this system";
        return nullptr;
    }
    const char* cup = tigetstr(const_cast<char*>("cup"));
    if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
        endwin();
        why = std::string("kalvorin: the terminal type TERM=") + type + " cannot place the cursor";
        return nullptr;
    }
    tty.open = true;
    std::atexit(restore_terminal);
    install_handlers();
    raw();
    noecho();
    nonl();
    meta(stdscr, TRUE);
    keypad(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    tty.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    tty.decoder.emplace(tty.utf8);
    build_looks();
    fit_to_size();
    return std::unique_ptr<TerminalDevice>(new TerminalDevice());
}

TerminalDevice::~TerminalDevice() { close(); }

void TerminalDevice::close() { restore_terminal(); }

int TerminalDevice::ending_signal() const { return tty.ending_signal; }

void TerminalDevice::show(const CellBuffer& cells, CursorView cursor)
{
    tty.cells = cells;
    tty.cursor = cursor;
    tty.have_cells = true;
    if (!tty.too_small)
        draw_frame();
}

void TerminalDevice::bell() { beep(); }

void TerminalDevice::take_keys(std::deque<std::uint8_t>& keys, bool wait)
{
    for (;;) {
        const int timeout = !wait ? 0 : tty.decoder->pending() ? esc_wait_ms : -1;
        if (wait_for(true, timeout)) {
            pollfd in = {STDIN_FILENO, POLLIN, 0};
            if (poll(&in, 1, 0) > 0 && (in.revents & POLLIN))
                read_keys(keys);
        } else if (wait && tty.decoder->pending()) {
            std::deque<std::uint8_t> decoded;
            tty.decoder->time_out(decoded);
            if (!tty.too_small)
                keys.insert(keys.end(), decoded.begin(), decoded.end());
        }
        if (!wait || !keys.empty())
            return;
    }
}

void TerminalDevice::pause(int ms)
{
    const std::int64_t until = now_ms() + ms;
    for (std::int64_t left = ms; left > 0; left = until - now_ms())
        wait_for(false, static_cast<int>(left));
}
