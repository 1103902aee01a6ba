// The macro expander on an arbitrary macro source file.
//
// A macro language can ask for any amount of work (a macro that calls
// itself several times a line, to the nesting limit, writes billions of
// lines): once the output passes a bound the run is stopped through the
// program's own console interrupt, as a user would stop it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "qrexpand/qrexpand.h"
#include "runprogram.h"
#include "toolchain/interrupt.h"

namespace {

constexpr long long kOutputBound = 1 << 20;

// The bytes of the files in the folder: the output grows in a temporary
// file there until the run ends.
long long FolderBytes(const std::string& dir) {
  long long total = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::error_code sizeError;
    const auto bytes = e.is_regular_file(sizeError) ? e.file_size(sizeError) : 0;
    if (!sizeError) total += static_cast<long long>(bytes);
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string dir = fuzz::world().dir;
  std::atomic<bool> done{false};
  std::thread watch([&] {
    while (!done.load()) {
      if (FolderBytes(dir) > kOutputBound) tc::RaiseInterrupt();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  fuzz::RunProgram("qrexpand", {}, "f.mac", data, size,
                   [](int argc, const char* const* argv, const char* const* envp, std::FILE* in, std::FILE* sink) {
                     return qrexpand_main(argc, argv, envp, sink, sink, in);
                   });
  done = true;
  watch.join();
  return 0;
}
