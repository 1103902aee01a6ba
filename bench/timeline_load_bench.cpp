// Opening a generated 500,000-line Quor track data file in the track
// document (readers, context machine, object tree, relations) against
// reading the same file line by line (paired runs: open time / line time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "paired.h"
#include "timeline/trackdoc.h"

namespace {

constexpr int kLines = 500000;

std::string WriteSet(const std::string& dir) {
  std::filesystem::create_directories(dir);
  std::string track =
      "Zelt:OsmoQuor:1.0\nSessionCode=B\nDate=2026,12,29,8,30,0,0\nComment=********\nTaskList=b.zxl\n"
      "FootmarkNumber=0\n[Tracks]\n";
  char line[96];
  int time = 0, task = 1;
  for (int i = 0; i < kLines; ++i) {
    time += 3;
    switch (i % 5) {
      case 0: {
        int next = task % 8 + 1;
        std::snprintf(line, sizeof line, "6 %d %d 0 0 %d\n", task, next, time);
        task = next;
        break;
      }
      case 1:
        std::snprintf(line, sizeof line, "1 %d -53 %d 0 %d\n", task, i % 16 + 1, time);
        break;
      case 2:
        std::snprintf(line, sizeof line, "7 3 4 %d 0 %d\n", i % 4, time);
        break;
      case 3:
        std::snprintf(line, sizeof line, "1 0 -69 0 0 %d\n", time);
        break;
      default:
        std::snprintf(line, sizeof line, "4 %d 1 0 7 %d\n", i % 16 + 1, time);
        break;
    }
    track += line;
  }
  std::string list =
      "Zelt:OsmoQuor:1.0\nSessionCode=B\nObjectFileName=b.abs\nDate=2026,12,29,8,30,0,0\nComment=********\n"
      "Project=b.zxp\n[Objects]\n";
  for (int t = 1; t <= 8; ++t) list += "0 " + std::to_string(t) + " 0 Task" + std::to_string(t) + "\n";
  const std::string path = dir + "/b00000.zxk";
  for (auto [file, text] : {std::pair{path, &track}, std::pair{dir + "/b.zxl", &list}})
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(text->data(), 1, text->size(), f);
      std::fclose(f);
    }
  return path;
}

void BM_OpenALargeTrackFile(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "timeline_load_bench").string();
  zbench::RemoveAtExit(dir);
  const std::string path = WriteSet(dir);
  zbench::Paired paired;
  for (auto _ : state) {
    int events = 0;
    const double open = zbench::Seconds([&] {
      timeline::CTrackDoc doc;
      if (doc.OnOpenDocument(path.c_str())) events = doc.GetEventCount();
    });
    if (events != kLines) state.SkipWithError("the file did not load whole");
    const double lines = zbench::Seconds([&] {
      long n = 0;
      if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f)) ++n;
        std::fclose(f);
      }
      benchmark::DoNotOptimize(n);
    });
    paired.add(open, lines);
  }
  paired.report(state, "track document open", "line-by-line read");
}
BENCHMARK(BM_OpenALargeTrackFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
