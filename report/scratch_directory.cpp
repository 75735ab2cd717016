#include "scratch_directory.h"

#include "text.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the signal handler reaches, kept where it needs no allocation: the
// directory's path while it is held, and the actions it took the place of.
char held_path[4096];
volatile std::sig_atomic_t held = 0;
struct sigaction previous[NSIG];
bool guarded[NSIG];
bool taken = false;  // by the one ScratchDirectory there is

// Every signal whose default action ends the process, but SIGKILL and
// SIGSTOP, which no handler takes.
std::vector<int> ending_signals()
{
    std::vector<int> sigs = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGXFSZ, SIGXCPU, SIGALRM,
                             SIGUSR1, SIGUSR2, SIGABRT, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT,
                             SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGSYS};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        sigs.push_back(sig);
    return sigs;
}

bool is_fault(int sig)
{
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP ||
           sig == SIGSYS;
}

// Unlinks what the directory holds and then the directory, with calls that
// are safe in a signal handler only, so that the handler and the destructor
// share it.
void remove_held()
{
    if (held == 0)
        return;
    const int dir = ::open(held_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        alignas(dirent64) char entries[4096];
        for (ssize_t n; (n = ::getdents64(dir, entries, sizeof entries)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const dirent64*>(entries + at);
                const char* name = e->d_name;
                if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))))
                    ::unlinkat(dir, name, 0);
                at += e->d_reclen;
            }
        ::close(dir);
    }
    ::rmdir(held_path);
}

// The directory removed, the signal goes to the action before ours: the
// default ends the process as the signal asks. A fault of the program's own
// comes back by itself when the handler returns, to that action with its
// own cause.
void on_ending_signal(int sig, siginfo_t* info, void*)
{
    const int saved = errno;
    remove_held();
    held = 0;
    ::sigaction(sig, &previous[sig], nullptr);
    if (!is_fault(sig) || info == nullptr || info->si_code <= 0)
        ::raise(sig);
    errno = saved;
}

sigset_t ending_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : ending_signals())
        sigaddset(&set, sig);
    return set;
}

}  // namespace

ScratchDirectory::ScratchDirectory()
{
    if (taken) {
        why_ = "a workbook is being written already";
        return;
    }
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    const std::string name = base + "/kalvorin-report-XXXXXX";
    if (name.size() >= sizeof held_path) {
        why_ = "the name of the temporary directory is too long: " + escaped(base);
        return;
    }
    // A signal that ignores the process (nohup's SIGHUP) stays ignored, and
    // one the process handles itself (a fuzzer's timer) is left to it, which
    // need not end it: the workbook goes on in its directory. Every other
    // one ends the process, and finds the directory, once it is made.
    struct sigaction ours = {};
    ours.sa_sigaction = on_ending_signal;
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&ours.sa_mask);
    for (const int sig : ending_signals()) {
        struct sigaction now = {};
        guarded[sig] = ::sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 &&
                       now.sa_handler == SIG_DFL && ::sigaction(sig, &ours, &previous[sig]) == 0;
    }
    guards_ = taken = true;
    // No signal between the directory's making and its being held.
    const sigset_t ending = ending_set();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    std::memcpy(held_path, name.c_str(), name.size() + 1);
    const bool made = ::mkdtemp(held_path) != nullptr;
    const int error = errno;
    held = made ? 1 : 0;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (made)
        path_ = held_path;
    else
        why_ = "cannot make a directory for the workbook in " + escaped(base) + ": " + std::strerror(error);
}

ScratchDirectory::~ScratchDirectory()
{
    if (!path_.empty()) {
        remove_held();
        held = 0;
    }
    if (!guards_)
        return;
    for (const int sig : ending_signals())
        if (guarded[sig]) {
            ::sigaction(sig, &previous[sig], nullptr);
            guarded[sig] = false;
        }
    taken = false;
}
