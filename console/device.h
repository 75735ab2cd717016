// What a console needs from the outside world: somewhere to show its cells,
// a bell, key codes, the passing of time and the files a screen is saved to.
// The real terminal, the scripted keyboard of the tests and the web page are
// the devices.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

struct Cell {
    std::uint8_t ch = ' ';     // PC code page 437
    std::uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
    bool operator==(const Cell&) const = default;
};
static_assert(sizeof(Cell) == 2, "a cell is a character byte and an attribute byte");

constexpr int console_cols = 80;
constexpr int console_rows = 25;
using CellBuffer = std::array<Cell, console_cols * console_rows>;

struct CursorView {
    int col = 0;  // 0-based, whole screen
    int row = 0;
    bool visible = true;
    // The scan lines of the cell the cursor covers, 0 (top) to 7 (bottom).
    std::uint8_t start_line = 6;
    std::uint8_t end_line = 7;
};

// Raised out of any key read or delay when the keys have run out for good:
// the terminal was closed or asked to end, or a test script is used up.
class ConsoleClosed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Device {
public:
    virtual ~Device() = default;
    virtual void show(const CellBuffer& cells, CursorView cursor) = 0;
    virtual void bell() = 0;
    // Moves the key codes that have arrived onto the back of `keys`; when
    // `wait` is set, blocks until at least one has. A key that has begun to
    // arrive is waited for either way.
    virtual void take_keys(std::deque<std::uint8_t>& keys, bool wait) = 0;
    // Lets `ms` milliseconds pass. Keys typed meanwhile stay with the device.
    virtual void pause(int ms) = 0;
    // Opens the file a screen capture is written to, created or emptied: a
    // descriptor for ordinary blocking writes, or -1 with errno set. Unless
    // a device says otherwise, the name is a file of this machine, relative
    // to the current directory; device paths such as /dev/null work too.
    // A file (not a device) is written as a new file beside it, which takes
    // its place when the capture is closed whole.
    virtual int open_capture(const char* name);
    // The capture last opened has been closed; `complete` when every byte of
    // it was written. True when it now stands under its name; false leaves
    // any file of that name as it was. A device that keeps captures
    // elsewhere takes it now.
    virtual bool capture_closed(bool complete);
    // The text of the oldest paste whose mark (0, key::paste_mark) has been
    // taken with the keys; empty when there is none.
    virtual std::string take_paste() { return {}; }

private:
    // The new file of a capture of a file, until it takes the old one's place.
    struct Replacement {
        std::string written;   // the new file beside the old one
        std::string replaced;  // the name it takes
        unsigned mode = 0;     // the old file's permissions, or a new file's
        int fd = -1;           // kept open to the end, for its flush to disk
    };
    Replacement replacement_;
};
