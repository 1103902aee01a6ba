// Test fixtures of the host: a host stand-in for the add-in manager and
// the application object, and the test add-ins placed in a sandbox.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "probe.h"
#include "testkit/sandbox.h"
#include "toolkit/cmdlist.h"
#include "win/kernel.h"
#include "win/profile.h"
#include "zelt/application.h"
#include "zelt/menuops.h"
#include "zelt/servermgr.h"

namespace hosttest {

class FakeHost : public zelt::ManagerSite, public zelt::HostServices {
 public:
  FakeHost() : manager(static_cast<zelt::ManagerSite&>(*this)) {}

  // ManagerSite
  IDispatch* ApplicationDispatch() override { return app; }
  std::string String(UINT id) override {
    auto it = strings.find(id);
    return it == strings.end() ? std::string() : it->second;
  }
  int ShowMessage(const std::string& text, UINT type) override {
    messages.push_back(text);
    (void)type;
    return 1;
  }
  HWND MainWindow() override { return mainWindow; }
  DWORD UiThreadId() override { return uiThread; }
  void RemoveCommandItems(LONG id) override {
    removed.push_back(id);
    if (bar) zelt::RemoveCommandItems(bar, static_cast<UINT>(id));
  }

  // HostServices
  zelt::CServerManager* Manager() override { return &manager; }
  std::string HelpFilePath() override { return "C:\\Zelt\\Help\\Zelt.chm"; }
  IDispatch* HostObject(const std::string& name) override {
    askedHostObjects.push_back(name);
    if (name != "Workspace" || !app) return nullptr;
    app->AddRef();  // any dispatch object stands for the workspace
    return app;
  }
  zelt::MenuContext Menus() override {
    zelt::MenuContext ctx;
    ctx.bar = bar;
    ctx.mdiChildActive = mdiChildActive;
    ctx.mdiChildMaximized = mdiChildMaximized;
    return ctx;
  }
  BOOL LoadShortcuts(SECShortcutTable& table) override {
    table.m_accels = shortcuts;
    return TRUE;
  }
  void SaveAndApplyShortcuts(SECShortcutTable& table) override {
    shortcuts = table.m_accels;
    ++saves;
  }

  std::map<UINT, std::string> strings{{13202, "ADDIN"}, {13203, "COMPONENT"}, {13240, "Cannot connect the add-in."}};
  std::vector<std::string> messages;
  std::vector<LONG> removed;
  std::vector<std::string> askedHostObjects;
  IDispatch* app = nullptr;
  HWND mainWindow;
  DWORD uiThread = GetCurrentThreadId();
  HMENU bar;
  bool mdiChildActive = false;
  bool mdiChildMaximized = false;
  std::vector<ACCEL> shortcuts;
  int saves = 0;
  zelt::CServerManager manager;
};

// A sandbox with COM, the probe reset and a host stand-in whose
// application object is real.
class HostTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    probe::Reset();
    CoInitialize(nullptr);
    host = std::make_unique<FakeHost>();
    application = zc::MakeObject<zelt::CApplication>(static_cast<zelt::HostServices&>(*host));
    host->app = static_cast<zaddin::IApplication*>(application.Get());
  }
  void TearDown() override {
    host->manager.RemoveAllServers();
    host->app = nullptr;
    application = nullptr;
    host.reset();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }

  // Copies a test add-in (library and manifest) below C:.
  void PlaceAddin(const std::string& name, const std::string& folder) {
    namespace fs = std::filesystem;
    fs::path to = fs::path(sandbox().root()) / folder;
    fs::create_directories(to);
    // A library already placed may be loaded: never rewrite it.
    for (const char* ext : {".so", ".tlb"})
      fs::copy_file(fs::path(ZELT_TEST_ADDIN_DIR) / (name + ext), to / (name + ext), fs::copy_options::skip_existing);
  }
  // Connects a test add-in placed in C:\Addins; the cookie or -1.
  int Connect(const std::string& name) {
    PlaceAddin(name, "Addins");
    return host->manager.ConnectAddin(name, "C:\\Addins\\" + name + ".tlb", 0);
  }
  zaddin::IApplication* App() { return application.Get(); }

  std::unique_ptr<FakeHost> host;
  zc::ComPtr<zelt::CApplication> application;
};

inline VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

inline VARIANT Text(const char* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(text);
  return v;
}

}  // namespace hosttest
