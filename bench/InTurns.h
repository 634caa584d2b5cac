// The benchmarks that set the program's path beside a bare SQLite loop report the ratio of the two. Timed one
// after the other, the pair drifted apart with the machine: its speed moves by a fifth within seconds, so the
// same binary's ratio moved by as much between runs. The two are timed in turns instead, the order swapped every
// round, and the ratio is the median of the rounds' own ratios: a slow stretch falls on both sides of a round.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vorn::bench {

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct InTurns {
    double oursMs = 0, bareMs = 0, ratio = 0;  // medians; ratio is bare / ours
    size_t rounds = 0;
    double oursOverBare = 0;  // the median of the rounds' ours / bare

    void print(const char* what) const {
        if (rounds)
            std::printf("\n%s (median of %zu rounds in turns): ours %.2f ms, bare loop %.2f ms, ratio (bare/ours) %.2f\n", what, rounds,
                        oursMs, bareMs, ratio);
    }
    // For an aim said as a multiple of the bare loop ("within 2x").
    void printOursOverBare(const char* what) const {
        if (rounds)
            std::printf("\n%s (median of %zu rounds in turns): ours %.2f ms, bare loop %.2f ms, ratio (ours/bare) %.2f\n", what, rounds,
                        oursMs, bareMs, oursOverBare);
    }
};

// Each of `ours` and `bare` makes what it needs untimed and returns the seconds of its timed part. The
// benchmark's manual time is the two sides' sum; `out` gets the medians of the last run.
template <class Ours, class Bare>
void timeInTurns(benchmark::State& state, InTurns& out, Ours&& ours, Bare&& bare) {
    std::vector<double> o, b, r, inverse;
    bool oursFirst = true;
    for (auto _ : state) {
        double to = 0, tb = 0;
        if (oursFirst) {
            to = ours();
            tb = bare();
        } else {
            tb = bare();
            to = ours();
        }
        oursFirst = !oursFirst;
        o.push_back(to);
        b.push_back(tb);
        r.push_back(to > 0 ? tb / to : 0);
        inverse.push_back(tb > 0 ? to / tb : 0);
        state.SetIterationTime(to + tb);
    }
    out = {median(o) * 1e3, median(b) * 1e3, median(r), o.size(), median(inverse)};
    state.counters["ours_ms"] = out.oursMs;
    state.counters["bare_ms"] = out.bareMs;
    state.counters["ratio"] = out.ratio;
}

}  // namespace vorn::bench
