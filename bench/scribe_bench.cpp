// The edit engine on a 50 MB C file: load, find a word at its end,
// replace all of a common word, undo.  Each is also shown as a multiple of
// a plain read of the same file (counter "x_plain_read").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/search.h"
#include "engine/secedit.h"
#include "win/atomicfile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFileBytes = 50u << 20;
constexpr const char* kEndWord = "zz_last_function_marker";
constexpr const char* kCommonWord = "helper";
constexpr const char* kReplacement = "worker";

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A private folder with the generated file, removed at exit.
struct World {
  std::string dir;
  std::string file;
  double plainRead = 0;  // seconds, best of five

  World() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zelt-scribe-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    file = dir + "/big.c";
    std::string text;
    text.reserve(kFileBytes + 4096);
    text += "#include <stdio.h>\r\n#include <string.h>\r\n\r\n";
    for (long n = 0; text.size() < kFileBytes; ++n) {
      const std::string id = std::to_string(n);
      text += "/* block " + id + ": helper routines for the table */\r\n";
      text += "static int helper_" + id + "(int count, const char *name)\r\n{\r\n";
      text += "\tint total = 0;\r\n";
      text += "\tfor (int i = 0; i < count; ++i) {\r\n";
      text += "\t\ttotal += name[i] * " + std::to_string(n % 97) + ";\t/* weight */\r\n";
      text += "\t}\r\n\treturn total;\r\n}\r\n\r\n";
    }
    text += std::string("int ") + kEndWord + "(void) { return 0; }\r\n";
    if (!zw::WriteFileAtomic(file, text)) std::abort();
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
      std::string bytes;
      auto t0 = Clock::now();
      if (!zw::ReadWholeFile(file, bytes)) std::abort();
      runs.push_back(Seconds(t0, Clock::now()));
    }
    plainRead = *std::min_element(runs.begin(), runs.end());
  }
  ~World() { std::filesystem::remove_all(dir); }
};

World& TheWorld() {
  static World world;
  return world;
}

void Report(benchmark::State& state, double total, int runs) {
  state.counters["x_plain_read"] = total / runs / TheWorld().plainRead;
  state.counters["plain_read_ms"] = TheWorld().plainRead * 1000;
}

void Load(SECEdit& e) {
  if (e.ReadFile(TheWorld().file.c_str()) != 0) std::abort();
}

int ReplaceAll(SECEdit& e) {
  TextPos pos{e.GetFirstLine(e.m_pFirstLine), 0};
  const TextPos none{nullptr, 0};
  SEC_FIND_SPEC spec{SEC_FIND_FORWARD | SEC_FIND_MATCHCASE, 0, kCommonWord};
  const int replacementLength = static_cast<int>(std::char_traits<char>::length(kReplacement));
  int count = 0;
  e.BeginUndoGroup();
  while (e.FindText(pos, none, spec)) {
    TextPos end{pos.line, pos.offset + spec.matchLength};
    e.DeleteRange(pos, end, TRUE);
    e.InsertString(pos, kReplacement, TRUE, TRUE);
    pos.offset += replacementLength;
    ++count;
  }
  e.EndUndoGroup();
  return count;
}

void BM_PlainRead(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    std::string bytes;
    auto t0 = Clock::now();
    zw::ReadWholeFile(TheWorld().file, bytes);
    double s = Seconds(t0, Clock::now());
    state.SetIterationTime(s);
    total += s;
    ++runs;
  }
  Report(state, total, runs);
}

void BM_Load(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    SECEdit e;
    auto t0 = Clock::now();
    Load(e);
    double s = Seconds(t0, Clock::now());
    state.SetIterationTime(s);
    total += s;
    ++runs;
    state.counters["lines"] = e.m_lineCount;
  }
  Report(state, total, runs);
}

void BM_FindAtEnd(benchmark::State& state) {
  SECEdit e;
  Load(e);
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    TextPos pos{e.GetFirstLine(e.m_pFirstLine), 0};
    SEC_FIND_SPEC spec{SEC_FIND_FORWARD | SEC_FIND_MATCHCASE, 0, kEndWord};
    auto t0 = Clock::now();
    int found = e.FindText(pos, TextPos{nullptr, 0}, spec);
    double s = Seconds(t0, Clock::now());
    if (!found) std::abort();
    state.SetIterationTime(s);
    total += s;
    ++runs;
  }
  Report(state, total, runs);
}

void BM_ReplaceAll(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    SECEdit e;
    Load(e);
    auto t0 = Clock::now();
    int count = ReplaceAll(e);
    double s = Seconds(t0, Clock::now());
    state.SetIterationTime(s);
    total += s;
    ++runs;
    state.counters["replaced"] = count;
  }
  Report(state, total, runs);
}

void BM_UndoReplaceAll(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    SECEdit e;
    Load(e);
    ReplaceAll(e);
    const int records = e.m_undoState.position;
    auto t0 = Clock::now();
    e.Undo();
    double s = Seconds(t0, Clock::now());
    state.SetIterationTime(s);
    total += s;
    ++runs;
    state.counters["records_undone"] = records - e.m_undoState.position;
  }
  Report(state, total, runs);
}

}  // namespace

BENCHMARK(BM_PlainRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindAtEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoReplaceAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
