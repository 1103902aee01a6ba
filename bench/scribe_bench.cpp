// The edit engine on a 50 MB C file: load, find a word at its end,
// replace all of a common word, undo.  The load is paired with `cat` of the
// same file, the others with a plain read of it (paired runs, see paired.h);
// the load also reports its peak memory as a multiple of the file's size.
// A second load reads 50 MB of this tree's own C and C++ sources one after
// another (real lines of every length).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/search.h"
#include "paired.h"
#include "engine/secedit.h"
#include "engine/strings.h"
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
  std::string sources;  // this tree's sources, to 50 MB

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
    sources = dir + "/sources.c";
    std::string real;
    real.reserve(kFileBytes + (1u << 20));
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(ZELT_SOURCE_DIR "/editor"))
      if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
        files.push_back(e.path());
    for (const char* top : {"/platform", "/ide", "/debugger", "/toolchain"})
      for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(ZELT_SOURCE_DIR) + top))
        if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
          files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (size_t i = 0; real.size() < kFileBytes && !files.empty(); i = (i + 1) % files.size()) {
      std::string bytes;
      if (zw::ReadWholeFile(files[i].string(), bytes)) real += bytes;
    }
    if (!zw::WriteFileAtomic(sources, real)) std::abort();
  }
  ~World() { std::filesystem::remove_all(dir); }
};

World& TheWorld() {
  static World world;
  return world;
}

double PlainReadSeconds() {
  std::string bytes;
  return zbench::Seconds([&] { zw::ReadWholeFile(TheWorld().file, bytes); });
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
  for (auto _ : state) state.SetIterationTime(PlainReadSeconds());
}

// A load of the file against cat, with its peak.
void ReportLoad(benchmark::State& state, const char* what, const std::string& path, void (*load)(SECEdit&)) {
  // The peak first, before earlier loads have grown the heap.
  const double peak = zbench::PeakBytesOf([&] {
    SECEdit e;
    load(e);
  });
  zbench::Paired paired;
  for (auto _ : state) {
    SECEdit e;
    const double s = zbench::Seconds([&] { load(e); });
    state.SetIterationTime(s);
    state.counters["lines"] = e.m_lineCount;
    paired.add(s, zbench::PeerSeconds({"cat", path}));
  }
  zbench::ReportPeak(state, what, peak, static_cast<double>(std::filesystem::file_size(path)));
  paired.report(state, what, "cat");
}

void BM_Load(benchmark::State& state) { ReportLoad(state, "edit engine load", TheWorld().file, Load); }

// Read, mixed line ends and all.
void LoadSources(SECEdit& e) {
  const int r = e.ReadFile(TheWorld().sources.c_str());
  if (r != 0 && r != static_cast<int>(IDS_SEC_MIXED_LINE_ENDS)) std::abort();
}

void BM_LoadSources(benchmark::State& state) {
  ReportLoad(state, "edit engine load of real sources", TheWorld().sources, LoadSources);
}

void BM_FindAtEnd(benchmark::State& state) {
  SECEdit e;
  Load(e);
  zbench::Paired paired;
  for (auto _ : state) {
    TextPos pos{e.GetFirstLine(e.m_pFirstLine), 0};
    SEC_FIND_SPEC spec{SEC_FIND_FORWARD | SEC_FIND_MATCHCASE, 0, kEndWord};
    auto t0 = Clock::now();
    int found = e.FindText(pos, TextPos{nullptr, 0}, spec);
    double s = Seconds(t0, Clock::now());
    if (!found) std::abort();
    state.SetIterationTime(s);
    paired.add(s, PlainReadSeconds());
  }
  paired.report(state, "edit engine find at the end", "plain read");
}

void BM_ReplaceAll(benchmark::State& state) {
  zbench::Paired paired;
  for (auto _ : state) {
    SECEdit e;
    Load(e);
    auto t0 = Clock::now();
    int count = ReplaceAll(e);
    double s = Seconds(t0, Clock::now());
    state.SetIterationTime(s);
    state.counters["replaced"] = count;
    paired.add(s, PlainReadSeconds());
  }
  paired.report(state, "edit engine replace all", "plain read");
}

void BM_UndoReplaceAll(benchmark::State& state) {
  zbench::Paired paired;
  for (auto _ : state) {
    SECEdit e;
    Load(e);
    ReplaceAll(e);
    const int records = e.m_undoState.position;
    auto t0 = Clock::now();
    e.Undo();
    double s = Seconds(t0, Clock::now());
    state.SetIterationTime(s);
    state.counters["records_undone"] = records - e.m_undoState.position;
    paired.add(s, PlainReadSeconds());
  }
  paired.report(state, "edit engine undo of replace all", "plain read");
}

}  // namespace

BENCHMARK(BM_PlainRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_LoadSources)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FindAtEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoReplaceAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
