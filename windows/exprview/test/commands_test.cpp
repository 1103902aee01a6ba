// The commands of a watch window: the radix of the top selection, undo and
// redo of value writes with their enabling, the display options, adding to
// the pages, editing rules and the context menu's key texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin.h"
#include "addin/addin.h"
#include "addin/appstub.h"
#include "addin/menukeys.h"
#include "debuggerfakes/fakememory.h"
#include "dbgwin/protecterrdlg.h"
#include "ui/dialog.h"
#include "debuggerfakes/fakevariable.h"
#include "mfc/frame.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "res/res.h"
#include "ui/msgbox.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "window/page.h"

namespace evcommands {
namespace {

using exprview::CWatchPage;
using exprview::VariableDecorator;
using exprview::WatchManager;

class Probe : public CCmdUI {
 public:
  explicit Probe(UINT id) { m_nID = id; }
  BOOL enabled = -1;
  int checked = -1;
  void Enable(BOOL on) override { enabled = on; }
  void SetCheck(int check) override { checked = check; }
};

class WatchCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(EXPRVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    exprview::Addin() = exprview::AddinState();
    exprview::RamMonitor::Get().SetLinks({ramtrace_.Get(), nullptr, nullptr});
    frame_ = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame_->Create(nullptr, "Watch", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    ASSERT_TRUE(page_.CreatePage(frame_, CRect(0, 0, 500, 300), 100));
    WatchManager::Get().SetCurrentList(page_.Page());
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    page_.DestroyWindow();
    if (frame_) frame_->DestroyWindow();
    WatchManager::Free();
    exprview::RamMonitor::Free();
    exprview::FreeWatchModel();
    exprview::Addin() = exprview::AddinState();
  }
  HTREEITEM Add(const std::string& text) {
    page_.AddExpression(text, nullptr, 0);
    HTREEITEM last = nullptr;
    for (HTREEITEM h = page_.GetRootItem(); h; h = page_.GetNextSiblingItem(h))
      if (h != page_.BlankRow()) last = h;
    return last;
  }
  Probe Update(UINT id) {
    Probe probe(id);
    probe.DoUpdate(&page_, FALSE);
    return probe;
  }
  void Run(UINT id) { page_.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
  void Select(std::initializer_list<HTREEITEM> rows) {
    page_.ClearSelection();
    for (HTREEITEM row : rows) page_.SetSelected(row, TRUE);
    if (rows.size()) page_.SetCaretItem(*rows.begin());
  }

  dbgfake::FakeVariableClass vars_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeRamtrace>> ramtrace_ = zc::MakeObject<dbgfake::FakeRamtrace>();
  CFrameWnd* frame_ = nullptr;
  CWatchPage page_;
};

TEST_F(WatchCommandsTest, RadixesGoToTheTopSelectionAndAreTickedWhenEverySelectedRowHasThem) {
  auto type = dbgfake::NewType(11, "struct S");
  type->members = {"a", "b"};
  vars_.scripts["s"].kind = 11;
  vars_.scripts["s"].type = type;
  HTREEITEM s = Add("s");
  HTREEITEM n = Add("n");
  page_.Expand(s, TVE_EXPAND);
  HTREEITEM member = page_.GetChildItem(s);
  ASSERT_TRUE(member);

  // Nothing selected, or only the blank row: no radix.
  Select({});
  EXPECT_FALSE(Update(exprview::kCmdRadixHex).enabled);
  Select({page_.BlankRow()});
  EXPECT_FALSE(Update(exprview::kCmdRadixHex).enabled);

  // A structure with one of its members: the structure takes the radix
  // (its members with it), the other row too.
  Select({s, member, n});
  EXPECT_TRUE(Update(exprview::kCmdRadixHex).enabled);
  EXPECT_EQ(0, Update(exprview::kCmdRadixHex).checked);
  Run(exprview::kCmdRadixHex);
  EXPECT_EQ(16, page_.DecoratorOf(s)->GetRadix());
  EXPECT_EQ(16, page_.DecoratorOf(n)->GetRadix());
  EXPECT_EQ(16, page_.DecoratorOf(member)->GetRadix());
  EXPECT_EQ(1, Update(exprview::kCmdRadixHex).checked);
  EXPECT_EQ(0, Update(exprview::kCmdRadixDecimal).checked);
  Run(exprview::kCmdRadixNatural);
  EXPECT_EQ(0, page_.DecoratorOf(n)->GetRadix());
}

TEST_F(WatchCommandsTest, UndoAndRedoFollowTheValueHistoryAndTheTargetsAccess) {
  vars_.scripts["n"].texts = {{0, "1"}};
  HTREEITEM n = Add("n");
  Select({n});
  EXPECT_FALSE(Update(ID_EDIT_UNDO).enabled) << "no history yet";
  page_.EditValue(n, "2");
  ASSERT_EQ("2", std::string(page_.OnGetItemText(n, 1)));
  EXPECT_TRUE(Update(ID_EDIT_UNDO).enabled);
  EXPECT_FALSE(Update(ID_EDIT_REDO).enabled);
  Run(ID_EDIT_UNDO);
  EXPECT_EQ("1", std::string(page_.OnGetItemText(n, 1)));
  EXPECT_TRUE(Update(ID_EDIT_REDO).enabled);
  Run(ID_EDIT_REDO);
  EXPECT_EQ("2", std::string(page_.OnGetItemText(n, 1)));
  EXPECT_TRUE(Update(38962).enabled);
}

TEST_F(WatchCommandsTest, DisplayOptionsToggleAndAddToWatchCopiesTheNames) {
  EXPECT_EQ(0, Update(exprview::kCmdShowType).checked);
  Run(exprview::kCmdShowType);
  EXPECT_TRUE(page_.Page()->ShowType());
  EXPECT_EQ(1, Update(exprview::kCmdShowType).checked);
  EXPECT_FALSE(page_.Page()->ShowAddress());
  Run(exprview::kCmdShowType);
  EXPECT_FALSE(page_.Page()->ShowType());

  HTREEITEM n = Add("n");
  Select({});
  EXPECT_FALSE(Update(38940).enabled);
  Select({n});
  EXPECT_TRUE(Update(38940).enabled);
  const std::size_t before = page_.Page()->Items().size();
  Run(39178);
  EXPECT_EQ(before + 1, page_.Page()->Items().size()) << "the current page takes the copy";

  // The name column is editable for one top-level row of a window with a
  // blank row; select all takes every top-level row.
  EXPECT_TRUE(Update(38961).enabled);
  Add("m");
  Run(ID_EDIT_SELECT_ALL);
  EXPECT_EQ(page_.Page()->Items().size() + 1, page_.GetSelectedCount());
  EXPECT_FALSE(Update(38961).enabled) << "more than one row";
}

TEST_F(WatchCommandsTest, ProtectionFailuresOpenTheirDialogAndOtherFailuresGoToTheServer) {
  auto target = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  exprview::Addin().manager = static_cast<pilothub::IManager*>(target.Get());
  std::vector<std::string> dialogs;
  zui::SetModalHook([&](HWND dialog) {
    char text[128] = {};
    ::GetWindowTextA(::GetDlgItem(dialog, CMemoryProtectErrDlg::kMessageId), text, sizeof text);
    dialogs.push_back(text);
    ::EndDialog(dialog, IDOK);
  });
  page_.ShowAccessError(static_cast<HRESULT>(0x80042800));
  page_.ShowAccessError(static_cast<HRESULT>(0x80042900));
  page_.ShowAccessError(static_cast<HRESULT>(0x80046100));
  zui::SetModalHook(nullptr);
  EXPECT_EQ((std::vector<std::string>{"The memory cannot be written: the area is write-protected.",
                                      "The memory cannot be read: the area is read-protected."}),
            dialogs);
  ASSERT_EQ(1u, target->errors.size());
  EXPECT_EQ(0xE1126100u, target->errors[0].code);
}

class KeyHost : public zc::ComClass<KeyHost, zaddin::ApplicationStub> {
 public:
  HRESULT GetAccelKeyString(LONG id, BSTR* text) override {
    asked.push_back(id);
    *text = zo::BstrFromAnsi(id == 39175 ? "Ctrl+E" : "");
    return S_OK;
  }
  std::vector<LONG> asked;
};

TEST_F(WatchCommandsTest, TheContextMenuShowsTheKeysOfTheHostCommands) {
  HMENU menu = LoadMenuA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(page_.ContextMenuId()));
  ASSERT_TRUE(menu);
  HMENU popup = ::GetSubMenu(menu, 0);
  ASSERT_TRUE(popup);
  zc::ComPtr<zc::ComObject<KeyHost>> host = zc::MakeObject<KeyHost>();
  zaddin::SetMenuKeyTexts(popup, host.Get(), exprview::ContextKeyCommand);
  char text[128] = {};
  ::GetMenuStringA(popup, 38942, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string("Add &Event\tCtrl+E"), text);
  ::DestroyMenu(menu);
}

}  // namespace
}  // namespace evcommands
