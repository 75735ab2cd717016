// The real terminal as the console's device, through ncursesw. Only
// terminal.cpp knows curses.
#pragma once

#include "device.h"

#include <memory>
#include <string>

class TerminalDevice : public Device {
public:
    // Takes over the terminal. Returns nothing, with `why` saying so in one
    // line, when there is no interactive terminal or curses cannot drive it.
    static std::unique_ptr<TerminalDevice> open(std::string& why);
    ~TerminalDevice() override;

    // Gives the terminal back as it was; safe to call more than once.
    void close();
    // The signal that asked the program to end, or 0.
    int ending_signal() const;

    void show(const CellBuffer& cells, CursorView cursor) override;
    void bell() override;
    void take_keys(std::deque<std::uint8_t>& keys, bool wait) override;
    void pause(int ms) override;
    std::string take_paste() override;

private:
    TerminalDevice() = default;
};
