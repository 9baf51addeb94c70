#pragma once
// Timing helpers shared by the benchmark programs: each reports its figures against a
// reference measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace benchutil {

// <chrono> does not build with the GBK execution character set; the monotonic clock does.
inline double NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// Processor time of the calling thread: steadier than the wall clock on a shared machine.
inline double ThreadCpuNs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// The median time of a body over a number of runs, in nanoseconds: the reference figure.
template <typename Body>
double MedianNs(int runs, Body body) {
    std::vector<double> t;
    t.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        double s = NowNs();
        body();
        t.push_back(NowNs() - s);
    }
    std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
    return t[t.size() / 2];
}

// Times every iteration of the body; returns the mean nanoseconds per iteration.
template <typename Body>
double TimedNs(benchmark::State& state, Body body) {
    double total = 0;
    for (auto _ : state) {
        double s = NowNs();
        body();
        total += NowNs() - s;
    }
    return state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
}

// A body and its reference timed in turn, once each per iteration (which goes first
// alternates), so that a busy machine slows both alike: the medians of each.
struct Interleaved {
    double bodyNs = 0, referenceNs = 0;
    double Ratio() const { return referenceNs > 0 ? bodyNs / referenceNs : 0; }
};

template <typename Body, typename Reference>
Interleaved InterleavedMedians(benchmark::State& state, Body body, Reference reference) {
    std::vector<double> b, r;
    for (auto _ : state) {
        const bool bodyFirst = b.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const double s = NowNs();
            if ((k == 0) == bodyFirst) {
                body();
                b.push_back(NowNs() - s);
            } else {
                reference();
                r.push_back(NowNs() - s);
            }
        }
    }
    auto median = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(b), median(r)};
}

// The usual reference: the median time of one plain copy of a frame of `pixels` RGB565
// pixels, in nanoseconds.
inline double PlainCopyNs(size_t pixels, int runs = 301) {
    std::vector<uint16_t> from(pixels, 0x1234), to(pixels);
    return MedianNs(runs, [&] {
        std::memcpy(to.data(), from.data(), pixels * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    });
}

}  // namespace benchutil
