// The per-frame cooldown pass of the skills over every profession and life-skill
// entry (1,792), each with a cooldown pending: half waiting to start, half running. The
// reference reads the same entries' pending fields in a plain loop (vs_scan = time / scan).
#include <benchmark/benchmark.h>

#include <memory>

#include "benchutil.h"
#include "platform/clock.h"
#include "game/skillbook.h"

namespace {

// Every entry busy; the ones of odd places already running far into the future.
void FillTables(SkillBook& w) {
    const uint32_t now = timeGetTime();
    for (SkillRowTable* t : {&w.profession, &w.life})
        for (int row = 0; row < SkillRowTable::kRows; ++row)
            for (int place = 0; place < SkillRowTable::kPlaces; ++place) {
                SkillEntry& e = t->entries[row][place];
                e.id = 5100 + row * 100 + place + 1;
                e.pendingCooldown = 3600000;
                e.readyTime = place % 2 != 0 ? now + 3600000 : 0;
            }
}

uint64_t Scan(const SkillBook& w) {
    uint64_t sum = 0;
    for (const SkillRowTable* t : {&w.profession, &w.life})
        for (const auto& row : t->entries)
            for (const SkillEntry& e : row) sum += e.pendingCooldown;
    return sum;
}

void BM_UpdateCooldowns(benchmark::State& state) {
    auto w = std::make_unique<SkillBook>();
    FillTables(*w);
    const double scanNs = benchutil::MedianNs(2001, [&] { benchmark::DoNotOptimize(Scan(*w)); });
    const double ns = benchutil::TimedNs(state, [&] {
        w->UpdateCooldowns();
        benchmark::ClobberMemory();
    });
    state.counters["us_per_frame"] = ns / 1000.0;
    state.counters["vs_scan"] = ns / scanNs;
    state.counters["scan_us"] = scanNs / 1000.0;
    state.counters["entries"] = 2 * SkillRowTable::kRows * SkillRowTable::kPlaces;
}
BENCHMARK(BM_UpdateCooldowns);

}  // namespace

BENCHMARK_MAIN();
