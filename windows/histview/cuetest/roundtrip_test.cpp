// The trace settings written by SaveScript and run again: the script goes
// through the script host and the script engine into the trace object of
// a fresh connection, which must leave the fresh trace double in the state
// the first one was in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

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
#include "script_world.h"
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

// Evaluates plain numbers only and hands out results that it owns itself, so it must outlive the
// script host's use of them.
class NumberEvaluate : public cuehosttest::EvaluateDefaults {
 public:
  HRESULT EvaluateValue(BSTR text, IDispatch** result) override {
    *result = nullptr;
    const std::string t = zo::AnsiFromBstr(text);
    char* end = nullptr;
    // Base 0 lets the prefix decide: 0x10 gives 16, 10 gives 10 and 010 gives 8.
    const unsigned long v = std::strtoul(t.c_str(), &end, 0);
    // Empty text, or anything left after the number as in 12x, gives S_FALSE and a null result.
    if (t.empty() || *end) return S_FALSE;
    // The fake results are not counted: the evaluator keeps them.
    made_.push_back(std::make_unique<NumberResult>());
    made_.back()->value = static_cast<LONG>(v);
    *result = made_.back().get();
    return S_OK;
  }

 private:
  // Holding pointers keeps each result at its address when the vector grows, so results handed out
  // earlier stay valid.
  std::vector<std::unique_ptr<NumberResult>> made_;
};

// A flat copy of the settings under comparison. The default comparison covers each field, but a
// new setting is noticed only when it is added both here and in StateOf.
struct TraceState {
  SHORT mode, position, stopMode;
  LONG delay;
  std::string groups, pdAddress, pdData, areas;
  bool operator==(const TraceState&) const = default;
};

class RoundTripTest : public cuehosttest::ScriptWorldTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    histview::Addin() = histview::AddinState();
    StartScriptHost(HISTVIEW_RES_MODULE, "RoundTrip", "Cue,CueHost.Cue,TRUE\nTrace,HistView.Trace,TRUE\n", &evaluator_);
  }
  // Takes things down in the reverse order of their making: the connection goes while the script
  // host still runs, and the shared state is replaced after both.
  void TearDown() override {
    Disconnect();
    StopScriptHost();
    histview::Addin() = histview::AddinState();
    LeaveScriptHost();
    zt::SandboxTest::TearDown();
  }
  // A trace double of connection kind with the address-group and PD modules.
  void Prepare(dbgfake::FakeTraceCommand& trace, dbgfake::FakeAddressGroups& groups, dbgfake::FakePdModule& pd,
               LONG kind) {
    trace.capacity = 16;
    trace.connectionType = kind;
    trace.addressFormat = "0x%08X";
    trace.configInts["Trace/AddressGroup"] = kind == 3 ? 1 : 0;
    // Cleared before the modules are installed; doing it later would drop the get_DebugLevel entry
    // added for kind 4.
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
    // Only one connection exists at a time, so an earlier one ends before the host gets the new
    // trace double.
    Disconnect();
    host_->SetObject("PilotHubLib.TraceCommand", static_cast<pilothub::ITraceCommand*>(&trace));
    connect_ = zc::MakeObject<histview::CConnect>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 7));
    // Possible only after OnConnection, as the trace object belongs to the new connection.
    // Registering it under the same name makes scripts reach the double connected last.
    host_->SetObject("HistView.Trace", histview::Addin().traceAuto);
  }
  void Disconnect() {
    // Calling this twice does no harm: RoundTrip ends with it and TearDown calls it again.
    if (!connect_) return;
    connect_->OnDisconnection();
    connect_ = nullptr;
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
    // The settings are in place before the connection is made, so the add-in meets them as the
    // state of an already configured trace.
    fill(*first.Get(), groups1, pd1);
    ConnectTo(*first.Get());
    const std::string script = folder_ + "settings.zis";
    // SaveScript takes no trace argument and works on the connected one, so this has to come
    // before the switch to the fresh double.
    ASSERT_TRUE(histview::CTraceDoc::SaveScript(script.c_str()));
    std::string text;
    std::ifstream in(script);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ConnectTo(*fresh.Get());
    Run(script);
    // The script text is added to the message, as it shows whether saving or running lost a
    // setting.
    EXPECT_EQ(StateOf(*first.Get(), groups1, pd1), StateOf(*fresh.Get(), groups2, pd2)) << text;
    // A script that ran as it should prints nothing, so any output line fails the test.
    EXPECT_TRUE(output_.lines.empty()) << (output_.lines.empty() ? "" : output_.lines.front()) << "\n" << text;
    // The doubles are locals while connect_ is a member, so the connection must end before they
    // are destroyed.
    Disconnect();
  }

  zc::ComPtr<zc::ComObject<histview::CConnect>> connect_;
  NumberEvaluate evaluator_;
};

TEST_F(RoundTripTest, TriggeredWithADelay) {
  // Kind 2 gets neither extra module in Prepare, so only the trace's own fields take part.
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
    // Tells how many entries of the array are filled; it has to agree with the assignments above.
    pd.addressUsed = 2;
    pd.data[0] = {0x12, 12, 2};
    pd.dataUsed = 1;
  });
}

}  // namespace
