// The memory window paging through a 16 MB target: every screen of 40
// lines (bytes with ASCII) is painted from address 0 to the end of the
// address space.  Reports rows painted per second and how that compares
// with a plain hex dump of the same bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../windows/dumpview/src/addin.h"
#include "../windows/dumpview/src/context.h"
#include "../windows/dumpview/src/dumpview.h"
#include "debuggerfakes/fakememory.h"
#include "gdi/gdi.h"
#include "testkit/sandbox.h"

namespace {

constexpr DWORD kLastAddress = 0x00FFFFFF;
constexpr int kLines = 40;

std::uint8_t PatternByte(std::uint32_t a) { return static_cast<std::uint8_t>(0x20 + (a * 7 + (a >> 8)) % 0x60); }

// The baseline: the same rows as text with snprintf, no window.
std::size_t PlainHexDump(std::uint32_t top, int lines, int perLine, std::string& out) {
  char buf[16];
  std::size_t rows = 0;
  for (int line = 0; line < lines; ++line) {
    const std::uint64_t a0 = static_cast<std::uint64_t>(top) + static_cast<std::uint64_t>(line) * perLine;
    if (a0 > kLastAddress) break;
    out.clear();
    std::snprintf(buf, sizeof buf, "%08X:", static_cast<unsigned>(a0));
    out += buf;
    std::string ascii;
    for (int i = 0; i < perLine && a0 + i <= kLastAddress; ++i) {
      const std::uint8_t b = PatternByte(static_cast<std::uint32_t>(a0 + i));
      std::snprintf(buf, sizeof buf, "%02x ", b);
      out += buf;
      ascii += static_cast<char>(b);
    }
    out += ascii;
    ++rows;
  }
  return rows;
}

void BM_DumpViewPaging(benchmark::State& state) {
  zt::Sandbox sandbox;
  auto target = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  target->maxAddress = kLastAddress;
  target->pattern = PatternByte;
  auto service = zc::MakeObject<dumpview::CService>();
  dumpview::Addin() = dumpview::AddinState();
  dumpview::Addin().memoryCommand = target.Get();
  dumpview::Addin().service2 = service.Get();

  CWnd parent;
  parent.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 1000, HWND(), HMENU());
  auto* view = new CDumpView;
  view->CreateView(CRect(0, 0, 600, 600), &parent, 0xE900);
  view->SetFixedWidth(16, TRUE);
  view->SetTopAddress(0, FALSE);
  CRect client, window;
  view->GetClientRect(&client);
  view->GetWindowRect(&window);
  view->MoveWindow(0, 0, window.Width(), kLines * view->m_nLineHeight + window.Height() - client.Height(), TRUE);
  const int perLine = view->m_nUnitsPerLine * view->m_nUnitBytes;
  const DWORD page = static_cast<DWORD>(perLine * kLines);
  // DUMPVIEW_BENCH_SCREENS limits the pass to its first screens (a quick look).
  std::uint64_t end = kLastAddress;
  if (const char* limit = std::getenv("DUMPVIEW_BENCH_SCREENS"))
    end = std::min<std::uint64_t>(kLastAddress, std::strtoull(limit, nullptr, 10) * page);

  std::size_t rows = 0, plainRows = 0;
  double viewSeconds = 0, plainSeconds = 0;
  std::string text;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (std::uint64_t top = 0; top <= end; top += page) {
      view->SetTopAddress(static_cast<DWORD>(top), FALSE);
      // The paint worker on a fresh memory device context per screen.
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      view->PaintView(&dc);
      rows += static_cast<std::size_t>(std::min<std::uint64_t>(kLines, (kLastAddress - top) / perLine + 1));
    }
    viewSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (std::uint64_t top = 0; top <= end; top += page)
      plainRows += PlainHexDump(static_cast<std::uint32_t>(top), kLines, perLine, text);
    plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(text);
  }
  const double viewRate = viewSeconds > 0 ? rows / viewSeconds : 0;
  const double plainRate = plainSeconds > 0 ? plainRows / plainSeconds : 0;
  state.counters["rows_painted_per_s"] = viewRate;
  state.counters["plain_rows_per_s"] = plainRate;
  state.counters["ratio_to_plain_dump"] = plainRate > 0 ? viewRate / plainRate : 0;
  std::printf("rows painted per second: %.0f; plain hex dump: %.0f rows per second; ratio %.4f\n", viewRate, plainRate,
              plainRate > 0 ? viewRate / plainRate : 0);

  view->DestroyWindow();
  delete view;
  parent.DestroyWindow();
  dumpview::Addin() = dumpview::AddinState();
}
BENCHMARK(BM_DumpViewPaging)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
