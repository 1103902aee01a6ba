// The script host of an add-in's round-trip tests: the add-in's resources
// attached, the script engine registered, a frame, and CueHost's context
// bound to the host double, an output double and the test's evaluator;
// `Run` runs a script file of the sandbox to its end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/errorinfo.h"
#include "com/objbase.h"
#include "cuehostobjects.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/mdihost.h"
#include "oleaut/bstr.h"
#include "partner_defaults.h"
#include "testkit/sandbox.h"
#include "ui/apartment.h"
#include "win/module.h"

namespace cuehosttest {

// The script output: its lines kept.
class ScriptLines : public OutputDefaults {
 public:
  std::vector<std::string> lines;
  HRESULT OpenWindow() override { return S_OK; }
  HRESULT ActivateTab(BSTR) override { return S_OK; }
  HRESULT AddTab(LONG, BSTR, LONG) override { return S_OK; }
  HRESULT BeginOutput(BSTR, LONG, LONG) override { return S_OK; }
  HRESULT OutputLine(BSTR, BSTR, LONG, LONG, BSTR text, LONG) override {
    lines.push_back(zo::AnsiFromBstr(text));
    return S_OK;
  }
};

// The host double counting the scripts that ended.
class EndCountingHost : public dbgfake::FakeHost {
 public:
  int Ends() const {
    int n = 0;
    for (long id : NotificationIds()) n += id == cuehost::kNotifyScriptEnd;
    return n;
  }
};

class ScriptWorldTest : public zt::SandboxTest {
 protected:
  // `resources`: the add-in's resource module; `definitions`: the lines of
  // the script host's Default.def after its "[Both]" line.
  void StartScriptHost(const char* resources, const char* frame, const std::string& definitions,
                       symstore::IEvaluate* evaluator) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    zui::BecomeUiThread();
    static const bool attached = [resources] {
      HMODULE module = LoadLibraryA(resources);
      return module && zaddin::AddinProcessAttach(module);
    }();
    ASSERT_TRUE(attached);
    HMODULE engine = LoadLibraryA(ZELT_VBSCRIPT_MODULE);
    ASSERT_TRUE(engine);
    auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(engine, "DllRegisterServer"));
    ASSERT_TRUE(reg && SUCCEEDED(reg()));
    SetErrorInfo(0, nullptr);
    ASSERT_TRUE(mdi_.Create(frame));
    host_->acceptRegistrations = true;
    service_ = zc::MakeObject<cuehost::CService>();
    cue_ = zc::MakeObject<cuehost::CCue>();
    cuehost::ScriptContext& context = cuehost::Context();
    context.partners.app = host_.Get();
    context.partners.appDispatch = host_.Get();
    context.partners.service = service_.Get();
    context.partners.cue = cue_.Get();
    context.partners.output = &output_;
    context.partners.evaluator = evaluator;
    context.cookie = 7;
    context.state = 0;
    context.level = 0;
    folder_ = sandbox().root() + "/work/";
    std::filesystem::create_directories(folder_);
    sandbox().writeFile("defs/Default.def", "[Both]\n" + definitions);
    context.definitionFolder = "C:\\defs\\";
    host_->SetObject("CueHost.Cue", cue_.Get());
    host_->SetObject("CueHost.Service", service_.Get());
  }
  // Before the add-in's state is reset.
  void StopScriptHost() {
    cuehost::Context().partners = cuehost::Partners{};
    service_ = nullptr;
    cue_ = nullptr;
    mdi_.Destroy();
  }
  // After the add-in's state was reset.
  void LeaveScriptHost() {
    zui::LeaveUiThread();
    CoUninitialize();
  }
  // Runs a script file of the sandbox to its end.
  void Run(const std::string& native) {
    const int ends = host_->Ends();
    std::string path = "C:\\" + native.substr(sandbox().root().size() + 1);
    for (char& c : path)
      if (c == '/') c = '\\';
    BSTR p = zo::BstrFromAnsi(path);
    EXPECT_EQ(S_OK, service_->RunScriptFile(p));
    SysFreeString(p);
    // A bound on real time only so that a fault fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (host_->Ends() == ends && std::chrono::steady_clock::now() < deadline) {
      cuehost::PumpMessages();
      if (host_->Ends() != ends) break;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    EXPECT_NE(ends, host_->Ends()) << "the script never ended";
  }

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<EndCountingHost>> host_ = zc::MakeObject<EndCountingHost>();
  zc::ComPtr<zc::ComObject<cuehost::CService>> service_;
  zc::ComPtr<zc::ComObject<cuehost::CCue>> cue_;
  ScriptLines output_;
  std::string folder_;
};

}  // namespace cuehosttest
