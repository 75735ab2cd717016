// The console's device in a web page: the cells drawn by the page's script,
// keys from the page's key and touch events, waits that hand the browser
// back until something happens, saves that become downloads.
#pragma once

#include "device.h"

#include <cstdint>
#include <deque>
#include <vector>

class WebDevice : public Device {
public:
    WebDevice();
    ~WebDevice() override;

    void show(const CellBuffer& cells, CursorView cursor) override;
    void bell() override;
    void take_keys(std::deque<std::uint8_t>& keys, bool wait) override;
    void pause(int ms) override;
    std::unique_ptr<CaptureFile> open_capture(const std::string& name) override;

    // The page's key events arrive here, already PC codes.
    void arrived(const std::vector<std::uint8_t>& codes);
    // The worksheet has ended: the page says so.
    void ended();
};
