// A keyboard and clock for tests and fuzzing: keys come from a script, time is
// virtual, bells are counted, and the console closes cleanly when the script
// is used up, so any loop of the program can be driven headless.
#pragma once

#include "device.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScriptDevice : public Device {
public:
    // Each character is one key, typed when the program next waits for one.
    ScriptDevice& type(std::string_view keys);
    // An extended key: 0 then its second code.
    ScriptDevice& press(std::uint8_t scan_code);
    // One key of any codes (a single raw code, or 0 and a scan code).
    ScriptDevice& key(std::vector<std::uint8_t> codes);
    // Keys typed all at once, while the program is still busy: they arrive
    // together at the next wait.
    ScriptDevice& burst(std::string_view codes);
    // Text pasted in the terminal: its mark, with the text for take_paste.
    ScriptDevice& paste(std::string text);
    // A key typed when the virtual clock reaches `ms`, even in a delay.
    ScriptDevice& at(std::int64_t ms, std::vector<std::uint8_t> codes);
    // Keys made on demand once the scripted ones are used up: each call gives
    // the codes of one key (or of several typed together, which arrive at
    // once), and no codes end the script.
    ScriptDevice& then_generate(std::function<std::vector<std::uint8_t>()> next_key);
    // Runs whenever the program waits for a key and the script types one,
    // that is after the program has acted on the key before.
    std::function<void()> before_each_key;

    void show(const CellBuffer& cells, CursorView cursor) override;
    void bell() override { ++bells_; }
    void take_keys(std::deque<std::uint8_t>& keys, bool wait) override;
    void pause(int ms) override;
    std::string take_paste() override;
    int open_capture(const char* name) override;

    // Where saves of the screen go. Empty: a name is a file of this machine,
    // as on the terminal. A directory: every save lands in it; a name is
    // opened inside it, a name with a slash is refused as if it could not be
    // opened, and a name that begins with FULL writes to a full device.
    std::string save_dir;
    // How many files the program has opened for a save.
    long saves() const { return saves_; }

    int bells() const { return bells_; }
    std::int64_t now_ms() const { return now_ms_; }
    bool used_up() const { return pending_.empty() && !generator_; }
    int frames() const { return frames_; }
    const CellBuffer& shown() const { return shown_; }
    CursorView shown_cursor() const { return shown_cursor_; }

    // A long run would keep a screen for every delay: off, it keeps none.
    bool record_pauses = true;
    // What was on the screen at the start of each delay, with its length.
    struct Pause {
        int ms;
        CellBuffer cells;
    };
    const std::vector<Pause>& pauses() const { return pauses_; }

private:
    struct Event {
        std::vector<std::uint8_t> codes;
        std::int64_t at_ms = -1;  // -1: typed when the program waits
        bool with_next = false;   // part of a burst
        std::optional<std::string> pasted = std::nullopt;
    };
    void release_due(std::deque<std::uint8_t>& keys);
    void release_next(std::deque<std::uint8_t>& keys);

    bool next_event_ready();

    std::deque<Event> pending_;
    std::function<std::vector<std::uint8_t>()> generator_;
    void deliver(Event& event, std::deque<std::uint8_t>& keys);

    std::deque<std::uint8_t> held_;   // typed during a delay, not yet taken
    std::deque<std::string> pastes_;  // texts of the marks delivered
    std::int64_t now_ms_ = 0;
    int bells_ = 0;
    int frames_ = 0;
    long saves_ = 0;
    CellBuffer shown_{};
    CursorView shown_cursor_{};
    std::vector<Pause> pauses_;
};
