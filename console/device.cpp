#include "device.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

class DiskFile : public CaptureFile {
public:
    explicit DiskFile(std::FILE* file) : file_(file) {}
    ~DiskFile() override
    {
        if (file_)
            std::fclose(file_);
    }
    bool put(std::uint8_t byte) override { return std::fputc(byte, file_) != EOF; }
    bool close() override
    {
        // A buffered write fails only when the data reaches the file, here.
        const bool flushed = std::fflush(file_) == 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return flushed && closed;
    }

private:
    std::FILE* file_;
};

}  // namespace

// Opens without waiting, so that a pipe with no reader fails at once rather
// than hanging the program, then writes with ordinary blocking writes.
std::unique_ptr<CaptureFile> Device::open_capture(const std::string& name)
{
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0)
        return nullptr;
    const int flags = fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<DiskFile>(file);
}
