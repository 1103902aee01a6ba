// The manager's tests share: a host with a file view and an output window,
// the add-in's Command object carrying the manager, the debug-function
// modules A, B, C and NoTarget beside the test program, a fake target
// object, and the definition files under the sandbox's C:\Zelt.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../src/component.h"
#include "../src/manager.h"
#include "com/comptr.h"
#include "dbgtest/recorder.h"
#include "debuggerfakes/fakehost.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"

namespace phtest {

// The file view's service: the project's CPU family and device.
class FakeFileView : public zc::ComClass<FakeFileView, zo::DispatchImpl<IDispatch, FakeFileView>> {
 public:
  std::string cpu = "Vorn";
  std::string device = "Vorn";
  LONG endianType = 0;  // GetEndianType: 1 little, 2 big, 0 neither
  HRESULT GetCPUName(BSTR* name);
  HRESULT GetCPU(BSTR* name);
  HRESULT GetEndianType(BSTR project, BSTR configuration, LONG* type);
};
const zo::DispatchTable& DispatchTableOf(FakeFileView*);

// The output window's service as the manager calls it, recorded.
struct OutputCall {
  std::string member;
  std::string page;
  LONG kind = 0;
  ULONG code = 0;
  std::string text;
  std::string module;
};
class OutputRecorder : public zc::ComClass<OutputRecorder, zo::DispatchImpl<IDispatch, OutputRecorder>> {
 public:
  std::vector<OutputCall> calls;
  // The debugger-lock levels the calling thread held at each ActivateTab.
  std::vector<int> lockLevels;
  HRESULT AddTab(LONG position, BSTR name, LONG owner);
  HRESULT ActivateTab(BSTR name);
  HRESULT BeginOutput(BSTR name, LONG keep1, LONG keep2);
  HRESULT SaveTab(BSTR name, BSTR path);
  HRESULT OutputMessage(BSTR tab, LONG kind, LONG code, BSTR text, BSTR module);
  // The OutputMessage calls only.
  std::vector<OutputCall> Messages() const;
};
const zo::DispatchTable& DispatchTableOf(OutputRecorder*);

// A target object with an information interface.
class FakeTargetInfo : public CTetherInfo {
 public:
  int kind = 2;
  int option = 0;
  int GetCpuInfo(int, ULONG* value) override {
    if (value) *value = 0;
    return 0;
  }
  void GetInfoValue(int which, int* value) override {
    if (value) *value = which == 0 ? kind : which == 8 ? option : 0;
  }
  void SetProcessorName(const char*) override {}
  int SetTargetProcessorName(CString) override { return 0; }
  int GetTargetProcessorNames(CStringArray&) override { return 0; }
  int GetTargetType() override { return kind; }
};
class FakeTarget : public CTetherObject {
 public:
  FakeTargetInfo info;
  CTetherCommand* GetInterface(int kind) override { return kind == kTetherInfo ? &info : nullptr; }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
};

// Connects every add-in but those named "Missing"; records both calls.
class AddinHost : public dbgfake::FakeHost {
 public:
  std::vector<std::string> calls;
  LONG nextCookie = 100;
  HRESULT Connect(BSTR path, LONG kind, LONG* cookie, LONG* result) override {
    const std::string text = zo::AnsiFromBstr(path);
    calls.push_back("Connect " + text + " " + std::to_string(kind));
    const bool ok = text.find("Missing") == std::string::npos;
    *cookie = ok ? nextCookie++ : 0;
    *result = ok;
    return S_OK;
  }
  HRESULT Disconnect(LONG cookie, LONG* result) override {
    calls.push_back("Disconnect " + std::to_string(cookie));
    *result = TRUE;
    return S_OK;
  }
};

// A loaded test module and its recorders (the test keeps it mapped).
class TestModule {
 public:
  explicit TestModule(const char* name);
  ~TestModule();
  dbgtest::Recorder& Of(const char* kind);  // "module" for the exports
  HMODULE handle() const { return module_; }
  // Every recorder answers this unless scripted.
  void AnswerAll(HRESULT result);
  void ClearAll();

 private:
  HMODULE module_{};
};

class ManagerTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes C:\Zelt\Config\Debugger\<rel>.
  void WriteConfig(const std::string& rel, const std::string& text);
  pilothub::CManager& manager() { return *manager_; }
  pilothub::IManager* imanager() { return manager_; }
  // The host's start-up event through the add-in's Command object.
  void StartUp();
  void SetTarget(FakeTarget* target);
  // The host becomes one that connects add-ins, with the same services.
  zc::ComPtr<AddinHost> UseAddinHost();

  zc::ComPtr<dbgfake::FakeHost> host_;
  zc::ComPtr<FakeFileView> fileView_;
  zc::ComPtr<OutputRecorder> output_;
  zc::ComPtr<zaddin::ICommand> command_;
  pilothub::CManager* manager_ = nullptr;
};

}  // namespace phtest
