// The RTOS settings sheet's pages through the sheet, as the settings
// command shows it: first use creates the registry keys with their
// defaults, OK writes the values back, the Vorn page writes STOPMD.
#include <gtest/gtest.h>

#include "addin/addin.h"
#include "framework.h"
#include "gdi/gdi.h"
#include "kernelcodes.h"
#include "mfc/resscope.h"
#include "pages.h"
#include "proppages.h"
#include "shell.h"
#include "support.h"
#include "ulistctrl.h"
#include "testkit/dialogs.h"
#include "osnames.h"
#include "ui/commctrl.h"
#include "ui/msgbox.h"
#include "win/registry.h"
#include "win/syscolor.h"

namespace ovtest {
namespace {

// Returns 0 and sets found to false when the key or the value is missing, so a caller must look at
// found to tell a missing number from a stored 0.
DWORD RegistryNumber(const char* path, const char* name, bool& found) {
  HKEY key = nullptr;
  DWORD value = 0, size = sizeof value, type = 0;
  found = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) == ERROR_SUCCESS &&
          RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS;
  // key stays null when the open fails, so a key is closed only if it was really opened, also when
  // the value query fails after that.
  if (key) RegCloseKey(key);
  return value;
}

// Drives the modal sheet from inside. A test passes Show a callback that selects pages and edits
// controls, and checks the registry, settings or target memory once Show has returned.
class PropPagesTest : public KernelTest {
 protected:
  // Shows the sheet; act runs on each page as it is shown, then the sheet closes with the button.
  void Show(int button, const std::function<void(HWND)>& act = nullptr) {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    // The hook has to be in place before the sheet opens, because the call below does not return
    // until something closes the sheet. act gets the sheet's window, not a page, and runs once
    // before the button is sent.
    zt::ModalHookScope hook([&](HWND sheet) {
      if (act) act(sheet);
      ::SendMessageA(sheet, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    osmo::ShowRtosProperties(0);
  }
};

TEST_F(PropPagesTest, FirstUseCreatesTheKeysWithTheirDefaults) {
  osmo::Shell().env.kernelKind = osmo::kKernelQuor;
  bool found = false;
  // The value must be absent beforehand, or finding 128 later would not prove that the page
  // created it.
  RegistryNumber("SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox", "number of mail", found);
  ASSERT_FALSE(found);
  // Every page is shown once, so each creates its key.
  Show(IDCANCEL, [](HWND sheet) {
    // PSM_SETCURSEL counts pages from 0. The sheet is then cancelled, so the numbers found
    // afterwards were written by showing the pages, not by OK.
    for (int page = 0; page < 4; ++page) ::SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
  });
  EXPECT_EQ(128u, RegistryNumber("SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox", "number of mail", found));
  EXPECT_TRUE(found);
  EXPECT_EQ(1u, RegistryNumber("SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\Tracker", "ExeTracker", found));
  EXPECT_TRUE(found);
}

TEST_F(PropPagesTest, OkWritesTheDebuggerPagesValues) {
  osmo::Shell().env.kernelKind = osmo::kKernelVorn;
  Show(IDOK, [](HWND sheet) {
    ::SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
    // Must follow the page selection, as the message returns the window of the page that is
    // current. Window handles carry 32 significant bits, so the cast through a 32-bit number loses
    // nothing.
    HWND page = HWND(static_cast<std::uint32_t>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
    ::SetDlgItemTextA(page, 14079, "7");
    ::SetDlgItemTextA(page, 14080, "12");
  });
  bool found = false;
  // The typed 7 must arrive in three places: the registry, the setting in memory and the message
  // limit that is derived from it.
  EXPECT_EQ(7u, RegistryNumber("SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox", "number of mail", found));
  EXPECT_EQ(7, osmo::MailCountSetting());
  EXPECT_EQ(7u, osmo::MailboxMessageLimit());
  EXPECT_EQ(12, osmo::ReadyQueueColumnCount());
  // Process-wide: back to the values of a fresh start for the tests after this one.
  osmo::MailCountSetting() = 128;
  osmo::ReadyQueueColumnCount() = 10;
}

TEST_F(PropPagesTest, TheVornPageWritesTheKernelsStopOption) {
  osmo::Shell().env.kernelKind = osmo::kKernelVorn;
  // The page finds the option's byte through this symbol. The byte starts as 5 so that the off
  // button is expected first, and the change to 0 can come only from the page.
  program_->symbols["STOPMD"] = 0x1300;
  target_->Poke(0x1300, {5});
  Show(IDOK, [](HWND sheet) {
    ::SendMessageA(sheet, PSM_SETCURSEL, 3, 0);
    HWND page = HWND(static_cast<std::uint32_t>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
    // Read before the click below, so this checks that the page loaded the target's byte.
    // CheckRadioButton then clears 14074 and checks 14073, and the 0 is written when the sheet
    // closes with OK.
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(page, 14074));  // 5: off
    ::CheckRadioButton(page, 14073, 14074, 14073);
  });
  EXPECT_EQ(0, target_->Byte(0x1300));  // 0: on
}

// The name page over two named tasks of the Vorn kernel.
class NamedTasks : public NullKernel {
 public:
  // Clears the output first, so types other than tasks give an empty list together with the
  // success result 0.
  int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& out) override {
    out.RemoveAll();
    if (type == osmo::kTypeTask)
      for (DWORD id : {1u, 2u}) out.Add(id);
    return 0;
  }
  // The task's value is its start address, 0x8000 + 0x100 * id: 0x8100 for task 1 and 0x8200 for
  // task 2. SetUp places the names idle and worker at those two addresses.
  int GetTaskValue(unsigned type, DWORD id, LONG* a) override {
    *a = type == osmo::kTypeTask ? static_cast<LONG>(0x8000 + 0x100 * id) : -1;
    return 0;
  }
};

class NamePageTest : public PropPagesTest {
 protected:
  // Refresh comes last because it collects the names through the kernel, the type table and the
  // program's names, all of which must be set by then.
  void SetUp() override {
    PropPagesTest::SetUp();
    program_->namesAt[0x8100] = {"idle"};
    program_->namesAt[0x8200] = {"worker"};
    osmo::Shell().env.kernelKind = osmo::kKernelVorn;
    osmo::Shell().kernel = &kernel_;
    types_.reset(MakeObjectTypeTable(osmo::kKernelVorn));
    // A plain pointer to the table that types_ owns; whoever replaces types_ must set this pointer
    // again.
    osmo::ObjectTypes() = types_.get();
    ASSERT_TRUE(osmo::NameManager().Refresh());
  }
  void TearDown() override {
    // The shell holds a plain pointer to kernel_, a member of this fixture, so it is cleared
    // before the fixture goes away.
    osmo::Shell().kernel = nullptr;
    PropPagesTest::TearDown();
  }
  static HWND Page(HWND sheet) {
    ::SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    return HWND(static_cast<std::uint32_t>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
  }
  // Reads the first column of each row as the control shows it, so the tests compare what the user
  // sees and not the name manager's data.
  static std::vector<std::string> Rows(HWND page) {
    HWND list = ::GetDlgItem(page, 14066);
    std::vector<std::string> rows;
    const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = {};
      LVITEMA item{};
      item.iSubItem = 0;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      rows.push_back(text);
    }
    return rows;
  }
  // Sends the page the WM_COMMAND that a real button press would produce: the id in the low word,
  // BN_CLICKED in the high word and the button's window as the last parameter.
  static void Click(HWND page, int id) {
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   static_cast<LPARAM>(static_cast<std::uint32_t>(::GetDlgItem(page, id))));
  }
  // GetName returns 0 on success; a task without a name gives "-", which no name in these tests
  // equals.
  std::string TaskName(DWORD id) {
    std::string name;
    return osmo::NameManager().GetName(id, osmo::kTypeTask, name) == 0 ? name : "-";
  }
  NamedTasks kernel_;
  std::unique_ptr<COSObjTyp> types_;
};

TEST_F(NamePageTest, RemovingANameAsksFirstAndNoKeepsTheSheetOpenAndTheNames) {
  std::vector<std::string> before, after;
  bool open = false;
  // The answer is queued before the sheet opens, since the question appears while Show is still
  // blocked.
  zt::AnswerMessageBoxes({IDNO});
  Show(IDCANCEL, [&](HWND sheet) {
    HWND page = Page(sheet);
    before = Rows(page);
    zui::SimulateListClick(::GetDlgItem(page, 14066), 0);
    // Takes the selected row out of the list at once. The question comes only when OK is sent
    // below, and the answer No leaves the sheet open for Show's Cancel to close.
    Click(page, 14097);
    after = Rows(page);
    ::SendMessageA(sheet, WM_COMMAND, IDOK, 0);
    open = ::IsWindowVisible(sheet) != FALSE;
  });
  EXPECT_EQ((std::vector<std::string>{"idle", "worker"}), before);
  EXPECT_EQ((std::vector<std::string>{"worker"}), after);
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(zaddin::LoadAddinString(14274), zui::MessageBoxLog()[0].text);
  EXPECT_TRUE(open);
  // The page edits its own list: without a confirmed OK the name manager still has the removed
  // name.
  EXPECT_EQ("idle", TaskName(1));
}

TEST_F(NamePageTest, OkAppliesTheEditedNamesAndDefaultBringsTheKernelsNamesBack) {
  zt::AnswerMessageBoxes({IDYES});
  Show(IDOK, [&](HWND sheet) {
    HWND page = Page(sheet);
    HWND list = ::GetDlgItem(page, 14066);
    zui::SimulateListClick(list, 1);
    char text[] = "boot";
    // Imitates the notification a list sends when a label edit ends: row 1 gets the text "boot",
    // with no edit box involved.
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = list;
    info.hdr.idFrom = 14066;
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.iItem = 1;
    info.item.pszText = text;
    ::SendMessageA(page, WM_NOTIFY, 14066, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ((std::vector<std::string>{"idle", "boot"}), Rows(page));
    zui::SimulateListClick(list, 0);
    Click(page, 14097);
  });
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("boot", TaskName(2));
  // The removal reached the name manager too, not only the list. The second sheet below starts
  // from this state and so shows a single row.
  EXPECT_FALSE(osmo::NameManager().HasName(1, osmo::kTypeTask));
  // Default takes the kernel's names again for the type.
  Show(IDOK, [&](HWND sheet) {
    HWND page = Page(sheet);
    EXPECT_EQ((std::vector<std::string>{"boot"}), Rows(page));
    Click(page, 14099);
    EXPECT_EQ((std::vector<std::string>{"idle", "worker"}), Rows(page));
  });
  EXPECT_EQ("worker", TaskName(2));
  EXPECT_EQ("idle", TaskName(1));
}

// On the Quor i4 kernel the names come from the OS ID header file only:
// the list's rows are drawn on the button face.
TEST_F(NamePageTest, TheQuorI4ListDrawsItsRowsOnTheButtonFace) {
  osmo::Shell().env.kernelKind = osmo::kKernelQuori4;
  // SetUp built everything for the Vorn kernel. The reset frees that table while ObjectTypes()
  // still points to it, so the pointer is replaced right after and the names are collected again.
  types_.reset(MakeObjectTypeTable(osmo::kKernelQuori4));
  osmo::ObjectTypes() = types_.get();
  ASSERT_TRUE(osmo::NameManager().Refresh());
  std::vector<COLORREF> rowFills;
  Show(IDCANCEL, [&](HWND sheet) {
    HWND hwnd = ::GetDlgItem(Page(sheet), 14066);
    // FromHandlePermanent finds just a C++ object that is already attached to the window, so a
    // null result means the page did not subclass its list as CUListCtrl.
    auto* list = dynamic_cast<CUListCtrl*>(CWnd::FromHandlePermanent(hwnd));
    ASSERT_TRUE(list);
    ASSERT_LT(0, list->GetItemCount());
    // Filled in by hand as the owner-draw request for row 0, so that the drawing runs without a
    // paint and lands in the recording of this device context.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTVIEW;
    item.itemID = 0;
    item.hwndItem = hwnd;
    item.hDC = ::GetDC(hwnd);
    CRect row;
    list->GetItemRect(0, &row, LVIR_BOUNDS);
    item.rcItem = row;
    list->DrawItem(&item);
    // Keeps the fills that span the row's full height; smaller ones, such as parts of a cell, do
    // not count as row background.
    for (const zgdi::DrawOp& op : zgdi::Recording(item.hDC))
      if (op.kind == zgdi::DrawOp::FillRect && op.rect.top == row.top && op.rect.bottom == row.bottom)
        rowFills.push_back(op.brushColor);
    ::ReleaseDC(hwnd, item.hDC);
  });
  // Without this check the loop below would pass when no fill was recorded at all.
  ASSERT_FALSE(rowFills.empty());
  for (COLORREF colour : rowFills) EXPECT_EQ(GetSysColor(COLOR_BTNFACE), colour);
}

}  // namespace
}  // namespace ovtest
