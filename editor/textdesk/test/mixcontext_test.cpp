// The mixed and current-PC views' commands that stand for the source
// view's context commands, and the hidden current-PC frame's activation.
#include <gtest/gtest.h>

#include "mix_support.h"
#include "textdesk/currentpcwnd.h"
#include "textdesk/mixframe.h"
#include "textdesk/mixview.h"
#include "textdesk/hooks.h"
#include "textdesk/streamview.h"

// Views that take the source view's context commands and record them.
#define RECORDING_VIEW(Name, Base)                           \
  class Name : public Base {                                 \
    DECLARE_DYNCREATE(Name)                                  \
   public:                                                   \
    void OnContext(UINT id) { commands.push_back(id); }      \
    void OnUpdateContext(CCmdUI* cmd) { cmd->Enable(TRUE); } \
    std::vector<UINT> commands;                              \
                                                             \
   protected:                                                \
    DECLARE_MESSAGE_MAP()                                    \
  };                                                         \
  IMPLEMENT_DYNCREATE(Name, Base)                            \
  BEGIN_MESSAGE_MAP(Name, Base)                              \
  ON_COMMAND_RANGE(39140, 39145, OnContext)                  \
  ON_UPDATE_COMMAND_UI_RANGE(39140, 39145, OnUpdateContext)  \
  END_MESSAGE_MAP()

RECORDING_VIEW(CRecordingMixView, CMixView)
RECORDING_VIEW(CRecordingPcView, CCurrentPCView)

namespace textdesk_test {
namespace {

template <class View>
View* FirstView(CDocument* doc) {
  POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
  return pos ? dynamic_cast<View*>(doc->GetNextView(pos)) : nullptr;
}

BOOL Enabled(CCmdTarget* target, UINT id) {
  zmfc::TestCmdUI probe;
  probe.m_nID = id;
  probe.DoUpdate(target, TRUE);
  return probe.m_bEnabled;
}

class MixContextTest : public CurrentPcTest {
 protected:
  void SetUp() override {
    CurrentPcTest::SetUp();
    mixWindows = new CMixDocTemplate(201, RUNTIME_CLASS(CMixDocument), RUNTIME_CLASS(CMixChildWndMDI),
                                     RUNTIME_CLASS(CRecordingMixView));
    app->AddDocTemplate(mixWindows);
    pcWindows = new CCurrentPCDocTemplate(201, RUNTIME_CLASS(CCurrentPCDocument), RUNTIME_CLASS(CCurrentPCWndMDI),
                                          RUNTIME_CLASS(CRecordingPcView));
    app->AddDocTemplate(pcWindows);
    savedHooks = WindowHooks();
  }
  void TearDown() override {
    WindowHooks() = savedHooks;
    CurrentPcTest::TearDown();
  }
  TextDeskWindowHooks savedHooks;
  CMixDocTemplate* mixWindows = nullptr;
  CCurrentPCDocTemplate* pcWindows = nullptr;
};

TEST_F(MixContextTest, MixedAndCurrentPcCommandsReachTheSourceViewsCommands) {
  auto* mix = dynamic_cast<CMixDocument*>(mixWindows->OpenDocumentFile(nullptr));
  ASSERT_NE(mix, nullptr);
  ASSERT_TRUE(mix->DisassembleFrom(0x2000));
  auto* view = FirstView<CRecordingMixView>(mix);
  ASSERT_NE(view, nullptr);
  // 39510 is 39143, also for its state; 39251 without a source position
  // opens the source window (39144).
  EXPECT_TRUE(Enabled(view, 39510));
  view->SendMessage(WM_COMMAND, 39510);
  view->SendMessage(WM_COMMAND, 39251);
  EXPECT_EQ(view->commands, (std::vector<UINT>{39143, 39144}));

  // The current-PC window without a source: 39164 disabled, 39165 is the
  // address browse of item 2.
  auto* pc = dynamic_cast<CCurrentPCDocument*>(pcWindows->OpenDocumentFile(nullptr));
  ASSERT_NE(pc, nullptr);
  auto* pcView = FirstView<CRecordingPcView>(pc);
  ASSERT_NE(pcView, nullptr);
  EXPECT_FALSE(Enabled(pcView, 39164));
  EXPECT_TRUE(Enabled(pcView, 39165));
  pcView->SendMessage(WM_COMMAND, 39165);
  EXPECT_EQ(pcView->commands, (std::vector<UINT>{39140}));
}

TEST_F(MixContextTest, AHiddenCurrentPcFrameIgnoresItsOwnActivation) {
  int notes = 0;
  WindowHooks().setWindowKind = [&notes](int) { ++notes; };
  auto* pc = dynamic_cast<CCurrentPCDocument*>(pcWindows->OpenDocumentFile(nullptr));
  ASSERT_NE(pc, nullptr);
  auto* frame = dynamic_cast<CCurrentPCWndMDI*>(FirstView<CRecordingPcView>(pc)->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  const LPARAM self = static_cast<LPARAM>(frame->GetSafeHwnd().v);
  notes = 0;
  frame->SendMessage(WM_MDIACTIVATE, 0, self);
  EXPECT_EQ(notes, 1);
  frame->HideFrame();
  notes = 0;
  frame->SendMessage(WM_MDIACTIVATE, 0, self);
  EXPECT_EQ(notes, 0);
  frame->ToggleCurrentPCWindow();
  EXPECT_FALSE(frame->m_bHidden);
}

}  // namespace
}  // namespace textdesk_test
