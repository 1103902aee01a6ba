#include "script/targetauto.h"

#include <cstdio>
#include <vector>

#include "conn/liveobjects.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "script/scriptargs.h"
#include "win/text.h"

namespace runctl::script {

const zo::DispatchTable& DispatchTableOf(ITarget*) {
  using T = ITarget;
  constexpr unsigned kOpt = VT_VARIANT | zo::kOptional;
  constexpr unsigned kBool = VT_BOOL | VT_BYREF;
  constexpr unsigned kText = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "ITarget", IID_ITarget,
      {
          zo::Method<&T::Show>("Show"),
          zo::Method<&T::GetModelName, kText>("GetModelName", {"name"}),
          zo::Method<&T::GetTargetFamilyString, kText>("GetTargetFamilyString", {"text"}),
          zo::Method<&T::ConvertModelName, kText>("ConvertModelName", {"name"}),
          zo::Method<&T::GetTargetName, kText>("GetTargetName", {"name"}),
          zo::PropGet<&T::get_TargetInfo3, kBool>("TargetInfo3", {"on"}),
          zo::PropGet<&T::get_TargetInfo1, kBool>("TargetInfo1", {"on"}),
          zo::PropGet<&T::get_TargetInfo2, kBool>("TargetInfo2", {"on"}),
          zo::PropGet<&T::get_MemoryMaps, VT_DISPATCH | VT_BYREF>("MemoryMaps", {"maps"}),
          zo::Method<&T::SetParameter, VT_BSTR, VT_VARIANT>("SetParameter", {"name", "value"}),
          zo::PropGet<&T::get_TargetInfo4, kBool>("TargetInfo4", {"on"}),
          zo::PropGet<&T::get_BrixLevelIO, VT_I2 | VT_BYREF>("BrixLevelIO", {"level"}),
          zo::PropPut<&T::put_BrixLevel, VT_I2>("BrixLevel", {"level"}),
          zo::PropGet<&T::get_TargetInfo4Ex, kBool>("TargetInfo4Ex", {"on"}),
          zo::Method<&T::GetControllerRegisters, VT_VARIANT, VT_VARIANT, kOpt, kOpt>(
              "GetControllerRegisters", {"address", "count", "third", "fourth"}),
          zo::Method<&T::SetControllerRegisters, VT_VARIANT, VT_VARIANT, kOpt, kOpt>(
              "SetControllerRegisters", {"address", "values", "third", "fourth"}),
          zo::Method<&T::ReadTargetDebugData, VT_VARIANT, VT_I2, VT_I4, VT_I4, VT_VARIANT | VT_BYREF>(
              "ReadTargetDebugData", {"address", "count", "third", "fourth", "values"}),
          zo::Method<&T::WriteTargetDebugData, VT_VARIANT, VT_I4, VT_I4, VT_I4, VT_VARIANT>(
              "WriteTargetDebugData", {"address", "second", "third", "fourth", "values"}),
          zo::PropGet<&T::get_TargetInfo3Ex, kBool>("TargetInfo3Ex", {"on"}),
          zo::PropGet<&T::get_ConnectionName, kText>("ConnectionName", {"name"}),
          zo::PropGet<&T::get_Endian, kText>("Endian", {"text"}),
          zo::PropGet<&T::get_Running, kBool>("Running", {"on"}),
      });
  return table;
}

namespace {

constexpr UINT kMessageTable[] = {11394, 17672, 17673, 17735, 11400, 11401, 11403};

bool AsLong(const VARIANT& value, LONG& number) {
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &Deref(value), 0, VT_I4))) return false;
  number = converted.lVal;
  return true;
}

bool ZeroOrOne(const VARIANT& value, LONG& number) { return AsLong(value, number) && (number == 0 || number == 1); }

VARIANT I4(LONG value) { return conn::VariantOf(VT_I4, &VARIANT::lVal, value); }

// One element of an array as a VARIANT (copied).
bool Element(SAFEARRAY* array, LONG index, VARIANT& out) {
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &vt))) return false;
  VariantInit(&out);
  if (vt == VT_VARIANT) return SUCCEEDED(SafeArrayGetElement(array, &index, &out));
  // The member of the VARIANT that holds an element of the type.
  void* member = nullptr;
  if (vt == VT_I2 || vt == VT_BOOL || vt == VT_UI2)
    member = &out.iVal;
  else if (vt == VT_I4 || vt == VT_UI4 || vt == VT_INT || vt == VT_UINT)
    member = &out.lVal;
  else if (vt == VT_I1 || vt == VT_UI1)
    member = &out.bVal;
  else if (vt == VT_R8)
    member = &out.dblVal;
  else
    return false;
  out.vt = vt;
  return SUCCEEDED(SafeArrayGetElement(array, &index, member));
}

bool Bounds(SAFEARRAY* array, LONG& low, LONG& high) {
  return array && SUCCEEDED(SafeArrayGetLBound(array, 1, &low)) && SUCCEEDED(SafeArrayGetUBound(array, 1, &high));
}

// The optional third and fourth arguments: 2 when missing, else an integer
// value taken as 16 bits.
bool OptionalShort(const VARIANT& argument, LONG& value) {
  const VARIANT& v = Deref(argument);
  if (v.vt == VT_ERROR) {
    value = 2;
    return true;
  }
  const VARTYPE vt = v.vt & ~VT_BYREF;
  if (!IsIntegerType(vt)) return false;
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &v, 0, VT_I4))) return false;
  value = static_cast<SHORT>(converted.lVal);
  return true;
}

}  // namespace

ScriptMessages CTargetAuto::Messages() { return ScriptMessages(*host_, CLSID_TargetAuto, "Target"); }

void CTargetAuto::Numbered(int group, int index) {
  const LONG code = static_cast<LONG>(0x410BA000u + static_cast<ULONG>((index + 16 * group + 1) % 256));
  Messages().Numbered(code, kMessageTable[index]);
}

bool CTargetAuto::Gate(LONG code) {
  if (!host_) return false;
  if (host_->DebugMode()) return true;
  Messages().Own(code);
  return false;
}

HRESULT CTargetAuto::Show() {
  if (!Gate(kShowNeedsDebugMode)) return E_FAIL;
  BSTR text = nullptr;
  host_->GetText(TargetText::VersionInfo, &text);
  host_->Output(zo::AnsiFromBstr(text));
  SysFreeString(text);
  return S_OK;
}

HRESULT CTargetAuto::Text(TargetText which, BSTR* text) {
  if (!text) return E_POINTER;
  if (!Gate()) return E_FAIL;
  host_->GetText(which, text);
  return S_OK;
}

HRESULT CTargetAuto::ConnectionIs(LONG type, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (!Gate()) return E_FAIL;
  LONG value = 0;
  host_->GetConnectionType(value);
  *on = value == type ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CTargetAuto::get_MemoryMaps(IDispatch** maps) {
  if (!maps) return E_POINTER;
  *maps = nullptr;
  if (!host_) return E_FAIL;
  if (host_->DebugMode()) {
    VARIANT_BOOL first = VARIANT_FALSE;
    get_TargetInfo1(&first);
    if (first) {
      Numbered(1, 0);
      return E_FAIL;
    }
  }
  *maps = host_->MemoryMaps();
  return *maps ? S_OK : E_FAIL;
}

HRESULT CTargetAuto::SignalMask(LONG bit, LONG value) {
  VARIANT mask;
  VariantInit(&mask);
  const HRESULT read = host_->GetDebugLevel("SignalMask", mask);
  if (FAILED(read)) return read;
  LONG bits = 0;
  AsLong(mask, bits);
  VariantClear(&mask);
  bits = value == 0 ? (bits | bit) : (bits & ~bit);
  return host_->SetDebugLevel("SignalMask", I4(bits));
}

// The row of the name: done is FALSE for a failed check (the parameter
// message follows); the answer is the row's last call.
HRESULT CTargetAuto::ApplyParameter(const std::string& name, const VARIANT& value, bool& done, bool& silent) {
  done = false;
  silent = false;
  auto is = [&](const char* row) { return zw::EqualNoCase(name, row); };
  LONG v = 0;
  auto present = [&](TargetSetting s, bool bootRom = false) {
    LONG current = -1;
    if (host_->GetSetting(s, current) != S_OK) return false;
    return bootRom ? (current == 0 || current == 1) : current != -1;
  };
  if (is("ResetTime")) {
    if (!AsLong(value, v) || static_cast<ULONG>(v) > 99) return S_OK;
    done = true;
    return host_->SetDebugLevel("ResetTimeout", I4(v));
  }
  struct LevelRow {
    const char* name;
    const char* level;
  };
  for (const LevelRow& row : {LevelRow{"HighClock", "ChangeGiar"}, LevelRow{"FlashWriteClock", "FlashGiar"}})
    if (is(row.name)) {
      if (!ZeroOrOne(value, v)) return S_OK;
      done = true;
      return host_->SetDebugLevel(row.level, I4(v));
    }
  if (is("LowClock")) {
    if (value.vt != (VT_BYREF | VT_VARIANT) || !value.pvarVal) return S_OK;
    const VARIANT& held = *value.pvarVal;
    if (!(held.vt & VT_ARRAY)) {
      done = true;
      silent = true;
      return E_FAIL;
    }
    SAFEARRAY* array = (held.vt & VT_BYREF) ? (held.pparray ? *held.pparray : nullptr) : held.parray;
    LONG low = 0, high = -1;
    if (!Bounds(array, low, high)) return S_OK;
    LONG mask = 0;
    for (LONG i = low; i <= high; ++i) {
      VARIANT element;
      if (!Element(array, i, element)) return S_OK;
      const bool ok = ZeroOrOne(element, v);
      VariantClear(&element);
      if (!ok) return S_OK;
      if (v && i - low < 32) mask |= static_cast<LONG>(1u << (i - low));
    }
    done = true;
    return host_->SetDebugLevel("ChangeSlow", I4(mask));
  }
  if (is("IntSignal") || is("NmiSignal")) {
    if (!ZeroOrOne(value, v)) return S_OK;
    done = true;
    return SignalMask(is("IntSignal") ? 0x4 : 0x2, v);
  }
  if (is("ResetSignal")) {
    if (!ZeroOrOne(value, v)) return S_OK;
    done = true;
    LONG disable = -1;
    if (host_->GetSetting(TargetSetting::ResetDisable, disable) == S_OK && disable != -1) {
      if (v == 0) return host_->SetSetting(TargetSetting::ResetDisable, 1);
      LONG control = 0;
      host_->GetSetting(TargetSetting::ResetControl, control);
      if (control & 0x2) {
        const HRESULT hr = host_->SetSetting(TargetSetting::EnableAllBreakpoints, 0);
        if (FAILED(hr)) return hr;
      }
      return host_->SetSetting(TargetSetting::ResetDisable, 0);
    }
    return SignalMask(0x1, v);
  }
  struct SetRow {
    const char* name;
    TargetSetting setting;
    bool needsPresent;
  };
  for (const SetRow& row : {SetRow{"MemoryVerify", TargetSetting::MemoryVerify, false},
                            SetRow{"Wait", TargetSetting::DisableFlagWait, false},
                            SetRow{"BusRelease", TargetSetting::DisableFlagBusRelease, false},
                            SetRow{"TargetReset", TargetSetting::BreakOnReset, true},
                            SetRow{"PeripheralCircuits", TargetSetting::PeripheralCircuits, true},
                            SetRow{"Security", TargetSetting::SecurityProgram, true}})
    if (is(row.name)) {
      if ((row.needsPresent && !present(row.setting)) || !ZeroOrOne(value, v)) return S_OK;
      done = true;
      return host_->SetSetting(row.setting, v);
    }
  if (is("ROMCorrection")) {
    LONG has = 0;
    if (!ZeroOrOne(value, v) || host_->GetSetting(TargetSetting::RomCorrection, has) != S_OK || has == 0) return S_OK;
    if (host_->MemoryReadDisasmFlag() == 0) v = 0;
    done = true;
    return host_->SetSetting(TargetSetting::RomCorrection, v == 1 ? 1 : 0);
  }
  if (is("BootROM")) {
    if (!present(TargetSetting::BootRomAccess, true) || !ZeroOrOne(value, v)) return S_OK;
    done = true;
    const HRESULT hr = host_->SetSetting(TargetSetting::BootRomAccess, v != 0 ? 1 : 0);
    if (FAILED(hr) && v == 1) {
      Numbered(1, 3);
      return S_FALSE;  // reported: E_FAIL without the failure message
    }
    return hr;
  }
  if (is("PowerOnReset")) {
    if (!present(TargetSetting::PoweronReset) || !ZeroOrOne(value, v)) return S_OK;
    done = true;
    return host_->SetSetting(TargetSetting::PoweronReset, v ? 0 : 1);
  }
  if (is("ResetPinOutput")) {
    if (!present(TargetSetting::ResetPinOutput) || !AsLong(value, v)) return S_OK;
    done = true;
    return host_->SetSetting(TargetSetting::ResetPinOutput, v);
  }
  return S_OK;
}

HRESULT CTargetAuto::SetParameter(BSTR name, VARIANT value) {
  if (!host_) return E_FAIL;
  if (host_->TargetBusy()) return S_OK;
  bool done = false, silent = false;
  const HRESULT hr = ApplyParameter(zo::AnsiFromBstr(name), value, done, silent);
  if (!done) return Messages().Refuse(kParameterMessage);
  if (hr == S_FALSE) return E_FAIL;
  if (FAILED(hr)) {
    // A reference without an array fails silently; a call's failure is told.
    if (!silent) Messages().Failure(hr);
    return E_FAIL;
  }
  host_->SetProfileModified();
  return hr;
}

HRESULT CTargetAuto::get_BrixLevelIO(SHORT* level) {
  if (!level) return E_POINTER;
  if (!Gate()) return E_FAIL;
  *level = 0;
  VARIANT value;
  VariantInit(&value);
  if (SUCCEEDED(host_->GetDebugLevel("BrixLevelIO", value)) && value.vt == VT_I4)
    *level = static_cast<SHORT>(value.lVal & 0xFFFF);
  VariantClear(&value);
  return S_OK;
}

HRESULT CTargetAuto::put_BrixLevel(SHORT level) {
  if (!Gate()) return E_FAIL;
  if (static_cast<USHORT>(level) > 3) {
    Numbered(1, 1);
    return E_FAIL;
  }
  if (host_->Running() && !host_->CanChangeDebugLevelRunning()) {
    Numbered(1, 2);
    return E_FAIL;
  }
  if (host_->ProfileInt("System", "DebugLevel", -1) == -1 || host_->SetDebugLevel("BrixLevel", I4(level)) != S_OK) {
    Numbered(1, 1);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CTargetAuto::GetControllerRegisters(VARIANT address, VARIANT count, VARIANT third, VARIANT fourth) {
  if (!host_) return E_FAIL;
  LONG start = 0, number = 0, a = 0, b = 0;
  if (FAILED(host_->ConvertValue(address, start))) {
    Numbered(0, 5);
    return E_FAIL;
  }
  if (FAILED(host_->ConvertValue(count, number))) {
    Numbered(0, 4);
    return E_FAIL;
  }
  if (!OptionalShort(third, a) || !OptionalShort(fourth, b)) return Messages().Refuse(kParameterMessage);
  VARIANT values;
  VariantInit(&values);
  const HRESULT hr = host_->GetControllerRegisters(start, number, a, b, values);
  if (FAILED(hr)) {
    Messages().Failure(hr);
    VariantClear(&values);
    return E_FAIL;
  }
  LONG low = 0, high = -1;
  SAFEARRAY* array = (values.vt & VT_ARRAY) ? values.parray : nullptr;
  if (Bounds(array, low, high)) {
    const bool words = SafeArrayGetElemsize(array) == 2;
    for (LONG i = low; i <= high; ++i, ++start) {
      VARIANT element;
      LONG value = 0;
      if (Element(array, i, element)) AsLong(element, value);
      VariantClear(&element);
      char text[16];
      if (words)
        snprintf(text, sizeof text, "%04lx", static_cast<unsigned long>(value & 0xFFFF));
      else
        snprintf(text, sizeof text, "%02lx", static_cast<unsigned long>(value & 0xFF));
      host_->Output(host_->FormatAddress(start) + ": " + text);
    }
  }
  VariantClear(&values);
  return hr;
}

namespace {

// Collects the values of a script argument; FALSE on any failure or when
// references nest deeper than kMaxValueDepth.
bool Collect(TargetHost& host, const VARIANT& value, std::vector<ULONG>& out, int depth) {
  if (depth > kMaxValueDepth) return false;
  if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal && (value.pvarVal->vt & VT_ARRAY)) {
    const VARIANT& held = *value.pvarVal;
    SAFEARRAY* array = (held.vt & VT_BYREF) ? (held.pparray ? *held.pparray : nullptr) : held.parray;
    LONG low = 0, high = -1;
    if (!Bounds(array, low, high)) return false;
    for (LONG i = low; i <= high; ++i) {
      VARIANT element;
      if (!Element(array, i, element)) return false;
      const bool ok = Collect(host, element, out, depth + 1);
      VariantClear(&element);
      if (!ok) return false;
    }
    return true;
  }
  const VARIANT& v = Deref(value);
  if ((v.vt & ~VT_BYREF) == VT_BSTR) {
    LONG number = 0;
    if (FAILED(host.ConvertValue(v, number))) return false;
    out.push_back(static_cast<ULONG>(number));
    return true;
  }
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &v, 0, VT_UI4))) return false;
  out.push_back(converted.ulVal);
  return true;
}

}  // namespace

HRESULT CTargetAuto::SetControllerRegisters(VARIANT address, VARIANT values, VARIANT third, VARIANT fourth) {
  if (!host_) return E_FAIL;
  LONG start = 0, a = 0, b = 0;
  if (FAILED(host_->ConvertValue(address, start))) {
    Numbered(0, 5);
    return E_FAIL;
  }
  std::vector<ULONG> list;
  if (!Collect(*host_, values, list, 0)) {
    Numbered(0, 6);
    return E_FAIL;
  }
  if (!OptionalShort(third, a) || !OptionalShort(fourth, b)) return Messages().Refuse(kParameterMessage);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(list.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
    ULONG word = list[static_cast<std::size_t>(i)] & 0xFFFF;
    SafeArrayPutElement(array, &i, &word);
  }
  VARIANT packed = conn::VariantOf(VT_ARRAY | VT_UI4, &VARIANT::parray, array);
  const HRESULT hr = host_->SetControllerRegisters(start, packed, a, b);
  VariantClear(&packed);
  if (FAILED(hr)) {
    Messages().Failure(hr);
    return E_FAIL;
  }
  return hr;
}

HRESULT CTargetAuto::get_ConnectionName(BSTR* name) {
  if (!name) return E_POINTER;
  if (!Gate()) return E_FAIL;
  BSTR model = nullptr;
  host_->GetText(TargetText::ConvertedModelName, &model);
  const bool wireless = zw::EqualNoCase(zo::AnsiFromBstr(model), "MirraKavel/C1 WirelessOCDE");
  SysFreeString(model);
  *name = zo::BstrFromAnsi(host_->ProfileString("Connection", wireless ? "SerialNumber" : "UsbUniqName"));
  return S_OK;
}

HRESULT CTargetAuto::get_Endian(BSTR* text) {
  if (!text) return E_POINTER;
  if (!Gate()) return E_FAIL;
  *text = zo::BstrFromAnsi(host_->TargetInfoItem8() != 0 ? "Little" : "Big");
  return S_OK;
}

HRESULT CTargetAuto::get_Running(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (!Gate()) return E_FAIL;
  *on = host_->Running() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

template <class Call>
HRESULT CTargetAuto::AtAddress(const VARIANT& address, Call call) {
  if (!host_) return E_FAIL;
  LONG at = 0;
  if (FAILED(host_->ConvertValue(address, at))) {
    Numbered(0, 5);
    return E_FAIL;
  }
  const HRESULT hr = call(at);
  if (FAILED(hr)) {
    Messages().Failure(hr);
    return E_FAIL;
  }
  return hr;
}

HRESULT CTargetAuto::ReadTargetDebugData(VARIANT address, SHORT count, LONG third, LONG fourth, VARIANT* values) {
  return AtAddress(address, [&](LONG at) { return host_->ReadTargetDebugData(at, count, third, fourth, values); });
}

HRESULT CTargetAuto::WriteTargetDebugData(VARIANT address, LONG second, LONG third, LONG fourth, VARIANT values) {
  return AtAddress(address, [&](LONG at) { return host_->WriteTargetDebugData(at, second, third, fourth, values); });
}

}  // namespace runctl::script
