// The coverage file's run records on arbitrary bytes: every run the reader
// passes on lies inside the address space and follows the previous one;
// the bits it gives, written again and read back, give the same bits.
#include <cstdint>
#include <string>
#include <vector>

#include "fxcommon/coveragefile.h"

namespace {

constexpr std::size_t kFuzzPages = 8;

using Bits = std::vector<std::vector<unsigned char>>;

// Applies the runs of `runs` (after the kind byte) to the pages; the
// reader's result.
fxcov::CoverageRunReader::Result Apply(const std::string& runs, Bits& pages) {
  fxcov::CoverageRunReader reader(kFuzzPages * fxcov::kPageAddresses);
  std::uint64_t expected = 0;
  auto sink = [&](bool value, std::uint64_t first, std::uint64_t count) {
    if (first != expected || count == 0 || first + count > kFuzzPages * fxcov::kPageAddresses) __builtin_trap();
    expected = first + count;
    for (std::uint64_t a = first; a < first + count; ++a) {
      auto& byte = pages[a / fxcov::kPageAddresses][(a % fxcov::kPageAddresses) / 8];
      const unsigned char bit = static_cast<unsigned char>(1u << (a % 8));
      byte = value ? (byte | bit) : (byte & ~bit);
    }
  };
  // Fed in two pieces so that a record may span them.
  const std::size_t half = runs.size() / 2;
  auto result = reader.Feed(reinterpret_cast<const unsigned char*>(runs.data()), half, sink);
  if (result == fxcov::CoverageRunReader::kMore)
    result = reader.Feed(reinterpret_cast<const unsigned char*>(runs.data()) + half, runs.size() - half, sink);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string runs(reinterpret_cast<const char*>(data), size);
  Bits first(kFuzzPages, std::vector<unsigned char>(fxcov::kPageBytes, 0));
  Apply(runs, first);
  std::vector<const unsigned char*> view;
  for (const auto& page : first) {
    bool any = false;
    for (unsigned char b : page) any |= b != 0;
    view.push_back(any ? page.data() : nullptr);
  }
  std::string written;
  fxcov::WriteCoverageRuns(view, written);
  Bits second(kFuzzPages, std::vector<unsigned char>(fxcov::kPageBytes, 0xA5));
  if (Apply(written, second) != fxcov::CoverageRunReader::kMore || second != first) __builtin_trap();
  return 0;
}
