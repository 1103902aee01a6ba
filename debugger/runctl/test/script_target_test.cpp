// The "Target" script object: named parameters, the debug unit's level,
// the memory-map collection and the controller registers.
#include <gtest/gtest.h>

#include <map>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "script/targetauto.h"
#include "doubles.h"
#include "script_fakes.h"

namespace {

using runctl_test::I4;
using runctl_test::Missing;

using runctl::script::CTargetAuto;
using runctl::script::TargetSetting;

class RecordingTargetHost : public runctl::script::TargetHost {
 public:
  std::vector<std::string> calls;
  std::vector<runctl_test::ScriptMessage> messages;
  bool busy = false, debugMode = true, running = false, canChangeRunning = false;
  std::map<std::string, LONG> levels;
  std::map<TargetSetting, LONG> settings;
  std::map<TargetSetting, HRESULT> setResults;
  LONG connectionType = 0, profileDebugLevel = 0;
  IDispatch* maps = nullptr;
  SAFEARRAY* registers = nullptr;

  void AddMessage(const GUID&, const std::string& object, const std::string* text, LONG code) override {
    messages.push_back({object, code, text != nullptr, text ? *text : std::string()});
  }
  std::string ErrorText(LONG) override { return "failed"; }
  std::string Text(UINT id) override { return "text " + std::to_string(id); }
  bool TargetBusy() override { return busy; }
  bool DebugMode() override { return debugMode; }
  HRESULT GetDebugLevel(const std::string& name, VARIANT& value) override {
    auto it = levels.find(name);
    if (it == levels.end()) return E_FAIL;
    value.vt = VT_I4;
    value.lVal = it->second;
    return S_OK;
  }
  HRESULT SetDebugLevel(const std::string& name, const VARIANT& value) override {
    calls.push_back("SetDebugLevel(" + name + "," + std::to_string(value.lVal) + ")");
    levels[name] = value.lVal;
    return S_OK;
  }
  HRESULT GetSetting(TargetSetting s, LONG& value) override {
    auto it = settings.find(s);
    if (it == settings.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT SetSetting(TargetSetting s, LONG value) override {
    calls.push_back("Set(" + std::to_string(static_cast<int>(s)) + "," + std::to_string(value) + ")");
    auto it = setResults.find(s);
    return it == setResults.end() ? S_OK : it->second;
  }
  HRESULT GetText(runctl::script::TargetText, BSTR* text) override {
    *text = zo::BstrFromAnsi("model");
    return S_OK;
  }
  HRESULT GetConnectionType(LONG& value) override {
    value = connectionType;
    return S_OK;
  }
  LONG TargetInfoItem8() override { return 1; }
  bool Running() override { return running; }
  bool CanChangeDebugLevelRunning() override { return canChangeRunning; }
  LONG ProfileInt(const std::string&, const std::string&, LONG) override { return profileDebugLevel; }
  std::string ProfileString(const std::string&, const std::string& key) override { return "key " + key; }
  void SetProfileModified() override { calls.push_back("SetProfileModified"); }
  LONG MemoryReadDisasmFlag() override { return 1; }
  HRESULT GetControllerRegisters(LONG, LONG, LONG a, LONG b, VARIANT& values) override {
    calls.push_back("GetControllerRegisters(" + std::to_string(a) + "," + std::to_string(b) + ")");
    if (registers) {
      values.vt = VT_ARRAY | VT_UI2;
      SafeArrayCopy(registers, &values.parray);
    }
    return S_OK;
  }
  HRESULT SetControllerRegisters(LONG address, const VARIANT& values, LONG, LONG) override {
    std::string call = "SetControllerRegisters(" + std::to_string(address);
    LONG low = 0, high = -1;
    SafeArrayGetLBound(values.parray, 1, &low);
    SafeArrayGetUBound(values.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      ULONG v = 0;
      SafeArrayGetElement(values.parray, &i, &v);
      char text[16];
      snprintf(text, sizeof text, ",0x%lx", static_cast<unsigned long>(v));
      call += text;
    }
    calls.push_back(call + ")");
    return S_OK;
  }
  HRESULT debugDataAnswer = S_OK;
  HRESULT ReadTargetDebugData(LONG address, SHORT count, LONG third, LONG fourth, VARIANT* values) override {
    calls.push_back("ReadTargetDebugData(" + std::to_string(address) + "," + std::to_string(count) + "," +
                    std::to_string(third) + "," + std::to_string(fourth) + ")");
    if (values) {
      VariantClear(values);
      values->vt = VT_I4;
      values->lVal = 0x5A;
    }
    return debugDataAnswer;
  }
  HRESULT WriteTargetDebugData(LONG address, LONG second, LONG third, LONG fourth, const VARIANT& values) override {
    calls.push_back("WriteTargetDebugData(" + std::to_string(address) + "," + std::to_string(second) + "," +
                    std::to_string(third) + "," + std::to_string(fourth) + "," +
                    (values.vt == VT_BSTR ? zo::AnsiFromBstr(values.bstrVal) : std::to_string(values.vt)) + ")");
    return debugDataAnswer;
  }
  std::string FormatAddress(LONG address) override {
    char text[16];
    snprintf(text, sizeof text, "%04lX", static_cast<unsigned long>(address));
    return text;
  }
  HRESULT ConvertValue(const VARIANT& value, LONG& number) override {
    VARIANT converted;
    VariantInit(&converted);
    if (FAILED(VariantChangeType(&converted, &value, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    number = converted.lVal;
    return S_OK;
  }
  void Output(const std::string& text) override { calls.push_back("Output(" + text + ")"); }
  IDispatch* MemoryMaps() override {
    if (maps) maps->AddRef();
    return maps;
  }
};

struct TargetFixture : ::testing::Test {
  TargetFixture() { object->Attach(&host); }
  HRESULT Set(const char* name, const VARIANT& value) {
    BSTR text = zo::BstrFromAnsi(name);
    const HRESULT hr = object->SetParameter(text, value);
    SysFreeString(text);
    return hr;
  }
  ULONG LastCode() const { return host.messages.empty() ? 0 : static_cast<ULONG>(host.messages.back().code); }

  RecordingTargetHost host;
  zc::ComPtr<zc::ComObject<CTargetAuto>> object = zc::MakeObject<CTargetAuto>();
};

TEST_F(TargetFixture, ParametersCheckTheirValuesAndMarkTheProfile) {
  EXPECT_EQ(Set("ResetTime", I4(99)), S_OK);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"SetDebugLevel(ResetTimeout,99)", "SetProfileModified"}));
  host.calls.clear();
  for (LONG bad : {100L, -1L}) {
    EXPECT_EQ(Set("resettime", I4(bad)), E_FAIL);
    EXPECT_EQ(LastCode(), 0x41000001u);
  }
  EXPECT_EQ(Set("NoSuchName", I4(0)), E_FAIL);
  EXPECT_EQ(Set("HighClock", I4(2)), E_FAIL);
  EXPECT_TRUE(host.calls.empty());
  // The signal mask: 0 masks (sets the bit), 1 clears it.
  host.levels["SignalMask"] = 0x1;
  EXPECT_EQ(Set("IntSignal", I4(0)), S_OK);
  EXPECT_EQ(host.levels["SignalMask"], 0x5);
  EXPECT_EQ(Set("IntSignal", I4(1)), S_OK);
  EXPECT_EQ(host.levels["SignalMask"], 0x1);
  EXPECT_EQ(Set("NmiSignal", I4(0)), S_OK);
  EXPECT_EQ(host.levels["SignalMask"], 0x3);
  // PowerOnReset is inverted; a setting the target lacks (-1) is a bad parameter.
  host.calls.clear();
  host.settings[TargetSetting::PoweronReset] = 0;
  EXPECT_EQ(Set("PowerOnReset", I4(1)), S_OK);
  EXPECT_EQ(host.calls.front(), "Set(" + std::to_string(static_cast<int>(TargetSetting::PoweronReset)) + ",0)");
  host.settings[TargetSetting::PoweronReset] = -1;
  EXPECT_EQ(Set("PowerOnReset", I4(1)), E_FAIL);
  // A failed call is reported and leaves the profile alone.
  host.calls.clear();
  host.messages.clear();
  host.setResults[TargetSetting::MemoryVerify] = static_cast<HRESULT>(0x80041234);
  EXPECT_EQ(Set("MemoryVerify", I4(1)), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410B1234u);
  EXPECT_EQ(host.calls.size(), 1u);
  // So is a target that answers E_FAIL.
  host.messages.clear();
  host.setResults[TargetSetting::MemoryVerify] = E_FAIL;
  EXPECT_EQ(Set("MemoryVerify", I4(1)), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410B4005u);
  // While busy: nothing at all.
  host.busy = true;
  host.calls.clear();
  EXPECT_EQ(Set("ResetTime", I4(100)), S_OK);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(TargetFixture, LowClockTakesAReferencedArray) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 3);
  LONG bits[] = {1, 0, 1};
  for (LONG i = 0; i < 3; ++i) {
    VARIANT v = I4(bits[i]);
    SafeArrayPutElement(array, &i, &v);
  }
  VARIANT held;
  VariantInit(&held);
  held.vt = VT_ARRAY | VT_VARIANT;
  held.parray = array;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &held;
  EXPECT_EQ(Set("LowClock", ref), S_OK);
  EXPECT_EQ(host.calls.front(), "SetDebugLevel(ChangeSlow,5)");
  EXPECT_EQ(Set("LowClock", I4(5)), E_FAIL);
  EXPECT_EQ(LastCode(), 0x41000001u);
  // A reference to something that is no array: E_FAIL without a message.
  host.messages.clear();
  VARIANT plain = I4(1);
  ref.pvarVal = &plain;
  EXPECT_EQ(Set("LowClock", ref), E_FAIL);
  EXPECT_TRUE(host.messages.empty());
  VariantClear(&held);
}

TEST_F(TargetFixture, MemoryMapsAndTheDebugUnitLevel) {
  runctl_test::RecordingTemplate collection;
  host.maps = &collection;
  IDispatch* maps = nullptr;
  host.connectionType = 1;
  EXPECT_EQ(object->get_MemoryMaps(&maps), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA011u);
  EXPECT_EQ(host.messages.back().text, "text 11394");
  host.debugMode = false;
  EXPECT_EQ(object->get_MemoryMaps(&maps), S_OK);
  EXPECT_EQ(maps, &collection);
  maps->Release();

  EXPECT_EQ(object->put_BrixLevel(1), E_FAIL);
  EXPECT_EQ(LastCode(), 0x41000006u);
  host.debugMode = true;
  EXPECT_EQ(object->put_BrixLevel(4), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA012u);
  host.running = true;
  EXPECT_EQ(object->put_BrixLevel(2), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA013u);
  host.running = false;
  host.profileDebugLevel = -1;
  EXPECT_EQ(object->put_BrixLevel(2), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA012u);
  host.profileDebugLevel = 1;
  EXPECT_EQ(object->put_BrixLevel(2), S_OK);
  EXPECT_EQ(host.calls.back(), "SetDebugLevel(BrixLevel,2)");
  SHORT level = 9;
  host.levels["BrixLevelIO"] = 0x10003;
  EXPECT_EQ(object->get_BrixLevelIO(&level), S_OK);
  EXPECT_EQ(level, 3);
}

TEST_F(TargetFixture, ControllerRegisters) {
  // Writing keeps the low 16 bits of each value.
  EXPECT_EQ(object->SetControllerRegisters(I4(0x10), I4(0x12345), Missing(), Missing()), S_OK);
  EXPECT_EQ(host.calls.back(), "SetControllerRegisters(16,0x2345)");
  // References nested without end are refused with (0, 6).
  VARIANT chain[12];
  SAFEARRAY* arrays[12];
  for (int i = 11; i >= 0; --i) {
    arrays[i] = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    VariantInit(&chain[i]);
    chain[i].vt = VT_ARRAY | VT_VARIANT;
    chain[i].parray = arrays[i];
    LONG zero = 0;
    VARIANT element;
    VariantInit(&element);
    if (i < 11) {
      element.vt = VT_BYREF | VT_VARIANT;
      element.pvarVal = &chain[i + 1];
    } else {
      element = I4(1);
    }
    SafeArrayPutElement(arrays[i], &zero, &element);
  }
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &chain[0];
  host.calls.clear();
  EXPECT_EQ(object->SetControllerRegisters(I4(0), ref, Missing(), Missing()), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA007u);
  EXPECT_TRUE(host.calls.empty());
  // A shallow nesting is collected.
  ref.pvarVal = &chain[9];
  EXPECT_EQ(object->SetControllerRegisters(I4(0), ref, Missing(), Missing()), S_OK);
  EXPECT_EQ(host.calls.back(), "SetControllerRegisters(0,0x1)");
  for (VARIANT& v : chain) VariantClear(&v);
  host.calls.clear();

  // Reading prints one line per register, the address counting by one.
  host.registers = SafeArrayCreateVector(VT_UI2, 0, 2);
  USHORT words[] = {0x12, 0xBEEF};
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(host.registers, &i, &words[i]);
  EXPECT_EQ(object->GetControllerRegisters(I4(0x20), I4(2), Missing(), I4(3)), S_OK);
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"GetControllerRegisters(2,3)", "Output(0020: 0012)", "Output(0021: beef)"}));
  SafeArrayDestroy(host.registers);
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = zo::BstrFromAnsi("x");
  EXPECT_EQ(object->GetControllerRegisters(I4(0), I4(1), text, Missing()), E_FAIL);
  EXPECT_EQ(LastCode(), 0x41000001u);
  VariantClear(&text);
}

TEST_F(TargetFixture, GatedMembersNeedDebugMode) {
  host.debugMode = false;
  EXPECT_EQ(object->Show(), E_FAIL);
  EXPECT_EQ(LastCode(), 0x41000004u);
  VARIANT_BOOL on = 0;
  EXPECT_EQ(object->get_Running(&on), E_FAIL);
  EXPECT_EQ(LastCode(), 0x41000006u);
  host.debugMode = true;
  host.connectionType = 4;
  EXPECT_EQ(object->get_TargetInfo4Ex(&on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);
  EXPECT_EQ(object->get_TargetInfo3(&on), S_OK);
  EXPECT_EQ(on, VARIANT_FALSE);
  BSTR name = nullptr;
  EXPECT_EQ(object->get_ConnectionName(&name), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(name), "key UsbUniqName");
  SysFreeString(name);
  EXPECT_EQ(object->Show(), S_OK);
  EXPECT_EQ(host.calls.back(), "Output(model)");
}

// The debug-communication members sit between SetControllerRegisters and
// TargetInfo3Ex and pass their values on unchanged.
TEST_F(TargetFixture, DebugDataGoesToTheTargetCommandAtTheConvertedAddress) {
  IDispatch* dispatch = static_cast<runctl::script::ITarget*>(object.Get());
  auto id = [&](const char* name) {
    CComBSTR text(name);
    LPOLESTR names[] = {text.m_str};
    DISPID dispid = DISPID_UNKNOWN;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &dispid), S_OK) << name;
    return dispid;
  };
  EXPECT_LT(id("SetControllerRegisters"), id("ReadTargetDebugData"));
  EXPECT_LT(id("ReadTargetDebugData"), id("WriteTargetDebugData"));
  EXPECT_LT(id("WriteTargetDebugData"), id("TargetInfo3Ex"));

  // By name, as a script calls it: the values come back through the reference.
  VARIANT values;
  VariantInit(&values);
  VARIANT args[5];
  for (VARIANT& a : args) VariantInit(&a);
  args[0].vt = VT_BYREF | VT_VARIANT;  // arguments in reverse order
  args[0].pvarVal = &values;
  args[1] = I4(4);
  args[2] = I4(3);
  args[3] = I4(2);
  args[4].vt = VT_BSTR;
  args[4].bstrVal = zo::BstrFromAnsi("4096");
  DISPPARAMS params{args, nullptr, 5, 0};
  host.debugDataAnswer = S_FALSE;
  EXPECT_EQ(dispatch->Invoke(id("ReadTargetDebugData"), IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params,
                             nullptr, nullptr, nullptr),
            S_FALSE)
      << "a non-negative answer is the member's";
  VariantClear(&args[4]);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ReadTargetDebugData(4096,2,3,4)"}));
  EXPECT_EQ(values.vt, VT_I4);
  EXPECT_EQ(values.lVal, 0x5A);

  host.calls.clear();
  host.debugDataAnswer = S_OK;
  VARIANT data;
  data.vt = VT_BSTR;
  data.bstrVal = zo::BstrFromAnsi("bytes");
  EXPECT_EQ(object->WriteTargetDebugData(I4(0x20), 7, 8, 9, data), S_OK);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"WriteTargetDebugData(32,7,8,9,bytes)"}));

  // An address the script host cannot convert calls nothing; a refusal of
  // the target is its message.
  host.calls.clear();
  VARIANT bad;
  bad.vt = VT_BSTR;
  bad.bstrVal = zo::BstrFromAnsi("no address");
  EXPECT_EQ(object->WriteTargetDebugData(bad, 0, 0, 0, data), E_FAIL);
  EXPECT_EQ(object->ReadTargetDebugData(bad, 1, 0, 0, &values), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA006u);
  EXPECT_TRUE(host.calls.empty());
  VariantClear(&bad);
  VariantClear(&data);
  host.debugDataAnswer = static_cast<HRESULT>(0x80045123);
  EXPECT_EQ(object->ReadTargetDebugData(I4(1), 1, 0, 0, &values), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410B5123u);
  VariantClear(&values);
}

}  // namespace
