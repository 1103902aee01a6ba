/*
 * Wraps the event command and manager that the add-in holds, so that dialogs can work with plain
 * handles, lists and strings. Handle lists are converted to and from VARIANTs here, and the small
 * query functions turn one event handle into its kind, trigger, caption or image. Events() and
 * Manager() can be null, so the wrappers test them and fall back to a fixed answer.
 */
#include "events.h"

#include "addin.h"
#include "dbgwin/connect.h"
#include "dbgwin/errors.h"
#include "dbgwin/profile.h"
#include "dbgwin/scriptargs.h"
#include "dbgwin/triggerview.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace stopview {

pilothub::IEventCommand* Events() { return Addin().events; }
pilothub::IManager* Manager() { return Addin().manager; }

bool ReadHandles(const VARIANT& v, HandleList& out) {
  out.clear();
  const VARIANT* held = &dbgwin::Referred(v);
  switch (held->vt) {
    case VT_UI4:
      out.push_back(held->ulVal);
      return true;
    case VT_BYREF | VT_UI4:
      if (!held->pulVal) return false;
      out.push_back(*held->pulVal);
      return true;
    case VT_ARRAY | VT_UI4:
      return dbgwin::ReadIdArray(held->parray, out);
    case VT_BYREF | VT_ARRAY | VT_UI4:
      return held->pparray && dbgwin::ReadIdArray(*held->pparray, out);
    default:
      return false;
  }
}

VARIANT HandleArray(const HandleList& handles) { return dbgwin::MakeIdArray(handles); }

VARIANT OneHandle(DWORD handle) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI4;
  v.ulVal = handle;
  return v;
}

VARIANT ArrayOut(SAFEARRAY** array) { return dbgwin::IdArrayRef(array); }

bool TakeHandleArray(VARIANT& v, HandleList& out) {
  out.clear();
  if (v.vt != (VT_BYREF | VT_ARRAY | VT_UI4) || !v.pparray || !*v.pparray) return false;
  const bool ok = dbgwin::ReadIdArray(*v.pparray, out);
  // The array is destroyed even when reading it failed, and the caller's pointer is then nulled so
  // that later clean-up cannot free it twice.
  SafeArrayDestroy(*v.pparray);
  *v.pparray = nullptr;
  // Drops whatever a failed read left behind, so false comes with an empty list.
  if (!ok) out.clear();
  return ok;
}

void ReportFailure(HRESULT hr) { dbgwin::ReportServerError(Manager(), hr, kErrorBase); }

bool ResourceRequestFreed(CWnd* parent, int mode) {
  // The release dialog opens only on S_OK; any other answer, a failure included, ends the request
  // here.
  if (!Events() || Events()->IsNoShortagePending() != S_OK) return false;
  return RunEventRelease(parent, {}, mode) == IDOK;
}

LONG EventCapability(const char* key) { return dbgwin::ConfigInt(Manager(), "Event", key, 0); }

bool IsEnableEventSetRun(const DWORD* handle) {
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (!Events() ||
      FAILED(Events()->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()))))
    return false;
  // Stays VT_EMPTY without a handle. With one it becomes VT_UI4, which owns nothing and needs no
  // VariantClear.
  VARIANT in;
  VariantInit(&in);
  if (handle) in = OneHandle(*handle);
  return dbgwin::NamedFunctionSucceeds(common.Get(), "IsEnableEventSetRun", in);
}

bool TargetStopped() { return Manager() && Manager()->IsStopped() != S_OK; }

LONG KindOf(DWORD handle) {
  // Remains -1 when there is no event command, a value IsConnectionKind rejects.
  LONG kind = -1;
  if (Events()) Events()->GetItemKind(handle, &kind);
  return kind;
}

SHORT TriggerOf(DWORD handle) {
  SHORT trigger = -1;
  if (Events()) Events()->GetEventTrigger(handle, &trigger);
  return trigger;
}

std::string CaptionOf(DWORD handle) {
  BSTR text = nullptr;
  if (Events()) Events()->GetEventText(handle, &text);
  // The caption is copied before the BSTR is freed; SysFreeString accepts null.
  std::string caption = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return caption;
}

LONG ImageOf(DWORD handle) {
  LONG image = -1;
  if (Events()) Events()->GetEventImageIndex(handle, &image);
  return image;
}

bool IsEnabled(DWORD handle) { return Events() && Events()->IsItemSet(handle) == S_OK; }

bool IsConnectionKind(LONG kind) { return kind >= 4 && kind <= 6; }

std::string Text(UINT id) { return zaddin::LoadAddinString(id); }

std::string AfterNewline(const std::string& text) {
  const std::size_t at = text.find('\n');
  return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace stopview
