// The fixed-address lister on a generated module with many line records:
// one source of N lines, one line record of 4 bytes each, listed in memory
// (module reading, the line-address index in its temporary file, rows).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "qrmapout/qrmapout.h"
#include "toolchain/ieee695.h"

namespace {

namespace ieee = tc::ieee;

void relative(std::string& m, std::uint32_t offset) {
  ieee::putByte(m, ieee::letter('R'));
  ieee::putNumber(m, 1);
  ieee::putNumber(m, offset);
  ieee::putByte(m, 0xA5);
}

std::string linkedModule(std::uint32_t lines) {
  const std::uint32_t size = lines * 4;
  std::string m;
  ieee::putByte(m, ieee::kMB);
  ieee::putName(m, "DVorn");
  ieee::putName(m, "bench");
  std::size_t pointers[8];
  for (std::uint32_t n = 0; n < 8; ++n) {
    ieee::putByte(m, ieee::kAS);
    ieee::putByte(m, ieee::kASW);
    ieee::putNumber(m, n);
    pointers[n] = m.size();
    ieee::putLongNumber(m, 0);
  }
  std::uint32_t at[8] = {};
  at[0] = at[1] = static_cast<std::uint32_t>(m.size());
  m += std::string("\xF1\xCE\x21\x00\x36\x82\x01\x9D\x02\x00\xCC", 11);
  at[2] = static_cast<std::uint32_t>(m.size());
  ieee::putByte(m, ieee::kST);
  ieee::putNumber(m, 1);
  for (char c : {'A', 'S', 'P'}) ieee::putByte(m, ieee::letter(c));
  ieee::putName(m, ".text");
  for (std::uint8_t letter : {ieee::kASS, ieee::kASL}) {
    ieee::putByte(m, ieee::kAS);
    ieee::putByte(m, letter);
    ieee::putNumber(m, 1);
    ieee::putNumber(m, letter == ieee::kASS ? size : 0x10000);
  }
  at[4] = static_cast<std::uint32_t>(m.size());
  m += std::string("\xF8\x05\x84\x00\x00\x00\x00", 7);
  ieee::putName(m, "bench.c");
  for (std::uint32_t i = 0; i < lines; ++i) {
    const std::uint32_t index = 0x100 + i;
    ieee::putByte(m, ieee::kNN);
    ieee::putNumber(m, index);
    ieee::putName(m, "");
    m += std::string("\xF1\xCE", 2);
    ieee::putNumber(m, index);
    ieee::putNumber(m, 0);
    ieee::putNumber(m, 7);
    ieee::putNumber(m, i + 1);
    ieee::putNumber(m, 1);
    ieee::putByte(m, ieee::kAS);
    ieee::putByte(m, ieee::kASN);
    ieee::putNumber(m, index);
    relative(m, i * 4);
  }
  ieee::putByte(m, ieee::kBE);
  at[5] = static_cast<std::uint32_t>(m.size());
  ieee::putByte(m, ieee::kSB);
  ieee::putNumber(m, 1);
  ieee::putByte(m, ieee::kAS);
  ieee::putByte(m, ieee::kASP);
  ieee::putNumber(m, 1);
  ieee::putNumber(m, 0x10000);
  for (std::uint32_t i = 0; i < size; i += 100) {
    const std::uint32_t n = std::min<std::uint32_t>(100, size - i);
    ieee::putByte(m, ieee::kLD);
    ieee::putNumber(m, n);
    for (std::uint32_t k = 0; k < n; ++k) m.push_back(static_cast<char>((i + k) * 7));
  }
  at[6] = at[7] = static_cast<std::uint32_t>(m.size());
  ieee::putByte(m, ieee::kME);
  for (std::uint32_t n = 0; n < 8; ++n) ieee::patchLongNumber(m, pointers[n], at[n]);
  return m;
}

void BM_ListManyLines(benchmark::State& state) {
  const auto lines = static_cast<std::uint32_t>(state.range(0));
  const std::string module = linkedModule(lines);
  std::string source;
  for (std::uint32_t i = 0; i < lines; ++i) source += "\tld a, (hl)   ; line " + std::to_string(i + 1) + "\n";
  for (auto _ : state) {
    std::vector<qrmapout::ListedFile> files;
    std::string messages;
    if (qrmapout::ListInMemory(module, {"-$", "-ls"}, source, files, messages) != 0) {
      state.SkipWithError(messages.c_str());
      break;
    }
    benchmark::DoNotOptimize(files);
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListManyLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
