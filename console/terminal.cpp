#include "terminal.h"

#include "console.h"
#include "cp437.h"
#include "key_decoder.h"
#include "small_window.h"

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
#include <iterator>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// How long the rest of an escape sequence may take before an Esc counts as
// typed on its own, unless ESCDELAY says otherwise, as for every curses
// program. A tenth of a second still feels immediate, and it holds an arrow
// key together whose bytes a slow link delivers 50 ms apart.
constexpr int default_esc_delay_ms = 100;
// A paste may come in pieces: its end mark is waited for this long.
constexpr int paste_wait_ms = 2000;
// After a signal to end, the program has this long to end in order; a write
// to a terminal that reads nothing would hold it for ever.
constexpr long ending_grace_us = 500'000;
// The smallest window that shows everything the user needs.
constexpr int least_rows = console_rows - 1;

// Bracketed paste: the terminal marks pasted text, so that it never acts as
// typed keys.
constexpr char paste_on[] = "\033[?2004h";
constexpr char paste_off[] = "\033[?2004l";

struct Look {
    attr_t flags = A_NORMAL;
    short pair = 0;
};

// A colour pair's colours, until curses is given them.
struct PairColours {
    short fg = 0, bg = 0;
    bool pending = false;
};

struct WideCell {
    Cell cell;
    bool made = false;
    cchar_t cc;
};

// One terminal per process; the signal handlers reach it from here.
struct TerminalState {
    bool open = false;
    bool utf8 = true;
    int signal_pipe[2] = {-1, -1};
    volatile std::sig_atomic_t ending_signal = 0;
    volatile std::sig_atomic_t first_signal = 0;  // for the grace timer
    volatile std::sig_atomic_t restored = 0;      // the terminal is given back
    termios modes{};                              // the terminal's modes before the program
    bool have_modes = false;
    std::string undo;  // what gives the terminal's screen back at once
    int esc_delay_ms = default_esc_delay_ms;
    Look looks[256];
    PairColours pairs[128];
    WideCell wide_cells[256];  // the curses cells made lately, by cell
    std::optional<KeyDecoder> decoder;
    std::deque<std::string> pastes;
    bool too_small = false;
    int hidden_row = -1;      // the console row left out of a 24-row window
    bool have_frame = false;  // `drawn` matches the terminal
    bool have_cells = false;  // `cells` holds a frame to show
    CellBuffer cells{};
    CellBuffer drawn{};
    CursorView cursor{};
    int cursor_visibility = -1;  // what curs_set was last given
};

TerminalState tty;

void write_all_or_nothing(int fd, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = write(fd, bytes, n);
        if (done <= 0)
            return;
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
}

void restore_terminal()
{
    if (!tty.open)
        return;
    tty.open = false;
    curs_set(1);
    endwin();
    write_all_or_nothing(STDOUT_FILENO, paste_off, sizeof paste_off - 1);
    tty.restored = 1;
}

// Gives the terminal back as far as it can without waiting on it: its modes,
// and the sequences that end the program's screen if the terminal takes them
// now. Only calls that are safe in a signal handler.
void restore_at_once()
{
    // Also when an orderly restore has begun and is held in its writes.
    if (tty.restored || tty.undo.empty())
        return;
    tty.restored = 1;
    tty.open = false;
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0 && fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) == 0) {
        write_all_or_nothing(STDOUT_FILENO, tty.undo.data(), tty.undo.size());
        // The shell shares the terminal's file and must find it blocking.
        fcntl(STDOUT_FILENO, F_SETFL, flags);
    }
    if (tty.have_modes)
        tcsetattr(STDIN_FILENO, TCSANOW, &tty.modes);
}

void end_by(int sig)
{
    restore_at_once();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Terminating signals leave a note for the key wait to act on, and start the
// grace timer, in case the program is held in a write it cannot finish.
void on_signal(int sig)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (tty.signal_pipe[1] >= 0 && write(tty.signal_pipe[1], &byte, 1) < 0) {
        // A full pipe already holds a note; nothing more to say.
    }
    if (sig != SIGWINCH && tty.first_signal == 0) {
        tty.first_signal = sig;
        itimerval grace{};
        grace.it_value.tv_usec = ending_grace_us;
        setitimer(ITIMER_REAL, &grace, nullptr);
    }
    errno = saved;
}

// SIGALRM is the grace timer's once an ending signal has come; before that
// it was sent to end the program, as any other.
void on_alarm(int sig)
{
    if (tty.first_signal == 0)
        on_signal(sig);
    else
        end_by(tty.first_signal);
}

// The program's own write to a pipe without a reader or past the file size
// limit raises these: the write fails and the save says so. Sent by another
// process, they end the program.
void on_write_signal(int sig, siginfo_t* info, void*)
{
    if (info->si_code == SI_USER && info->si_pid == getpid())
        return;
    on_signal(sig);
}

// A crash gives the terminal back before the default action ends the program.
void on_fatal_signal(int sig) { end_by(sig); }

// Every signal whose default action ends the process, but for those the
// crash handler takes and SIGKILL.
std::vector<int> ending_signals()
{
    std::vector<int> sigs = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                             SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        sigs.push_back(sig);
    return sigs;
}

void install_handlers()
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_signal;
    for (const int sig : ending_signals())
        sigaction(sig, &action, nullptr);
    sigaction(SIGWINCH, &action, nullptr);
    action.sa_handler = on_alarm;
    sigaction(SIGALRM, &action, nullptr);
    action.sa_sigaction = on_write_signal;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_RESETHAND;
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
        sigaction(sig, &action, nullptr);
}

// The sequences of the terminal type that end the program's screen.
std::string undo_sequences()
{
    std::string undo = paste_off;
    for (const char* cap : {"sgr0", "cnorm", "rmcup"}) {
        const char* seq = tigetstr(const_cast<char*>(cap));
        if (seq != nullptr && seq != reinterpret_cast<const char*>(-1))
            undo += seq;
    }
    return undo;
}

int esc_delay_from_environment()
{
    const char* text = std::getenv("ESCDELAY");
    if (text == nullptr || *text == '\0')
        return default_esc_delay_ms;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    if (*end != '\0' || ms < 0 || ms > 10'000)
        return default_esc_delay_ms;
    return static_cast<int>(ms);
}

short curses_colour(int pc_colour)
{
    static constexpr short order[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                       COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    return order[pc_colour & 7];
}

// The colour pair of a foreground and background. Pair 0 is white on black,
// set outright (never the terminal's own colours, which a light theme makes
// black on white); curses puts the terminal back to pair 0 after every
// frame, so the normal cells need no colour sequence at all.
short pair_of(int fg, int bg)
{
    constexpr int white_on_black = 7 * 8 + 0;
    const int pair = fg * 8 + bg;
    return static_cast<short>(pair == white_on_black ? 0 : pair == 0 ? white_on_black : pair);
}

// One look per attribute byte, built once: colour pair, brightness, blink.
// Curses is given a pair only when it is first drawn (look_of): a screen
// uses a few of the 128, and declaring them all took a sixteenth of the
// start-up.
void build_looks()
{
    const bool colour = has_colors() && start_color() == OK;
    if (colour)
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    const bool bright_colours = colour && COLORS >= 16 && COLOR_PAIRS >= 128;
    const bool eight_colours = colour && COLOR_PAIRS >= 64;
    if (bright_colours || eight_colours) {
        const int foregrounds = bright_colours ? 16 : 8;
        for (int fg = 0; fg < foregrounds; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                if (const short pair = pair_of(fg, bg); pair != 0)
                    tty.pairs[pair] = PairColours{static_cast<short>(curses_colour(fg) + (fg & 8)),
                                                  curses_colour(bg), true};
    }
    for (int attr = 0; attr < 256; ++attr) {
        const int fg = attr & 0x0F;
        const int bg = (attr >> 4) & 0x07;
        Look& look = tty.looks[attr];
        if (bright_colours) {
            look.pair = pair_of(fg, bg);
        } else if (eight_colours) {
            look.pair = pair_of(fg & 7, bg);
            if (fg & 8)
                look.flags |= A_BOLD;
        } else {
            if (bg != 0)
                look.flags |= A_REVERSE;
            if (fg & 8)
                look.flags |= A_BOLD;
        }
        if (attr & 0x80)
            look.flags |= A_BLINK;
    }
}

const Look& look_of(std::uint8_t attr)
{
    const Look& look = tty.looks[attr];
    if (PairColours& colours = tty.pairs[look.pair]; colours.pending) {
        init_pair(look.pair, colours.fg, colours.bg);
        colours.pending = false;
    }
    return look;
}

// clang-format off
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
// clang-format on

// A row that shows nothing: blanks, all on one background.
bool blank_row(const CellBuffer& cells, int row)
{
    const Cell* cell = &cells[row * console_cols];
    for (int col = 0; col < console_cols; ++col) {
        const std::uint8_t ch = cell[col].ch;
        if ((ch != ' ' && ch != 0 && ch != 0xFF) || (cell[col].attr & 0x70) != (cell[0].attr & 0x70))
            return false;
    }
    return true;
}

// In a window of 24 rows one of the console's 25 is left out: the lowest
// blank row above the command line, or the title row when no row is blank.
// The row with the cursor always shows.
int row_to_hide(const CellBuffer& cells, CursorView cursor)
{
    if (LINES >= console_rows)
        return -1;
    for (int row = console_rows - 2; row >= 0; --row)
        if (blank_row(cells, row) && !(cursor.visible && cursor.row == row))
            return row;
    return cursor.visible && cursor.row == 0 ? 1 : 0;
}

int window_row(int row) { return tty.hidden_row >= 0 && row > tty.hidden_row ? row - 1 : row; }

// The curses form of a cell in UTF-8. Making one costs more than drawing
// it, and a frame has few different cells, so the last ones made are kept.
const cchar_t& wide_cell(Cell cell)
{
    WideCell& kept = tty.wide_cells[(cell.ch + cell.attr * 41u) % std::size(tty.wide_cells)];
    if (!kept.made || kept.cell != cell) {
        const Look& look = look_of(cell.attr);
        const wchar_t glyph[2] = {static_cast<wchar_t>(cp437_glyph(cell.ch)), 0};
        setcchar(&kept.cc, glyph, look.flags, look.pair, nullptr);
        kept.cell = cell;
        kept.made = true;
    }
    return kept.cc;
}

// Draws the cells of a row from column `first` to `last`, at once.
void draw_span(int row, int first, int last)
{
    const Cell* cells = &tty.cells[row * console_cols];
    if (tty.utf8) {
        cchar_t span[console_cols];
        for (int col = first; col <= last; ++col)
            span[col - first] = wide_cell(cells[col]);
        mvadd_wchnstr(window_row(row), first, span, last - first + 1);
        return;
    }
    for (int col = first; col <= last; ++col) {
        const Look& look = look_of(cells[col].attr);
        mvaddch(window_row(row), col, ascii_glyph(cells[col].ch) | look.flags | COLOR_PAIR(look.pair));
    }
}

void draw_frame()
{
    const int hide = row_to_hide(tty.cells, tty.cursor);
    if (hide != tty.hidden_row) {
        tty.hidden_row = hide;
        tty.have_frame = false;  // the rows below it move
    }
    for (int row = 0; row < console_rows; ++row) {
        if (row == tty.hidden_row)
            continue;
        // From the first changed cell of the row to its last: the unchanged
        // ones between are drawn as they are, which curses sends nothing for.
        int first = -1, last = -1;
        for (int col = 0; col < console_cols; ++col) {
            const int i = row * console_cols + col;
            if (!tty.have_frame || tty.cells[i] != tty.drawn[i]) {
                first = first < 0 ? col : first;
                last = col;
            }
        }
        if (first >= 0)
            draw_span(row, first, last);
    }
    tty.drawn = tty.cells;
    tty.have_frame = true;
    const int visibility = tty.cursor.visible ? 1 : 0;
    if (visibility != tty.cursor_visibility) {
        curs_set(visibility);
        tty.cursor_visibility = visibility;
    }
    move(window_row(tty.cursor.row), tty.cursor.col);
    refresh();
}

// Curses leaves the bottom right cell unpainted in a window one column wide
// on a terminal that wraps at the margin and cannot stop it. One that holds
// the cursor at the margin (xenl) takes the character written to it.
void paint_lone_corner(char ch)
{
    const char* cup = tigetstr(const_cast<char*>("cup"));
    if (COLS != 1 || tigetflag(const_cast<char*>("xenl")) <= 0 || cup == nullptr ||
        cup == reinterpret_cast<const char*>(-1))
        return;
    putp(tiparm(cup, LINES - 1, 0));
    const char text[2] = {ch, '\0'};
    putp(text);
    std::fflush(stdout);
}

// On a cleared screen, so that nothing of the worksheet stays beside it.
void show_too_small()
{
    clearok(curscr, TRUE);
    erase();
    const std::vector<std::string> message = too_small_message(COLS, LINES, console_cols, least_rows);
    for (std::size_t row = 0; row < message.size(); ++row)
        mvaddstr(static_cast<int>(row), 0, message[row].c_str());
    curs_set(0);
    tty.cursor_visibility = 0;
    refresh();
    if (message.size() == static_cast<std::size_t>(LINES))
        paint_lone_corner(message.back().back());
}

// The terminal changed size: take the new size and draw everything anew.
void fit_to_size()
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    tty.too_small = LINES < least_rows || COLS < console_cols;
    tty.have_frame = false;
    if (tty.too_small) {
        show_too_small();
        return;
    }
    erase();
    clearok(curscr, TRUE);
    // The window now holds blanks, white on black, as a blank cell draws:
    // only the cells that show something need drawing.
    tty.drawn.fill(Cell{});
    tty.have_frame = true;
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

// A window too small to see in takes only the keys that quit: the rest
// would act blind.
bool quits_while_too_small(const std::deque<std::uint8_t>& codes)
{
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == 0) {
            ++i;  // an extended key, whose scan code is no character
            continue;
        }
        if (codes[i] == 'q' || codes[i] == 'Q' || codes[i] == key::esc || codes[i] == 3)
            return true;
    }
    return false;
}

void take_decoded(std::deque<std::uint8_t>& decoded, std::deque<std::uint8_t>& keys)
{
    std::string text;
    if (tty.too_small) {
        while (tty.decoder->take_paste(text)) {
        }
        if (quits_while_too_small(decoded))
            throw ConsoleClosed("quit while the window was too small");
        return;
    }
    while (tty.decoder->take_paste(text))
        tty.pastes.push_back(std::move(text));
    keys.insert(keys.end(), decoded.begin(), decoded.end());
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
    take_decoded(decoded, keys);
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
    tty.have_modes = tcgetattr(STDIN_FILENO, &tty.modes) == 0;
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        why = std::string("kalvorin: the terminal type TERM=") + type +
              " is not known to this system; try TERM=xterm-256color";
        return nullptr;
    }
    const char* cup = tigetstr(const_cast<char*>("cup"));
    if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
        endwin();
        why = std::string("kalvorin: the terminal type TERM=") + type +
              " cannot place the cursor; try TERM=xterm-256color";
        return nullptr;
    }
    tty.undo = undo_sequences();
    tty.esc_delay_ms = esc_delay_from_environment();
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
    write_all_or_nothing(STDOUT_FILENO, paste_on, sizeof paste_on - 1);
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

// A key begun is waited for even without `wait`: the console counts it as
// waiting, so that a discard of the waiting keys takes it whole.
void TerminalDevice::take_keys(std::deque<std::uint8_t>& keys, bool wait)
{
    for (;;) {
        const bool coming = tty.decoder->pending();
        const int timeout = coming ? (tty.decoder->in_paste() ? paste_wait_ms : tty.esc_delay_ms)
                            : wait ? -1
                                   : 0;
        if (wait_for(true, timeout)) {
            pollfd in = {STDIN_FILENO, POLLIN, 0};
            if (poll(&in, 1, 0) > 0 && (in.revents & POLLIN))
                read_keys(keys);
        } else if (coming) {
            std::deque<std::uint8_t> decoded;
            tty.decoder->time_out(decoded);
            take_decoded(decoded, keys);
        }
        if (tty.decoder->pending())
            continue;
        if (!wait || !keys.empty())
            return;
    }
}

std::string TerminalDevice::take_paste()
{
    if (tty.pastes.empty())
        return {};
    std::string text = std::move(tty.pastes.front());
    tty.pastes.pop_front();
    return text;
}

void TerminalDevice::pause(int ms)
{
    const std::int64_t until = now_ms() + ms;
    for (std::int64_t left = ms; left > 0; left = until - now_ms())
        wait_for(false, static_cast<int>(left));
}
