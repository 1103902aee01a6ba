#include "textdesk/browsebox.h"

#include <algorithm>
#include <cstdint>

#include "addin/addin.h"
#include "dbgcall.h"
#include "gdi/gdi.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "textdesk/dbglink.h"
#include "textdesk/isourceservice.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/zui.h"

namespace textdesk {

using dbgcall::Call;
using dbgcall::Long;
using dbgcall::Ref;

namespace {

// The texts of a string array answer, empty ones skipped; nothing when the
// call fails.
// A scope address comes before the list when given.
std::vector<std::string> NameList(IDispatch* object, const char* member, const LONG* scope = nullptr) {
  std::vector<std::string> out;
  if (!object) return out;
  CComVariant names;
  VARIANT list = Ref(static_cast<VARIANT*>(&names));
  const HRESULT hr = scope ? Call(object, member, {Long(*scope), list}) : Call(object, member, {list});
  if (FAILED(hr)) return out;
  std::vector<CString> texts;
  VariantToStringArray(names, texts);
  for (const CString& t : texts)
    if (!t.IsEmpty()) out.emplace_back(static_cast<const char*>(t));
  return out;
}

std::string TextOfBox(HWND box, bool fromEdit) {
  if (fromEdit) {
    return zui::WindowText(box);
  }
  const auto selected = static_cast<WPARAM>(SendMessageA(box, CB_GETCURSEL, 0, 0));
  const auto length = static_cast<int>(SendMessageA(box, CB_GETLBTEXTLEN, selected, 0));
  if (length < 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(box, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

CBrowseBox& BrowseBox() {
  static CBrowseBox box;
  return box;
}

void CBrowseBox::AddBrowseBox(HWND box) {
  boxes_.push_back(box);
  if (ready_) Fill(box);
}

void CBrowseBox::Fill(HWND box) {
  if (!IsWindow(box)) return;
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  IDispatch* execution = Partners().executionCommand.Get();
  IDispatch* omf = Partners().omf.Get();
  if (!execution || !omf) return;
  LONG frame = 0;
  if (FAILED(Call(execution, "GetCurrentAddress", {Ref(&frame)}))) return;
  std::vector<std::string> items = mode_ == kFunctions ? functions_ : labels_;
  for (const std::string& name :
       NameList(omf, mode_ == kFunctions ? "GetModuleFunctionNames" : "GetModuleMappedStaticNames", &frame))
    items.push_back(name);
  for (const std::string& item : items) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  if (items.empty()) return;
  // The drop-down list is as wide as its widest name.
  HDC dc = GetDC(box);
  HFONT font = HFONT(static_cast<std::uint32_t>(SendMessageA(box, WM_GETFONT, 0, 0)));
  HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
  LONG widest = 0;
  for (const std::string& item : items) {
    SIZE size{};
    GetTextExtentPoint32A(dc, item.c_str(), static_cast<int>(item.size()), &size);
    widest = std::max(widest, size.cx);
  }
  if (font) SelectObject(dc, old);
  ReleaseDC(box, dc);
  SendMessageA(box, CB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + GetSystemMetrics(SM_CXVSCROLL)), 0);
}

void CBrowseBox::RefillBrowseBoxes() {
  for (HWND box : boxes_) Fill(box);
}

void CBrowseBox::ToggleBrowseMode() {
  mode_ = mode_ == kFunctions ? kLabels : kFunctions;
  RefillBrowseBoxes();
}

void CBrowseBox::ClearBrowseBoxes() {
  for (HWND box : boxes_)
    if (IsWindow(box)) SendMessageA(box, CB_RESETCONTENT, 0, 0);
  functions_.clear();
  labels_.clear();
}

void CBrowseBox::LoadBrowseNames() {
  IDispatch* omf = Partners().omf.Get();
  functions_ = NameList(omf, "GetGlobalFunctionNames");
  labels_ = NameList(omf, "GetMappedVariableNames");
}

void CBrowseBox::BrowseFromBox(HWND box, bool fromEdit) {
  const std::string name = TextOfBox(box, fromEdit);
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return;
  zc::ComPtr<IDispatch> object;
  BSTR serviceName = zo::BstrFromAnsi("TextDesk.SourceService");
  const HRESULT found = app->get_Object(serviceName, object.GetAddressOf());
  SysFreeString(serviceName);
  zc::ComPtr<ISourceService> service;
  if (FAILED(found) || !object ||
      FAILED(object->QueryInterface(IID_ISourceService, reinterpret_cast<void**>(service.GetAddressOf()))))
    return;
  BSTR module = nullptr;
  const HRESULT moduleResult = Call(Partners().executionCommand.Get(), "GetCurrentSourceFile", {Long(1), Ref(&module)});
  if (FAILED(moduleResult)) {
    SysFreeString(module);
    return;
  }
  BSTR text = zo::BstrFromAnsi(name);
  if (mode_ == kFunctions) {
    if (service->BrowseFunction(module, text) != S_OK) service->BrowseFunction(nullptr, text);
  } else {
    service->BrowseLabel(module, nullptr, text);
    if (moduleResult == S_FALSE) service->BrowseLabel(nullptr, nullptr, text);
  }
  SysFreeString(text);
  SysFreeString(module);
}

}  // namespace textdesk
