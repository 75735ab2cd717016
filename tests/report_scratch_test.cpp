// The workbook's scratch directory, which the built kalvorin-report makes in
// its TMPDIR, is gone however the report ends: a signal while the workbook is
// written out, a file size limit, a failure. Each report runs with a TMPDIR
// of the test's own, its standard output a pipe the test holds: a reader that
// reads one byte and then stops has the report caught mid-way with the
// workbook in its scratch directory, and nothing here waits on a clock.
#include "../report/formats.h"
#include "../report/scratch_directory.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The report's output buffer and its copy of the workbook hold 64 KiB each,
// and the pipe a page (64 KiB where it cannot be made smaller): a workbook
// larger than this cannot be all written out while the test reads no more
// than a byte of it.
constexpr std::size_t in_flight = 3 * 65536;

class Scratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (xlsx_missing() != nullptr)
            GTEST_SKIP() << xlsx_missing();
        ASSERT_FALSE(dir.empty());
        tmpdir = dir / "tmp";
        fs::create_directory(tmpdir);
        // A guy a height, so that no level lists many guys: a workbook of
        // some hundreds of kilobytes made in a fraction of a second.
        std::ofstream site(dir / "site.csv");
        site << "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\n";
        for (int i = 0; i < 1000; ++i)
            site << "G" << i << ",200," << 100 + 3 * i << ",3,10,9.5\n";
    }
    // What the report's TMPDIR holds, each with what it holds.
    std::vector<std::string> left_in_tmpdir() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(tmpdir))
            names.push_back(fs::relative(e.path(), tmpdir).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string messages() const
    {
        std::ifstream in(dir / "err");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Starts the workbook of the site, its standard output the pipe `out`
    // reads and its standard error the file err; `in_child` sets up the
    // child before the report begins.
    pid_t start(
        int& out, const std::function<void()>& in_child = [] {})
    {
        int fds[2];
        if (pipe(fds) != 0)
            return -1;
        fcntl(fds[0], F_SETPIPE_SZ, 4096);
        const pid_t pid = fork();
        if (pid == 0) {
            for (int sig = 1; sig < NSIG; ++sig)
                if (sig != SIGKILL && sig != SIGSTOP)
                    std::signal(sig, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, STDERR_FILENO);
            close(err);
            setenv("TMPDIR", tmpdir.c_str(), 1);
            in_child();
            const std::string site = (dir / "site.csv").string();
            execl(KALVORIN_REPORT, KALVORIN_REPORT, "--format", "xlsx", site.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
        return pid;
    }

    // Reads the rest of the output until the report's end closes it, and
    // how the report ended.
    static int finish(pid_t pid, int out, std::size_t* bytes = nullptr, std::string* end = nullptr)
    {
        char chunk[65536];
        std::size_t total = 0;
        std::string last;
        for (ssize_t n; (n = read(out, chunk, sizeof chunk)) != 0;)
            if (n > 0) {
                total += static_cast<std::size_t>(n);
                last = (last + std::string(chunk, static_cast<std::size_t>(n)))
                           .substr(std::max<std::size_t>(last.size() + static_cast<std::size_t>(n), 22) - 22);
            } else if (errno != EINTR) {
                break;
            }
        if (end != nullptr)
            *end = last;
        close(out);
        int status = 0;
        waitpid(pid, &status, 0);
        if (bytes != nullptr)
            *bytes = total;
        return status;
    }

    // The size of the whole workbook, written without a hitch.
    std::size_t workbook_size()
    {
        int out = -1;
        const pid_t pid = start(out);
        std::size_t bytes = 0;
        const int status = finish(pid, out, &bytes);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << messages();
        return bytes;
    }

    TempFolder folder{"kalvorin-scratch-test"};
    const fs::path& dir = folder.path();
    fs::path tmpdir;
};

TEST_F(Scratch, AWorkbookWrittenOutLeavesNothingBehind)
{
    EXPECT_GT(workbook_size(), in_flight);
    EXPECT_EQ(left_in_tmpdir(), std::vector<std::string>{});
}

// Every signal that ends the process, sent while the report is caught
// writing the workbook out: it ends by that signal, as it would without a
// scratch directory, and the directory is gone.
class ScratchSignal : public Scratch, public ::testing::WithParamInterface<int> {};

TEST_P(ScratchSignal, EndsTheReportAndRemovesTheScratchDirectory)
{
    const int sig = GetParam();
    ASSERT_GT(workbook_size(), in_flight);
    int out = -1;
    const pid_t pid = start(out);
    ASSERT_GT(pid, 0);
    char first = 0;
    ASSERT_EQ(read(out, &first, 1), 1) << messages();
    const std::vector<std::string> held = left_in_tmpdir();
    ASSERT_EQ(held.size(), 2u) << "the report is caught with its workbook in its scratch directory";
    EXPECT_EQ(held[0].rfind("kalvorin-report-", 0), 0u) << held[0];
    EXPECT_EQ(held[1], held[0] + "/report.xlsx");
    ASSERT_EQ(kill(pid, sig), 0);
    const int status = finish(pid, out);
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, sig) << strsignal(sig);
    EXPECT_EQ(left_in_tmpdir(), std::vector<std::string>{}) << strsignal(sig);
}

INSTANTIATE_TEST_SUITE_P(Report, ScratchSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGXCPU,
                                           SIGALRM, SIGUSR1, SIGUSR2, SIGABRT, SIGRTMIN),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "signal_" + std::to_string(info.param);
                         });

TEST_F(Scratch, AReaderThatGoesAwayEndsTheReportBySigpipeAndTheDirectoryIsGone)
{
    ASSERT_GT(workbook_size(), in_flight);
    int out = -1;
    const pid_t pid = start(out);
    char first = 0;
    ASSERT_EQ(read(out, &first, 1), 1) << messages();
    ASSERT_FALSE(left_in_tmpdir().empty());
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status;
    EXPECT_EQ(left_in_tmpdir(), std::vector<std::string>{});
}

// As under `ulimit -f 64`: the scratch file outgrows the limit while the
// library writes it.
void file_size_limit()
{
    const rlimit small{65536, 65536};
    setrlimit(RLIMIT_FSIZE, &small);
}

TEST_F(Scratch, AFileSizeLimitEndsTheReportBySigxfszAndTheDirectoryIsGone)
{
    int out = -1;
    const pid_t pid = start(out, file_size_limit);
    const int status = finish(pid, out);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    EXPECT_EQ(left_in_tmpdir(), std::vector<std::string>{});
}

TEST_F(Scratch, AFileSizeLimitWithItsSignalIgnoredIsAFailedWorkbookAndTheDirectoryIsGone)
{
    int out = -1;
    const pid_t pid = start(out, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        file_size_limit();
    });
    std::size_t bytes = 0;
    const int status = finish(pid, out, &bytes);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
    EXPECT_EQ(bytes, 0u);
    EXPECT_NE(messages().find("kalvorin-report: cannot write the workbook"), std::string::npos) << messages();
    EXPECT_EQ(left_in_tmpdir(), std::vector<std::string>{});
}

// A signal ignored when the report began (nohup) stays ignored.
TEST_F(Scratch, ASignalIgnoredWhenTheReportBeganLeavesTheWorkbookWhole)
{
    const std::size_t whole = workbook_size();
    int out = -1;
    const pid_t pid = start(out, [] { std::signal(SIGHUP, SIG_IGN); });
    char first = 0;
    ASSERT_EQ(read(out, &first, 1), 1) << messages();
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    std::size_t bytes = 0;
    std::string end;
    const int status = finish(pid, out, &bytes, &end);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Whole: as long as the first, but for the bytes its time of writing
    // may take more or less once compressed, and ending as a zip archive
    // ends, in its directory's last record.
    EXPECT_GT(bytes + 1, whole - 64);
    EXPECT_LT(bytes + 1, whole + 64);
    EXPECT_EQ(end.substr(0, 4), std::string("PK\x05\x06", 4));
    EXPECT_EQ(left_in_tmpdir(), std::vector<std::string>{});
}

TEST_F(Scratch, ATemporaryDirectoryThatTakesNoDirectoryIsNamedInTheMessage)
{
    fs::remove(tmpdir);
    std::ofstream(tmpdir.string()) << "a file where the directory should be\n";
    int out = -1;
    const pid_t pid = start(out);
    std::size_t bytes = 0;
    const int status = finish(pid, out, &bytes);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(messages(), "kalvorin-report: cannot make a directory for the workbook in " + tmpdir.string() +
                              ": Not a directory; no report\n");
}

// A signal whose action is a handler of the process's own (a fuzzer's
// timer, a program that runs the report within itself) does not end it: the
// directory stays for the workbook being written, that handler is called as
// before, and stands again once the directory is gone.
volatile std::sig_atomic_t handled = 0;

TEST(ScratchDirectory, ASignalTheProcessHandlesLeavesTheDirectoryToTheWorkbook)
{
    for (const int sig : {SIGALRM, SIGUSR1, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        struct sigaction counting = {}, before = {};
        counting.sa_handler = [](int) { handled = handled + 1; };
        ASSERT_EQ(sigaction(sig, &counting, &before), 0);
        handled = 0;
        std::string path;
        {
            const ScratchDirectory scratch;
            path = scratch.path();
            ASSERT_FALSE(path.empty()) << scratch.why();
            std::ofstream(path + "/report.xlsx") << "part of a workbook";
            ASSERT_EQ(raise(sig), 0);
            EXPECT_EQ(handled, 1);
            EXPECT_TRUE(fs::exists(path + "/report.xlsx"));
        }
        EXPECT_FALSE(fs::exists(path));
        struct sigaction after = {};
        ASSERT_EQ(sigaction(sig, &before, &after), 0);
        EXPECT_EQ(after.sa_handler, counting.sa_handler);
    }
}

}  // namespace
