// The customise sheet: the Toolbars page shows and applies the manager's
// bars and settings; the Commands page lists commands by category.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "mfc/ctrl.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "toolkit/mdiframe.h"
#include "toolkit/tbmgr.h"
#include "toolkit/tbsheet.h"
#include "ui/dialog.h"

namespace {

bool SheetStrings(HINSTANCE, UINT id, std::string& text) {
  static const std::map<UINT, std::string> strings = {{57600, "Creates a file\nNew"}, {57601, "Opens a file"}};
  auto it = strings.find(id);
  if (it == strings.end()) return false;
  text = it->second;
  return true;
}

// A page whose owner names a command the string table does not know.
class OwnedCommandsPage : public SECToolBarCmdPage {
 public:
  CString GetCommandName(UINT nID) const override {
    return nID == 57603 ? CString("Save") : SECToolBarCmdPage::GetCommandName(nID);
  }
};

std::string ListLine(HWND page, int id, int index) {
  char text[256] = {};
  ::SendDlgItemMessageA(page, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

class ToolkitCustomize : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zmfc::SetStringLoader(SheetStrings);
    frame = new SECMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    hwnd = frame->m_hWnd;
    frame->EnableDocking(CBRS_ALIGN_ANY);
    manager = std::make_unique<SECToolBarManager>(frame);
    const UINT ids[] = {57600, 57601};
    manager->DefineDefaultToolBar(0xE800, "Standard", 2, ids);
    manager->DefineDefaultToolBar(0xE805, "Window", 1, ids);
    manager->SetDefaultDockState();
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) frame->DestroyWindow();
    manager.reset();
    zmfc::SetStringLoader(keptLoader_);
    zt::SandboxTest::TearDown();
  }
  // The loader the library installed, put back for the cases after this one.
  const zmfc::StringLoader keptLoader_ = zmfc::GetStringLoader();
  SECMDIFrameWnd* frame = nullptr;
  HWND hwnd;
  std::unique_ptr<SECToolBarManager> manager;
};

TEST_F(ToolkitCustomize, ToolbarsPageShowsAndAppliesTheSettings) {
  SECToolBarSheet sheet("Customize", frame);
  SECToolBarsPage bars;
  bars.SetManager(manager.get());
  OwnedCommandsPage commands;
  commands.SetManager(manager.get());
  const UINT file[] = {57600, 57604, 57601, 57603};
  commands.DefineBtnGroup("File", 4, file);
  commands.DefineBtnGroup("Empty", 0, nullptr);
  sheet.AddPage(&bars);
  sheet.AddPage(&commands);

  std::vector<std::string> seen;
  zt::ModalHookScope hook([&](HWND) {
    HWND page = bars.m_hWnd;
    seen.push_back(ListLine(page, IDC_TBPAGE_LIST, 0));
    seen.push_back(ListLine(page, IDC_TBPAGE_LIST, 1));
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_TBPAGE_TOOLTIPS), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(::GetDlgItem(page, IDC_TBPAGE_NAMELABEL));
    zui::SimulateUserSelect(::GetDlgItem(page, IDC_TBPAGE_LIST), 1);
    char name[64] = {};
    ::GetDlgItemTextA(page, IDC_TBPAGE_NAME, name, sizeof name);
    seen.push_back(name);
    ::SetDlgItemTextA(page, IDC_TBPAGE_NAME, "Windows");
    bars.ToggleBar(0);
    zui::ClickButton(::GetDlgItem(page, IDC_TBPAGE_COOLLOOK));
    zui::ClickButton(::GetDlgItem(page, IDC_TBPAGE_TOOLTIPS));
    sheet.SetActivePage(1);
    HWND cmd = commands.m_hWnd;
    seen.push_back(ListLine(cmd, IDC_CMDPAGE_CATEGORIES, 1));
    // By their short names, the one nobody names (57604) left out.
    const int rows = static_cast<int>(::SendDlgItemMessageA(cmd, IDC_CMDPAGE_COMMANDS, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      seen.push_back(ListLine(cmd, IDC_CMDPAGE_COMMANDS, row));
      EXPECT_EQ(static_cast<UINT>(::SendDlgItemMessageA(cmd, IDC_CMDPAGE_COMMANDS, LB_GETITEMDATA, row, 0)),
                file[row == 0 ? 0 : row + 1]);
    }
    zui::PressDialogButton(::GetParent(page), IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"[x] Standard", "[x] Window", "Window", "Empty", "New", "Opens a file", "Save"}));
  EXPECT_FALSE(manager->FindToolBar(0xE800)->IsVisible());
  EXPECT_TRUE(manager->FindToolBar(0xE805)->IsVisible());
  CString title;
  manager->FindToolBar(0xE805)->GetWindowText(title);
  EXPECT_EQ(title, "Windows");
  EXPECT_TRUE(manager->CoolLookEnabled());
  EXPECT_FALSE(manager->ToolTipsEnabled());
}

}  // namespace
