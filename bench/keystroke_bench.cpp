// The time the program spends on one keystroke, through the scripted
// console: from the moment it takes a key to the moment it waits for the
// next one, with its screen writes and the refresh of the device. And the
// time of the tension calculation alone and with its screen writes.
#include "../console/script.h"
#include "calc_core.h"
#include "../worksheet/worksheet.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Every input given, so that every result is calculated.
void fill(Worksheet& ws)
{
    ws.guy_dist = 500;
    ws.guy_hght = 300;
    ws.guy_wght = 1;
    ws.intr_angl = 20;
    ws.pulse_tx = 10;
    ws.pulses = 12;
}

void calc_core_all_results(benchmark::State& state)
{
    CalcInputs in;
    in.guy_dist = 500;
    in.guy_hght = 300;
    in.guy_wght = 1;
    in.intr_angl = 20;
    in.pulse_tx = 10;
    in.pulses = 12;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);  // so that nothing is worked out once for all
        CalcResults r = calc_core(in);
        benchmark::DoNotOptimize(r);
    }
}

struct Rig {
    ScriptDevice keys;
    Console con{keys};
    std::unique_ptr<Worksheet> ws = std::make_unique<Worksheet>(con);
};

void calc_data_with_screen_writes(benchmark::State& state)
{
    Rig rig;
    start_up(*rig.ws);
    fill(*rig.ws);
    for (auto _ : state) {
        rig.ws->re_calc = 1;
        calc_data(*rig.ws);
        benchmark::ClobberMemory();
    }
}

struct Step {
    std::vector<std::uint8_t> codes;
    bool timed;  // untimed keys only set up the next timed one
};

Step timed(std::vector<std::uint8_t> codes) { return Step{std::move(codes), true}; }
Step untimed(std::vector<std::uint8_t> codes) { return Step{std::move(codes), false}; }

// Runs the command loop with its keys made on demand, over and over from
// `cycle`: each timed key is one iteration, timed from the program taking
// it to the program asking for the next key.
void drive(benchmark::State& state, ScriptDevice& keys, Worksheet& ws, const std::vector<Step>& cycle)
{
    std::size_t next = 0;
    bool started = false;
    bool paused = false;
    keys.then_generate([&]() -> std::vector<std::uint8_t> {
        const Step& step = cycle[next++ % cycle.size()];
        if (step.timed) {
            if (paused)
                state.ResumeTiming();
            paused = false;
            started = true;
            if (!state.KeepRunning())
                return {};
        } else if (started && !paused) {
            state.PauseTiming();
            paused = true;
        }
        return step.codes;
    });
    try {
        command_loop(ws);
    } catch (const ConsoleClosed&) {
        // The cycle has run its iterations.
    }
}

const std::vector<std::uint8_t> down = {0, key::down};

void key_digit(benchmark::State& state)
{
    Rig rig;
    rig.keys.key(down);  // onto ANCHOR DISTANCE
    start_up(*rig.ws);
    // Ten digits fill the field; backspaces, untimed, empty it again.
    std::vector<Step> cycle;
    for (const char d : std::string("1234567890"))
        cycle.push_back(timed({static_cast<std::uint8_t>(d)}));
    for (int i = 0; i < 10; ++i)
        cycle.push_back(untimed({key::backspace}));
    drive(state, rig.keys, *rig.ws, cycle);
}

void key_enter_with_recalculation(benchmark::State& state)
{
    Rig rig;
    rig.keys.key(down);  // onto ANCHOR DISTANCE
    start_up(*rig.ws);
    fill(*rig.ws);
    // Each Enter stores a new anchor distance and recalculates every result.
    std::vector<Step> cycle;
    for (const char* value : {"500", "501"}) {
        for (const char* d = value; *d; ++d)
            cycle.push_back(untimed({static_cast<std::uint8_t>(*d)}));
        cycle.push_back(timed({key::enter}));
    }
    drive(state, rig.keys, *rig.ws, cycle);
}

void key_bar_move(benchmark::State& state)
{
    Rig rig;
    start_up(*rig.ws);
    fill(*rig.ws);
    rig.ws->re_calc = 1;
    // Down, round and round the ten stops of the bar.
    drive(state, rig.keys, *rig.ws, {timed(down)});
}

}  // namespace

BENCHMARK(calc_core_all_results)->Name("calc_data arithmetic (calc_core)");
BENCHMARK(calc_data_with_screen_writes)->Name("calc_data with its screen writes");
BENCHMARK(key_digit)->Name("key: a digit typed on an input row");
BENCHMARK(key_enter_with_recalculation)->Name("key: Enter, value stored, all recalculated");
BENCHMARK(key_bar_move)->Name("key: Down, the bar to the next row");

BENCHMARK_MAIN();
