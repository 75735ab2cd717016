#include "device.h"

#include <fcntl.h>
#include <unistd.h>

// Opens without waiting, so that a pipe with no reader fails at once rather
// than hanging the program; the writes that follow block as usual.
int Device::open_capture(const char* name)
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
