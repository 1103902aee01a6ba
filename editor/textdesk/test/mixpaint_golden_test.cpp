// The mixed window as drawn: its address tool bar, a source line with its
// instructions below it (address, code bytes, text) in the instruction
// colours, and the source lines without code around them.
#include <gtest/gtest.h>

#include "gdi/raster.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "textdesk/mixframe.h"
#include "textdesk/mixview.h"
#include "ui/snapshot.h"
#include "mix_support.h"

namespace textdesk_test {
namespace {

class MixWindowPaint : public MixStateTest {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    MixStateTest::SetUp();
    paintTmpl =
        new CMixDocTemplate(201, RUNTIME_CLASS(CMixDocument), RUNTIME_CLASS(CMixChildWndMDI), RUNTIME_CLASS(CMixView));
    app->AddDocTemplate(paintTmpl);
  }
  void TearDown() override {
    MixStateTest::TearDown();
    zgdi::SetRasterEnabled(false);
  }
  CMixDocTemplate* paintTmpl = nullptr;
};

TEST_F(MixWindowPaint, SourceLinesWithTheirInstructions) {
  textdesk::SetDisplayMachineCode(1);
  auto* doc = dynamic_cast<CMixDocument*>(paintTmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  POSITION pos = doc->GetFirstViewPosition();
  CView* view = doc->GetNextView(pos);
  CFrameWnd* frame = view->GetParentFrame();
  frame->MoveWindow(0, 0, 520, 240);
  ASSERT_TRUE(doc->OpenMixed(CString("C:\\Work\\m.c"), 1, TRUE));
  doc->ExpandAllSourceLines();
  frame->RecalcLayout();
  frame->Invalidate(TRUE);
  frame->UpdateWindow();
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(frame->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, TEXTDESK_GOLDEN_DIR, "mixed_window.png"));
}

}  // namespace
}  // namespace textdesk_test
