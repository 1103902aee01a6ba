// Handing a register to the other debugger windows: a drag of its name and
// the add-to-watch and show-memory commands through the debug item; the
// floating window's icon.
#include <algorithm>

#include "cpustateview_support.h"
#include "debuggerfakes/debugitem.h"
#include "mfc/frame.h"
#include "shell/clipboard.h"
#include "shell/oledd.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace rwtest {
namespace {

class RegisterHandOver : public OpenRegisterWindowTest {
 protected:
  RegisterHandOver() { xwaValue_ = 0x1234; }
  // A left click on the name of register i, the drag's item text ("" when
  // no drag started).
  std::string DragName(int i) {
    std::string dragged;
    DWORD allowed = 0;
    zsh::SetDragDropHook([&](IDataObject* data, DWORD okEffects) {
      FORMATETC etc{static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Zelt Debugger")), nullptr, DVASPECT_CONTENT, -1,
                    TYMED_ISTREAM};
      STGMEDIUM medium{};
      if (SUCCEEDED(data->GetData(&etc, &medium))) {
        dragged = dbgfake::DebugItemClass::StreamText(medium.pstm);
        ReleaseStgMedium(&medium);
      }
      allowed = okEffects;
      zsh::DragPlan plan;
      plan.drop = false;
      return plan;
    });
    const CPoint at = CellPoint(i, true);
    view_->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    zsh::SetDragDropHook(nullptr);
    if (!dragged.empty()) {
      EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), allowed);
    }
    return dragged;
  }
};

TEST_F(RegisterHandOver, DraggingANameOffersTheRegisterItsValueAndItsBank) {
  dbgfake::DebugItemClass items;
  EXPECT_EQ("SetRegisterData XWA -1 4660 7", DragName(0));
  EXPECT_FALSE(view_->m_wndEdit.IsWindowVisible());
  // With two banks or more the chosen bank goes along.
  target_->bankNames[0] = {"Bank0", "Bank1", "Bank2"};
  view_->ReloadBankLists();
  view_->ChooseBank(0, 2);
  EXPECT_EQ("SetRegisterData B 2 18 7", DragName(1));
  // Nothing is dragged while the target runs.
  target_->running = true;
  items.made = 0;
  EXPECT_EQ("", DragName(0));
  EXPECT_EQ(0, items.made);
}

TEST_F(RegisterHandOver, WatchAndMemoryCommandsRunTheItemsSharedCommands) {
  dbgfake::DebugItemClass items;
  const CPoint value = CellPoint(1, false);
  view_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(value.x, value.y));
  EXPECT_TRUE(view_->HandOverEnabled(CCpuStateView::kAddWatchCommand));
  EXPECT_EQ(1, items.Count("QueryCommand 39134"));
  view_->SendMessage(WM_COMMAND, CCpuStateView::kAddWatchCommand, 0);
  view_->SendMessage(WM_COMMAND, CCpuStateView::kShowMemoryCommand, 0);
  EXPECT_EQ(1, items.Count("ExecCommand 39134"));
  EXPECT_EQ(1, items.Count("ExecCommand 39138"));
  for (const char* exec : {"ExecCommand 39134", "ExecCommand 39138"}) {
    const auto at = std::find(items.log.begin(), items.log.end(), exec);
    ASSERT_NE(items.log.begin(), at);
    EXPECT_EQ("SetRegisterData B -1 18 7", *(at - 1));  // the register under the mouse
  }
  // The item refuses the command; no register under the mouse; a running target.
  items.commandState = 0;
  EXPECT_FALSE(view_->HandOverEnabled(CCpuStateView::kShowMemoryCommand));
  items.commandState = 1;
  view_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2000, 2000));
  EXPECT_FALSE(view_->HandOverEnabled(CCpuStateView::kShowMemoryCommand));
  view_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(value.x, value.y));
  target_->running = true;
  EXPECT_FALSE(view_->HandOverEnabled(CCpuStateView::kAddWatchCommand));
  view_->SendMessage(WM_COMMAND, CCpuStateView::kAddWatchCommand, 0);
  EXPECT_EQ(1, items.Count("ExecCommand 39134"));
}

TEST_F(RegisterHandOver, AFloatingWindowsFrameTakesTheRegisterIcon) {
  CRegisterBar* bar = Bar(0);
  mdi_.frame()->FloatControlBar(bar, CPoint(40, 40));
  ASSERT_TRUE(bar->IsFloating());
  CFrameWnd* frame = bar->GetParentFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_NE(0, frame->SendMessage(WM_GETICON, ICON_SMALL, 0));
}

}  // namespace
}  // namespace rwtest
