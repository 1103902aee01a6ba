// How opening a recording in the track document grows with the number of
// objects in its task list: n tasks named by the object list, each
// scheduled once in the data file (so every event relates two objects of
// the tree), opened at n and at 10n.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "growth.h"
#include "paired.h"
#include "timeline/trackdoc.h"

namespace {

std::string WriteSet(const std::string& dir, int tasks) {
  std::filesystem::create_directories(dir);
  std::string track =
      "Zelt:OsmoQuor:1.0\nSessionCode=G\nDate=2026,12,29,8,30,0,0\nComment=growth\nTaskList=g.zxl\n"
      "FootmarkNumber=0\n[Tracks]\n";
  std::string list =
      "Zelt:OsmoQuor:1.0\nSessionCode=G\nDate=2026,12,29,8,30,0,0\nComment=growth\nProject=g.zxp\n[Objects]\n";
  char line[96];
  for (int t = 1; t <= tasks; ++t) {
    std::snprintf(line, sizeof line, "6 %d %d 0 0 %d\n", t, t % tasks + 1, 3 * t);
    track += line;
    std::snprintf(line, sizeof line, "0 %d 0 Task%d\n", t, t);
    list += line;
  }
  const std::string path = dir + "/g00000.zxk";
  for (auto [file, text] : {std::pair{path, &track}, std::pair{dir + "/g.zxl", &list}})
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(text->data(), 1, text->size(), f);
      std::fclose(f);
    }
  return path;
}

void BM_OpenWithManyTasks(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "timeline_growth_bench").string();
  zbench::RemoveAtExit(dir);
  zbench::ReportGrowth(state, "track document open by tasks", static_cast<int>(state.range(0)), [&](int tasks) {
    const std::string path = WriteSet(dir, tasks);
    int events = 0;
    const double seconds = zbench::Seconds([&] {
      timeline::CTrackDoc doc;
      if (doc.OnOpenDocument(path.c_str())) events = doc.GetEventCount();
    });
    if (events < tasks) state.SkipWithError("the file did not load whole");
    return seconds;
  });
}
BENCHMARK(BM_OpenWithManyTasks)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
