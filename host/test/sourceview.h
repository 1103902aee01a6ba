// A stand-in for the source editor's view: a window that answers the
// host's edit requests (WM_EDITJUMP_REQUEST) on a text of its own,
// reading and writing the request through the object's automation
// interface as an editor add-in does.
#pragma once

#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "oleaut/variant.h"
#include "ui/window.h"
#include "zelt/notify.h"

namespace hosttest {

class SourceViewDouble {
 public:
  // The editor's own jump item: a line number, or next/previous.
  static constexpr const char* kLineItem = "Line";

  explicit SourceViewDouble(HWND parent) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &SourceViewDouble::Proc;
    wc.lpszClassName = "ZeltTestSourceView";
    ::RegisterClassA(&wc);
    hwnd =
        ::CreateWindowExA(0, "ZeltTestSourceView", "", WS_CHILD, 0, 0, 10, 10, parent, HMENU(), HINSTANCE(), nullptr);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~SourceViewDouble() {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }

  HWND hwnd;
  std::string text;       // the active document
  size_t caret = 0;       // where the next search starts
  size_t matchStart = 0;  // the previous search ends before it
  std::string selection;  // offered as the find suggestion
  std::vector<WPARAM> codes;
  std::vector<std::string> found;  // "find:<text>@<pos>", "replace:<n>", "jump:<value>"
  LONG optionsDuringCall = -1;     // options set during the last execute
  LONG refsDuringCall = 0;         // the object's reference count seen inside the call
  BOOL nextPrevAnswer = TRUE;

  // The object's properties, read back through automation.
  static std::string GetText(IDispatch* object, const char* name) {
    VARIANT v;
    VariantInit(&v);
    zo::Invoke(object, name, DISPATCH_PROPERTYGET, {}, &v);
    std::string out = v.vt == VT_BSTR ? zo::AnsiFromBstr(v.bstrVal) : std::string();
    VariantClear(&v);
    return out;
  }
  static LONG GetNumber(IDispatch* object, const char* name) {
    VARIANT v;
    VariantInit(&v);
    zo::Invoke(object, name, DISPATCH_PROPERTYGET, {}, &v);
    VARIANT n;
    VariantInit(&n);
    LONG out = SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4)) ? n.lVal : -1;
    VariantClear(&v);
    return out;
  }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SourceViewDouble*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == zelt::WM_EDITJUMP_REQUEST && self)
      return self->OnRequest(wParam, reinterpret_cast<IDispatch*>(lParam));
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }

  LRESULT OnRequest(WPARAM code, IDispatch* object) {
    codes.push_back(code);
    if (!object) return 0;
    object->AddRef();
    refsDuringCall = static_cast<LONG>(object->AddRef()) - 1;
    object->Release();
    LRESULT answer = 1;
    switch (code) {
      case 0:
        if (!selection.empty()) Put(object, "FindString", selection);
        break;
      case 1:
        answer = Execute(object);
        break;
      case 2: {
        // One value: the current line.
        VARIANT values;
        VariantInit(&values);
        values.vt = VT_BSTR;
        values.bstrVal = zo::BstrFromAnsi("1");
        VARIANT none;
        VariantInit(&none);
        VARIANT enable;
        VariantInit(&enable);
        enable.vt = VT_BOOL;
        enable.boolVal = GetText(object, "JumpItem") == kLineItem ? VARIANT_TRUE : VARIANT_FALSE;
        zo::Invoke(object, "SetJumpData", DISPATCH_METHOD, {enable, values, none});
        VariantClear(&values);
        break;
      }
      case 3: {
        VARIANT on;
        VariantInit(&on);
        on.vt = VT_BOOL;
        on.boolVal = nextPrevAnswer ? VARIANT_TRUE : VARIANT_FALSE;
        zo::Invoke(object, "EnableJumpNextPrev", DISPATCH_PROPERTYPUT, {on});
        break;
      }
      default:
        answer = 0;
    }
    object->Release();
    return answer;
  }

  static void Put(IDispatch* object, const char* name, const std::string& value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = zo::BstrFromAnsi(value);
    zo::Invoke(object, name, DISPATCH_PROPERTYPUT, {v});
    VariantClear(&v);
  }

  LRESULT Execute(IDispatch* object) {
    const LONG kind = GetNumber(object, "JumpType");
    optionsDuringCall = 0;
    for (const char* option : {"WordOnly", "MatchCase", "RegularExpr", "DocumentAll", "SetBookmark"})
      optionsDuringCall += GetNumber(object, option) != 0;
    const std::string what = GetText(object, "FindString");
    if (kind == 2) {
      found.push_back("jump:" + what);
      return 1;
    }
    if (what.empty()) return 0;
    if (kind == 1) {
      const std::string with = GetText(object, "ReplaceString");
      int count = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
        ++count;
        if (!GetNumber(object, "ReplaceAll")) break;
      }
      found.push_back("replace:" + std::to_string(count));
      return count > 0;
    }
    const bool previous = GetNumber(object, "Prev") != 0;
    size_t at =
        previous ? (matchStart == 0 ? std::string::npos : text.rfind(what, matchStart - 1)) : text.find(what, caret);
    if (at == std::string::npos) return 0;
    matchStart = at;
    caret = at + what.size();
    found.push_back("find:" + what + "@" + std::to_string(at));
    return 1;
  }
};

}  // namespace hosttest
