// The application object over the add-in manager: object lookup,
// commands, file types, menus, key bindings and the function table.
#include "hosttest.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "res/res.h"
#include "shell/htmlhelp.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/zui.h"
#include "win/module.h"

namespace {

using hosttest::HostTest;
using HostApplication = HostTest;

IDispatch* ObjectOf(zaddin::IApplication* app, const char* name) {
  IDispatch* out = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, app->get_Object(CComBSTR(name), &out));
  return out;
}

TEST_F(HostApplication, ObjectFindsHostObjectsAndAsksAddinsByTheirName) {
  probe::SetAnswer("TreeDesk.OfferService", 1);
  ASSERT_EQ(0, Connect("Lib"));
  ASSERT_EQ(1, Connect("TreeDesk"));

  IDispatch* workspace = ObjectOf(App(), "zelt.workspace");
  EXPECT_EQ(static_cast<IDispatch*>(App()), workspace);
  if (workspace) workspace->Release();
  struct Case {
    const char* name;
  } nulls[] = {{"Zelt.Application"}, {"Zelt"}, {"SymStore.Omf"}, {"Lib.Nothing"}, {"Lib"}};
  for (const Case& c : nulls) EXPECT_EQ(nullptr, ObjectOf(App(), c.name)) << c.name;

  // The add-in gets the whole name; it answers by the text after the dot.
  probe::Reset();
  IDispatch* service = ObjectOf(App(), "treedesk.SERVICE");
  ASSERT_NE(nullptr, service);
  EXPECT_EQ(std::vector<std::string>({"TreeDesk:object treedesk.SERVICE"}), probe::Events());
  probe::SetText("TreeDesk.Family", "QuorA");
  // The service gives the name through its out parameter.
  BSTR family = nullptr;
  EXPECT_EQ(S_OK, zo::Invoke(service, "GetCPUName", DISPATCH_METHOD, {zo::ByRef(&family)}));
  EXPECT_EQ("QuorA", zo::AnsiFromBstr(family));
  SysFreeString(family);
  service->Release();
  IDispatch* bare = ObjectOf(App(), "TreeDesk.Service.Extra");
  EXPECT_EQ(nullptr, bare);
  EXPECT_EQ("TreeDesk:object TreeDesk.Service.Extra", probe::Events().back());

  // The help chooser of an add-in through the real application object,
  // and the help button that shows its topic in the host's help file.
  EXPECT_EQ("ZeltQuorA.chm::\\html\\DBG_DLG_StrAddress.htm",
            zaddin::GetCpuHelpPath(App(), "html\\DBG_DLG_StrAddress.htm"));
  zsh::ClearHtmlHelpLog();
  zaddin::State().app = App();
  zaddin::ShowCpuHelp("html\\DBG_DLG_StrAddress.htm");
  zaddin::State().app = nullptr;
  auto help = zsh::HtmlHelpLog();
  ASSERT_EQ(1u, help.size());
  EXPECT_EQ("C:\\Zelt\\Help\\Zelt.chm", help[0].file);
  EXPECT_EQ(static_cast<UINT>(HH_DISPLAY_TOPIC), help[0].command);
  EXPECT_EQ("ZeltQuorA.chm::\\html\\DBG_DLG_StrAddress.htm", help[0].topic);
}

TEST_F(HostApplication, FirstRegistrationOfACommandIdWins) {
  ASSERT_EQ(0, Connect("Lib"));
  ASSERT_EQ(1, Connect("B"));
  LONG ok = 0;
  App()->AddCommand(CComBSTR("Lib run"), 500, TRUE, 0, &ok);
  EXPECT_TRUE(ok);
  App()->AddCommand(CComBSTR("B run"), 500, FALSE, 1, &ok);
  EXPECT_TRUE(ok);
  App()->AddCommand(CComBSTR("Nobody"), 501, FALSE, 9, &ok);
  EXPECT_TRUE(ok);
  App()->AddCommand(CComBSTR("zero"), 0, FALSE, 0, &ok);
  EXPECT_TRUE(ok);
  std::string name;
  ASSERT_TRUE(host->manager.GetCommandName(500, name));
  EXPECT_EQ("Lib run", name);
  EXPECT_TRUE(host->manager.IsRoutedCommand(500));
  EXPECT_TRUE(host->manager.GetAt(1)->commands.empty());
  EXPECT_FALSE(host->manager.IsAddinCommand(501));
  EXPECT_FALSE(host->manager.IsAddinCommand(0));

  LONG ids[] = {500, 502};
  App()->SetCommandCategory(CComBSTR("Debug"), ids, 2, 0, &ok);
  App()->SetCommandCategory(CComBSTR("Later"), ids, 2, 0, &ok);
  EXPECT_EQ("Debug", host->manager.FindCommand(500)->category);

  App()->RemoveCommand(500, 1, &ok);
  EXPECT_FALSE(ok);
  App()->RemoveCommand(500, 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(std::vector<LONG>({500}), host->removed);
  EXPECT_FALSE(host->manager.IsAddinCommand(500));
}

TEST_F(HostApplication, FileTypesTakeTheirExtensionsFromThePatternFields) {
  ASSERT_EQ(0, Connect("Lib"));
  ASSERT_EQ(1, Connect("B"));
  LONG ok = 0;
  App()->AddOpenFileType(CComBSTR(""), FALSE, 1, FALSE, 0, &ok);
  EXPECT_FALSE(ok);
  App()->AddOpenFileType(CComBSTR("Text|*.txt;*.log||"), TRUE, 3, FALSE, 0, &ok);
  EXPECT_TRUE(ok);
  App()->AddOpenFileType(CComBSTR("Source|*.c;*.h|Asm|*.s"), FALSE, 4, TRUE, 1, &ok);
  EXPECT_TRUE(ok);
  // A default type repeating a default type's extension is refused, and
  // the member still answers TRUE.
  App()->AddOpenFileType(CComBSTR(".c"), FALSE, 5, TRUE, 1, &ok);
  EXPECT_TRUE(ok);
  App()->AddSaveDataFileType(CComBSTR("Dump|*.dmp|"), FALSE, 1);

  const zelt::CServer* lib = host->manager.GetAt(0);
  ASSERT_EQ(1u, lib->openTypes.size());
  EXPECT_EQ("Text|*.txt;*.log", lib->openTypes[0].text);
  EXPECT_EQ(std::vector<std::string>({"txt", "log"}), lib->openTypes[0].extensions);
  EXPECT_EQ(1u, host->manager.GetAt(1)->openTypes.size());
  EXPECT_EQ(std::vector<std::string>({"c", "h", "s"}), host->manager.GetAt(1)->openTypes[0].extensions);

  EXPECT_EQ(lib, host->manager.FindTypeOwner("..LOG", TRUE));
  EXPECT_EQ(1, host->manager.CountTypeOwners("c", TRUE));
  EXPECT_EQ(1, host->manager.CountTypeOwners("dmp", FALSE));
  std::string typeText;
  EXPECT_EQ(host->manager.GetAt(1), host->manager.FindDefaultTypeOwner("h", 0, &typeText));
  EXPECT_EQ("Source|*.c;*.h|Asm|*.s", typeText);
  EXPECT_EQ(lib, host->manager.FindDefaultTypeOwner("txt", 3, nullptr));
  EXPECT_EQ(nullptr, host->manager.FindDefaultTypeOwner("txt", 0, nullptr));
  EXPECT_EQ("Text|*.txt;*.log|Source|*.c;*.h|Asm|*.s|", host->manager.BuildFilter(TRUE));
  EXPECT_EQ(host->manager.GetAt(1), host->manager.FindTypeOwnerByFilter("Asm|*.s", TRUE));
  EXPECT_EQ(nullptr, host->manager.FindTypeOwnerByFilter("asm|*.s", TRUE));

  // Removing needs the stored text, without the trailing bars.
  App()->RemoveOpenFileType(CComBSTR("Text|*.txt;*.log||"), 0);
  EXPECT_EQ(1u, lib->openTypes.size());
  App()->RemoveOpenFileType(CComBSTR("TEXT|*.txt;*.log"), 0);
  EXPECT_TRUE(lib->openTypes.empty());
}

TEST_F(HostApplication, CallNotifyBroadcastsOnlyInModeZero) {
  ASSERT_EQ(0, Connect("Lib"));
  probe::SetAnswer("Lib.Notify.4200", S_FALSE);
  LONG result = -1;
  App()->CallNotify(4200, hosttest::Empty(), hosttest::Empty(), 1, &result);
  EXPECT_FALSE(result);
  EXPECT_TRUE(probe::EventsOf("Lib:notify").empty());
  App()->CallNotify(4200, hosttest::Empty(), hosttest::Empty(), 0, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(1u, probe::EventsOf("Lib:notify 4200").size());
}

TEST_F(HostApplication, ConnectNamesTheLibraryAndRefusesADuplicate) {
  PlaceAddin("Lib", "Addins");
  sandbox().writeFile("Addins/Bad.tlb", "no manifest");
  LONG cookie = 99, ok = 0;
  App()->Connect(CComBSTR("C:\\Addins\\Bad.tlb"), 0, &cookie, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(99, cookie);
  EXPECT_TRUE(host->messages.empty());
  App()->Connect(CComBSTR("C:\\Addins\\Lib.tlb"), 1, &cookie, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(0, cookie);
  EXPECT_EQ(1, host->manager.GetAt(0)->listKind);
  App()->Connect(CComBSTR("C:\\Addins\\Lib.tlb"), 1, &cookie, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(-1, cookie);
  EXPECT_EQ(std::vector<std::string>({"Cannot connect the add-in.\nLib"}), host->messages);
}

TEST_F(HostApplication, FunctionTableKnowsFileNewDialogInProject) {
  struct Case {
    const char* name;
    SCODE code;
  } cases[] = {{"filenewdialoginproject", 0}, {"FileNewDialogInProject", 0}, {"FileNewDialog", 1}};
  for (const Case& c : cases) {
    LONG id = 42;
    VARIANT r;
    VariantInit(&r);
    App()->GetFunctionIdByName(CComBSTR(c.name), &id, &r);
    EXPECT_EQ(VT_ERROR, r.vt);
    EXPECT_EQ(c.code, r.scode) << c.name;
    EXPECT_EQ(c.code == 0 ? 0 : 42, id);
  }
}

// --- menus ---

class HostMenus : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host->bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 57600, "&New\tCtrl+N");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, 57601, "&Open...");
    AppendMenuA(host->bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(file)), "&File");
    HMENU tools = CreatePopupMenu();
    AppendMenuA(tools, MF_STRING, 54011, "Add-in &Connections...");
    AppendMenuA(host->bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(tools)), "&Tools");
    ASSERT_EQ(0, Connect("Lib"));
    LONG ok = 0;
    App()->AddCommand(CComBSTR("&Run"), 700, TRUE, 0, &ok);
    App()->AddCommand(CComBSTR("&Stop"), 701, TRUE, 0, &ok);
  }
  void TearDown() override { HostTest::TearDown(); }
  std::string Dump() { return zui::DumpMenu(host->bar); }
  LONG Insert(const char* path, LONG pos, LONG flags, LONG id, LONG cookie = 0) {
    LONG ok = -1;
    App()->InsertMenu(CComBSTR(path), pos, flags, id, 0, cookie, &ok);
    return ok;
  }
};

TEST_F(HostMenus, InsertingACommandTwiceLeavesOneItem) {
  EXPECT_TRUE(Insert("file", -1, MF_BYPOSITION, 700));
  EXPECT_TRUE(Insert("FILE", 0, MF_BYPOSITION, 700));
  std::string dump = Dump();
  size_t count = 0;
  for (size_t at = dump.find("[700]"); at != std::string::npos; at = dump.find("[700]", at + 1)) ++count;
  EXPECT_EQ(1u, count);
  struct Case {
    const char* path;
    LONG flags, id, cookie;
    BOOL ok;
  } cases[] = {
      {"", MF_BYPOSITION, 701, 0, FALSE},         // the bar itself is refused
      {"Nothing", MF_BYPOSITION, 701, 0, FALSE},  // no such caption
      {"File", MF_BYPOSITION | MF_POPUP, 701, 0, FALSE},
      {"File", MF_BYPOSITION, 999, 0, FALSE},  // no text registered
      {"File", MF_BYPOSITION, 701, 5, FALSE},  // not the add-in's cookie
      {"Tools", MF_BYPOSITION, 0, 0, TRUE},    // a separator
      {"Tools", MF_BYPOSITION, 701, 0, TRUE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ok, Insert(c.path, -1, c.flags, c.id, c.cookie)) << c.path << " " << c.id;
  EXPECT_NE(std::string::npos, Dump().find("&Stop [701]"));
}

TEST_F(HostMenus, RemovingAPopupsOnlyCommandDeletesThePopup) {
  HMENU debug = CreatePopupMenu();
  LONG ok = 0;
  App()->InsertPopupMenu(CComBSTR(""), 1, MF_BYPOSITION, static_cast<LONG>(static_cast<DWORD>(debug)),
                         CComBSTR("&Debug"), 0, &ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(Insert("Debug", -1, MF_BYPOSITION, 700));
  App()->RemoveCommand(700, 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(std::string::npos, Dump().find("Debug"));
  EXPECT_EQ(2, GetMenuItemCount(host->bar));

  // A popup that cannot be placed is destroyed.
  HMENU lost = CreatePopupMenu();
  App()->InsertPopupMenu(CComBSTR("Nowhere"), 0, MF_BYPOSITION, static_cast<LONG>(static_cast<DWORD>(lost)),
                         CComBSTR("Lost"), 0, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(IsMenu(lost));
}

TEST_F(HostMenus, PopupsGoBehindTheSystemMenuOfAMaximisedChild) {
  host->mdiChildActive = host->mdiChildMaximized = true;
  HMENU sys = CreatePopupMenu();
  InsertMenuA(host->bar, 0, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(sys)), "");
  HMENU view = CreatePopupMenu();
  AppendMenuA(view, MF_STRING, 800, "Zoom");
  LONG ok = 0;
  App()->InsertPopupMenu(CComBSTR(""), 0, MF_BYPOSITION, static_cast<LONG>(static_cast<DWORD>(view)), CComBSTR("&View"),
                         0, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(view, GetSubMenu(host->bar, 1));
  BSTR captions = nullptr;
  App()->GetMenuCaptions(CComBSTR(""), &captions);
  EXPECT_EQ("View\nFile\nTools", zo::AnsiFromBstr(captions));
  SysFreeString(captions);
  App()->GetMenuCaptions(CComBSTR("file"), &captions);
  EXPECT_EQ("New\n\nOpen", zo::AnsiFromBstr(captions));
  SysFreeString(captions);
  captions = reinterpret_cast<BSTR>(1);
  App()->GetMenuCaptions(CComBSTR("File\nMissing"), &captions);
  EXPECT_EQ(nullptr, captions);

  App()->RemovePopupMenu(CComBSTR("View"), &ok);
  EXPECT_TRUE(ok);
  App()->RemovePopupMenu(CComBSTR("View"), &ok);
  EXPECT_FALSE(ok);
}

TEST_F(HostMenus, DeletingTheLastPopupOfAParentLeftWithSeparatorsDeletesTheParent) {
  HMENU outer = CreatePopupMenu();
  HMENU inner = CreatePopupMenu();
  AppendMenuA(inner, MF_STRING, 801, "Deep");
  AppendMenuA(outer, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(outer, MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(inner)), "&Inner");
  AppendMenuA(outer, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(host->bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(outer)), "&Outer");
  LONG ok = 0;
  App()->RemovePopupMenu(CComBSTR("Outer\nInner"), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(std::string::npos, Dump().find("Outer"));
}

TEST_F(HostMenus, SeparatorCleanUpLeavesNoDoubledLeadingOrTrailingOnes) {
  HMENU m = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  for (UINT id : {0u, 0u, 1u, 0u, 0u, 0u, 2u, 0u})
    AppendMenuA(sub, id ? MF_STRING : MF_SEPARATOR, id, id ? "x" : nullptr);
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(sub)), "Sub");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING, 3, "y");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  zelt::CleanMenuSeparators(m);
  EXPECT_EQ("Sub\n  x [1]\n  ----\n  x [2]\n----\ny [3]\n", zui::DumpMenu(m));
  DestroyMenu(m);
}

// --- key bindings ---

class HostKeys : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    resources = LoadLibraryA((zt::TestBinDir() + "/HostTestRES.DLL").c_str());
    ASSERT_TRUE(resources);
    ASSERT_EQ(0, Connect("Lib"));
    LONG ok = 0;
    for (LONG id : {700, 701, 702}) App()->AddCommand(CComBSTR("cmd"), id, TRUE, 0, &ok);
  }
  LONG Bind(LONG table) {
    LONG ok = -1;
    App()->AddKeyBinding(static_cast<LONG>(static_cast<DWORD>(resources)), table, 0, &ok);
    return ok;
  }
  WORD CommandOf(BYTE fVirt, WORD key) {
    SECShortcutTable t;
    t.m_accels = host->shortcuts;
    int i = t.FindKey(fVirt, key);
    return i < 0 ? 0 : t.GetAt(i).cmd;
  }
  HINSTANCE resources;
};

TEST_F(HostKeys, AConflictingKeyFailsTheTableAndTheOthersAreBound) {
  // Ctrl+K already belongs to another command.
  host->shortcuts.push_back(ACCEL{FVIRTKEY | FNOINVERT | FCONTROL, 'K', 57601});
  EXPECT_FALSE(Bind(200));
  EXPECT_EQ(700, CommandOf(FCONTROL, 'J'));
  EXPECT_EQ(57601, CommandOf(FCONTROL, 'K'));
  EXPECT_EQ(702, CommandOf(0, VK_F7));
  EXPECT_NE(0, host->manager.FindCommand(700)->key);
  // Binding again: the keys are bound to these same commands, except the
  // one still taken.
  EXPECT_FALSE(Bind(200));
  host->shortcuts.erase(host->shortcuts.begin());
  EXPECT_TRUE(Bind(200));
  EXPECT_EQ(701, CommandOf(FCONTROL, 'K'));
}

TEST_F(HostKeys, MissingOrEmptyTablesAndForeignCommandsFail) {
  EXPECT_FALSE(Bind(201));
  EXPECT_FALSE(Bind(999));
  LONG ok = -1;
  App()->AddKeyBinding(static_cast<LONG>(static_cast<DWORD>(resources)), 200, 7, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(host->shortcuts.empty());
}

}  // namespace
