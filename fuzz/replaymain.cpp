// Replays a fuzz target's inputs without libFuzzer: every file of the
// folders named on the command line goes once through the target's entry.
// A crash fails the test by its signal; an input that takes longer than
// the time limit is named and fails it too.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Seconds one input may take at -O0 with sanitizers.
constexpr auto kReplayLimit = std::chrono::seconds(60);

// A watchdog thread ends the process when one input runs past the limit.
struct Watchdog {
  std::mutex mu;
  std::condition_variable cv;
  std::string input;
  std::uint64_t started = 0, finished = 0;
  bool done = false;

  void run() {
    std::unique_lock<std::mutex> lock(mu);
    while (!done) {
      if (started == finished) {
        cv.wait(lock);
        continue;
      }
      const std::uint64_t which = started;
      if (!cv.wait_for(lock, kReplayLimit, [&] { return done || finished == which; })) {
        std::fprintf(stderr, "replay: time limit exceeded on %s\n", input.c_str());
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }
};

std::vector<std::string> replayFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && name[0] != '.') files.push_back(e.path().string());  // not ".keep"
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  Watchdog dog;
  std::thread watcher([&dog] { dog.run(); });
  int count = 0;
  // Every name is made absolute before the first input runs: a target may
  // change the working folder.
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i)
    for (const std::string& path : replayFiles(std::filesystem::absolute(argv[i]).string())) paths.push_back(path);
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
      std::fflush(stderr);
      std::_Exit(2);
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
      std::lock_guard<std::mutex> lock(dog.mu);
      dog.input = path;
      ++dog.started;
    }
    dog.cv.notify_all();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    {
      std::lock_guard<std::mutex> lock(dog.mu);
      ++dog.finished;
    }
    dog.cv.notify_all();
    ++count;
  }
  {
    std::lock_guard<std::mutex> lock(dog.mu);
    dog.done = true;
  }
  dog.cv.notify_all();
  watcher.join();
  std::printf("replayed %d inputs\n", count);
  // A target without a single seed replays nothing: that is a fault of its
  // registration, not a pass.
  return count > 0 ? 0 : 1;
}
