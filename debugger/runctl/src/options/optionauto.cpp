#include "options/optionauto.h"

#include "conn/liveobjects.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "win/text.h"

namespace runctl::options {

const zo::DispatchTable& DispatchTableOf(IDebuggerOptionAuto*) {
  using O = IDebuggerOptionAuto;
  constexpr unsigned kOut = VT_VARIANT | VT_BYREF;
#define RUNCTL_OPTION_ENTRIES(Name) \
  zo::PropPut<&O::put_##Name, VT_VARIANT>(#Name, {"value"}), zo::PropGet<&O::get_##Name, kOut>(#Name, {"value"})
  static const zo::DispatchTable table(
      "IDebuggerOptionAuto", IID_IDebuggerOptionAuto,
      {
          RUNCTL_OPTION_ENTRIES(DisplayDataTips),
          RUNCTL_OPTION_ENTRIES(DisplayRadix),
          RUNCTL_OPTION_ENTRIES(DisplayUnderLine),
          RUNCTL_OPTION_ENTRIES(UnderLineWidth),
          RUNCTL_OPTION_ENTRIES(UnderLineColorRed),
          RUNCTL_OPTION_ENTRIES(UnderLineColorGreen),
          RUNCTL_OPTION_ENTRIES(UnderLineColorBlue),
          RUNCTL_OPTION_ENTRIES(WindowRecylceFunction),
          RUNCTL_OPTION_ENTRIES(DisplayMachineCode),
          RUNCTL_OPTION_ENTRIES(CheckMachineCodeLength),
          RUNCTL_OPTION_ENTRIES(BrowseMix),
          zo::PropGet<&O::get_ProtectMemoryMaps, VT_DISPATCH | VT_BYREF>("ProtectMemoryMaps", {"maps"}),
          zo::PropPut<&O::put_ExecuteMode, VT_I2>("ExecuteMode", {"mode"}),
          zo::PropGet<&O::get_ExecuteMode, VT_I2 | VT_BYREF>("ExecuteMode", {"mode"}),
          zo::PropPut<&O::put_ExecuteOptionText, VT_BSTR>("ExecuteOptionText", {"path"}),
          zo::PropGet<&O::get_ExecuteOptionText, VT_BSTR | VT_BYREF>("ExecuteOptionText", {"path"}),
          zo::PropPut<&O::put_ResetOption, VT_BSTR>("ResetOption", {"text"}),
          zo::PropGet<&O::get_ResetOption, VT_BSTR | VT_BYREF>("ResetOption", {"text"}),
          RUNCTL_OPTION_ENTRIES(BreakServerOptionA),
          RUNCTL_OPTION_ENTRIES(BreakServerOptionB),
          zo::PropPut<&O::put_Notation, VT_I2>("Notation", {"value"}),
          zo::PropGet<&O::get_Notation, VT_I2 | VT_BYREF>("Notation", {"value"}),
          zo::PropPut<&O::put_ResetAction, VT_BSTR>("ResetAction", {"text"}),
          zo::PropGet<&O::get_ResetAction, VT_BSTR | VT_BYREF>("ResetAction", {"text"}),
          zo::PropPut<&O::put_ResetAction2, VT_BSTR>("ResetAction2", {"text"}),
          zo::PropGet<&O::get_ResetAction2, VT_BSTR | VT_BYREF>("ResetAction2", {"text"}),
      });
#undef RUNCTL_OPTION_ENTRIES
  return table;
}

namespace {

struct NameRow {
  LONG value;
  const char* text;
};
constexpr NameRow kResetActions[] = {{-1, ""}, {0, "stop"}, {1, "restart"}};
constexpr NameRow kResetActions2[] = {{-1, ""}, {0, "non"}, {1, "output"}};

}  // namespace

LONG ResetActionValue(const std::string& text, bool second) {
  for (const NameRow& row : second ? kResetActions2 : kResetActions)
    if (zw::EqualNoCase(row.text, text)) return row.value;
  return 0;
}

bool ResetActionText(LONG value, bool second, std::string& text) {
  for (const NameRow& row : second ? kResetActions2 : kResetActions)
    if (row.value == value) {
      text = row.text;
      return true;
    }
  return false;
}

script::ScriptMessages CDebuggerOptionAuto::Messages() {
  return script::ScriptMessages(*host_, CLSID_DebuggerOptionAuto, "DebuggerOptionAuto");
}

HRESULT CDebuggerOptionAuto::Put(const char* partner, const char* name, const VARIANT& value) {
  if (!host_) return E_POINTER;
  zc::ComPtr<IDispatch> object;
  object.Attach(host_->Partner(partner));
  if (!object) return E_POINTER;
  return zo::Invoke(object.Get(), name, DISPATCH_PROPERTYPUT, {value});
}

HRESULT CDebuggerOptionAuto::Get(const char* partner, const char* name, VARIANT* value) {
  if (!value) return E_POINTER;
  if (!host_) return E_POINTER;
  zc::ComPtr<IDispatch> object;
  object.Attach(host_->Partner(partner));
  if (!object) return E_POINTER;
  return zo::Invoke(object.Get(), name, DISPATCH_PROPERTYGET, {}, value);
}

HRESULT CDebuggerOptionAuto::get_ProtectMemoryMaps(IDispatch** maps) {
  if (!maps) return E_POINTER;
  *maps = host_ ? host_->ProtectMemoryMaps() : nullptr;
  return *maps ? S_OK : E_FAIL;
}

HRESULT CDebuggerOptionAuto::put_ExecuteMode(SHORT mode) {
  if (!host_) return E_FAIL;
  if (mode < 1 || mode > 3) mode = 1;
  if (host_->TraceMemorySize() != 0) host_->SetStepMode(mode - 1);
  return S_OK;
}

HRESULT CDebuggerOptionAuto::get_ExecuteMode(SHORT* mode) {
  if (!mode) return E_POINTER;
  if (!host_) return E_FAIL;
  LONG value = 0;
  if (host_->DebugMode())
    host_->GetStepMode(value);
  else
    value = host_->GetProfileInt("Execution", "TraceControl", 0);
  *mode = static_cast<SHORT>(value + 1);
  return S_OK;
}

HRESULT CDebuggerOptionAuto::put_ExecuteOptionText(BSTR path) {
  if (!host_) return E_FAIL;
  return Messages().Check(SetStopScript(*host_, zo::AnsiFromBstr(path)));
}

HRESULT CDebuggerOptionAuto::get_ExecuteOptionText(BSTR* path) {
  if (!path) return E_POINTER;
  if (!host_) return E_FAIL;
  *path = zo::BstrFromAnsi(host_->StopScriptFile());
  return S_OK;
}

HRESULT CDebuggerOptionAuto::put_ResetOption(BSTR text) {
  if (!host_) return E_FAIL;
  if (host_->GetMapErrorAction() == -1) return S_OK;
  const LONG value = zw::EqualNoCase(zo::AnsiFromBstr(text), "off") ? 0 : 1;
  return Messages().Check(host_->SetMapErrorAction(value));
}

HRESULT CDebuggerOptionAuto::get_ResetOption(BSTR* text) {
  if (!text) return E_POINTER;
  if (!host_) return E_FAIL;
  const LONG value = host_->GetMapErrorAction();
  *text = zo::BstrFromAnsi(value == 0 ? "off" : value == 1 ? "on" : "");
  return S_OK;
}

HRESULT CDebuggerOptionAuto::put_Notation(SHORT value) {
  VARIANT v = conn::VariantOf(VT_I2, &VARIANT::iVal, value);
  return Put(kWatchService, "Notation", v);
}

HRESULT CDebuggerOptionAuto::get_Notation(SHORT* value) {
  if (!value) return E_POINTER;
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = Get(kWatchService, "Notation", &v);
  if (SUCCEEDED(hr)) hr = VariantChangeType(&v, &v, 0, VT_I2);
  if (SUCCEEDED(hr)) *value = v.iVal;
  VariantClear(&v);
  return hr;
}

HRESULT CDebuggerOptionAuto::PutResetAction(BSTR text, bool second) {
  if (!host_) return E_FAIL;
  LONG current = -1;
  if (FAILED(second ? host_->GetResetPinOutput(current) : host_->GetBreakOnReset(current))) current = -1;
  std::string currentText;
  if (!ResetActionText(current, second, currentText) || currentText.empty()) return S_OK;
  const LONG value = ResetActionValue(zo::AnsiFromBstr(text), second);
  return Messages().Check(second ? host_->SetResetPinOutput(value) : host_->SetBreakOnReset(value));
}

HRESULT CDebuggerOptionAuto::GetResetAction(BSTR* text, bool second) {
  if (!text) return E_POINTER;
  *text = nullptr;
  if (!host_) return E_FAIL;
  LONG value = -1;
  if (FAILED(second ? host_->GetResetPinOutput(value) : host_->GetBreakOnReset(value))) value = -1;
  std::string name;
  if (ResetActionText(value, second, name)) *text = zo::BstrFromAnsi(name);
  return S_OK;
}

}  // namespace runctl::options
