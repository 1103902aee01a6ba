// The execution command object's frames and the event command object's
// events of the memory windows' debugger server.
#include <cstdio>

#include "debuggerfakes/fakememory.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "win/handles.h"

namespace dbgfake {
namespace {

// The event ids of a list argument: one VT_UI4 (also by reference) or an array of them.
std::vector<std::uint32_t> EventIds(const VARIANT& list) {
  const VARIANT& v = list.vt == (VT_BYREF | VT_VARIANT) && list.pvarVal ? *list.pvarVal : list;
  std::vector<std::uint32_t> ids;
  if (v.vt == VT_UI4 || v.vt == VT_I4) ids.push_back(v.ulVal);
  if ((v.vt & VT_ARRAY) && v.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      ULONG id = 0;
      if (SUCCEEDED(SafeArrayGetElement(v.parray, &i, &id))) ids.push_back(id);
    }
  }
  return ids;
}

}  // namespace

FakeFrame* FakeMemoryTarget::FrameOf(ULONG token) {
  for (std::size_t i = 0; i < frameTokens_.size() && i < frames.size(); ++i)
    if (frameTokens_[i] == token) return static_cast<FakeFrame*>(zw::PointerFromToken(token));
  return nullptr;
}

FakeEvent* FakeMemoryTarget::EventOf(ULONG id) {
  for (FakeEvent& event : events)
    if (event.id == id) return &event;
  return nullptr;
}

HRESULT FakeMemoryTarget::GetCallStackInfoArray(VARIANT* result) {
  if (!result) return E_POINTER;
  Note("GetCallStackInfoArray");
  for (std::uint32_t token : frameTokens_) zw::ReleasePointerToken(token);
  frameTokens_.clear();
  if (frames.empty()) return S_FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(framesAsUI4 ? VT_UI4 : VT_I4, 0, static_cast<ULONG>(frames.size()));
  for (LONG i = 0; i < static_cast<LONG>(frames.size()); ++i) {
    const std::uint32_t token = zw::TokenFromPointer(&frames[static_cast<std::size_t>(i)]);
    frameTokens_.push_back(token);
    SafeArrayPutElement(array, &i, const_cast<std::uint32_t*>(&token));
  }
  VariantClear(result);
  result->vt = static_cast<VARTYPE>(VT_ARRAY | (framesAsUI4 ? VT_UI4 : VT_I4));
  result->parray = array;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetCallStackInfoText(ULONG frame, LONG flag, LONG format, BSTR* text) {
  if (!text) return E_POINTER;
  FakeFrame* f = FrameOf(frame);
  if (!f) return E_INVALIDARG;
  Note("GetCallStackInfoText " + std::to_string(flag) + " " + std::to_string(format));
  *text = zo::BstrFromAnsi(f->function);
  return S_OK;
}

HRESULT FakeMemoryTarget::GetCallStackInfoLineNumber(ULONG frame, LONG* line) {
  FakeFrame* f = FrameOf(frame);
  if (!f || !line) return E_INVALIDARG;
  *line = f->line;
  return f->line > 0 ? S_OK : E_FAIL;
}

HRESULT FakeMemoryTarget::GetCallStackInfoAddress(ULONG frame, LONG* address) {
  FakeFrame* f = FrameOf(frame);
  if (!f || !address) return E_INVALIDARG;
  *address = f->pc;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetCallStackInfoSourceFile(ULONG frame, LONG, BSTR* file) {
  FakeFrame* f = FrameOf(frame);
  if (!f || !file) return E_INVALIDARG;
  *file = zo::BstrFromAnsi(f->file);
  return S_OK;
}

HRESULT FakeMemoryTarget::GetCurrentFrame(LONG* index) {
  if (!index) return E_POINTER;
  if (currentFrame < 0) return S_FALSE;
  *index = currentFrame;
  return S_OK;
}

HRESULT FakeMemoryTarget::SelectFrame(LONG index) {
  Note("SelectFrame " + std::to_string(index));
  if (index < 0 || index >= static_cast<LONG>(frames.size())) return E_INVALIDARG;
  selectedFrame = currentFrame = index;
  return S_OK;
}

HRESULT FakeMemoryTarget::SelectLowerFrame() {
  Note("SelectLowerFrame");
  if (selectedFrame + 1 >= static_cast<int>(frames.size())) return E_FAIL;
  currentFrame = ++selectedFrame;
  return S_OK;
}

HRESULT FakeMemoryTarget::SelectUpperFrame() {
  Note("SelectUpperFrame");
  if (selectedFrame <= 0) return E_FAIL;
  currentFrame = --selectedFrame;
  return S_OK;
}

HRESULT FakeMemoryTarget::SelectBottomFrame() {
  Note("SelectBottomFrame");
  if (frames.empty()) return E_FAIL;
  currentFrame = selectedFrame = static_cast<int>(frames.size()) - 1;
  return S_OK;
}

HRESULT FakeMemoryTarget::SelectTopFrame() {
  Note("SelectTopFrame");
  currentFrame = selectedFrame = 0;
  return S_OK;
}

HRESULT FakeMemoryTarget::GoToAddress(LONG address) {
  char text[32];
  std::snprintf(text, sizeof text, "GoToAddress 0x%X", static_cast<std::uint32_t>(address));
  Note(text);
  return S_OK;
}

HRESULT FakeMemoryTarget::RefreshCallStack() {
  Note("RefreshCallStack");
  return S_OK;
}

HRESULT FakeMemoryTarget::GetEventItems(VARIANT list) {
  if (list.vt != (VT_BYREF | VT_ARRAY | VT_UI4) || !list.pparray) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(events.size()));
  for (LONG i = 0; i < static_cast<LONG>(events.size()); ++i)
    SafeArrayPutElement(array, &i, &events[static_cast<std::size_t>(i)].id);
  if (*list.pparray) SafeArrayDestroy(*list.pparray);
  *list.pparray = array;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetEventAddressRange(ULONG event, LONG* start, LONG* end) {
  FakeEvent* e = EventOf(event);
  if (!e) return E_INVALIDARG;
  if (start) *start = e->address;
  if (end) *end = e->address;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetEventSourceLines(ULONG event, LONG* start, LONG* end) {
  FakeEvent* e = EventOf(event);
  if (!e) return E_INVALIDARG;
  if (start) *start = e->line;
  if (end) *end = e->line;
  return e->line > 0 ? S_OK : S_FALSE;
}

HRESULT FakeMemoryTarget::GetEventSourceFile(ULONG event, BSTR* file) {
  FakeEvent* e = EventOf(event);
  if (!e || !file) return E_INVALIDARG;
  *file = zo::BstrFromAnsi(e->file);
  return S_OK;
}

HRESULT FakeMemoryTarget::IsSoftBreak(ULONG event) {
  FakeEvent* e = EventOf(event);
  return e && e->kind == 0 ? S_OK : S_FALSE;
}

HRESULT FakeMemoryTarget::IsRSoftBreak(ULONG event) {
  FakeEvent* e = EventOf(event);
  return e && e->kind == 1 ? S_OK : S_FALSE;
}

HRESULT FakeMemoryTarget::IsHardBreak(ULONG event) {
  FakeEvent* e = EventOf(event);
  return e && e->kind == 2 ? S_OK : S_FALSE;
}

HRESULT FakeMemoryTarget::IsEventPoint(ULONG event) {
  FakeEvent* e = EventOf(event);
  return e && e->kind == 3 ? S_OK : S_FALSE;
}

HRESULT FakeMemoryTarget::IsItemSet(ULONG object) {
  FakeEvent* e = EventOf(object);
  return e && e->enabled ? S_OK : S_FALSE;
}

HRESULT FakeMemoryTarget::GetEventOwner(ULONG event, ULONG* connection) {
  FakeEvent* e = EventOf(event);
  if (!e || !connection) return E_INVALIDARG;
  *connection = e->inSequence ? 1 : 0;
  return S_OK;
}

HRESULT FakeMemoryTarget::RemoveEventItems(VARIANT list) {
  for (std::uint32_t id : EventIds(list)) {
    Note("RemoveEventItems " + std::to_string(id));
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i].id == id) {
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  return S_OK;
}

HRESULT FakeMemoryTarget::SetEventsEnabled(VARIANT list, LONG enable) {
  for (std::uint32_t id : EventIds(list)) {
    Note("SetEventsEnabled " + std::to_string(id) + " " + std::to_string(enable));
    if (FakeEvent* e = EventOf(id)) e->enabled = enable != 0;
  }
  return S_OK;
}

HRESULT FakeMemoryTarget::GetAddressMarkerImage(LONG address, LONG* image) {
  if (!image) return E_POINTER;
  auto it = addressMarkers.find(address);
  *image = it == addressMarkers.end() ? -1 : it->second;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetImageStrip(SHORT size, LONG* bitmap) {
  if (!bitmap) return E_POINTER;
  Note("GetImageStrip " + std::to_string(size));
  auto it = imageStrips.find(size);
  *bitmap = it == imageStrips.end() ? 0 : it->second;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetCurrentAddress(LONG* address) {
  if (!address) return E_POINTER;
  Note("GetCurrentAddress");
  if (FAILED(selectedAddressFailure)) return selectedAddressFailure;
  *address = selectedAddress;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetCurrentFunctionName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = zo::BstrFromAnsi(selectedFunction.c_str());
  return selectedFunction.empty() ? S_FALSE : S_OK;
}

HRESULT FakeMemoryTarget::GetCurrentFrameAddress(LONG* address) {
  if (!address) return E_POINTER;
  if (frameBase == -1) return E_FAIL;
  *address = frameBase;
  return S_OK;
}

}  // namespace dbgfake
