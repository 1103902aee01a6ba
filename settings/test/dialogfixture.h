// The build-settings dialog over a recording store, with the add-in
// connected to the real project service and a recording message help:
// app.abs (src/main.c, notes.txt, tool.txt with a custom build) and
// lib.lib (util.c).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "mfc/resscope.h"
#include "objects.h"
#include "optdeck.h"
#include "recordinghelp.h"
#include "recordingstore.h"
#include "res/res.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "treefilleddialog.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/zui.h"
#include "win/module.h"

namespace settingstest {

inline HINSTANCE KavelModule() {
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckKavelRES.DLL");
  return module;
}

inline std::string KavelText(UINT id) {
  std::string text;
  zres::LoadText(KavelModule(), id, text);
  return text;
}

class DialogTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    settings::SetCurrentVariant(settings::kKavelVariant);
    settings::SetResourceModule(KavelModule());
    zui::ClearMessageBoxes();
    // The add-in connected with a recording message help.
    host = zc::MakeObject<dbgfake::FakeHost>();
    help = zc::MakeObject<settingstest::RecordingHelp>();
    projhub::IService* project = nullptr;
    ASSERT_TRUE(SUCCEEDED(projhub::CService::CreateComObject(nullptr, zc::IidOf<projhub::IService>(),
                                                             reinterpret_cast<void**>(&project))));
    projectService.Attach(project);
    host->SetObject("ProjHub.Service", projectService.Get());
    host->SetObject("FaultHelp.Service", help.Get());
    connect = zc::MakeObject<settings::CConnect>();
    IUnknown* app = nullptr;
    host->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&app));
    ASSERT_EQ(connect->OnConnection(app, VARIANT_TRUE, 1), S_OK);
  }
  void TearDown() override {
    connect->OnDisconnection();
    for (int vk : {VK_CONTROL, VK_SHIFT, VK_MENU}) zui::SetKeyState(vk, false);
    settings::SetResourceModule(HINSTANCE());
    settings::SetCurrentVariant(settings::kKavelVariant);
    zt::SandboxTest::TearDown();
  }
  // app.abs: src/main.c, notes.txt, tool.txt (custom build); lib.lib.
  void Fill(settings::CFileTreeCtrl& tree) {
    app = tree.InsertItem("app.abs Debug", 2, 3);
    src = tree.InsertItem("src", 4, 5, app);
    mainC = tree.InsertItem("main.c", 6, 7, src);
    notes = tree.InsertItem("notes.txt", 8, 9, app);
    tool = tree.InsertItem("tool.txt", 20, 21, app);
    lib = tree.InsertItem("lib.lib Debug", 2, 3);
    libC = tree.InsertItem("util.c", 6, 7, lib);
    store.fileKeys[static_cast<uint32_t>(mainC)] = "F1";
    store.fileKeys[static_cast<uint32_t>(notes)] = "F2";
    store.fileKeys[static_cast<uint32_t>(tool)] = "F3";
    store.fileKeys[static_cast<uint32_t>(libC)] = "F4";
    if (!store.sections.count("Debug!F3"))
      store.sections["Debug!F3"] = {{"CustomBuild", "1"}, {"CBuildOutputCount", "1"}, {"CBuildOutput-0", "t.o"}};
    tree.SelectItem(app);
  }
  // The Quor or Vorn add-in with its resource module ("OptDeckRES.DLL").
  void UseVariant(const settings::AddinVariant& variant, const char* resourceModule) {
    variantModule = LoadLibraryA((std::string(OPTDECK_RES_DIR "/") + resourceModule).c_str());
    settings::SetCurrentVariant(variant);
    settings::SetResourceModule(variantModule);
  }
  // Runs the dialog; `drive` works on it while it is open.
  INT_PTR Run(const std::function<void(TreeFilledDialog&)>& drive) {
    zmfc::ResourceHandleScope resources(variantModule ? variantModule : KavelModule());
    settings::CAllProjectData data(store);
    TreeFilledDialog dialog(nullptr);
    dialog.SetProjectData(&data);
    dialog.fill = [this](settings::CFileTreeCtrl& tree) { Fill(tree); };
    zt::ModalHookScope hook([&](HWND) { drive(dialog); });
    const INT_PTR answer = dialog.DoModal();
    committed = dialog.IsCommitted();
    return answer;
  }
  static std::vector<std::string> Titles(settings::CZeltPrjSetDlg& dialog) {
    std::vector<std::string> out;
    for (int i = 0; i < dialog.GetSheet().GetPageCount(); ++i)
      out.push_back(dialog.GetSheet().GetPage(i)->GetCaption().str());
    return out;
  }
  // A click in the tree; the pages reload from the message loop.
  static void Select(settings::CZeltPrjSetDlg& dialog, HTREEITEM item) {
    dialog.GetTree()->SelectItem(item);
    zui::PumpUntilIdle();
  }
  static void PressTab(settings::CZeltPrjSetDlg& dialog) {
    MSG msg{};
    msg.hwnd = dialog.GetTree()->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    EXPECT_TRUE(dialog.PreTranslateMessage(&msg));
  }

  static settings::COneProject& ProjectOf(TreeFilledDialog& dialog, const char* name = "app.abs") {
    return *dialog.GetProjectData()->FindProject(name);
  }
  static std::string ProjectValue(TreeFilledDialog& dialog, int id, const char* name = "app.abs") {
    CString value;
    ProjectOf(dialog, name).GetValue(id, "Debug", value);
    return value.str();
  }
  // A user's edit of a field followed by a click elsewhere.
  static void TypeAndLeave(HWND field, const std::string& text, HWND elsewhere) {
    ::SetFocus(field);
    zui::SimulateUserType(field, text);
    ::SetFocus(elsewhere);
  }

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host;
  zc::ComPtr<zc::ComObject<settingstest::RecordingHelp>> help;
  zc::ComPtr<projhub::IService> projectService;
  zc::ComPtr<zc::ComObject<settings::CConnect>> connect;
  settingstest::RecordingStore store;
  HTREEITEM app{}, src{}, mainC{}, notes{}, tool{}, lib{}, libC{};
  bool committed = false;
  HINSTANCE variantModule{};
};

}  // namespace settingstest
