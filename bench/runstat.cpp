// Runs a command with this program's standard streams and prints its wall
// time, its peak resident memory and its exit status to a file, as
// "SECONDS KILOBYTES STATUS", for the site report's benchmark.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: runstat STATS-FILE COMMAND [ARG...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("runstat: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("runstat: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("runstat: wait");
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::FILE* stats = std::fopen(argv[1], "w");
    if (stats == nullptr) {
        std::perror("runstat: stats file");
        return 2;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(stats, "%.3f %ld %d\n", seconds, usage.ru_maxrss, code);
    return std::fclose(stats) == 0 ? 0 : 2;
}
