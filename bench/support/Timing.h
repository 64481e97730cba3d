#pragma once
// Wall time of one step, for the benchmarks that time a whole command once (a one-shot main)
// rather than through Google Benchmark's repetitions.

#include <chrono>
#include <functional>

namespace kelvane::bench {

/// The steady clock since construction or the last restart().
class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    void restart() { start_ = std::chrono::steady_clock::now(); }
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    double milliseconds() const { return seconds() * 1e3; }

private:
    std::chrono::steady_clock::time_point start_;
};

/// Milliseconds that `work` takes.
inline double millisecondsOf(const std::function<void()>& work)
{
    const Stopwatch clock;
    work();
    return clock.milliseconds();
}

} // namespace kelvane::bench
