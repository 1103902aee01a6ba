// The find, replace and jump sheet: its pages, the requests they send to
// the edit target (here stand-ins for the memory and trace windows) and
// to the add-ins owning jump items.
#include "hostframe.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "shell/htmlhelp.h"
#include "sourceview.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "zelt/editjump.h"
#include "zelt/editjumpsheet.h"
#include "zelt/workspacemgr.h"

namespace {

using hosttest::HostFrame;
using hosttest::SourceViewDouble;

// A memory or trace window: it answers the jump item's data question with
// a list of addresses and their numbers, and records what it was asked.
class JumpWindowDouble {
 public:
  explicit JumpWindowDouble(HWND parent) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &JumpWindowDouble::Proc;
    wc.lpszClassName = "ZeltTestMemoryWindow";
    ::RegisterClassA(&wc);
    hwnd =
        ::CreateWindowExA(0, "ZeltTestMemoryWindow", "", WS_CHILD, 0, 0, 10, 10, parent, HMENU(), HINSTANCE(), nullptr);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~JumpWindowDouble() {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  HWND hwnd;
  std::vector<WPARAM> codes;
  std::vector<std::string> executed;  // FindString of each execute request

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<JumpWindowDouble*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message != zelt::WM_EDITJUMP_REQUEST || !self) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    auto* object = reinterpret_cast<IDispatch*>(lParam);
    self->codes.push_back(wParam);
    if (wParam == zelt::EDITJUMP_QUERY_JUMP_DATA) {
      SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 3);
      SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 3);
      const char* texts[] = {"a", "b", "c"};
      for (LONG i = 0; i < 3; ++i) {
        BSTR t = zo::BstrFromAnsi(texts[i]);
        SafeArrayPutElement(names, &i, t);
        SysFreeString(t);
        LONG n = i + 1;
        SafeArrayPutElement(numbers, &i, &n);
      }
      VARIANT values, data, enable;
      VariantInit(&values);
      VariantInit(&data);
      VariantInit(&enable);
      values.vt = VT_ARRAY | VT_BSTR;
      values.parray = names;
      data.vt = VT_ARRAY | VT_I4;
      data.parray = numbers;
      enable.vt = VT_BOOL;
      enable.boolVal = VARIANT_TRUE;
      zo::Invoke(object, "SetJumpData", DISPATCH_METHOD, {enable, values, data});
      VariantClear(&values);
      VariantClear(&data);
    } else if (wParam == zelt::EDITJUMP_EXECUTE) {
      self->executed.push_back(SourceViewDouble::GetText(object, "FindString"));
    }
    return 1;
  }
};

class HostEditSheet : public HostFrame {
 protected:
  void SetUp() override {
    HostFrame::SetUp();
    if (HasFatalFailure()) return;
    editJump = app->GetEditJump();
    ASSERT_NE(nullptr, editJump);
  }
  void TearDown() override {
    if (editJump) editJump->CloseSheet();
    frame->SetActiveDockWnd(nullptr);
    view.reset();
    memory.reset();
    zui::ClearMessageBoxes();
    HostFrame::TearDown();
  }
  void UseView() {
    view = std::make_unique<SourceViewDouble>(Main());
    view->text = "alpha beta gamma";
    frame->SetActiveDockWnd(CWnd::FromHandle(view->hwnd));
  }
  void UseMemoryWindow() {
    memory = std::make_unique<JumpWindowDouble>(Main());
    frame->SetActiveDockWnd(CWnd::FromHandle(memory->hwnd));
  }
  HWND Page() {
    zelt::CEditJumpPropSheet* sheet = editJump->Sheet();
    CPropertyPage* page = sheet ? sheet->GetActivePage() : nullptr;
    return page ? page->GetSafeHwnd() : HWND();
  }
  HWND Item(int id) { return GetDlgItem(Page(), id); }
  void Click(int id) { SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  void Notify(int id, int code) {
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(static_cast<DWORD>(Item(id))));
  }
  SHORT Open(SHORT page) {
    SHORT ok = 0;
    editJump->OpenDialog(page, &ok);
    return ok;
  }

  zelt::CEditJump* editJump = nullptr;
  std::unique_ptr<SourceViewDouble> view;
  std::unique_ptr<JumpWindowDouble> memory;
};

TEST_F(HostEditSheet, OpenDialogChoosesThePageAndAsksForASuggestionFirst) {
  UseView();
  view->selection = "beta";
  EXPECT_EQ(VARIANT_TRUE, Open(7));
  ASSERT_NE(nullptr, editJump->Sheet());
  EXPECT_EQ(0, editJump->Sheet()->GetActiveIndex());
  EXPECT_EQ((std::vector<WPARAM>{zelt::EDITJUMP_PREPARE}), view->codes);
  EXPECT_EQ("beta", editJump->FindString());
  char text[64] = {};
  GetWindowTextA(Item(13354), text, sizeof text);
  EXPECT_STREQ("beta", text);

  // The Jump page asks nothing; the same sheet shows it.
  zelt::CEditJumpPropSheet* sheet = editJump->Sheet();
  view->codes.clear();
  EXPECT_EQ(VARIANT_TRUE, Open(2));
  EXPECT_EQ(sheet, editJump->Sheet());
  EXPECT_EQ(2, sheet->GetActiveIndex());
  for (WPARAM code : view->codes) EXPECT_NE(zelt::EDITJUMP_PREPARE, code);

  // F1 on a page shows its topic.
  zsh::ClearHtmlHelpLog();
  HELPINFO info{};
  info.cbSize = sizeof info;
  SendMessageA(Page(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  auto help = zsh::HtmlHelpLog();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ("html\\FRM_DLG_Jump.htm", help[0].topic);

  // Closing the sheet clears the object's pointer; the next one is new.
  editJump->CloseSheet();
  EXPECT_EQ(nullptr, editJump->Sheet());
  EXPECT_EQ(VARIANT_TRUE, Open(1));
  ASSERT_NE(nullptr, editJump->Sheet());
  EXPECT_EQ(1, editJump->Sheet()->GetActiveIndex());
}

TEST_F(HostEditSheet, FindAndReplaceButtonsFollowTheFindText) {
  UseView();
  ASSERT_EQ(VARIANT_TRUE, Open(1));
  // A replace text alone enables nothing.
  SetWindowTextA(Item(13355), "BETA");
  Notify(13354, CBN_EDITCHANGE);
  for (int id : {54029, 54030, 54031, 54032}) EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
  SetWindowTextA(Item(13354), "beta");
  Notify(13354, CBN_EDITCHANGE);
  for (int id : {54029, 54030, 54031, 54032}) EXPECT_TRUE(IsWindowEnabled(Item(id))) << id;

  SendMessageA(Item(13350), BM_SETCHECK, BST_CHECKED, 0);
  Click(54032);
  EXPECT_EQ("alpha BETA gamma", view->text);
  EXPECT_EQ(1, editJump->JumpType());
  EXPECT_TRUE(editJump->ReplaceAllFlag());
  EXPECT_TRUE(editJump->GetOptions().matchCase);
  EXPECT_EQ(1, view->optionsDuringCall);
  ASSERT_FALSE(frame->FindHistory().empty());
  EXPECT_EQ("beta", frame->FindHistory()[0]);
  EXPECT_EQ("BETA", frame->ReplaceHistory()[0]);

  // Find on the Find page; nothing found shows the message.
  ASSERT_EQ(VARIANT_TRUE, Open(0));
  SetWindowTextA(Item(13354), "gamma");
  Click(54029);
  EXPECT_EQ("find:gamma@11", view->found.back());
  SetWindowTextA(Item(13354), "delta");
  zui::QueueMessageBoxAnswer(IDOK);
  Click(54029);
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

TEST_F(HostEditSheet, AJumpListGivesTheChosenItemsNumber) {
  UseMemoryWindow();
  SHORT ok = 0;
  editJump->AddJumpItem(CComBSTR("Address"), CComBSTR("Address:"), CComBSTR("Where to go"), CComBSTR(""), &ok);
  ASSERT_EQ(VARIANT_TRUE, Open(2));
  EXPECT_EQ("Address", editJump->JumpItem());
  EXPECT_TRUE(editJump->JumpDataEnabled());
  zelt::CEditJumpPropPage* page = editJump->Sheet()->m_pJump;
  EXPECT_TRUE(page->IsListMode());
  EXPECT_TRUE(IsWindowVisible(Item(13358)));
  EXPECT_FALSE(IsWindowVisible(Item(13357)));
  ASSERT_EQ(3, SendMessageA(Item(13358), CB_GETCOUNT, 0, 0));
  char label[64] = {};
  GetWindowTextA(Item(13359), label, sizeof label);
  EXPECT_STREQ("Address:", label);

  SendMessageA(Item(13358), CB_SETCURSEL, 1, 0);
  Notify(13358, CBN_SELCHANGE);
  EXPECT_TRUE(IsWindowEnabled(Item(54028)));
  EXPECT_FALSE(IsWindowEnabled(Item(54027)));
  GetWindowTextA(Item(54028), label, sizeof label);
  EXPECT_EQ(app->LoadString(13247), label);
  memory->executed.clear();
  Click(54028);
  EXPECT_EQ((std::vector<std::string>{"2"}), memory->executed);
  EXPECT_EQ("2", editJump->FindString());
  EXPECT_EQ(2, editJump->JumpType());
  EXPECT_FALSE(editJump->Prev());

  // A typed value that is not in the list does nothing.
  SetWindowTextA(Item(13358), "zz");
  Click(54028);
  EXPECT_EQ(1u, memory->executed.size());
}

TEST_F(HostEditSheet, AJumpItemOfAnAddinGoesToThatAddinAlone) {
  UseMemoryWindow();
  SHORT ok = 0;
  editJump->AddJumpItem(CComBSTR("Label"), CComBSTR("L1"), CComBSTR("L2"), CComBSTR("Lib"), &ok);
  probe::Reset();
  ASSERT_EQ(VARIANT_TRUE, Open(2));
  auto events = probe::EventsOf("Lib:notify 4116");
  ASSERT_FALSE(events.empty());
  EXPECT_NE(std::string::npos, events[0].find("ref.vt=" + std::to_string(VT_ARRAY | VT_VARIANT)));
  EXPECT_TRUE(probe::EventsOf("B:notify 4116").empty());
  EXPECT_TRUE(memory->codes.empty());
  // Nothing answered: edit mode with everything disabled.
  EXPECT_FALSE(editJump->Sheet()->m_pJump->IsListMode());
  EXPECT_FALSE(IsWindowEnabled(Item(13357)));
  EXPECT_FALSE(IsWindowEnabled(Item(54028)));
}

TEST_F(HostEditSheet, TheCommandsAreEnabledWhileAWorkspaceIsOpen) {
  auto enabled = [this](UINT id) { return hosttest::IsCommandEnabled(frame, id); };
  for (UINT id : {54033u, 54034u, 54035u}) EXPECT_FALSE(enabled(id)) << id;
  sandbox().writeFile("w/ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n");
  zelt::CMySECWorkspaceMgrEx* mgr = frame->WorkspaceManager();
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  for (UINT id : {54033u, 54034u, 54035u}) EXPECT_TRUE(enabled(id)) << id;
  SendMessageA(Main(), WM_COMMAND, 54035, 0);
  ASSERT_NE(nullptr, editJump->Sheet());
  EXPECT_EQ(2, editJump->Sheet()->GetActiveIndex());
  ASSERT_TRUE(mgr->CloseWorkspace());
}

}  // namespace
