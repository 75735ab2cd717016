// The catenary's searches one by one, on a guy as the site report meets it:
// 300 ft out, 400 ft up, 3/8 inch EHS (0.273 lb/ft) at 2,000 lb at the
// anchor. Each benchmark also counts the round trips integrated a search.
#include "catenary.h"
#include "expected_band.h"
#include "uncertainty.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

const GuySpan span{300, 400, 0.273};

const Catenary& guy()
{
    static const Catenary c = catenary_at_tension(span, 2000, TensionAt::anchor).catenary;
    return c;
}

template <class F>
void run(benchmark::State& state, F f)
{
    const std::uint64_t before = round_trip_integrals();
    for (auto _ : state) {
        auto r = f();
        benchmark::DoNotOptimize(r);
    }
    state.counters["integrals"] = benchmark::Counter(static_cast<double>(round_trip_integrals() - before),
                                                     benchmark::Counter::kAvgIterations);
}

void pulse_from_its_estimate(benchmark::State& state)
{
    double t = guy().round_trip_s;
    run(state, [&] {
        benchmark::DoNotOptimize(t);
        return catenary_from_round_trip(span, t);
    });
}

void pulse_moved_from_its_neighbour(benchmark::State& state)
{
    const CatenaryResult read = catenary_from_round_trip(span, guy().round_trip_s);
    double t = guy().round_trip_s * 1.02;
    run(state, [&] {
        benchmark::DoNotOptimize(t);
        return catenary_from_round_trip(span, t, {read.from_estimate, false, true});
    });
}

void tangent(benchmark::State& state)
{
    double angle = guy().anchor_angle_deg;
    run(state, [&] {
        benchmark::DoNotOptimize(angle);
        return catenary_from_intercept_angle(span, angle);
    });
}

void tension(benchmark::State& state)
{
    double t = 2000;
    run(state, [&] {
        benchmark::DoNotOptimize(t);
        return catenary_at_tension(span, t, TensionAt::anchor);
    });
}

const SpanReadings readings{reading_of(300, 0.05), reading_of(400, 0.05), 0.273};

void interval_by_angle(benchmark::State& state)
{
    const MethodReading m{Method::intercept_angle, reading_of(guy().anchor_angle_deg, 0.05), {}};
    run(state, [&] { return estimate_tension(readings, m); });
}

void interval_by_pulses(benchmark::State& state)
{
    const MethodReading m = pulses_counted(10, 10 * guy().round_trip_s);
    run(state, [&] { return estimate_tension(readings, m); });
}

// An unsure guy: its band about its own tension, 1 % either way.
void what_decides_pulses(benchmark::State& state)
{
    const MethodReading m = pulses_counted(10, 10 * guy().round_trip_s);
    run(state, [&] { return what_would_decide(readings, m, Band{{1980, 2020}}, TensionAt::anchor).kind; });
}

void band(benchmark::State& state)
{
    run(state, [&] { return expected_band(span, 1800, 2000, 2200, TensionAt::anchor).refusal; });
}

}  // namespace

BENCHMARK(pulse_from_its_estimate);
BENCHMARK(pulse_moved_from_its_neighbour);
BENCHMARK(tangent);
BENCHMARK(tension);
BENCHMARK(interval_by_angle);
BENCHMARK(interval_by_pulses);
BENCHMARK(what_decides_pulses);
BENCHMARK(band);
BENCHMARK_MAIN();
