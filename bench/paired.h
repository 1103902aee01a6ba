// Paired runs against a peer: each round times the project's run and the
// peer's run back to back, so a busy machine slows both alike; the figure
// is the median of the rounds' ratios, with their minimum and maximum.
//
// Every benchmark that has a peer reports through Paired::report, which
// sets the counters "ratio", "ratio_min" and "ratio_max" and prints one line
//   ratio <what> / <peer>: <median> (min <a>, max <b>, <n> paired runs)
// that bench/table.sh collects into bench/README.md (with the lines of
// ReportPeak).
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zbench {

// A scratch file or folder removed when the program ends (after the
// statics made since, which may hold the path).
inline void RemoveAtExit(const std::string& path) {
  struct Paths {
    std::vector<std::string> list;
    ~Paths() {
      for (const std::string& p : list) {
        std::error_code ignored;
        std::filesystem::remove_all(p, ignored);
      }
    }
  };
  static Paths paths;
  paths.list.push_back(path);
}

template <class F>
double Seconds(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of a program: its seconds and its peak resident bytes; -1 each
// when it did not start or failed.
struct PeerRun {
  double seconds = -1;
  double peakBytes = -1;
};

// Runs a program found on PATH with its output and errors to /dev/null, in
// `dir` when given.  The peak is the program's own only when the program
// did not start from this process's memory: see PeakOfRun.
inline PeerRun RunPeer(const std::vector<std::string>& argv, const std::string& dir = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  int status = -1;
  rusage usage{};
  const double seconds = Seconds([&] {
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) wait4(pid, &status, 0, &usage);
  });
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {seconds, static_cast<double>(usage.ru_maxrss) * 1024.0};
}

// A program's run as RunPeer, with the peak of the program alone: it is
// started by GNU time (a small process of its own), since a program
// spawned from this process counts this process's peak as its own.
// -1 peak when /usr/bin/time is not there.
inline PeerRun PeakOfRun(const std::vector<std::string>& argv, const std::string& dir) {
  std::error_code absent;
  const auto perms = std::filesystem::status("/usr/bin/time", absent).permissions();
  if (absent || (perms & std::filesystem::perms::others_exec) == std::filesystem::perms::none)
    return {RunPeer(argv, dir).seconds, -1};
  const std::string report = dir + "/peak-of-run.txt";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
  timed.insert(timed.end(), argv.begin(), argv.end());
  PeerRun run = RunPeer(timed, dir);
  run.peakBytes = -1;
  if (std::FILE* f = std::fopen(report.c_str(), "r")) {
    double kb = -1;
    if (std::fscanf(f, "%lf", &kb) == 1) run.peakBytes = kb * 1024.0;
    std::fclose(f);
  }
  std::remove(report.c_str());
  return run;
}

// The seconds of RunPeer, or -1.
inline double PeerSeconds(const std::vector<std::string>& argv, const std::string& dir = {}) {
  return RunPeer(argv, dir).seconds;
}

// A "VmRSS"/"VmHWM" figure of /proc/self/status, in bytes; -1 when absent.
inline double StatusBytes(const char* key) {
  double bytes = -1;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, key, n) == 0 && line[n] == ':') bytes = std::atof(line + n + 1) * 1024.0;
    std::fclose(f);
  }
  return bytes;
}

// The peak resident bytes a callable adds to the process: the high-water
// mark is reset to the present size first.  -1 when it cannot be read.
template <class F>
double PeakBytesOf(F&& run) {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  const double before = StatusBytes("VmRSS");
  run();
  const double peak = StatusBytes("VmHWM");
  return before < 0 || peak < 0 ? -1 : peak - before;
}

// Prints "peak <what>: <n> x the file" (collected by bench/table.sh) and
// sets the counter "peak_x_file".
inline void ReportPeak(benchmark::State& state, const char* what, double peakBytes, double fileBytes) {
  const double times = peakBytes >= 0 && fileBytes > 0 ? peakBytes / fileBytes : -1;
  state.counters["peak_x_file"] = times;
  std::printf("peak %s: %.3g x the file\n", what, times);
  std::fflush(stdout);
}

// The figures of the rounds of one measure: their median, minimum and
// maximum (0 for none).
struct Rounds {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  bool empty() const { return values.empty(); }
  std::size_t size() const { return values.size(); }
  double median() const {
    if (values.empty()) return 0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
  double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// "figure <what> / <peer>: <median> <unit> (min <a>, max <b>, <n> rounds)",
// the rounds' figures times scale: a figure that is not a ratio, which
// bench/table.sh collects.
inline void PrintFigure(const std::string& what, const std::string& peer, const Rounds& r, const char* unit,
                        double scale = 1) {
  std::printf("figure %s / %s: %.3g %s (min %.3g, max %.3g, %zu rounds)\n", what.c_str(), peer.c_str(),
              r.median() * scale, unit, r.min() * scale, r.max() * scale, r.size());
  std::fflush(stdout);
}

// How a wait grows: the larger case's median seconds over the smaller's,
// "figure <what> / <peer>: <ratio> (<larger> s, <smaller> s; linear: 10)".
inline void PrintGrowth(const std::string& what, const std::string& peer, const Rounds& larger, const Rounds& smaller) {
  if (smaller.median() <= 0) return;
  std::printf("figure %s / %s: %.3g (%.3g s, %.3g s; linear: 10)\n", what.c_str(), peer.c_str(),
              larger.median() / smaller.median(), larger.median(), smaller.median());
  std::fflush(stdout);
}

class Paired {
 public:
  // One round; a round whose peer failed is not counted.
  void add(double project, double peer) {
    if (project >= 0 && peer > 0) ratios_.add(project / peer);
  }
  std::size_t size() const { return ratios_.size(); }
  double median() const { return ratios_.median(); }
  double min() const { return ratios_.min(); }
  double max() const { return ratios_.max(); }

  void report(benchmark::State& state, const char* what, const char* peer) const {
    if (ratios_.empty()) {
      state.SkipWithError((std::string("the peer did not run: ") + peer).c_str());
      return;
    }
    state.counters["ratio"] = median();
    state.counters["ratio_min"] = min();
    state.counters["ratio_max"] = max();
    state.SetLabel(std::string("vs ") + peer);
    print(what, peer);
  }
  void print(const char* what, const char* peer) const {
    std::printf("ratio %s / %s: %.3g (min %.3g, max %.3g, %zu paired runs)\n", what, peer, median(), min(), max(),
                size());
    std::fflush(stdout);
  }

 private:
  Rounds ratios_;
};

}  // namespace zbench
