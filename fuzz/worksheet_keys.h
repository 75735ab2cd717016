// The whole worksheet on the scripted console, driven by keys from anywhere
// (a fuzzer's bytes, a random generator) and checked each time it waits for a
// key: what must always hold, whatever was typed. The fuzzer, the replay of
// its finds and the soak test share it.
#pragma once

#include "../console/script.h"
#include "../worksheet/worksheet.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What rows 1-25 show, read off the screen.
enum class Showing { worksheet, popup, table, pages };
Showing showing(const Console& con, const Worksheet& ws);

// Row 25 holds the save prompt or the quit question, waiting for its answer.
bool asking_file_name(const Console& con);
bool asking_to_quit(const Console& con);

// Looks at the worksheet whenever it waits for a key and tells what is wrong,
// or "" when all holds.
class WorksheetChecker {
public:
    // `single_key`: exactly one key was typed since the last look, so that an
    // overlay that opened or closed in between did so on that key alone.
    std::string check(const Worksheet& ws, bool single_key);
    // The program ended at the quit question: the screen it leaves.
    std::string check_ended(const Console& con);
    // A new session begins; nothing seen before counts.
    void forget() { *this = WorksheetChecker(); }

private:
    std::string check_transition(const Worksheet& ws, Showing now, bool single_key);

    bool seen_ = false;
    Showing last_showing_ = Showing::worksheet;
    CellBuffer last_cells_{};
    int last_col_ = 0, last_row_ = 0;
    // The overlay open now: the screen it saved, and where the cursor was.
    CellBuffer opened_buff_{};
    int opened_col_ = 0, opened_row_ = 0;
    double opened_brk_ = 0, opened_wght_ = 0;
    std::string opened_type_;
};

// Gives the codes of the next key (or of several keys typed together);
// no codes end the run. It may look at the worksheet to choose.
using KeySource = std::function<std::vector<std::uint8_t>(const Worksheet&)>;

struct RunReport {
    std::string failure;   // "" when everything held
    std::string screen;    // the screen rows when it failed
    long keys = 0;         // deliveries of keys
    int sessions = 0;      // program starts: a Yes at the quit question ends one
};

// Starts the worksheet as the program does and runs it on the keys until
// they run out, starting it again after each quit. `after_each_key`, if
// given, runs at every key wait after the checks.
RunReport run_worksheet(const KeySource& next_key, ScriptDevice& device,
                        const std::function<void(const Worksheet&)>& after_each_key = {});

// A fuzzer's bytes as keys: each byte is a key code, and 0 takes the next
// byte as its scan code, except that 0 and 0xFF begin or end a run of keys
// typed together (the keys arrive at once, while the program is busy).
RunReport run_key_bytes(const std::uint8_t* data, std::size_t size);

// A fresh directory that takes every save of the screen while it lives:
// a name is opened inside it, a name with a slash is refused as if it could
// not be opened, and a name that begins with FULL writes to a full device.
// Removed with what it holds at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    // How many files the program has opened for writing in it.
    long saves() const;
    // Removes what the saves have left.
    void clear() const;

private:
    std::string path_;
};
