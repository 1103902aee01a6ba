// The "DebuggerOptionAuto" script object: the execution settings it keeps
// itself, the name tables and the forwarders to the other add-ins.
#include <gtest/gtest.h>

#include "doubles.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "options/optionauto.h"
#include "options_fakes.h"
#include "script_fakes.h"

namespace {

using runctl::options::CDebuggerOptionAuto;

class RecordingOptionAutoHost : public runctl_test::RecordingOptionHost, public runctl::options::OptionAutoHost {
 public:
  std::map<std::string, IDispatch*> partners;
  std::vector<runctl_test::ScriptMessage> messages;

  // OptionHost through the recording host.
  void CallNotify(LONG id, const VARIANT& a, const VARIANT& b) override { RecordingOptionHost::CallNotify(id, a, b); }
  bool DebugMode() override { return RecordingOptionHost::DebugMode(); }
  HRESULT GetStepMode(LONG& v) override { return RecordingOptionHost::GetStepMode(v); }
  HRESULT SetStepMode(LONG v) override { return RecordingOptionHost::SetStepMode(v); }
  HRESULT GetBreakOnReset(LONG& v) override { return RecordingOptionHost::GetBreakOnReset(v); }
  HRESULT SetBreakOnReset(LONG v) override { return RecordingOptionHost::SetBreakOnReset(v); }
  HRESULT GetResetPinOutput(LONG& v) override { return RecordingOptionHost::GetResetPinOutput(v); }
  HRESULT SetResetPinOutput(LONG v) override { return RecordingOptionHost::SetResetPinOutput(v); }
  LONG TraceMemorySize() override { return RecordingOptionHost::TraceMemorySize(); }
  LONG GetMapErrorAction() override { return RecordingOptionHost::GetMapErrorAction(); }
  HRESULT SetMapErrorAction(LONG v) override { return RecordingOptionHost::SetMapErrorAction(v); }
  std::string StopScriptFile() override { return RecordingOptionHost::StopScriptFile(); }
  void SetStopScriptFile(const std::string& p) override { RecordingOptionHost::SetStopScriptFile(p); }
  LONG GetProfileInt(const std::string& s, const std::string& k, LONG f) override {
    return RecordingOptionHost::GetProfileInt(s, k, f);
  }
  void WriteProfileString(const std::string& s, const std::string& k, const std::string& v) override {
    RecordingOptionHost::WriteProfileString(s, k, v);
  }
  void SetProfileModified() override { RecordingOptionHost::SetProfileModified(); }
  void ShowErrorMessage(LONG c, const std::string& p) override { RecordingOptionHost::ShowErrorMessage(c, p); }
  void ShowFailure(HRESULT hr) override { RecordingOptionHost::ShowFailure(hr); }
  bool FileExists(const std::string& p) override { return RecordingOptionHost::FileExists(p); }
  void ShowHelp(const std::string& t) override { RecordingOptionHost::ShowHelp(t); }

  void AddMessage(const GUID&, const std::string& object, const std::string* text, LONG code) override {
    messages.push_back({object, code, text != nullptr, text ? *text : std::string()});
  }
  std::string ErrorText(LONG) override { return {}; }
  std::string Text(UINT id) override { return "text " + std::to_string(id); }
  IDispatch* Partner(const char* name) override {
    auto it = partners.find(name);
    if (it == partners.end()) return nullptr;
    it->second->AddRef();
    return it->second;
  }
  IDispatch* ProtectMemoryMaps() override { return nullptr; }
};

struct OptionAutoFixture : ::testing::Test {
  OptionAutoFixture() { object->Attach(&host); }
  IDispatch* Dispatch() { return static_cast<runctl::options::IDebuggerOptionAuto*>(object.Get()); }
  std::string ResetAction(bool second) {
    BSTR text = nullptr;
    EXPECT_EQ(second ? object->get_ResetAction2(&text) : object->get_ResetAction(&text), S_OK);
    const bool null = text == nullptr;
    std::string value = null ? "<null>" : zo::AnsiFromBstr(text);
    SysFreeString(text);
    return value;
  }
  HRESULT PutText(HRESULT (CDebuggerOptionAuto::*put)(BSTR), const char* value) {
    BSTR text = zo::BstrFromAnsi(value);
    const HRESULT hr = (object.Get()->*put)(text);
    SysFreeString(text);
    return hr;
  }

  RecordingOptionAutoHost host;
  zc::ComPtr<zc::ComObject<CDebuggerOptionAuto>> object = zc::MakeObject<CDebuggerOptionAuto>();
};

TEST_F(OptionAutoFixture, ExecuteModeNeedsTraceMemoryAndReadsTheProfileInBuildMode) {
  for (SHORT mode : {0, 4, -1, 1}) EXPECT_EQ(object->put_ExecuteMode(mode), S_OK);
  object->put_ExecuteMode(3);
  EXPECT_EQ(host.Starting("SetStepMode"),
            (std::vector<std::string>{"SetStepMode(0)", "SetStepMode(0)", "SetStepMode(0)", "SetStepMode(0)",
                                      "SetStepMode(2)"}));
  host.calls.clear();
  host.traceSize = 0;
  EXPECT_EQ(object->put_ExecuteMode(2), S_OK);
  EXPECT_TRUE(host.calls.empty());

  SHORT mode = 0;
  host.stepMode = 2;
  EXPECT_EQ(object->get_ExecuteMode(&mode), S_OK);
  EXPECT_EQ(mode, 3);
  host.debugMode = false;
  EXPECT_EQ(object->get_ExecuteMode(&mode), S_OK);
  EXPECT_EQ(mode, 1);  // key absent
  host.profileInts["Execution/TraceControl"] = 1;
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(zo::Invoke(Dispatch(), "ExecuteMode", DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(value.iVal, 2);
}

TEST_F(OptionAutoFixture, ResetActionsByNameWhileTheTargetHasThem) {
  struct Row {
    const char* text;
    LONG stored;
  } rows[] = {{"RESTART", 1}, {"stop", 0}, {"x", 0}, {"", -1}};
  for (const Row& row : rows) {
    host.calls.clear();
    host.breakOnReset = 0;
    EXPECT_EQ(PutText(&CDebuggerOptionAuto::put_ResetAction, row.text), S_OK) << row.text;
    EXPECT_EQ(host.calls, std::vector<std::string>{"SetBreakOnReset(" + std::to_string(row.stored) + ")"});
  }
  // The current text is empty (-1) or unknown (5): nothing is set.
  host.calls.clear();
  for (LONG current : {-1L, 5L}) {
    host.breakOnReset = current;
    EXPECT_EQ(PutText(&CDebuggerOptionAuto::put_ResetAction, "restart"), S_OK);
  }
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(ResetAction(false), "<null>");
  host.breakOnReset = -1;
  EXPECT_EQ(ResetAction(false), "");
  host.resetPinOutput = 1;
  EXPECT_EQ(ResetAction(true), "output");
  EXPECT_EQ(PutText(&CDebuggerOptionAuto::put_ResetAction2, "NON"), S_OK);
  EXPECT_EQ(host.calls.back(), "SetResetPinOutput(0)");
  // A failure becomes a script message.
  host.breakOnReset = 1;
  host.setBreakOnResetResult = static_cast<HRESULT>(0x80040777);
  EXPECT_EQ(PutText(&CDebuggerOptionAuto::put_ResetAction, "stop"), E_FAIL);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.messages[0].code), 0x410B0777u);
  EXPECT_EQ(host.messages[0].object, "DebuggerOptionAuto");
  EXPECT_EQ(host.messages[0].text, "text 11363");
}

TEST_F(OptionAutoFixture, ResetOptionIsTheMapErrorAction) {
  EXPECT_EQ(PutText(&CDebuggerOptionAuto::put_ResetOption, "OFF"), S_OK);
  EXPECT_EQ(PutText(&CDebuggerOptionAuto::put_ResetOption, "anything"), S_OK);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"SetMapErrorAction(0)", "SetMapErrorAction(1)"}));
  BSTR text = nullptr;
  for (auto [value, expected] : {std::pair<LONG, const char*>{0, "off"}, {1, "on"}, {7, ""}}) {
    host.mapErrorAction = value;
    EXPECT_EQ(object->get_ResetOption(&text), S_OK);
    EXPECT_EQ(zo::AnsiFromBstr(text), expected);
    SysFreeString(text);
  }
  host.calls.clear();
  host.mapErrorAction = -1;
  EXPECT_EQ(PutText(&CDebuggerOptionAuto::put_ResetOption, "off"), S_OK);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(OptionAutoFixture, ExecuteOptionTextRefusesAMissingFile) {
  EXPECT_EQ(PutText(&CDebuggerOptionAuto::put_ExecuteOptionText, "C:\\none.zis"), E_FAIL);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.messages[0].code), 0x410B4100u);
  EXPECT_TRUE(host.calls.empty());
  // The empty text clears the file.
  host.stopScript = "C:\\old.zis";
  EXPECT_EQ(PutText(&CDebuggerOptionAuto::put_ExecuteOptionText, ""), S_OK);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Write(Execution/StopScriptFile=)", "SetStopScriptFile()"}));
  BSTR text = nullptr;
  EXPECT_EQ(object->get_ExecuteOptionText(&text), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(text), "");
  SysFreeString(text);
}

TEST_F(OptionAutoFixture, ForwardersReachTheirPartnersOrAnswerEPointer) {
  VARIANT five;
  VariantInit(&five);
  five.vt = VT_I4;
  five.lVal = 5;
  EXPECT_EQ(zo::Invoke(Dispatch(), "DisplayRadix", DISPATCH_PROPERTYPUT, {five}), E_POINTER);
  EXPECT_EQ(object->put_Notation(16), E_POINTER);
  runctl_test::RecordingTemplate source, watch, breaks;
  host.partners[runctl::options::kSourceOptions] = &source;
  host.partners[runctl::options::kWatchService] = &watch;
  host.partners[runctl::options::kBreakService] = &breaks;
  EXPECT_EQ(zo::Invoke(Dispatch(), "DisplayRadix", DISPATCH_PROPERTYPUT, {five}), S_OK);
  EXPECT_EQ(zo::Invoke(Dispatch(), "BrowseMix", DISPATCH_PROPERTYPUT, {five}), S_OK);
  EXPECT_EQ(source.calls, (std::vector<std::string>{"DisplayRadix=5", "BrowseMix=5"}));
  EXPECT_EQ(object->put_BreakServerOptionB(five), S_OK);
  EXPECT_EQ(breaks.calls, std::vector<std::string>{"BreakServerOptionB=5"});
  EXPECT_EQ(object->put_Notation(16), S_OK);
  EXPECT_EQ(watch.calls, std::vector<std::string>{"Notation=16"});
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(object->get_DisplayDataTips(&value), S_OK);
  EXPECT_EQ(value.vt, VT_BOOL);
  // Each call releases its partner.
  EXPECT_EQ(source.refs(), 1u);
  EXPECT_EQ(watch.refs(), 1u);
}

}  // namespace
