// The tuning list written as a Cue script and run again: the script goes
// through the script host and the script engine into the Tunings object of
// a fresh connection, which must leave a fresh tuning double with the
// settings the first one held.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "../src/addin.h"
#include "addin/addin.h"
#include "com/errorinfo.h"
#include "com/objbase.h"
#include "cuehostobjects.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/faketuning.h"
#include "debuggerfakes/mdihost.h"
#include "oleaut/bstr.h"
#include "partner_defaults.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/apartment.h"
#include "win/module.h"
#include "win/textfile.h"

namespace {

// Addresses of the program's symbols, as the evaluator gives them (kind 5).
class SymbolAddress : public cuehosttest::EvalResultDefaults {
 public:
  explicit SymbolAddress(LONG a) : address(a) {}
  LONG address;
  HRESULT GetKind(LONG* kind) override {
    *kind = 5;
    return S_OK;
  }
  HRESULT GetAddress(LONG* out) override {
    *out = address;
    return S_OK;
  }
};

// The evaluator's answers live as long as the table (the doubles are not
// counted).
class SymbolTable : public cuehosttest::EvaluateDefaults {
 public:
  std::map<std::string, LONG> symbols;
  HRESULT EvaluateValue(BSTR text, IDispatch** result) override {
    *result = nullptr;
    const auto it = symbols.find(zo::AnsiFromBstr(text));
    if (it == symbols.end()) return S_FALSE;
    answers_.push_back(std::make_unique<SymbolAddress>(it->second));
    *result = answers_.back().get();
    return S_OK;
  }

 private:
  std::vector<std::unique_ptr<SymbolAddress>> answers_;
};

class ScriptLines : public cuehosttest::OutputDefaults {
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

class EndCountingHost : public dbgfake::FakeHost {
 public:
  int Ends() const {
    int n = 0;
    for (long id : NotificationIds()) n += id == cuehost::kNotifyScriptEnd;
    return n;
  }
};

std::string PointsText(const dbgfake::FakeTuning& tuning) {
  std::string out;
  for (const auto& p : tuning.points)
    out += p->name + "|" + std::to_string(p->dataType) + "|" + p->value + "|" + std::to_string(p->mode) + "\n";
  return out;
}

class CalibRoundTripTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    zui::BecomeUiThread();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(CALIBVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    HMODULE engine = LoadLibraryA(ZELT_VBSCRIPT_MODULE);
    ASSERT_TRUE(engine);
    auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(engine, "DllRegisterServer"));
    ASSERT_TRUE(reg && SUCCEEDED(reg()));
    SetErrorInfo(0, nullptr);
    ASSERT_TRUE(mdi_.Create("CalibRoundTrip"));
    calibview::Addin() = calibview::AddinState();
    host_->acceptRegistrations = true;
    service_ = zc::MakeObject<cuehost::CService>();
    cue_ = zc::MakeObject<cuehost::CCue>();
    cuehost::ScriptContext& context = cuehost::Context();
    context.partners.app = host_.Get();
    context.partners.appDispatch = host_.Get();
    context.partners.service = service_.Get();
    context.partners.cue = cue_.Get();
    context.partners.output = &output_;
    context.partners.evaluator = &symbols_;
    context.cookie = 7;
    context.state = 0;
    context.level = 0;
    folder_ = sandbox().root() + "/work/";
    std::filesystem::create_directories(folder_);
    sandbox().writeFile("defs/Default.def", "[Both]\nCue,CueHost.Cue,TRUE\nTunings,CalibView.Tunings,TRUE\n");
    context.definitionFolder = "C:\\defs\\";
    host_->SetObject("CueHost.Cue", cue_.Get());
    host_->SetObject("CueHost.Service", service_.Get());
    manager_->addressFormat = "0x%08lX";
    manager_->AddRef();
  }
  void TearDown() override {
    Disconnect();
    cuehost::Context().partners = cuehost::Partners{};
    service_ = nullptr;
    cue_ = nullptr;
    mdi_.Destroy();
    calibview::Addin() = calibview::AddinState();
    manager_->Release();
    zui::LeaveUiThread();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  void ConnectTo(dbgfake::FakeTuning& tuning) {
    Disconnect();
    tuning.manager = static_cast<pilothub::IManager*>(manager_.Get());
    host_->SetObject("PilotHubLib.TuningCommand", static_cast<pilothub::ITuningCommand*>(&tuning));
    connect_ = zc::MakeObject<calibview::CConnect>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 7));
    host_->SetObject("CalibView.Tunings", calibview::Addin().tunings);
  }
  void Disconnect() {
    if (!connect_) return;
    connect_->OnDisconnection();
    connect_ = nullptr;
  }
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
  dbgfake::FakeTuningInfoClass infoClass_;
  zc::ComPtr<zc::ComObject<EndCountingHost>> host_ = zc::MakeObject<EndCountingHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> manager_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  zc::ComPtr<zc::ComObject<calibview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<cuehost::CService>> service_;
  zc::ComPtr<zc::ComObject<cuehost::CCue>> cue_;
  ScriptLines output_;
  SymbolTable symbols_;
  std::string folder_;
};

TEST_F(CalibRoundTripTest, ThreeSettingsAreRebuiltByTheirScript) {
  symbols_.symbols = {{"&count", 0x1000}, {"&\"m.c\":f:v", 0x1004}, {"&gain", 0x1008}};
  auto first = zc::MakeObject<dbgfake::FakeTuning>();
  first->AddPoint("&count", 2, "120", 1, 0x1000, 1);
  first->AddPoint("&\"m.c\":f:v", 3, "-5", 0, 0x1004, 1);
  first->AddPoint("&gain", 4, "0.75", 1, 0x1008, 1);
  ConnectTo(*first.Get());
  const std::string script = folder_ + "tuning.zis";
  ASSERT_TRUE(calibview::WriteScriptFile(script, true));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(script, text));
  auto fresh = zc::MakeObject<dbgfake::FakeTuning>();
  ConnectTo(*fresh.Get());
  Run(script);
  EXPECT_EQ(PointsText(*first.Get()), PointsText(*fresh.Get())) << text;
  EXPECT_TRUE(output_.lines.empty()) << (output_.lines.empty() ? "" : output_.lines.front()) << "\n" << text;
  Disconnect();
}

TEST_F(CalibRoundTripTest, AnInvalidAddressReachesTheScriptOutputWithItsCode) {
  auto tuning = zc::MakeObject<dbgfake::FakeTuning>();
  ConnectTo(*tuning.Get());
  const std::string script = folder_ + "bad.zis";
  sandbox().writeFile("work/bad.zis", "Dim t\nset t = Tunings.Add\nt.Set\n");
  // The script host reports the failed line in a message box.
  zt::AnswerMessageBoxes({IDOK});
  Run(script);
  EXPECT_TRUE(tuning->points.empty());
  ASSERT_FALSE(output_.lines.empty());
  bool coded = false;
  for (const std::string& line : output_.lines) coded = coded || line.find("E-11A-A02C") != std::string::npos;
  EXPECT_TRUE(coded) << output_.lines.front();
  Disconnect();
}

}  // namespace
