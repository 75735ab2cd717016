// Whole-process figures of the worksheet at the speed of a person's fingers,
// each beside the same figure for a peer form program, dialog, measured in the
// same run: each program runs in a pseudo-terminal of 80 x 25 with
// TERM=xterm-256color, driven by a fixed key script, one key at a time, and
// its output is followed by libvterm to see what the user would see.
//
//   ptybench [-v] [-s] KALVORIN [DIALOG]
//     -v: every measured key on stderr; -s: only the start-ups
#include "../console/cp437.h"
#include "../worksheet/texts.h"
#include "screen.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A key's output has ended once the program has been silent this long; a
// person's next key comes later than that anyway.
constexpr int quiet_ms = 150;
constexpr int idle_seconds = 5;
// Start-ups are taken in pairs, one of each program, the first of a pair
// alternating, so that the machine's load falls on both alike; each pair
// gives a ratio, and the figure is the median of the ratios.
constexpr int start_pairs = 31;

const std::string esc = "\x1b";
const std::string enter = "\r";

double ms_between(Clock::time_point t0, Clock::time_point t1)
{
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// What one key (or the start) cost on the terminal.
struct Cost {
    std::size_t bytes = 0;
    int cells = 0;          // cells that look different afterwards
    std::size_t bound = 0;  // vt::update_bound of the change
};

Cost operator+(const Cost& a, const Cost& b)
{
    return Cost{a.bytes + b.bytes, a.cells + b.cells, a.bound + b.bound};
}

// Set by -v: every measured key on standard error.
bool verbose = false;

struct Average {
    const char* what;
    double bytes = 0, cells = 0, bound = 0;
    int count = 0;
    int over_bound = 0;     // keys that sent more than their bound
    long worst_excess = 0;  // the most bytes a key sent over its bound

    void add(const Cost& c)
    {
        if (verbose)
            std::fprintf(stderr, "%-12s %6zu bytes %5d cells %6zu bound\n", what, c.bytes, c.cells, c.bound);
        bytes += static_cast<double>(c.bytes);
        cells += c.cells;
        bound += static_cast<double>(c.bound);
        over_bound += c.bytes > c.bound ? 1 : 0;
        worst_excess = std::max(worst_excess, static_cast<long>(c.bytes) - static_cast<long>(c.bound));
        ++count;
    }
    double per(double total) const { return count > 0 ? total / count : NAN; }
};

struct Memory {
    long peak_kb = -1;
    long anon_kb = -1;  // heap, stack, written data
    long file_kb = -1;  // code and data of the program and its libraries
};

// A program running in its own pseudo-terminal.
class Session {
public:
    Session(const std::vector<std::string>& argv, const std::string& home)
    {
        winsize size{};
        size.ws_row = vt::rows;
        size.ws_col = vt::cols;
        started_ = Clock::now();
        pid_ = forkpty(&fd_, nullptr, nullptr, &size);
        if (pid_ < 0) {
            std::perror("ptybench: forkpty");
            std::exit(2);
        }
        if (pid_ == 0)
            run(argv, home);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ~Session()
    {
        if (!exited_) {
            kill(pid_, SIGTERM);
            wait_exit(2000);
        }
        if (!exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(fd_);
    }

    const vt::Screen& screen() const { return screen_; }

    // Milliseconds from the fork to the moment the terminal first showed the
    // frame that it still shows once the program has gone quiet.
    double first_frame_ms(Cost* cost = nullptr)
    {
        const vt::Snapshot blank = screen_.snapshot();
        // Read first and follow afterwards, so that the emulator's work
        // does not delay the reads it times.
        std::vector<std::pair<Clock::time_point, std::string>> reads;
        const std::size_t bytes = read_until_quiet(
            quiet_ms * 2,
            [&reads](Clock::time_point at, std::string_view chunk) { reads.emplace_back(at, chunk); });
        std::vector<std::pair<Clock::time_point, vt::Cells>> frames;
        for (const auto& [at, chunk] : reads) {
            screen_.feed(chunk);
            frames.emplace_back(at, screen_.cells());
        }
        if (cost)
            *cost = Cost{bytes, vt::cells_changed(blank.cells, screen_.cells()),
                         vt::update_bound(blank, screen_.snapshot())};
        for (const auto& [at, cells] : frames)
            if (vt::cells_changed(cells, screen_.cells()) == 0)
                return ms_between(started_, at);
        return NAN;
    }

    // Types keys and reads what the program sends until it is quiet.
    Cost press(std::string_view keys)
    {
        const vt::Snapshot before = screen_.snapshot();
        type(keys);
        const std::size_t bytes = pump(quiet_ms);
        const vt::Snapshot after = screen_.snapshot();
        return Cost{bytes, vt::cells_changed(before.cells, after.cells), vt::update_bound(before, after)};
    }

    // A key as the terminal sends it.
    Cost press(VTermKey key) { return press(screen_.key(key)); }
    Cost down() { return press(VTERM_KEY_DOWN); }

    // Types keys that end the program, and reads to its end.
    Cost press_to_exit(std::string_view keys)
    {
        const vt::Snapshot before = screen_.snapshot();
        type(keys);
        std::size_t bytes = 0;
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (!exited_ && Clock::now() < until) {
            bytes += pump(50);
            reap();
        }
        bytes += pump(0);
        const vt::Snapshot after = screen_.snapshot();
        return Cost{bytes, vt::cells_changed(before.cells, after.cells), vt::update_bound(before, after)};
    }

    // The share of one core the program uses while nobody types, and the
    // bytes it sends meanwhile.
    double idle_cpu_percent(int seconds, std::size_t& bytes)
    {
        pump(quiet_ms);
        const std::uint64_t cpu_before = cpu_ns();
        const Clock::time_point t0 = Clock::now();
        const Clock::time_point until = t0 + std::chrono::seconds(seconds);
        while (Clock::now() < until && !exited_) {
            bytes += pump(0, until);
            reap();
        }
        const std::uint64_t cpu_after = cpu_ns();
        const double wall_ns = ms_between(t0, Clock::now()) * 1e6;
        if (exited_)  // a program that has ended is not idle
            return NAN;
        return 100.0 * static_cast<double>(cpu_after - cpu_before) / wall_ns;
    }

    // Memory now: peak resident VmHWM, anonymous RssAnon, mapped files RssFile.
    Memory memory() const
    {
        Memory m;
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(in, line)) {
            const auto value = [&line] {
                return std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
            };
            if (line.rfind("VmHWM:", 0) == 0)
                m.peak_kb = value();
            else if (line.rfind("RssAnon:", 0) == 0)
                m.anon_kb = value();
            else if (line.rfind("RssFile:", 0) == 0)
                m.file_kb = value();
        }
        return m;
    }

private:
    [[noreturn]] static void run(const std::vector<std::string>& argv, const std::string& home)
    {
        // The same plain environment for both programs: no user settings
        // (an empty HOME has no .dialogrc) and no inherited screen size.
        const char* path = std::getenv("PATH");
        const std::string keep_path = path ? path : "/usr/bin:/bin";
        clearenv();
        setenv("PATH", keep_path.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::fprintf(stderr, "ptybench: cannot run %s\n", args[0]);
        _exit(127);
    }

    void type(std::string_view keys)
    {
        if (write(fd_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            std::perror("ptybench: write");
    }

    // Reads until nothing has come for `quiet` ms (or until `until`, if it
    // is set, whatever comes); hands each read to `on_read` with the time it
    // came; returns the bytes.
    template <typename OnRead>
    std::size_t read_until_quiet(int quiet, OnRead on_read, Clock::time_point until = {})
    {
        std::size_t total = 0;
        char buf[65536];
        for (;;) {
            int wait = quiet;
            if (until != Clock::time_point{}) {
                wait = static_cast<int>(std::ceil(ms_between(Clock::now(), until)));
                if (wait <= 0)
                    return total;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, wait) <= 0)
                return total;
            const ssize_t n = read(fd_, buf, sizeof buf);
            const Clock::time_point at = Clock::now();
            if (n <= 0)  // the program has closed the terminal
                return total;
            total += static_cast<std::size_t>(n);
            on_read(at, std::string_view(buf, static_cast<std::size_t>(n)));
        }
    }

    // Reads as above and feeds the screen.
    std::size_t pump(int quiet, Clock::time_point until = {})
    {
        return read_until_quiet(
            quiet, [this](Clock::time_point, std::string_view chunk) { screen_.feed(chunk); }, until);
    }

    void reap()
    {
        if (!exited_ && waitpid(pid_, nullptr, WNOHANG) == pid_)
            exited_ = true;
    }

    void wait_exit(int ms)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!exited_ && Clock::now() < until) {
            pump(20);
            reap();
        }
    }

    // CPU time of all the program's threads, user and system, in ns.
    std::uint64_t cpu_ns() const
    {
        std::uint64_t total = 0;
        const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
            std::ifstream in(task.path() / "schedstat");
            std::uint64_t ns = 0;
            if (in >> ns)
                total += ns;
        }
        return total;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool exited_ = false;
    Clock::time_point started_;
    vt::Screen screen_;
};

// With -v, the screen as the emulator sees it, to compare with a real terminal.
void dump(const Session& s, const char* title)
{
    if (!verbose)
        return;
    std::fprintf(stderr, "--- %s\n", title);
    for (int r = 0; r < vt::rows; ++r)
        std::fprintf(stderr, "|%s|\n", s.screen().row_text(r).c_str());
}

// The ratios of the start-up pairs: their median and spread.
struct Ratios {
    double median = NAN, low = NAN, high = NAN;  // quartiles
    double least = NAN, most = NAN;
};

struct Figures {
    double start_ms = NAN;       // median of the program's own start-ups
    bool start_complete = true;  // every sampled frame passed its check
    Cost first_frame;
    long start_peak_kb = -1;  // median VmHWM at the settled first frame
    double idle_loop = NAN, idle_entry = NAN, idle_pages = NAN;
    std::size_t idle_bytes = 0;
    Average digit{"digit"}, bar{"bar move"}, page{"page turn"}, table{"table"};
    Memory memory;  // at the end of the key script
};

// What the start-up pairs give beside each program's own figures.
struct PairFigures {
    Ratios time, peak;
};

struct Problems {
    std::vector<std::string> found;
    void check(bool ok, const std::string& what)
    {
        if (!ok)
            found.push_back(what);
    }
};

// The middle value; of an even count, the mean of the two middle ones.
double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The value below which a share `q` of the values lie, interpolated.
double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const std::size_t below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (v[above] - v[below]) * (at - static_cast<double>(below));
}

Ratios ratios_of(const std::vector<double>& ours, const std::vector<double>& peer)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < ours.size() && i < peer.size(); ++i)
        if (!std::isnan(ours[i]) && !std::isnan(peer[i]) && peer[i] > 0)
            r.push_back(ours[i] / peer[i]);
    if (r.empty())
        return {};
    return Ratios{median(r), quantile(r, 0.25), quantile(r, 0.75), *std::min_element(r.begin(), r.end()),
                  *std::max_element(r.begin(), r.end())};
}

// The worksheet as the program draws it at start: the image, in UTF-8.
bool shows_worksheet(const vt::Screen& screen)
{
    for (int r = 0; r < screen_rows; ++r) {
        std::string row;
        for (int c = 0; c < screen_cols; ++c)
            row += vt::to_utf8(cp437_glyph(static_cast<std::uint8_t>(page_1_text[r][c])));
        if (screen.row_text(r) != row)
            return false;
    }
    return true;
}

bool shows_inputbox(const vt::Screen& screen)
{
    return screen.shows("ANCHOR DISTANCE:") && screen.shows("Cancel");
}

struct Program {
    std::vector<std::string> argv;
    bool (*complete)(const vt::Screen&);  // the first frame is the whole one
    Figures& figures;
    std::vector<double> times{};
    std::vector<double> peaks{};  // VmHWM at the settled first frame, KiB
};

// One start-up of a program: the time to its settled first frame, and its
// peak memory then.
void start_once(Program& p, const std::string& home, bool first)
{
    Session s(p.argv, home);
    p.times.push_back(s.first_frame_ms(first ? &p.figures.first_frame : nullptr));
    p.peaks.push_back(static_cast<double>(s.memory().peak_kb));
    p.figures.start_complete = p.figures.start_complete && p.complete(s.screen());
}

void list(const char* what, const Program& p, const std::vector<double>& values)
{
    std::fprintf(stderr, "%s, %s:", what, p.argv[0].c_str());
    for (const double v : values)
        std::fprintf(stderr, " %.1f", v);
    std::fprintf(stderr, "\n");
}

// Starts the two programs in `start_pairs` pairs, the first of each pair
// taking turns, and gives the ratios of ours to the peer's within each pair.
PairFigures measure_starts(Program ours, Program peer, const std::string& home)
{
    for (int i = 0; i < start_pairs; ++i) {
        if (i % 2 == 0) {
            start_once(ours, home, i == 0);
            start_once(peer, home, i == 0);
        } else {
            start_once(peer, home, false);
            start_once(ours, home, false);
        }
    }
    for (Program* p : {&ours, &peer}) {
        p->figures.start_ms = median(p->times);
        p->figures.start_peak_kb = static_cast<long>(median(p->peaks));
        if (verbose) {
            list("start, ms", *p, p->times);
            list("start, peak KiB", *p, p->peaks);
        }
    }
    return PairFigures{ratios_of(ours.times, peer.times), ratios_of(ours.peaks, peer.peaks)};
}

// Measured values, typed as a person would, one key at a time; Down steps to
// the next input row.
constexpr std::string_view entries[] = {"500", "300", "", "25000", "1", "20", "", "10", "12"};

void measure_kalvorin(const std::string& program, const std::string& home, Figures& f, Problems& problems)
{
    Session s({program}, home);
    s.first_frame_ms();
    f.idle_loop = s.idle_cpu_percent(idle_seconds, f.idle_bytes);
    s.down();  // onto ANCHOR DISTANCE
    f.idle_entry = s.idle_cpu_percent(idle_seconds, f.idle_bytes);
    for (const std::string_view value : entries) {
        for (const char digit : value)
            f.digit.add(s.press(std::string(1, digit)));
        if (!value.empty())
            s.press(enter);
        s.down();
    }
    dump(s, "kalvorin, after the entries");
    problems.check(s.screen().row_text(5).find(" 583.10") != std::string::npos,
                   "kalvorin: the entries did not give the chord length");
    // The last Down went round to the Function Menu; once round again.
    for (int i = 0; i < 10; ++i)
        f.bar.add(s.down());
    s.press("?");
    f.idle_pages = s.idle_cpu_percent(idle_seconds, f.idle_bytes);
    for (int i = 0; i < 12; ++i)
        f.page.add(s.press(VTERM_KEY_PAGEDOWN));
    dump(s, "kalvorin, information page 13");
    problems.check(s.screen().shows("[SCRN# 13 of 13]"), "kalvorin: the page turns did not reach page 13");
    s.press(esc);
    for (int i = 0; i < 3; ++i) {
        const vt::Cells before = s.screen().cells();
        const Cost open = s.press("g");
        problems.check(s.screen().shows("SELECT TYPE of GUY WIRE"), "kalvorin: the guy table did not open");
        f.table.add(open + s.press(esc));
        problems.check(vt::cells_changed(before, s.screen().cells()) == 0,
                       "kalvorin: closing the guy table did not give the worksheet back");
    }
    f.memory = s.memory();
    s.press("q");
    s.press_to_exit("y");
}

std::vector<std::string> inputbox_of(const std::string& dialog)
{
    return {dialog, "--inputbox", "ANCHOR DISTANCE:", "10", "40"};
}

std::vector<std::string> wire_menu(const std::string& dialog)
{
    std::vector<std::string> argv = {dialog, "--menu", "SELECT TYPE of GUY WIRE", "25", "80", "19"};
    for (int i = 1; i <= 19; ++i) {
        std::string item = wire[i + 2] + 10;  // the line after its number
        item.erase(item.find_last_not_of(" #") + 1);
        argv.push_back(std::to_string(i));
        argv.push_back(item);
    }
    return argv;
}

void measure_dialog(const std::string& dialog, const std::string& home, const std::string& pages, Figures& f,
                    Problems& problems)
{
    const std::vector<std::string> inputbox = inputbox_of(dialog);
    const std::vector<std::string> menu = wire_menu(dialog);
    {
        Session s(menu, home);
        s.first_frame_ms();
        f.idle_loop = s.idle_cpu_percent(idle_seconds, f.idle_bytes);
        for (int i = 0; i < 10; ++i)
            f.bar.add(s.down());
        dump(s, "dialog --menu, after 10 Down");
    }
    {
        Session s(inputbox, home);
        s.first_frame_ms();
        f.idle_entry = s.idle_cpu_percent(idle_seconds, f.idle_bytes);
        for (const std::string_view value : entries)
            for (const char digit : value)
                f.digit.add(s.press(std::string(1, digit)));
        dump(s, "dialog --inputbox, after the digits");
        f.memory = s.memory();
    }
    {
        Session s({dialog, "--textbox", pages, "25", "80"}, home);
        s.first_frame_ms();
        f.idle_pages = s.idle_cpu_percent(idle_seconds, f.idle_bytes);
        for (int i = 0; i < 12; ++i)
            f.page.add(s.press(VTERM_KEY_PAGEDOWN));
        dump(s, "dialog --textbox, after 12 Page Down");
    }
    for (int i = 0; i < 3; ++i) {
        Session s(menu, home);
        Cost open;
        s.first_frame_ms(&open);
        problems.check(s.screen().shows("SELECT TYPE of GUY WIRE"), "dialog: the menu did not open");
        f.table.add(open + s.press_to_exit(esc));
    }
}

// The thirteen information pages as a text file, for the peer's page turns.
void write_pages(const std::string& file)
{
    std::ofstream out(file);
    for (const auto& page : info_txt)
        for (const auto& row : page) {
            std::string line;
            for (int c = 0; c < screen_cols; ++c)
                line += vt::to_utf8(cp437_glyph(static_cast<std::uint8_t>(row[c])));
            line.erase(line.find_last_not_of(' ') + 1);
            out << line << '\n';
        }
}

std::string number(double v, int decimals)
{
    if (std::isnan(v))
        return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

void text_row(const char* what, const std::string& ours, const std::string& peer, const std::string& ratio,
              const char* target, const char* met)
{
    std::printf("| %-50s | %9s | %9s | %6s | %-12s | %-4s |\n", what, ours.c_str(), peer.c_str(),
                ratio.c_str(), target, met);
}

void row(const char* what, double ours, double peer, int decimals, const char* target = "",
         const char* met = "")
{
    const std::string ratio = std::isnan(ours) || std::isnan(peer) || peer == 0 ? "-"
                                                                                : number(ours / peer, 2);
    text_row(what, number(ours, decimals), number(peer, decimals), ratio, target, met);
}

// A figure of the start-up pairs: each program's median, and in the ratio
// column the median of the pairs' ratios; below it their spread.
void pair_rows(const char* what, double ours, double peer, int decimals, const Ratios& r, double most,
               const char* target)
{
    text_row(what, number(ours, decimals), number(peer, decimals), number(r.median, 2), target,
             r.median <= most ? "yes" : "NO");
    text_row("  pairs' ratios: quartiles", number(r.low, 2), number(r.high, 2), "", "", "");
    text_row("  pairs' ratios: least, most", number(r.least, 2), number(r.most, 2), "", "", "");
}

const char* yes_no(bool met) { return met ? "yes" : "NO"; }

// The targets of the start-up pairs' median ratios.
constexpr double start_ratio_target = 0.8;
constexpr double peak_ratio_target = 0.9;

void print_table(const Figures& k, const Figures& d, const PairFigures& pairs, bool start_only)
{
    std::printf("| %-50s | %9s | %9s | %6s | %-12s | %-4s |\n", "figure", "kalvorin", "dialog", "ratio",
                "target", "met");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(52, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str(), std::string(8, '-').c_str(), std::string(14, '-').c_str(),
                std::string(6, '-').c_str());
    const std::string start = "start to first complete frame, ms (" + std::to_string(start_pairs) + " pairs)";
    pair_rows(start.c_str(), k.start_ms, d.start_ms, 2, pairs.time,
              k.start_complete ? start_ratio_target : -1, "ratio <= 0.8");
    row("  bytes of the first frame", static_cast<double>(k.first_frame.bytes),
        static_cast<double>(d.first_frame.bytes), 0);
    pair_rows("peak resident memory at the first frame, KiB", static_cast<double>(k.start_peak_kb),
              static_cast<double>(d.start_peak_kb), 0, pairs.peak, peak_ratio_target, "ratio <= 0.9");
    if (start_only)
        return;
    row("idle CPU 5 s, command loop, % of a core", k.idle_loop, d.idle_loop, 4, "< 0.1",
        yes_no(k.idle_loop < 0.1));
    row("idle CPU 5 s, input row during entry, %", k.idle_entry, d.idle_entry, 4, "< 0.1",
        yes_no(k.idle_entry < 0.1));
    row("idle CPU 5 s, information pages, %", k.idle_pages, d.idle_pages, 4, "< 0.1",
        yes_no(k.idle_pages < 0.1));
    row("  bytes written in the three idle waits", static_cast<double>(k.idle_bytes),
        static_cast<double>(d.idle_bytes), 0);
    const std::string digits = "bytes per typed digit (" + std::to_string(k.digit.count) + " digits)";
    row(digits.c_str(), k.digit.per(k.digit.bytes), d.digit.per(d.digit.bytes), 1, "<= 32",
        yes_no(k.digit.per(k.digit.bytes) <= 32));
    // Met when the mean is within the mean bound: single keys may go a few
    // bytes over theirs where curses spends more on a colour change.
    const auto changes = [](const char* what, const Average& ka, const Average& da) {
        const std::string head = std::string("bytes per ") + what + " (" + std::to_string(ka.count) + ")";
        row(head.c_str(), ka.per(ka.bytes), da.per(da.bytes), 1, "<= bound", yes_no(ka.bytes <= ka.bound));
        row("  cells changed", ka.per(ka.cells), da.per(da.cells), 1);
        row("  bound: changed cells + their escapes", ka.per(ka.bound), da.per(da.bound), 1);
        row("  bytes per changed cell", ka.bytes / ka.cells, da.bytes / da.cells, 2);
        row("  keys over their own bound", ka.over_bound, da.over_bound, 0);
        row("  most bytes a key sent over its bound", static_cast<double>(ka.worst_excess),
            static_cast<double>(da.worst_excess), 0);
    };
    changes("bar move", k.bar, d.bar);
    changes("page turn", k.page, d.page);
    const std::string table = "bytes per guy table open + close (" + std::to_string(k.table.count) + ")";
    row(table.c_str(), k.table.per(k.table.bytes), d.table.per(d.table.bytes), 1);
    row("  cells changed", k.table.per(k.table.cells), d.table.per(d.table.cells), 1);
    const Memory& km = k.memory;
    const Memory& dm = d.memory;
    row("peak resident memory over the key script, KiB", static_cast<double>(km.peak_kb),
        static_cast<double>(dm.peak_kb), 0, "ratio <= 0.9",
        yes_no(static_cast<double>(km.peak_kb) <= peak_ratio_target * static_cast<double>(dm.peak_kb)));
    row("  at the end: anonymous (heap, stack), KiB", static_cast<double>(km.anon_kb),
        static_cast<double>(dm.anon_kb), 0);
    row("  at the end: file pages (code, libraries)", static_cast<double>(km.file_kb),
        static_cast<double>(dm.file_kb), 0);
}

void print_legend()
{
    std::printf(
        "\nEach program runs in a pseudo-terminal of 80 x 25 (TERM=xterm-256color, LANG=C.UTF-8, an empty\n"
        "HOME); keys are typed one at a time, each read until %d ms of silence, and libvterm follows\n"
        "what the screen shows.\n"
        "dialog: start-up, digits, entry wait and memory from `dialog --inputbox`; command-loop wait and\n"
        "bar moves (Down) from `dialog --menu` of the 19 guy wires; page wait and page turns (Page Down)\n"
        "from `dialog --textbox` of the same 13 pages; table open + close: that menu started and closed\n"
        "with Esc, so it includes setting up and restoring the terminal.\n"
        "Start-up: from the fork to the moment the screen first shows its settled first frame, in %d\n"
        "pairs of one start of each program, the first of a pair alternating; the ratio is the median\n"
        "of the pairs' ratios (kalvorin / dialog), with their quartiles and extremes below it; the\n"
        "programs' own columns are the medians of their starts. Peak memory at the first frame: VmHWM\n"
        "once the first frame has settled, in the same pairs. Idle CPU: /proc schedstat over exactly %d s.\n"
        "Cells changed: cells that look different to the user. Bound: what a plain painter sends for just\n"
        "those cells (a cursor position per run, the glyphs, the full sgr + setaf + setab at each change\n"
        "of rendition, the final cursor position, the rendition put back, any bell), each escape as long\n"
        "as terminfo makes it; a full repaint costs about the first frame. Met on the mean: a single key\n"
        "may go a few bytes over its own bound where curses spends 24 bytes on going back to white on\n"
        "black.\n"
        "Memory over the key script: VmHWM over the whole script; RssAnon and RssFile at its end.\n",
        quiet_ms, start_pairs, idle_seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool start_only = false;
    while (!args.empty() && (args[0] == "-v" || args[0] == "-s")) {
        (args[0] == "-v" ? verbose : start_only) = true;
        args.erase(args.begin());
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: ptybench [-v] [-s] KALVORIN [DIALOG]\n");
        return 2;
    }
    const std::string program = args[0];
    const std::string dialog = args.size() > 1 ? args[1] : "dialog";

    char dir[] = "/tmp/ptybench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("ptybench: mkdtemp");
        return 2;
    }
    const std::string pages = std::string(dir) + "/pages.txt";
    write_pages(pages);

    Problems problems;
    Figures k, d;
    const PairFigures pairs = measure_starts({{program}, shows_worksheet, k},
                                             {inputbox_of(dialog), shows_inputbox, d}, dir);
    problems.check(k.start_complete, "kalvorin: a first frame is not the whole worksheet");
    problems.check(d.start_complete, "dialog: a first frame is not the whole input box");
    if (!start_only) {
        measure_kalvorin(program, dir, k, problems);
        measure_dialog(dialog, dir, pages, d, problems);
    }
    std::filesystem::remove_all(dir);

    print_table(k, d, pairs, start_only);
    if (!start_only)
        print_legend();
    for (const std::string& p : problems.found)
        std::printf("CHECK FAILED: %s\n", p.c_str());
    return problems.found.empty() ? 0 : 1;
}
