// The console's dump of 1 MB of target memory (byte units with the
// character column) into the text window, row by row as the worker hands
// them over.  Reports bytes dumped per second and how that compares with a
// plain hex dump of the same bytes into a string.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "com/objbase.h"
#include "consolefakes.h"
#include "debuggerfakes/fakehost.h"
#include "interpreter.h"
#include "testkit/sandbox.h"
#include "textwnd.h"

namespace {

constexpr std::uint32_t kBytes = 1u << 20;

std::uint8_t PatternByte(std::uint32_t a) { return static_cast<std::uint8_t>(0x20 + (a * 7 + (a >> 8)) % 0x60); }

// The baseline: the same rows as text with snprintf.
void PlainHexDump(std::string& out) {
  char buf[16];
  for (std::uint32_t a = 0; a < kBytes; a += 16) {
    std::snprintf(buf, sizeof buf, "0x%08x : ", static_cast<unsigned>(a));
    out += buf;
    std::string ascii;
    for (std::uint32_t i = 0; i < 16; ++i) {
      const std::uint8_t b = PatternByte(a + i);
      std::snprintf(buf, sizeof buf, "%02x ", b);
      out += buf;
      ascii += static_cast<char>(b);
    }
    out += ascii + "\n";
  }
}

class WindowSink : public consoleview::ConsoleSink {
 public:
  explicit WindowSink(consoleview::CConsoleViewWnd* wnd) : wnd_(wnd) {}
  bool AppendConsoleText(const std::string& text) override {
    wnd_->AppendText(text);
    return true;
  }
  void WaitForConsoleOutput() override {}
  void ClearConsole() override { wnd_->Clear(); }

 private:
  consoleview::CConsoleViewWnd* wnd_;
};

void BM_ConsoleDump(benchmark::State& state) {
  zt::Sandbox sandbox;
  CoInitialize(nullptr);
  consoletest::EvalResultClass evalClass;
  auto host = zc::MakeObject<dbgfake::FakeHost>();
  auto target = zc::MakeObject<consoletest::ConsoleTarget>();
  target->pattern = PatternByte;
  target->addressFormat = "0x%08lx";
  host->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target.Get()));

  CWnd parent;
  parent.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, HWND(), HMENU());
  auto* wnd = new consoleview::CConsoleViewWnd;
  wnd->Create(CRect(0, 0, 880, 580), &parent, 0xE900);
  WindowSink sink(wnd);
  consoleview::ConsoleInterpreter interp(static_cast<zaddin::IApplication*>(host.Get()), &sink);
  interp.ResetConsoleState();

  double dumpSeconds = 0, plainSeconds = 0;
  std::size_t dumped = 0, plain = 0;
  std::string text;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (interp.ExecuteConsoleCommand("dump 0," + std::to_string(kBytes))) dumped += kBytes;
    dumpSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    text.clear();
    PlainHexDump(text);
    plain += kBytes;
    plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(text);
  }
  const double dumpRate = dumpSeconds > 0 ? dumped / dumpSeconds : 0;
  const double plainRate = plainSeconds > 0 ? plain / plainSeconds : 0;
  state.counters["bytes_per_s"] = dumpRate;
  state.counters["plain_bytes_per_s"] = plainRate;
  state.counters["ratio_to_plain_dump"] = plainRate > 0 ? dumpRate / plainRate : 0;
  std::printf("console dump: %.0f bytes per second; plain hex dump: %.0f bytes per second; ratio %.4f\n", dumpRate,
              plainRate, plainRate > 0 ? dumpRate / plainRate : 0);

  wnd->DestroyWindow();
  delete wnd;
  parent.DestroyWindow();
  CoUninitialize();
}
BENCHMARK(BM_ConsoleDump)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
