#include "report.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <new>
#include <streambuf>
#include <unistd.h>

namespace {

// Standard output, buffered, keeping the reason of its first failed write as
// the write gave it: errno read later tells of whatever failed since (the
// workbook's scratch directory removed, say) and not of the output.
class Output : public std::streambuf {
public:
    Output() { setp(buffer_, buffer_ + sizeof buffer_); }
    // 0 while every write went through.
    int error() const { return error_; }

    // Everything written handed to the file and the file closed.
    bool close()
    {
        if (!drain())
            return false;
        if (::close(STDOUT_FILENO) != 0 && errno != EINTR) {
            error_ = errno;
            return false;
        }
        return true;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        if (n <= epptr() - pptr()) {
            std::memcpy(pptr(), s, static_cast<std::size_t>(n));
            pbump(static_cast<int>(n));
            return n;
        }
        return drain() && write_all(s, static_cast<std::size_t>(n)) ? n : 0;
    }

    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain()
    {
        const bool written = write_all(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(buffer_, buffer_ + sizeof buffer_);
        return written;
    }

    bool write_all(const char* s, std::size_t n)
    {
        while (error_ == 0 && n > 0) {
            const ssize_t w = ::write(STDOUT_FILENO, s, n);
            if (w < 0 && errno != EINTR)
                error_ = errno;
            else if (w == 0)  // a file that takes nothing, which would take us forever
                error_ = EIO;
            if (w > 0) {
                s += w;
                n -= static_cast<std::size_t>(w);
            }
        }
        return error_ == 0;
    }

    char buffer_[1 << 16];
    int error_ = 0;
};

// The report is only written when the whole of it reached its file: the
// buffer flushed and the file closed without an error.
bool output_written(std::ostream& out, Output& output)
{
    out.flush();
    return output.close() && out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // A closed standard output stays closed to the report (a write to it
    // fails): without this the first file the report opens would take its
    // number and the report would go into that file.
    if (::fcntl(STDOUT_FILENO, F_GETFD) < 0 && errno == EBADF)
        if (const int fd = ::open("/dev/null", O_RDONLY); fd >= 0 && fd != STDOUT_FILENO) {
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd);
        }
    Output output;
    std::ostream out(&output);
    int status = exit_status::no_report;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        status = run_report(args, std::cin, out, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "kalvorin-report: out of memory; no report\n";
        return exit_status::no_report;
    }
    if (!output_written(out, output)) {
        const int error = output.error();
        std::cerr << "kalvorin-report: cannot write the output"
                  << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return exit_status::no_report;
    }
    return status;
}
