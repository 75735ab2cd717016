// The built program in a raw pseudo-terminal, where the test holds both ends:
// a reader that stops reading, so that the program's writes block, and every
// byte the program leaves behind on its way out.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Bounds on waiting for the program, so that a program that hangs fails the
// test rather than holding it; they are no measure of speed.
constexpr auto hang_limit = 15s;

class Pty {
public:
    explicit Pty(unsigned short rows = 25)
    {
        winsize size{};
        size.ws_row = rows;
        size.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            execl(KALVORIN, KALVORIN, static_cast<char*>(nullptr));
            _exit(127);
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~Pty()
    {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    // Reads what the program wrote until `text` is in it.
    bool read_until(const std::string& text)
    {
        const auto until = std::chrono::steady_clock::now() + hang_limit;
        while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < until)
            read_some(100);
        return output_.find(text) != std::string::npos;
    }
    // Reads whatever is there, until the program's end closes the terminal.
    void drain()
    {
        while (read_some(200)) {
        }
    }

    // Sends bytes without waiting; false when the terminal takes no more.
    bool send(const std::string& bytes)
    {
        return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // The program's status once it has ended, within the hang limit.
    std::optional<int> wait_end()
    {
        const auto until = std::chrono::steady_clock::now() + hang_limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                return status_;
            }
            read_some(10);  // a reader that reads again lets an orderly end through
        }
        return std::nullopt;
    }
    std::optional<int> wait_end_without_reading()
    {
        const auto until = std::chrono::steady_clock::now() + hang_limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                return status_;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    termios modes() const
    {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }

    // The program is inside a write to the terminal, which its reader does
    // not take.
    bool blocked_in_write() const
    {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
        long number = -1;
        std::string fd;
        in >> number >> fd;
        return number == SYS_write && fd == "0x1";
    }

private:
    // False when nothing came in time or the terminal has closed.
    bool read_some(int timeout_ms)
    {
        pollfd in{master_, POLLIN, 0};
        if (poll(&in, 1, timeout_ms) <= 0 || !(in.revents & POLLIN))
            return false;
        char buffer[65536];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    std::string output_;
    std::optional<int> status_;
};

bool ended_by(const std::optional<int>& status, int sig)
{
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == sig;
}

// The last bracketed paste switch the program sent turned it off.
bool paste_left_off(const std::string& out)
{
    const std::size_t on = out.rfind("\x1b[?2004h");
    const std::size_t off = out.rfind("\x1b[?2004l");
    return on != std::string::npos && off != std::string::npos && off > on;
}

class BlockedOutput : public ::testing::TestWithParam<int> {};

TEST_P(BlockedOutput, ASignalEndsTheProgramAndGivesTheModesBack)
{
    const int sig = GetParam();
    Pty pty;
    ASSERT_TRUE(pty.read_until("*Function Menu*"));
    ASSERT_TRUE(pty.send("i"));
    ASSERT_TRUE(pty.read_until("SCRN# 1 of 13"));
    // From here nothing is read: page after page fills the terminal until
    // the program's write waits for a reader that never comes.
    for (int i = 0; i < 4000 && !pty.blocked_in_write(); ++i) {
        pty.send(i % 2 ? "1" : "=");
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(pty.blocked_in_write()) << "the program's output never blocked";
    kill(pty.pid(), sig);
    const std::optional<int> status = pty.wait_end_without_reading();
    ASSERT_TRUE(status) << "the program did not end while its output was blocked";
    EXPECT_TRUE(ended_by(status, sig)) << "status " << *status;
    // The modes a new terminal has, as the program found them: read from
    // the terminal before the program began they would race its start.
    const termios after = pty.modes();
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
    EXPECT_EQ(after.c_iflag & ICRNL, tcflag_t{ICRNL});
}

INSTANTIATE_TEST_SUITE_P(Signals, BlockedOutput,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGPWR, SIGALRM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The last switch of the alternate screen the program sent turned it off.
bool alternate_screen_left(const std::string& out)
{
    const std::size_t on = out.rfind("\x1b[?1049h");
    const std::size_t off = out.rfind("\x1b[?1049l");
    return on != std::string::npos && off != std::string::npos && off > on;
}

// Every signal whose default action ends a process, whether it is sent by
// hand, by a timer or by a limit: each ends the program as it asks, with the
// terminal given back first.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, EndsAsItAsksWithTheTerminalGivenBack)
{
    const int sig = GetParam();
    Pty pty;
    ASSERT_TRUE(pty.read_until("*Function Menu*"));
    ASSERT_EQ(pty.modes().c_lflag & (ICANON | ECHO), 0u) << "the program never took the terminal";
    kill(pty.pid(), sig);
    const std::optional<int> status = pty.wait_end();
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(ended_by(status, sig)) << "status " << *status;
    pty.drain();
    const termios after = pty.modes();
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
    EXPECT_EQ(after.c_iflag & ICRNL, tcflag_t{ICRNL});
    EXPECT_TRUE(paste_left_off(pty.output()));
    EXPECT_TRUE(alternate_screen_left(pty.output()));
}

std::string signal_name(int sig)
{
    if (sig >= SIGRTMIN && sig <= SIGRTMAX)
        return "RT" + std::to_string(sig);
    return sigabbrev_np(sig);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE,
                                           SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGIO,
                                           SIGPWR, SIGSYS, SIGTRAP, SIGABRT, SIGSEGV, SIGRTMIN, SIGRTMIN + 1,
                                           SIGRTMAX),
                         [](const auto& info) { return signal_name(info.param); });

TEST(PtyWaysOut, BracketedPasteIsOnAndTurnedOffOnEveryWayOut)
{
    {
        SCOPED_TRACE("quit");
        Pty pty;
        ASSERT_TRUE(pty.read_until("*Function Menu*"));
        pty.send("q");
        ASSERT_TRUE(pty.read_until("DO YOU REALLY WANT TO QUIT"));
        pty.send("y");
        const std::optional<int> status = pty.wait_end();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        pty.drain();
        EXPECT_TRUE(paste_left_off(pty.output()));
    }
    for (const int sig : {SIGTERM, SIGSEGV}) {
        SCOPED_TRACE(sigabbrev_np(sig));
        Pty pty;
        ASSERT_TRUE(pty.read_until("*Function Menu*"));
        kill(pty.pid(), sig);
        const std::optional<int> status = pty.wait_end();
        ASSERT_TRUE(status);
        EXPECT_TRUE(ended_by(status, sig));
        pty.drain();
        EXPECT_TRUE(paste_left_off(pty.output()));
    }
    {
        SCOPED_TRACE("too small, then q");
        Pty pty(20);
        ASSERT_TRUE(pty.read_until("or press Q to quit."));
        pty.send("q");
        const std::optional<int> status = pty.wait_end();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        pty.drain();
        EXPECT_TRUE(paste_left_off(pty.output()));
    }
}

}  // namespace
