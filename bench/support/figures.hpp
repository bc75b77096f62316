#pragma once
/// Benchmark programs end with summary figures, each a ratio or value taken from the workloads
/// of the same run, printed as
///     figure <name> = <value> <unit> (goal <op> <value>)
/// `./bench.sh` gathers these lines from every program into one summary.

#include <functional>
#include <string>
#include <string_view>

namespace bench {

/// What the run measured, by benchmark name ("BM_Frame/10000").
class Results {
public:
    /// Time per iteration in nanoseconds: wall time for a benchmark declared in real (or manual)
    /// time, CPU time of the benchmark's thread otherwise; NaN when the benchmark did not run.
    double ns_per_iteration(std::string_view benchmark) const;
    /// A user counter of a benchmark; NaN when absent.
    double counter(std::string_view benchmark, std::string_view counter) const;
};

/// Prints one summary line. `goal` is like "<= 1.5", or empty for a figure that is only reported.
void figure(std::string_view name, double value, std::string_view unit, std::string_view goal = {});

/// Registers a function that turns the results into figures after the run.
bool add_figures(std::function<void(const Results&)> make);

}  // namespace bench

#define LONGSHOT_BENCH_CONCAT2(a, b) a##b
#define LONGSHOT_BENCH_CONCAT(a, b) LONGSHOT_BENCH_CONCAT2(a, b)
/// BENCH_FIGURES([](const bench::Results& r) { bench::figure(...); });
#define BENCH_FIGURES(fn) \
    static const bool LONGSHOT_BENCH_CONCAT(bench_figures_, __LINE__) = ::bench::add_figures(fn)
