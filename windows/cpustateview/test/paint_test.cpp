// The register window as it is drawn: names padded to a column, values
// right-aligned, a changed value in the changed-value colour.
#include "cpustateview_support.h"
#include "gdi/raster.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "ui/snapshot.h"

namespace rwtest {
namespace {

class RegisterWindowPaint : public RegisterWindowTest {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    RegisterWindowTest::SetUp();
  }
  void TearDown() override {
    RegisterWindowTest::TearDown();
    zgdi::SetRasterEnabled(false);
  }
};

TEST_F(RegisterWindowPaint, NamesValuesAndAChangedValue) {
  target_->registerGroups[0] = {Reg("PC", 0x1234, 32), Reg("SP", 0xFF00, 16), Reg("SR", 0x2000, 16), Reg("XWA", 5, 32),
                                Reg("F", 0x80, 8)};
  target_->registerGroups[0][3].changed = true;
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  view->MoveWindow(0, 0, 320, 80, TRUE);
  view->Invalidate(TRUE);
  view->UpdateWindow();
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(view->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, CPUSTATEVIEW_GOLDEN_DIR, "register_window.png"));
}

}  // namespace
}  // namespace rwtest
