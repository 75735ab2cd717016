// Arbitrary key streams through the whole worksheet on the scripted console,
// with every invariant checked at each key wait. Run it on the seeds and the
// regressions (see run_key_bytes for how the bytes become keys):
//   build-fuzz/fuzz/fuzz_worksheet -max_total_time=600 -dict=fuzz/worksheet.dict corpus fuzz/seeds
//   fuzz/regressions
#include "worksheet_keys.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Saves land in a scratch directory of the fuzzer's own, emptied as needed.
std::unique_ptr<ScratchDir> scratch;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratch = std::make_unique<ScratchDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const RunReport report = run_key_bytes(data, size, *scratch);
    if (report.saves > 0)
        scratch->clear();
    if (!report.failure.empty()) {
        std::fprintf(stderr, "kalvorin: after %ld keys: %s\n", report.keys, report.failure.c_str());
        std::abort();
    }
    return 0;
}
