// How the IDE host's opening of a workspace grows with what the workspace
// holds:
//   - project entries: the run tree's zelt started headless
//     (/ExitAfterStart) on a generated workspace of n projects listed in its
//     project section, each an existing project file; the least of three
//     starts, less the same start on a workspace of one project (the host's
//     own start);
//   - line length: the host's reader of a profile value of any length on a
//     state file whose primary-project line is n characters long, in
//     process (the least of three reads).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "growth.h"
#include "paired.h"
#include "zelthost/tempfile.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

// The host on C:\w\ws.zws of a fresh folder; its seconds, or -1 when it failed.
double OpenWorkspace(const fs::path& root) {
  const std::string zelt = std::string(ZELT_RUN_TREE) + "/bin/zelt";
  std::vector<std::string> words = {zelt, "/ExitAfterStart", "C:\\w\\ws.zws"};
  std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                  "HOME=" + root.string(),
                                  "ZELT_REGISTRY=" + (root / "registry.txt").string(),
                                  "ZELT_DRIVES=C=" + root.string(),
                                  "TEMP=" + (root / "tmp").string(),
                                  "TMP=" + (root / "tmp").string(),
                                  "ZELT_DISPLAY=0"};
  fs::create_directories(root / "tmp");
  std::vector<char*> argv, envp;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int status = -1;
  const double seconds = zbench::Seconds([&] {
    pid_t pid = 0;
    if (posix_spawn(&pid, zelt.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) waitpid(pid, &status, 0);
  });
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

const std::string kProject = "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n";

fs::path Fresh(const char* name) {
  const fs::path root = fs::temp_directory_path() / name;
  std::error_code ignored;
  fs::remove_all(root, ignored);
  zbench::RemoveAtExit(root.string());
  return root;
}

// The host's seconds on a workspace of n projects.
double OpenGenerated(benchmark::State& state, int n) {
  const fs::path root = Fresh("workspace_growth");
  std::string ws = "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\n";
  for (int i = 0; i < n; ++i) {
    ws += "P" + std::to_string(i) + "=.\\p\r\n";
    Write(root / "w" / "p" / ("P" + std::to_string(i) + ".zpr"), kProject);
  }
  Write(root / "w" / "ws.zws", ws);
  // The least of three starts: a busy machine only ever adds.
  double least = -1;
  for (int run = 0; run < 3; ++run) {
    const double seconds = OpenWorkspace(root);
    if (seconds < 0) state.SkipWithError("the host failed");
    if (least < 0 || seconds < least) least = seconds;
  }
  return least;
}

void BM_ProjectEntries(benchmark::State& state) {
  zbench::ReportGrowth(state, "workspace open by project entries", static_cast<int>(state.range(0)),
                       [&](int n) { return OpenGenerated(state, n) - OpenGenerated(state, 1); });
}
BENCHMARK(BM_ProjectEntries)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LineLength(benchmark::State& state) {
  const fs::path root = Fresh("workspace_growth_line");
  const fs::path file = root / "ws.zwa";
  zbench::ReportGrowth(state, "workspace line read by length", static_cast<int>(state.range(0)), [&](int n) {
    Write(file, "[SIGNATURE]\r\nTYPE=Zelt_ACT_WSP\r\n[PRIMARY_PROJECT]\r\nNAME=" + std::string(std::size_t(n), 'x') +
                    "\r\n[TOOLS]\r\nk=v\r\n");
    // One text for the three reads, as a caller keeps it: a fresh one of
    // over 32 MB is fresh pages from the system on every read, one below
    // that the allocator's own, which would measure the allocator.
    double least = -1;
    std::string name;
    for (int run = 0; run < 3; ++run) {
      const double seconds = zbench::Seconds(
          [&] { zhost::GetProfileStringGrow("PRIMARY_PROJECT", "NAME", "", name, file.string().c_str()); });
      if (name.size() != std::size_t(n)) state.SkipWithError("the line was not read whole");
      if (least < 0 || seconds < least) least = seconds;
    }
    return least;
  });
}
BENCHMARK(BM_LineLength)->Arg(4000000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
