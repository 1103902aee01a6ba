// The small services of the connected target: reset vector and address,
// communication time-out, memory verify, target commands, connection
// facts, the debug-data window and the USB pod's controls.
#include <cstdint>
#include <cstdio>

#include "addin/notifysend.h"
#include "mfc/app.h"
#include "mfc/wnd.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "targetfunction.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherDebugComm.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/CTetherUsbCommand.h"
#include "tetherif/CTargetProgramDefine.h"

namespace fxlink {

namespace {

// The 32-bit values of a debug-data VARIANT; false when one does not convert.
bool DebugDataValues(const VARIANT& values, CDWordArray& list) {
  const VARIANT& v = fxc::Referenced(values);
  if (v.vt & VT_ARRAY) {
    SAFEARRAY* array = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    if (!array) return false;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(array, 1, &lo);
    SafeArrayGetUBound(array, 1, &hi);
    VARTYPE type = VT_EMPTY;
    SafeArrayGetVartype(array, &type);
    for (LONG i = lo; i <= hi; ++i) {
      VARIANT element;
      VariantInit(&element);
      if (type == VT_VARIANT) {
        if (FAILED(SafeArrayGetElement(array, &i, &element))) return false;
      } else {
        element.vt = type;
        if (FAILED(SafeArrayGetElement(array, &i, &element.lVal))) return false;
      }
      VARIANT converted;
      VariantInit(&converted);
      const HRESULT hr = VariantChangeType(&converted, &element, 0, VT_UI4);
      VariantClear(&element);
      if (FAILED(hr)) return false;
      list.Add(converted.ulVal);
    }
    return true;
  }
  if (v.vt == VT_BSTR) {
    const std::string text = fxc::TextOf(v.bstrVal);
    std::size_t used = 0;
    const ULONG number = fxc::ParsePrefixed(text, &used);
    if (text.empty() || used != text.size()) return false;
    list.Add(number);
    return true;
  }
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&v), 0, VT_UI4))) return false;
  list.Add(converted.ulVal);
  return true;
}

}  // namespace

HRESULT CTargetFunctionCommon::DoGetResetVectorAddress(LONG* address) {
  if (address) *address = -1;
  fxc::Partners& p = ThePartners();
  if (definition_) {
    ULONG vector = 0;
    const int ok = definition_->GetResetVectorAddress(vector);
    if (address) *address = static_cast<LONG>(p.MaskAddress(vector));
    if (ok) return S_OK;
  }
  if (address) *address = p.ConfigInt("Interrupt", "ResetVectorAddress", -1);
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetResetAddress(LONG* address) {
  if (address) *address = -1;
  fxc::Partners& p = ThePartners();
  LONG vector = -1;
  if (FAILED(DoGetResetVectorAddress(&vector))) return dbgfunc::kNotCarriedOut;
  if (vector & 1) {
    if (address) *address = vector & ~1;
    return S_OK;
  }
  if (p.ConfigInt("Interrupt", "VectorType", 0) != 0) {
    if (address) *address = vector;
    return S_OK;
  }
  const LONG size = p.ConfigInt("Interrupt", "ResetVectorSize", 4);
  if (size == 0) return dbgfunc::kNotCarriedOut;
  zc::ComPtr<IDispatch> memory = p.Command(pilothub::IID_IMemoryCommand);
  if (!memory) return dbgfunc::kNotCarriedOut;
  LONG read = -1;
  const HRESULT hr =
      zo::Invoke(memory.Get(), "ReadMemoryBlock", DISPATCH_METHOD,
                 {CComVariant(vector), CComVariant(static_cast<LONG>(0)), CComVariant(size), zo::ByRef(&read)});
  if (hr != S_OK) return hr;
  if (address) *address = static_cast<LONG>(p.MaskAddress(static_cast<ULONG>(read)));
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoCheckResetVector() {
  LONG address = -1;
  return FAILED(DoGetResetAddress(&address)) ? S_FALSE : S_OK;
}

HRESULT CTargetFunctionCommon::DoGetCommTimeout(LONG* seconds) {
  fxc::Partners& p = ThePartners();
  auto* comm = p.Get<CTetherDebugComm>(kTetherDebugComm);
  if (!p.Target() || !comm) {
    if (seconds) *seconds = p.ProfileInt("Connection", "Timeout", 20);
    return S_OK;
  }
  LONG milliseconds = 0;
  const int r = comm->GetCommTimeout(&milliseconds);
  if (r < 0) return fxc::TargetFailure(r);
  if (seconds) *seconds = milliseconds / 1000;
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoSetCommTimeout(LONG seconds) {
  fxc::Partners& p = ThePartners();
  if (auto* comm = p.Get<CTetherDebugComm>(kTetherDebugComm))
    if (comm->SetCommTimeout(seconds * 1000) < 0) return S_OK;
  p.WriteProfileInt("Connection", "Timeout", seconds);
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetMemoryVerify(SHORT* value) { return fxc::Give(value, memoryVerify_); }

HRESULT CTargetFunctionCommon::DoSetMemoryVerify(SHORT value) {
  memoryVerify_ = value;
  if (!ThePartners().Target() || value == -1) return S_OK;
  auto* memory = ThePartners().Get<CTetherMemory>(kTetherMemory);
  if (!memory) return S_OK;
  const int r = memory->SetVerify(value);
  return r < 0 ? fxc::TargetFailure(r) : S_OK;
}

HRESULT CTargetFunctionCommon::DoExecuteTargetCommand(BSTR command, LONG value, VARIANT data, VARIANT* result) {
  CTetherObject* target = ThePartners().Target();
  if (!target) return S_FALSE;
  // A by-reference payload is the request block itself ("SimCommand"'s
  // 8-byte block); any other is a 32-bit value handed by its address.
  LONG payload = fxc::Payload(data);
  const bool block = (data.vt & VT_BYREF) && data.vt != (VT_BYREF | VT_VARIANT) && data.byref;
  // The answer place is pointer-wide: a target may store a reply pointer
  // there; the caller gets its low 32 bits.
  // A request the target refuses answers its negative code.
  std::int64_t answer = 0;
  const int refused = target->ExtendedCommand(fxc::TextOf(command).c_str(), static_cast<int>(value),
                                              block ? data.byref : &payload, &answer);
  if (result) result->lVal = refused < 0 ? refused : static_cast<LONG>(static_cast<std::int32_t>(answer));
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetConnectionType(LONG kind, LONG* value) {
  fxc::Partners& p = ThePartners();
  switch (kind) {
    case 0:
      if (value) *value = static_cast<LONG>(CpuInfo(10));
      return S_OK;
    case 1: {
      HRESULT hr = S_OK;
      const LONG type = p.ProfileInt("Connection", "ConnectType", 0, &hr);
      if (value) *value = type;
      return hr;
    }
    case 2:
      if (value) *value = memoryVerify_ != -1 ? 1 : 0;
      return dbgfunc::kNotCarriedOut;
    case 3: {
      if (!p.Target()) return dbgfunc::kNotCarriedOut;
      const LONG type = InfoValue(0);
      LONG answer = 0;
      if (type == 1 || type == 2 || type == 3)
        answer = type;
      else if (IsOcdType(type))
        answer = 4;
      else
        return dbgfunc::kNotCarriedOut;
      if (value) *value = answer;
      return S_OK;
    }
    case 4: {
      HRESULT hr = S_OK;
      const LONG type = p.ProfileInt("Connection", "ConnectType", 0, &hr);
      if (type != 3) return S_OK;
      const std::string key = p.ProfileString("Connection", "TargetType2", "");
      if (value) *value = p.ConfigInt("USBType", key, 0);
      return hr;
    }
    case 5:
      if (value) *value = suspended_;
      return dbgfunc::kNotCarriedOut;
    default:
      return dbgfunc::kNotCarriedOut;
  }
}

HRESULT CTargetFunctionCommon::DoReservedTarget56(LONG, LONG) { return dbgfunc::kNotCarriedOut; }

HRESULT CTargetFunctionCommon::DoReadTargetDebugData(LONG address, SHORT count, LONG a, LONG b, VARIANT* values) {
  auto* common = ThePartners().Get<CTetherCommonTetherCommand>(kTetherCommonTetherCommand);
  if (!ThePartners().Target() || !common) return S_OK;
  ULONG where = static_cast<ULONG>(address);
  int wanted = count;
  CDWordArray list;
  const int r = common->ReadValues(&where, &wanted, static_cast<int>(a), static_cast<int>(b), list);
  if (r < 0) return fxc::TargetFailure(r);
  if (list.GetSize() == 0 || !values) return S_OK;
  VariantClear(values);
  if (list.GetSize() == 1) {
    values->vt = VT_UI4;
    values->ulVal = list.GetAt(0);
    return S_OK;
  }
  // At least four elements; as many as the values when there are more.
  const ULONG length = list.GetSize() > 4 ? static_cast<ULONG>(list.GetSize()) : 4u;
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, length);
  if (!array) return pilothub::kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(list.GetSize()); ++i) {
    CComVariant element(static_cast<LONG>(list.GetAt(i)));
    SafeArrayPutElement(array, &i, &element);
  }
  values->vt = VT_ARRAY | VT_VARIANT;
  values->parray = array;
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoWriteTargetDebugData(LONG address, LONG, LONG a, LONG b, VARIANT values) {
  auto* common = ThePartners().Get<CTetherCommonTetherCommand>(kTetherCommonTetherCommand);
  if (!ThePartners().Target() || !common) return S_OK;
  CDWordArray list;
  if (!DebugDataValues(values, list)) return dbgfunc::kNotCarriedOut;
  ULONG where = static_cast<ULONG>(address);
  const int r = common->WriteValues(&where, list, static_cast<int>(a), static_cast<int>(b));
  return r < 0 ? fxc::TargetFailure(r) : S_OK;
}

HRESULT CTargetFunctionCommon::DoSuspendControl(SHORT on) {
  auto* usb = ThePartners().Get<CTetherUsbCommand>(kTetherUsbCommand);
  if (!ThePartners().Target() || !usb) return S_OK;
  const int r = usb->SuspendControl(on);
  return r < 0 ? fxc::TargetFailure(r) : S_OK;
}

HRESULT CTargetFunctionCommon::DoIsStandAloneMode(SHORT* flag) { return fxc::Give(flag, standAlone_ == 1 ? -1 : 0); }

HRESULT CTargetFunctionCommon::DoSetStandAloneMode(SHORT mode) {
  auto* usb = ThePartners().Get<CTetherUsbCommand>(kTetherUsbCommand);
  if (!ThePartners().Target() || !usb) return S_FALSE;
  const int r = usb->SetStandAloneMode(mode == 2 ? 1 : mode == 3 ? 2 : 0);
  return r < 0 ? fxc::TargetFailure(r) : S_OK;
}

void CTargetFunctionCommon::OnPodSuspend(const VARIANT& first) {
  const LONG code = fxc::Payload(first);
  if (code == 6) {
    suspended_ = 1;
    return;
  }
  if (code != 7) return;
  suspended_ = 0;
  fxc::Partners& p = ThePartners();
  if (auto* option = p.Get<CTetherOption>(kTetherOption)) {
    CDWordArray none;
    option->SetOption(265, none);
  }
  auto* status = p.Get<CTetherStatus>(kTetherStatus);
  if (!p.Target() || !status || status->GetRunFlag() == 0) {
    CWnd* main = AfxGetMainWnd();
    zaddin::PostNamedNotify(main ? main->GetSafeHwnd() : HWND{}, 0, 0x2200, {"PilotHubLib"}, nullptr);
  }
}

}  // namespace fxlink
