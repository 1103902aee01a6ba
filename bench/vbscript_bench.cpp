// The script engine on a 100,000-line "Memory.Modify" script against an
// object that does nothing, beside a plain read of the same text split into
// lines (the ratio of the two is the engine's cost per line).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scriptsite.h"
#include "vbscript/vbscript.h"

namespace {

const std::u16string& ModifyScript() {
  static const std::u16string text = [] {
    std::u16string s;
    for (int i = 0; i < 100000; ++i) {
      std::string line = "Memory.Modify \"0x" + std::to_string(0x1000 + i) + "\", \"0x12\", 1\r\n";
      s.append(line.begin(), line.end());
    }
    return s;
  }();
  return text;
}

void BM_ModifyScript(benchmark::State& state) {
  auto object = vbstest::MakeScriptedObject("Memory", nullptr);
  for (auto _ : state) {
    HRESULT hr = vbs::RunText(ModifyScript(), {u"Memory"}, object.Get(), 0);
    if (hr != S_OK) state.SkipWithError("script failed");
  }
}
BENCHMARK(BM_ModifyScript)->Unit(benchmark::kMillisecond);

void BM_SplitLinesOnly(benchmark::State& state) {
  for (auto _ : state) {
    const std::u16string& s = ModifyScript();
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] == u'\n') {
        lines.push_back(s.substr(start, i - start));
        start = i + 1;
      }
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
