// Growth with the size of the input: a case runs once at n and once at 10n
// and prints the two times and their ratio, about 10 where the work is
// linear in the input and about 100 where it is quadratic.  The line
//   growth <what>: <seconds> s at n=<n>, <seconds> s at 10n, ratio <r>
// and the counters "seconds_n", "seconds_10n" and "ratio_10n_to_n" carry it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace zbench {

inline void ReportGrowth(benchmark::State& state, const char* what, int n, const std::function<double(int)>& once) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = once(n);
    large = once(10 * n);
  }
  const double ratio = small > 0 ? large / small : 0;
  state.counters["n"] = n;
  state.counters["seconds_n"] = small;
  state.counters["seconds_10n"] = large;
  state.counters["ratio_10n_to_n"] = ratio;
  std::printf("growth %s: %.3g s at n=%d, %.3g s at 10n, ratio %.3g\n", what, small, n, large, ratio);
}

}  // namespace zbench
