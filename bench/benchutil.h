#pragma once
// Timing helpers shared by the benchmark programs: each reports its figures against a
// reference measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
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

// The nanoseconds a body takes.
template <typename Body>
double TimeNs(Body&& body) {
    const double s = NowNs();
    body();
    return NowNs() - s;
}

// The median time of a body over a number of runs, in nanoseconds.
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

// The median of a set of times (reorders them); 0 for none.
inline double Median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The same where each side times itself and returns its nanoseconds (what it leaves out,
// such as a frame's preparation, is then left out of its median too).
template <typename Body, typename Reference>
Interleaved InterleavedSelfTimedMedians(benchmark::State& state, Body body, Reference reference) {
    std::vector<double> b, r;
    for (auto _ : state) {
        if (b.size() % 2 == 0) {
            b.push_back(body());
            r.push_back(reference());
        } else {
            r.push_back(reference());
            b.push_back(body());
        }
    }
    return {Median(b), Median(r)};
}

template <typename Body, typename Reference>
Interleaved InterleavedMedians(benchmark::State& state, Body body, Reference reference) {
    return InterleavedSelfTimedMedians(state, [&] { return TimeNs(body); }, [&] { return TimeNs(reference); });
}

// Sets three counters of an interleaved pair: the body's and the reference's medians in
// the unit given (nanoseconds a unit) and the ratio of the two.
inline void ReportPair(benchmark::State& state, const Interleaved& t, const char* body, const char* reference,
                       const char* ratio, double unitNs) {
    state.counters[body] = t.bodyNs / unitNs;
    state.counters[reference] = t.referenceNs / unitNs;
    state.counters[ratio] = t.Ratio();
}

// Several sides timed in turn, once each per iteration, the first of them moving on by
// one each iteration; each side times itself and returns its nanoseconds: the medians of
// each, in the order given.
template <size_t N>
std::array<double, N> RotatedMedians(benchmark::State& state, const std::array<std::function<double()>, N>& sides) {
    std::array<std::vector<double>, N> t;
    size_t round = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < N; ++k) {
            const size_t i = (round + k) % N;
            t[i].push_back(sides[i]());
        }
        ++round;
    }
    std::array<double, N> medians{};
    for (size_t i = 0; i < N; ++i) medians[i] = Median(t[i]);
    return medians;
}

// One plain copy of a frame of RGB565 pixels: the usual reference, timed in turn with
// what it is the reference of.
class PlainCopy {
public:
    explicit PlainCopy(size_t pixels) : from_(pixels, 0x1234), to_(pixels) {}
    void operator()() {
        std::memcpy(to_.data(), from_.data(), from_.size() * 2);
        benchmark::DoNotOptimize(to_.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<uint16_t> from_, to_;
};

}  // namespace benchutil
