// The whole worksheet on the scripted console, driven by keys from anywhere
// (a fuzzer's bytes, a random generator) and checked each time it waits for
// a key. The fuzzer, the replay of its finds and the soak test share it.
#pragma once

#include "../console/script.h"
#include "../worksheet/worksheet.h"
#include "scratch_dir.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Gives the codes of the next key (or of several keys typed together);
// no codes end the run. It may look at the worksheet to choose.
using KeySource = std::function<std::vector<std::uint8_t>(const Worksheet&)>;

struct RunReport {
    std::string failure;  // "" when everything held
    std::string screen;   // the screen rows when it failed
    long keys = 0;        // deliveries of keys
    int sessions = 0;     // program starts: a Yes at the quit question ends one
    long saves = 0;       // files the program opened for a save
};

// Starts the worksheet as the program does and runs it on the keys until
// they run out, starting it again after each quit. `after_each_key`, if
// given, runs at every key wait after the checks.
RunReport run_worksheet(const KeySource& next_key, ScriptDevice& device,
                        const std::function<void(const Worksheet&)>& after_each_key = {});

// A fuzzer's bytes as keys: each byte is a key code, and 0 takes the next
// byte as its scan code, except that 0 and 0xFF begin or end a run of keys
// typed together (the keys arrive at once, while the program is busy). The
// saves land in `scratch`.
RunReport run_key_bytes(const std::uint8_t* data, std::size_t size, const ScratchDir& scratch);
