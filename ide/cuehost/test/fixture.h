// The script host's test world: the sandbox with the script engine
// registered, this thread as the UI thread, a host that records its
// broadcasts and hands out the add-in's objects, and recording partners
// (output window, file view, status bar, debugger manager, evaluator).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cuehostobjects.h"
#include "debuggerfakes/fakehost.h"
#include "partner_defaults.h"
#include "pilothub/manager.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"

namespace cuehosttest {

struct OutLine {
  std::string tab, file;
  LONG line = 0, type = 0;
  std::string text;
  LONG owner = 0;
};

class FakeOutput : public OutputDefaults {
 public:
  std::vector<OutLine> lines;
  std::vector<std::string> activated, begun;
  std::vector<std::pair<std::string, std::string>> saved;  // tab, path
  std::vector<std::pair<LONG, std::string>> tabs;          // position, name
  int opened = 0;
  HRESULT saveAnswer = S_OK;

  HRESULT OpenWindow() override;
  HRESULT AddTab(LONG position, BSTR name, LONG owner) override;
  HRESULT ActivateTab(BSTR name) override;
  HRESULT OutputLine(BSTR tab, BSTR file, LONG line, LONG type, BSTR text, LONG owner) override;
  HRESULT BeginOutput(BSTR tab, LONG keep1, LONG keep2) override;
  HRESULT SaveTab(BSTR tab, BSTR path) override;
  // The texts written, in order.
  std::vector<std::string> Texts() const;
};

class FakeFiles : public FilesDefaults {
 public:
  std::string cpu;
  HRESULT GetCPU(BSTR* name) override;
};

class FakeStatusBar : public StatusBarDefaults {
 public:
  std::vector<std::string> texts, tips, added, deleted;
  HRESULT AddPaneShare(BSTR name, LONG width, LONG* result) override;
  HRESULT DelPaneShare(BSTR name, LONG* result) override;
  HRESULT SetPaneTextShare(BSTR name, BSTR text, LONG* result) override;
  HRESULT SetTipTextShare(BSTR name, BSTR text, LONG* result) override;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define CUEHOSTTEST_MANAGER_DEFAULT(kind, name, params, args, vts) \
  HRESULT name params override { return E_NOTIMPL; }
class ManagerDefaults : public zt::FakeDispatch<pilothub::IManager> {
 public:
  ManagerDefaults() : zt::FakeDispatch<pilothub::IManager>(pilothub::IID_IManager) {}
  ZELT_MANAGER_MEMBERS(CUEHOSTTEST_MANAGER_DEFAULT)
};
#undef CUEHOSTTEST_MANAGER_DEFAULT
#pragma GCC diagnostic pop

class FakeManager : public ManagerDefaults {
 public:
  VARIANT_BOOL loadScriptRunning = 0;
  HRESULT notConnected = 1;  // IsNotConnectedEx: 1 build mode, 0 debug mode
  HRESULT get_ScriptRunning(VARIANT_BOOL* value) override;
  HRESULT IsNotConnectedEx() override;
  HRESULT GetErrorText(LONG code, BSTR* text) override;
};

class FakeEvalResult : public EvalResultDefaults {
 public:
  LONG kind = 1, integer = 0, address = 0;
  HRESULT kindAnswer = S_OK, valueAnswer = S_OK;
  HRESULT GetKind(LONG* value) override;
  HRESULT GetInteger(LONG* value) override;
  HRESULT GetAddress(LONG* value) override;
};

class FakeEvaluate : public EvaluateDefaults {
 public:
  std::map<std::string, FakeEvalResult*> results;  // by expression
  HRESULT EvaluateValue(BSTR text, IDispatch** result) override;
};

// The host: broadcasts recorded, the commands and menus an add-in
// registers recorded, folders given by the test.
class TestHost : public dbgfake::FakeHost {
 public:
  std::string workspacePath, menuCaptions = "Add-in Connections\nCustomize\nOptions";
  std::vector<std::pair<LONG, std::string>> commands;  // id, name
  std::vector<std::pair<LONG, LONG>> menuInserts;      // position, id
  std::vector<std::string> fileTypes;
  LONG answer = TRUE;
  HRESULT get_WorkspacePath(BSTR* path) override;
  HRESULT AddCommand(BSTR name, LONG id, LONG route, LONG cookie, LONG* result) override;
  HRESULT SetBitmapInfo(LONG, LONG, LONG, LONG*, LONG, LONG, LONG* result) override;
  HRESULT InsertMenu(BSTR menuPath, LONG position, LONG flags, LONG commandId, LONG, LONG cookie,
                     LONG* result) override;
  HRESULT GetMenuCaptions(BSTR menuPath, BSTR* captions) override;
  HRESULT SetCommandCategory(BSTR, LONG*, LONG, LONG, LONG* result) override;
  HRESULT AddOpenFileType(BSTR text, LONG, LONG, LONG, LONG, LONG* result) override;
  int Count(long id) const;
};

class CueHostTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::string Text(UINT id) { return cuehost::CueText(id); }
  // Writes a script below C: ("w\\a.zis") and answers its Windows path.
  std::string Script(const std::string& rel, const std::string& text);
  // A definition file for every run (Default.def in the test's folder).
  void Definitions(const std::string& text);
  // RunScriptFile on this (the UI) thread.
  HRESULT Run(const std::string& path);
  // Pumps until the run has ended (its NOTIFY_SCRIPT_END has come).
  void PumpUntilEnd();
  // Runs a script and waits for its end; answers RunScriptFile's answer.
  HRESULT RunToEnd(const std::string& path);
  // Pumps until cond holds (fails the test after a generous while).
  void PumpUntil(const std::function<bool()>& cond);
  std::vector<long> Broadcasts() const { return host_->NotificationIds(); }
  std::string LastBoxText() const;

  zc::ComPtr<zc::ComObject<TestHost>> host_;
  zc::ComPtr<zc::ComObject<cuehost::CService>> service_;
  zc::ComPtr<zc::ComObject<cuehost::CCue>> cue_;
  FakeOutput output_;
  FakeStatusBar statusBar_;
  FakeFiles files_;
  FakeManager manager_;
  FakeEvaluate evaluator_;
  int endsBefore_ = 0;
};

}  // namespace cuehosttest
