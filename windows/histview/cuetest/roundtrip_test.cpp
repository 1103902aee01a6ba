// The trace settings written by SaveScript and run again: the script goes
// through the script host and the script engine into the trace object of
// a fresh connection, which must leave the fresh trace double in the state
// the first one was in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "addin.h"
#include "addin/addin.h"
#include "com/errorinfo.h"
#include "com/objbase.h"
#include "cuehostobjects.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/faketrace.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/tracemodules.h"
#include "oleaut/bstr.h"
#include "partner_defaults.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "tracedoc.h"
#include "ui/apartment.h"
#include "win/module.h"

namespace {

// Numbers as the object-file manager's evaluator reads them (kind 1).
class NumberResult : public cuehosttest::EvalResultDefaults {
 public:
  LONG value = 0;
  HRESULT GetKind(LONG* kind) override {
    *kind = 1;
    return S_OK;
  }
  HRESULT GetInteger(LONG* out) override {
    *out = value;
    return S_OK;
  }
};

class NumberEvaluate : public cuehosttest::EvaluateDefaults {
 public:
  HRESULT EvaluateValue(BSTR text, IDispatch** result) override {
    *result = nullptr;
    const std::string t = zo::AnsiFromBstr(text);
    char* end = nullptr;
    const unsigned long v = std::strtoul(t.c_str(), &end, 0);
    if (t.empty() || *end) return S_FALSE;
    auto* r = new NumberResult;
    r->value = static_cast<LONG>(v);
    *result = r;
    return S_OK;
  }
};

// The script output: its lines kept.
class RecordingOutput : public cuehosttest::OutputDefaults {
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

class CountingHost : public dbgfake::FakeHost {
 public:
  int Ends() const {
    int n = 0;
    for (long id : NotificationIds()) n += id == cuehost::kNotifyScriptEnd;
    return n;
  }
};

struct TraceState {
  SHORT mode, position, stopMode;
  LONG delay;
  std::string groups, pdAddress, pdData, areas;
  bool operator==(const TraceState&) const = default;
};

class RoundTripTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    zui::BecomeUiThread();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(HISTVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    HMODULE engine = LoadLibraryA(ZELT_VBSCRIPT_MODULE);
    ASSERT_TRUE(engine);
    auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(engine, "DllRegisterServer"));
    ASSERT_TRUE(reg && SUCCEEDED(reg()));
    SetErrorInfo(0, nullptr);
    ASSERT_TRUE(mdi_.Create("RoundTrip"));
    histview::Addin() = histview::AddinState();
    host_->acceptRegistrations = true;
    service_ = zc::MakeObject<cuehost::CService>();
    cue_ = zc::MakeObject<cuehost::CCue>();
    cuehost::ScriptContext& context = cuehost::Context();
    context.partners.app = host_.Get();
    context.partners.appDispatch = host_.Get();
    context.partners.service = service_.Get();
    context.partners.cue = cue_.Get();
    context.partners.output = &output_;
    context.partners.evaluator = &evaluator_;
    context.cookie = 7;
    context.state = 0;
    context.level = 0;
    folder_ = sandbox().root() + "/work/";
    std::filesystem::create_directories(folder_);
    sandbox().writeFile("defs/Default.def", "[Both]\nCue,CueHost.Cue,TRUE\nTrace,HistView.Trace,TRUE\n");
    context.definitionFolder = "C:\\defs\\";
    host_->SetObject("CueHost.Cue", cue_.Get());
    host_->SetObject("CueHost.Service", service_.Get());
  }
  void TearDown() override {
    Disconnect();
    cuehost::Context().partners = cuehost::Partners{};
    service_ = nullptr;
    cue_ = nullptr;
    mdi_.Destroy();
    histview::Addin() = histview::AddinState();
    zui::LeaveUiThread();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  // A trace double of connection kind with the address-group and PD modules.
  void Prepare(dbgfake::FakeTraceCommand& trace, dbgfake::FakeAddressGroups& groups, dbgfake::FakePdModule& pd,
               LONG kind) {
    trace.capacity = 16;
    trace.connectionType = kind;
    trace.addressFormat = "0x%08X";
    trace.configInts["Trace/AddressGroup"] = kind == 3 ? 1 : 0;
    trace.namedCalls.clear();
    if (kind == 3) groups.Install(trace);
    if (kind == 4) {
      pd.Install(trace);
      trace.namedCalls["get_DebugLevel"] = [](const VARIANT&, VARIANT* out) {
        out->vt = VT_I4;
        out->lVal = 3;
        return S_OK;
      };
      pd.values["PcPdDistinction"] = 3;
    }
  }
  void ConnectTo(dbgfake::FakeTraceCommand& trace) {
    Disconnect();
    host_->SetObject("PilotHubLib.TraceCommand", static_cast<pilothub::ITraceCommand*>(&trace));
    connect_ = zc::MakeObject<histview::CConnect>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 7));
    host_->SetObject("HistView.Trace", histview::Addin().traceAuto);
  }
  void Disconnect() {
    if (!connect_) return;
    connect_->OnDisconnection();
    connect_ = nullptr;
  }
  // Runs a script file to its end.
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
  static TraceState StateOf(const dbgfake::FakeTraceCommand& t, const dbgfake::FakeAddressGroups& g,
                            const dbgfake::FakePdModule& pd) {
    std::string groups;
    for (const auto& [slot, group] : g.manual)
      groups += std::to_string(slot) + ":" + std::to_string(group.address) + "/" + std::to_string(group.flags) + ";";
    return TraceState{t.mode, t.triggerPosition, t.stopMode,    t.triggerDelay,
                      groups, pd.AddressText(),  pd.DataText(), pd.AreaText()};
  }
  // Saves the settings of first, runs them on a fresh double, compares.
  void RoundTrip(LONG kind, const std::function<void(dbgfake::FakeTraceCommand&, dbgfake::FakeAddressGroups&,
                                                     dbgfake::FakePdModule&)>& fill) {
    auto first = zc::MakeObject<dbgfake::FakeTraceCommand>();
    auto fresh = zc::MakeObject<dbgfake::FakeTraceCommand>();
    dbgfake::FakeAddressGroups groups1, groups2;
    dbgfake::FakePdModule pd1, pd2;
    Prepare(*first.Get(), groups1, pd1, kind);
    Prepare(*fresh.Get(), groups2, pd2, kind);
    fill(*first.Get(), groups1, pd1);
    ConnectTo(*first.Get());
    const std::string script = folder_ + "settings.zis";
    ASSERT_TRUE(histview::CTraceDoc::SaveScript(script.c_str()));
    std::string text;
    std::ifstream in(script);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ConnectTo(*fresh.Get());
    Run(script);
    EXPECT_EQ(StateOf(*first.Get(), groups1, pd1), StateOf(*fresh.Get(), groups2, pd2)) << text;
    EXPECT_TRUE(output_.lines.empty()) << (output_.lines.empty() ? "" : output_.lines.front()) << "\n" << text;
    Disconnect();
  }

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<CountingHost>> host_ = zc::MakeObject<CountingHost>();
  zc::ComPtr<zc::ComObject<histview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<cuehost::CService>> service_;
  zc::ComPtr<zc::ComObject<cuehost::CCue>> cue_;
  RecordingOutput output_;
  NumberEvaluate evaluator_;
  std::string folder_;
};

TEST_F(RoundTripTest, TriggeredWithADelay) {
  RoundTrip(2, [](dbgfake::FakeTraceCommand& t, dbgfake::FakeAddressGroups&, dbgfake::FakePdModule&) {
    t.mode = 1;
    t.triggerPosition = 3;
    t.triggerDelay = 100;
  });
}

TEST_F(RoundTripTest, AddressMapsOnTheEmulator) {
  RoundTrip(3, [](dbgfake::FakeTraceCommand& t, dbgfake::FakeAddressGroups& g, dbgfake::FakePdModule&) {
    t.mode = 0;
    t.stopMode = 2;
    g.manual[0] = {0, 2, 0x00001000};
    g.manual[1] = {1, 3, 0x00400000};
  });
}

TEST_F(RoundTripTest, PdPatternsOnTheDebugUnit) {
  RoundTrip(4, [](dbgfake::FakeTraceCommand& t, dbgfake::FakeAddressGroups&, dbgfake::FakePdModule& pd) {
    t.mode = 0;
    pd.address[0] = {0x1000, 3, 0};
    pd.address[1] = {0x2004, 0, 0};
    pd.addressUsed = 2;
    pd.data[0] = {0x12, 12, 2};
    pd.dataUsed = 1;
  });
}

}  // namespace
