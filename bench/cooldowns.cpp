// The per-frame cooldown pass of the skills over every profession and life-skill entry
// (1,792), each with a cooldown pending before every pass: half waiting to start, half
// running (benchsetup.h's ArmCooldowns, untimed, puts back the ones the last pass
// started). Each pass is timed in turn with the reference, a plain loop reading the same
// entries' pending fields, the one that goes first alternating: medians of each
// (us_per_frame, scan_us; vs_scan = us_per_frame / scan_us).
#include <benchmark/benchmark.h>

#include <memory>

#include "benchsetup.h"
#include "benchutil.h"
#include "game/skillbook.h"

namespace {

uint64_t ScanPending(const SkillBook& w) {
    uint64_t sum = 0;
    for (const SkillRowTable* t : {&w.profession, &w.life})
        for (const auto& row : t->entries)
            for (const SkillEntry& e : row) sum += e.pendingCooldown;
    return sum;
}

void BM_UpdateCooldowns(benchmark::State& state) {
    auto w = std::make_unique<SkillBook>();
    int armed = 0;
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state,
        [&] {
            armed = benchsetup::ArmCooldowns(*w);
            return benchutil::TimeNs([&] {
                w->UpdateCooldowns();
                benchmark::ClobberMemory();
            });
        },
        [&] { return benchutil::TimeNs([&] { benchmark::DoNotOptimize(ScanPending(*w)); }); });
    benchutil::ReportPair(state, t, "us_per_frame", "scan_us", "vs_scan", 1e3);
    state.counters["entries"] = armed;
    if (armed != benchload::kCooldownEntries) state.SkipWithError("the tables do not hold the entries they state");
}
BENCHMARK(BM_UpdateCooldowns);

}  // namespace

BENCHMARK_MAIN();
