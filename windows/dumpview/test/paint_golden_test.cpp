// The memory window as drawn: address column, byte cells, the ASCII column
// a byte changed since the module last saw it in the changed-value colour
// and a marked range on its own background; the RAM monitor's access
// colours.
#include <gtest/gtest.h>

#include "dumpview_support.h"
#include "fake_ramtrace.h"
#include "gdi/raster.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "ui/snapshot.h"

namespace dvtest {
namespace {

class MemoryWindowPaint : public ViewTest {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    ViewTest::SetUp();
  }
  void TearDown() override {
    ViewTest::TearDown();
    zgdi::SetRasterEnabled(false);
  }
};

TEST_F(MemoryWindowPaint, BytesAsciiAndAChangedByte) {
  target_->pattern = [](std::uint32_t a) { return static_cast<std::uint8_t>(0x30 + (a & 0x3F)); };
  target_->Poke(0x1013, {0xAA});
  target_->cache[0x1013] = 0x11;  // the memory module saw another value
  MakeView(77, 4);
  view_->SetTopAddress(0x1000, FALSE);
  service_->SetMarkRange(0x1024, 0x1027);
  view_->Invalidate(TRUE);
  view_->UpdateWindow();
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(view_->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, DUMPVIEW_GOLDEN_DIR, "memory_window.png"));
}

TEST_F(MemoryWindowPaint, RamMonitorAccessColours) {
  auto ram = zc::MakeObject<MonitorRamtrace>();
  dumpview::Addin().ramtraceCommand = ram.Get();
  target_->configInts["RamTrace/Rammonitor"] = 1;
  MakeView(77, 4);
  view_->SetTopAddress(0x1000, FALSE);
  view_->SetRamMonitor(TRUE);
  ASSERT_TRUE(view_->m_bRamMonitor);
  // Per line: untouched, read, written, read and written, by groups of four.
  static const SHORT kStatuses[] = {0x00, 0x02, 0x04, 0x06};
  for (int i = 0; i < 64; ++i) ram->bytes.emplace_back(static_cast<BYTE>(0x41 + i % 26), kStatuses[(i / 4) % 4]);
  ASSERT_TRUE(view_->FetchRamMonitor(6));
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(view_->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, DUMPVIEW_GOLDEN_DIR, "ram_monitor.png"));
}

}  // namespace
}  // namespace dvtest
