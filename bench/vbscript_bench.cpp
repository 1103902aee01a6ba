// The script engine on a 100,000-line "Memory.Modify" script against an
// object that does nothing, paired with perl running the same 100,000 calls
// on an object whose method does nothing (perl's start included; the
// engine runs in the process).  A plain read of the text split into lines
// is kept beside them as the floor of any engine's cost per line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "paired.h"
#include "scriptsite.h"
#include "vbscript/vbscript.h"

namespace {

constexpr int kLines = 100000;

std::string CallArgument(int i) { return "\"0x" + std::to_string(0x1000 + i) + "\", \"0x12\", 1"; }

const std::u16string& ModifyScript() {
  static const std::u16string text = [] {
    std::u16string s;
    for (int i = 0; i < kLines; ++i) {
      std::string line = "Memory.Modify " + CallArgument(i) + "\r\n";
      s.append(line.begin(), line.end());
    }
    return s;
  }();
  return text;
}

const std::string& PerlScript() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("vbscript_bench_" + std::to_string(::getpid()) + ".pl")).string();
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fputs("package M; sub new { bless {}, shift } sub Modify { }\npackage main; my $Memory = M->new;\n", f);
      for (int i = 0; i < kLines; ++i) std::fprintf(f, "$Memory->Modify(%s);\n", CallArgument(i).c_str());
      std::fclose(f);
    }
    zbench::RemoveAtExit(file);
    return file;
  }();
  return path;
}

void BM_ModifyScript(benchmark::State& state) {
  auto object = vbstest::MakeScriptedObject("Memory", nullptr);
  const std::vector<std::string> perl = {"perl", PerlScript()};
  zbench::Paired paired;
  for (auto _ : state) {
    HRESULT hr = S_OK;
    const double engine = zbench::Seconds([&] { hr = vbs::RunText(ModifyScript(), {u"Memory"}, object.Get(), 0); });
    if (hr != S_OK) state.SkipWithError("script failed");
    paired.add(engine, zbench::PeerSeconds(perl));
  }
  paired.report(state, "script engine", "perl");
}
BENCHMARK(BM_ModifyScript)->Unit(benchmark::kMillisecond)->Iterations(7);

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
