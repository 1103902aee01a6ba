// Replays a fuzz target's inputs without libFuzzer: every file of the
// folders named on the command line goes once through the target's entry.
// A crash fails the test by its signal; an input that takes longer than
// the time limit is named and fails it too.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Seconds one input may take at -O0 with sanitizers.
constexpr unsigned kReplaySeconds = 60;
char g_replayInput[4096];

void onReplayAlarm(int) {
  static const char head[] = "replay: time limit exceeded on ";
  ssize_t ignored = write(2, head, sizeof head - 1);
  ignored = write(2, g_replayInput, std::strlen(g_replayInput));
  ignored = write(2, "\n", 1);
  (void)ignored;
  _exit(3);
}

std::vector<std::string> replayFiles(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;  // ".", "..", ".keep"
      files.push_back(folder + "/" + e->d_name);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  signal(SIGALRM, onReplayAlarm);
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::string& path : replayFiles(argv[i])) {
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return 2;
      }
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::snprintf(g_replayInput, sizeof g_replayInput, "%s", path.c_str());
      alarm(kReplaySeconds);
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      alarm(0);
      ++count;
    }
  }
  std::printf("replayed %d inputs\n", count);
  // A target without a single seed replays nothing: that is a fault of its
  // registration, not a pass.
  return count > 0 ? 0 : 1;
}
