// A program's step and its yardstick run by turns, each timed on its own, so
// that both see the machine (and the disk) at the same moment: a machine
// shared with other work varies from one minute to the next. The
// benchmark's time is the program's (manual time); the counters give the
// yardstick's mean time and the ratio of the two. No Qt.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <type_traits>

namespace quillon::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `step` returns false when it failed; the yardstick goes first on every
// other turn. A second yardstick, when given, runs first of all on every
// turn; its mean time and ratio are the counters old_yardstick_us and
// old_ratio (a yardstick kept beside the one that replaced it).
template <typename Step, typename Yardstick, typename Second = std::nullptr_t>
void RunByTurns(benchmark::State& state, Step step, Yardstick yardstick, Second second = nullptr)
{
    double program = 0.0;
    double stick = 0.0;
    double secondStick = 0.0;
    bool stickFirst = false;
    for (auto _ : state) {
        if constexpr (!std::is_same_v<Second, std::nullptr_t>) {
            const Clock::time_point start = Clock::now();
            second();
            secondStick += SecondsSince(start);
        }
        if (stickFirst) {
            const Clock::time_point start = Clock::now();
            yardstick();
            stick += SecondsSince(start);
        }
        const Clock::time_point start = Clock::now();
        if (!step()) {
            state.SkipWithError("the program's step failed");
            return;
        }
        const double took = SecondsSince(start);
        state.SetIterationTime(took);
        program += took;
        if (!stickFirst) {
            const Clock::time_point then = Clock::now();
            yardstick();
            stick += SecondsSince(then);
        }
        stickFirst = !stickFirst;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["yardstick_us"] = runs > 0 ? 1e6 * stick / runs : 0.0;
    state.counters["ratio"] = stick > 0.0 ? program / stick : 0.0;
    if constexpr (!std::is_same_v<Second, std::nullptr_t>) {
        state.counters["old_yardstick_us"] = runs > 0 ? 1e6 * secondStick / runs : 0.0;
        state.counters["old_ratio"] = secondStick > 0.0 ? program / secondStick : 0.0;
    }
}

}  // namespace quillon::bench
