// The console's device in a web page: the cells drawn by the page's script,
// keys from the page's key and touch events, waits that hand the browser
// back until something happens, saves that become downloads.
#pragma once

#include "device.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class WebDevice : public Device {
public:
    WebDevice();
    ~WebDevice() override;

    void show(const CellBuffer& cells, CursorView cursor) override;
    void bell() override;
    void take_keys(std::deque<std::uint8_t>& keys, bool wait) override;
    void pause(int ms) override;
    // A capture is written to the page's memory and handed to the browser as
    // a download when it is closed, under the name typed.
    int open_capture(const char* name) override;
    bool capture_closed(bool complete) override;

    std::string take_paste() override;

    // The page's key events arrive here, already PC codes.
    void arrived(const std::vector<std::uint8_t>& codes);
    // Text the page's field took in at once, in code page 437: a paste.
    void pasted(std::string text);
    // The worksheet has ended: the page says so.
    void ended();

private:
    std::string download_name_;       // of the capture being written, in UTF-8
    std::deque<std::string> pastes_;  // texts of the marks arrived
};
