// The moving-control page without its level group and the interrupt page
// without its level rows, as they are drawn with the rows closed up.
#include "conn/intpage.h"
#include "conn/movepage.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"
#include "gdi/raster.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

class ClosedUpPaintTest : public ConnTest {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    ConnTest::SetUp();
  }
  void TearDown() override {
    ConnTest::TearDown();
    zgdi::SetRasterEnabled(false);
  }
  bool Drawn(HWND window, const char* name) {
    zgdi::Image image;
    if (!zui::SnapshotWindow(window, &image)) return false;
    return zt::MatchesGolden(image, RUNCTL_CONN_GOLDEN_DIR, name);
  }
  FakePartners partners;
};

TEST_F(ClosedUpPaintTest, MovingControlPageWithoutLevelGroup) {
  host.Set("C:\\Work\\Other.zdp", "Program", "CodeFromTarget", "1");
  host.Set("C:\\Work\\Other.zdp", "Program", "StartupLabel", "_main");
  host.Set("C:\\Work\\Other.zdp", "SettingsKavel", "RomCorrection", "1");
  host.Set("C:\\Work\\Other.zdp", "SettingsKavel", "BootRomAccess", "0");
  host.Set("C:\\Work\\Other.zdp", "SettingsKavel", "SecurityProgram", "-2");
  rc::CSelectMovingControl page(host, partners, "C:\\Work\\Other.zdp");
  RunSheet({&page}, [&](HWND sheet) { EXPECT_TRUE(Drawn(sheet, "moving_control_no_level.png")); });
}

TEST_F(ClosedUpPaintTest, InterruptPageWithoutLevelRows) {
  host.Set("C:\\Work\\Other.zdp", "Interrupt", "Interrupt", "0");
  host.Set("C:\\Work\\Other.zdp", "Interrupt", "StepInterrupt", "0");
  host.Set("C:\\Work\\Other.zdp", "Execution", "TargetResetDisable", "0");
  host.Set("C:\\Work\\Other.zdp", "SettingsKavel", "PeripheralCircuits", "1");
  rc::CSelectInterrupt page(host, partners, "C:\\Work\\Other.zdp");
  RunSheet({&page}, [&](HWND sheet) { EXPECT_TRUE(Drawn(sheet, "interrupt_no_level.png")); });
}

}  // namespace
}  // namespace conntest
