#include "device.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens without waiting, so that a pipe with no reader fails at once rather
// than hanging the program; the writes that follow block as usual.
int open_directly(const char* name)
{
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The permissions a file created with 0666 gets under the umask.
unsigned new_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A name for the new file in the same directory, so that it can take the old
// one's place in one rename; hidden, and marked as whose it is.
std::string name_beside(const std::string& replaced)
{
    const std::size_t slash = replaced.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    return replaced.substr(0, base) + "." + replaced.substr(base) + ".kalvorin-XXXXXX";
}

}  // namespace

int Device::open_capture(const char* name)
{
    replacement_ = {};
    struct stat old {};
    std::string replaced;
    unsigned mode = 0;
    const bool existing = stat(name, &old) == 0;
    if (existing) {
        // A device, a directory, or a file the user may not write: opened
        // (or refused) as it is.
        if (!S_ISREG(old.st_mode) || access(name, W_OK) != 0)
            return open_directly(name);
        // Through a symbolic link the file itself is replaced, not the link.
        char* real = realpath(name, nullptr);
        if (real == nullptr)
            return -1;
        replaced = real;
        std::free(real);
        mode = old.st_mode & 07777;
    } else if (errno == ENOENT && lstat(name, &old) != 0) {
        replaced = name;
        mode = new_file_mode();
    } else {
        return open_directly(name);  // a link to nowhere: created where it points, as ever
    }
    std::string written = name_beside(replaced);
    const int fd = mkostemp(written.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int kept = dup(fd);
    if (kept < 0) {
        close(fd);
        unlink(written.c_str());
        return -1;
    }
    if (existing && fchown(kept, old.st_uid, old.st_gid) != 0) {
        // Another owner is for root to keep; the group is kept where it can be.
        if (fchown(kept, static_cast<uid_t>(-1), old.st_gid) != 0) {
        }
    }
    replacement_ = Replacement{written, replaced, mode, kept};
    return fd;
}

bool Device::capture_closed(bool complete)
{
    if (replacement_.fd < 0)
        return complete;
    const Replacement r = replacement_;
    replacement_ = {};
    bool placed = complete && fchmod(r.fd, r.mode) == 0 && fsync(r.fd) == 0;
    placed = close(r.fd) == 0 && placed;
    placed = placed && std::rename(r.written.c_str(), r.replaced.c_str()) == 0;
    if (!placed)
        unlink(r.written.c_str());
    return placed;
}
