// A full repaint of a 1600 x 1000 main frame holding a 5,000-item tree,
// in pixels, against a plain cairo fill of a surface of the same size
// (counter "vs_cairo_fill": repaint time / fill time).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <string>
#include <vector>

#include "gdi/raster.h"
#include "ui/commctrl.h"
#include "ui/winuser.h"
#include "win/syscolor.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

double CairoFillSeconds(int rounds) {
  std::vector<std::uint32_t> px(static_cast<size_t>(kWidth) * kHeight);
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                           CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(s);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    cairo_set_source_rgb(cr, (i & 1) ? 0.9 : 0.8, 0.8, 0.8);
    cairo_paint(cr);
    cairo_surface_flush(s);
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return secs / rounds;
}

HWND MakeFrame() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "RepaintBenchFrame";
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_APPWORKSPACE + 1));
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, "RepaintBenchFrame", "Bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
  HWND tree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                              WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0, 320,
                              kHeight, frame, HMENU(), HINSTANCE(), nullptr);
  SendMessageA(tree, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).v), 0);
  // 50 folders of 99 files each, every folder open: 5,000 items.
  for (int f = 0; f < 50; ++f) {
    std::string name = "Folder " + std::to_string(f);
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = name.data();
    auto folder =
        HTREEITEM(static_cast<std::uint32_t>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins))));
    for (int i = 0; i < 99; ++i) {
      std::string file = "source_" + std::to_string(f) + "_" + std::to_string(i) + ".c";
      ins.hParent = folder;
      ins.item.pszText = file.data();
      SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins));
    }
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(folder.v));
  }
  return frame;
}

void BM_FullRepaint(benchmark::State& state) {
  zgdi::SetRasterEnabled(true);
  HWND frame = MakeFrame();
  RedrawWindow(frame, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  double fill = CairoFillSeconds(20);
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    RedrawWindow(frame, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cairo_fill_ms"] = fill * 1000;
  state.counters["vs_cairo_fill"] = state.iterations() ? (total / state.iterations()) / fill : 0;
  DestroyWindow(frame);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
