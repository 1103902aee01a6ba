// The add-in connection sheet and the About box.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "hostframe.h"
#include "sheettest.h"
#include "shell/commdlg.h"
#include "ui/commctrl.h"
#include "win/registry.h"
#include "zelt/aboutconnect.h"

namespace {

using hosttest::HostWorkspaceFrame;
using namespace hosttest::sheet;
namespace fs = std::filesystem;

struct Row {
  std::string name, path, type;
  bool checked;
};

std::vector<Row> Rows(HWND page) {
  HWND list = GetDlgItem(page, 13300);
  std::vector<Row> rows;
  int n = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    Row row;
    std::string* texts[3] = {&row.name, &row.path, &row.type};
    for (int c = 0; c < 3; ++c) {
      char text[260] = {};
      LVITEMA item{};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      *texts[c] = text;
    }
    row.checked = ((SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK) >> 12) == 2);
    rows.push_back(row);
  }
  return rows;
}

int RowOf(HWND page, const std::string& name) {
  auto rows = Rows(page);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].name == name) return static_cast<int>(i);
  return -1;
}

void Tick(HWND page, const std::string& name, bool on) {
  int row = RowOf(page, name);
  ASSERT_GE(row, 0) << name;
  LVITEMA item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
  SendMessageA(GetDlgItem(page, 13300), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

class HostConnections : public HostWorkspaceFrame {
 protected:
  void BeforeStart() override {
    // C lies beside the connected add-ins without being listed to connect;
    // a second copy of Lib's library under another file name; a broken
    // library; D in the user folder.
    fs::path global = fs::path(sandbox().root()) / "inst" / "Config" / "Addins" / "Global";
    for (const char* ext : {".so", ".tlb"})
      fs::copy_file(fs::path(ZELT_TEST_ADDIN_DIR) / (std::string("C") + ext), global / (std::string("C") + ext));
    fs::copy_file(global / "Lib.tlb", global / "Lib2.tlb");
    sandbox().writeFile("inst/Config/Addins/Global/Broken.tlb", "not a library");
    fs::path user = fs::path(sandbox().root()) / "inst" / "Config" / "Addins" / "User";
    fs::create_directories(user);
  }
  void SetUp() override {
    HostWorkspaceFrame::SetUp();
    if (!HasFatalFailure() && allowChanges) app->WriteProfileInt("Tool", "Disconnect", 1);
  }
  void Connections(std::function<void(HWND)> steps) {
    zui::SetModalHook([&](HWND sheet) { steps(sheet); });
    SendMessageA(Main(), WM_COMMAND, 54011, 0);
    zui::SetModalHook({});
  }
  static bool OkEnabled(HWND sheet) { return IsWindowEnabled(GetDlgItem(sheet, IDOK)) != FALSE; }
  const zelt::CServer* Server(const char* name) {
    auto* manager = app->GetManager();
    int index = manager->IndexOfName(name);
    return index < 0 ? nullptr : manager->GetAt(index);
  }
  bool allowChanges = false;
};

TEST_F(HostConnections, WithoutTheSettingEveryPageIsAViewOnly) {
  std::vector<Row> rows;
  std::vector<bool> ok;
  Connections([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    rows = Rows(page);
    ok.push_back(OkEnabled(sheet));
    ShowPage(sheet, 1);
    ok.push_back(OkEnabled(sheet));
    ShowPage(sheet, 2);
    ok.push_back(OkEnabled(sheet));
    page = ShowPage(sheet, 0);
    Tick(page, "Lib", false);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ((std::vector<bool>{false, false, false}), ok);
  EXPECT_NE(nullptr, Server("Lib"));
  // One row per library name; the broken file says so.
  int libs = 0;
  bool broken = false;
  for (const Row& r : rows) {
    if (r.name == "Lib") {
      ++libs;
      EXPECT_TRUE(r.checked);
      EXPECT_EQ("ADDIN", r.type);
    }
    if (r.type == "Read Error") broken = r.name.empty() && r.path.find("Broken.tlb") != std::string::npos;
    if (r.name == "C") {
      EXPECT_FALSE(r.checked);
    }
  }
  EXPECT_EQ(1, libs);
  EXPECT_TRUE(broken);
}

class HostConnectionsAllowed : public HostConnections {
 protected:
  void BeforeStart() override {
    allowChanges = true;
    HostConnections::BeforeStart();
  }
};

TEST_F(HostConnectionsAllowed, TickingConnectsAndUntickingDisconnectsOnOk) {
  bool ok = false;
  Connections([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    ok = OkEnabled(sheet);
    Tick(page, "C", true);
    Tick(page, "B", false);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(ok);
  ASSERT_NE(nullptr, Server("C"));
  EXPECT_EQ(0, Server("C")->listKind);
  EXPECT_EQ(nullptr, Server("B"));
  EXPECT_FALSE(probe::EventsOf("B:disconnect").empty());
}

TEST_F(HostConnectionsAllowed, ARefusalKeepsEveryAddinOfThePage) {
  probe::SetAnswer("B.Notify.65535", S_FALSE);
  Connections([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    Tick(page, "Lib", false);
    Tick(page, "B", false);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_NE(nullptr, Server("Lib"));
  EXPECT_NE(nullptr, Server("B"));
}

TEST_F(HostConnectionsAllowed, UserAddinsGoIntoTheActiveProjectsConnectList) {
  sandbox().writeFile("w/ws.zws", "[PROJECT]\r\nA=.\r\n");
  sandbox().writeFile("w/A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  ASSERT_FALSE(mgr->ActiveProject().empty());
  // C is a user add-in from outside the user folder.
  ASSERT_GE(app->GetManager()->ConnectAddin("C", "C:\\inst\\Config\\Addins\\Global\\C.tlb", 3), 0);
  fs::path user = fs::path(sandbox().root()) / "inst" / "Config" / "Addins" / "User";
  for (const char* ext : {".so", ".tlb"})
    fs::copy_file(fs::path(ZELT_TEST_ADDIN_DIR) / (std::string("TreeDesk") + ext),
                  user / (std::string("TreeDesk") + ext));
  std::vector<Row> rows;
  bool ok = true, add = true;
  Connections([&](HWND sheet) {
    HWND page = ShowPage(sheet, 2);
    rows = Rows(page);
    ok = OkEnabled(sheet);
    add = IsWindowEnabled(GetDlgItem(page, 13301)) != FALSE;
    Tick(page, "TreeDesk", true);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(add);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("TreeDesk", rows[0].name);
  EXPECT_EQ("C", rows[1].name);
  EXPECT_TRUE(rows[1].checked);
  ASSERT_NE(nullptr, Server("TreeDesk"));
  EXPECT_EQ(3, Server("TreeDesk")->listKind);
  char list[256] = {};
  mgr->GetProjectString("ConnectUtility", "List", "", list, sizeof list, mgr->ActiveProject());
  EXPECT_EQ("C,TreeDesk", std::string(list));
}

// ----------------------------------------------------------------- About

class HostAbout : public HostWorkspaceFrame {
 protected:
  void BeforeStart() override {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, zelt::CAboutDlg::kProductKey, &key));
    SetText(key, "Info", "Evaluation edition");
    DWORD count = 2;
    RegSetValueExA(key, "PackageCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    for (int i : {1, 5, 22, 23, 3}) {
      HKEY package;
      RegCreateKeyA(key, ("Package" + std::to_string(i)).c_str(), &package);
      SetText(package, "Name", " Pack" + std::to_string(i));
      if (i != 3) SetText(package, "Ver", "1." + std::to_string(i));
      SetText(package, "Info", " (base) ");
      RegCloseKey(package);
    }
    RegCloseKey(key);
    // Libraries below the add-in root: one in a folder of its own, one in
    // the user folder.
    fs::path root = fs::path(sandbox().root()) / "inst" / "Config" / "Addins";
    fs::create_directories(root / "Tools" / "Deep");
    fs::create_directories(root / "User");
    for (const char* ext : {".so", ".tlb"})
      fs::copy_file(fs::path(ZELT_TEST_ADDIN_DIR) / (std::string("C") + ext),
                    root / "Tools" / "Deep" / (std::string("C") + ext));
    // A library without a Version class.
    for (const char* ext : {".so", ".tlb"})
      fs::copy_file(fs::path(ZELT_TEST_ADDIN_DIR) / (std::string("NewTemplates") + ext),
                    root / "Tools" / (std::string("NewTemplates") + ext));
  }
  static void SetText(HKEY key, const char* name, const std::string& value) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  }
};

TEST_F(HostAbout, ListsPackagesAddinsAndLibrariesWithTheirVersions) {
  // A library in the user folder that was not there at start is no row.
  fs::copy_file(fs::path(ZELT_TEST_ADDIN_DIR) / "TreeDesk.tlb",
                fs::path(sandbox().root()) / "inst" / "Config" / "Addins" / "User" / "TreeDesk.tlb");
  // B's own Version object (its module may be one loaded by an earlier
  // test of this program, from a sandbox that is gone).
  std::string versionOfB;
  {
    zelt::CServer* b = app->GetManager()->GetAt(app->GetManager()->IndexOfName("B"));
    BSTR asked = zo::BstrFromAnsi("B.Version");
    IDispatch* object = nullptr;
    ASSERT_EQ(S_OK, b->command->get_Object(asked, &object));
    SysFreeString(asked);
    ASSERT_TRUE(object);
    zc::ComPtr<zaddin::IVersion> version;
    object->QueryInterface(zaddin::IID_IVersion, reinterpret_cast<void**>(&version));
    object->Release();
    ASSERT_TRUE(version);
    LONG ms = 0, ls = 0;
    version->GetFileVersion(&ms, &ls);
    versionOfB = std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." + std::to_string(HIWORD(ls)) +
                 "." + std::to_string(LOWORD(ls));
  }
  std::vector<std::string> packages, names, versions, sortedVersions;
  std::string product, label, info, legal;
  bool listHidden = false;
  zui::SetModalHook([&](HWND dialog) {
    packages = Lines(dialog, 13367);
    char text[256] = {};
    GetDlgItemTextA(dialog, 13365, text, sizeof text);
    product = text;
    GetDlgItemTextA(dialog, 13344, text, sizeof text);
    label = text;
    GetDlgItemTextA(dialog, 13366, text, sizeof text);
    info = text;
    GetDlgItemTextA(dialog, 13345, text, sizeof text);
    legal = text;
    listHidden = !(GetWindowLongA(GetDlgItem(dialog, 13343), GWL_STYLE) & WS_VISIBLE);
    auto* about = dynamic_cast<zelt::CAboutDlg*>(CWnd::FromHandlePermanent(dialog));
    if (about) {
      for (int i = 0; i < about->m_wndList.GetItemCount(); ++i) {
        names.push_back(about->m_wndList.Text(i, 0));
        versions.push_back(about->m_wndList.Text(i, 1));
      }
      about->SortBy(1);
      about->SortBy(1);
      for (int i = 0; i < about->m_wndList.GetItemCount(); ++i) sortedVersions.push_back(about->m_wndList.Text(i, 1));
    }
    zui::PressDialogButton(dialog, IDOK);
  });
  SendMessageA(Main(), WM_COMMAND, 57664, 0);
  zui::SetModalHook({});
  EXPECT_EQ((std::vector<std::string>{"Pack1 1.1 (base)", "Pack5 1.5 (base)", "Pack22 1.22 (base)"}), packages);
  EXPECT_EQ("Evaluation edition", info);
  EXPECT_EQ("Zelt Integrated Development Environment", product);
  EXPECT_EQ("Copyright (C) Vantori. All rights reserved.", legal);
  EXPECT_TRUE(listHidden);
  ASSERT_EQ(4u, names.size());
  EXPECT_EQ("Lib", names[0]);
  EXPECT_EQ("B", names[1]);
  // The folder rows, in the file system's order.
  std::vector<std::string> folderRows(names.begin() + 2, names.end());
  std::sort(folderRows.begin(), folderRows.end());
  EXPECT_EQ((std::vector<std::string>{"C", "NewTemplates"}), folderRows);
  std::map<std::string, std::string> versionOf;
  for (size_t i = 0; i < names.size(); ++i) versionOf[names[i]] = versions[i];
  EXPECT_EQ("1.0.0.1", versionOf["Lib"]);
  EXPECT_EQ(versionOfB, versionOf["B"]);
  EXPECT_EQ("1.0.0.1", versionOf["C"]);
  EXPECT_EQ("unknown", versionOf["NewTemplates"]);
  // Two clicks on Version: descending.
  std::vector<std::string> descending = versions;
  std::sort(descending.begin(), descending.end(), std::greater<>());
  EXPECT_EQ(descending, sortedVersions);
  EXPECT_EQ("Version ", label.substr(0, 8));
}

// A Version object with a text of its own.
class TextVersion : public zc::ComClass<TextVersion, zo::DispatchImpl<zaddin::IVersion>> {
 public:
  HRESULT GetFileVersion(LONG* ms, LONG* ls) override {
    *ms = MAKELONG(2, 1);
    *ls = MAKELONG(4, 3);
    return S_OK;
  }
  HRESULT get_VersionInfo(BSTR* text) override {
    *text = zo::BstrFromAnsi("Tool notes");
    return S_OK;
  }
};

TEST_F(HostAbout, TheInformationTextHoldsTheVersionTextsOfTheRows) {
  std::string empty, filled, version;
  zui::SetModalHook([&](HWND dialog) {
    char text[256] = {};
    GetDlgItemTextA(dialog, 13346, text, sizeof text);
    empty = text;
    if (auto* about = dynamic_cast<zelt::CAboutDlg*>(CWnd::FromHandlePermanent(dialog))) {
      auto object = zc::MakeObject<TextVersion>();
      version = about->ReadVersionObject(static_cast<zaddin::IVersion*>(object.Get()), "Lib");
      about->BuildInfoText();
    }
    GetDlgItemTextA(dialog, 13346, text, sizeof text);
    filled = text;
    zui::PressDialogButton(dialog, IDOK);
  });
  SendMessageA(Main(), WM_COMMAND, 57664, 0);
  zui::SetModalHook({});
  // The add-ins' own Version objects answer no text: nothing to show.
  EXPECT_EQ(empty, "");
  EXPECT_EQ(version, "1.2.3.4");
  EXPECT_EQ(filled, "Lib 1.0.0.1 \r\nTool notes\r\n");
}

}  // namespace
