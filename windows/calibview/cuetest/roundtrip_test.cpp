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
#include "script_world.h"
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

std::string PointsText(const dbgfake::FakeTuning& tuning) {
  std::string out;
  for (const auto& p : tuning.points)
    out += p->name + "|" + std::to_string(p->dataType) + "|" + p->value + "|" + std::to_string(p->mode) + "\n";
  return out;
}

class CalibRoundTripTest : public cuehosttest::ScriptWorldTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    calibview::Addin() = calibview::AddinState();
    StartScriptHost(CALIBVIEW_RES_MODULE, "CalibRoundTrip", "Cue,CueHost.Cue,TRUE\nTunings,CalibView.Tunings,TRUE\n",
                    &symbols_);
    manager_->addressFormat = "0x%08lX";
    manager_->AddRef();
  }
  void TearDown() override {
    Disconnect();
    StopScriptHost();
    calibview::Addin() = calibview::AddinState();
    manager_->Release();
    LeaveScriptHost();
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
  dbgfake::FakeTuningInfoClass infoClass_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> manager_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  zc::ComPtr<zc::ComObject<calibview::CConnect>> connect_;
  SymbolTable symbols_;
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
