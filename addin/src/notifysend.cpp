/*
 * Carries a notification id, a list of names and an optional value through one window message. The
 * sender packs them into two heap VARIANTs whose addresses travel as wParam and lParam, and
 * TakeNamedNotify unpacks and frees them. Whoever ends up with the message owns both, so each pair
 * must be freed exactly once.
 */
#include "addin/notifysend.h"

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace zaddin {

namespace {
// VariantClear has to come first: it destroys the array with the strings in it, which delete alone
// would leave behind.
void FreeHeap(VARIANT* v) {
  if (!v) return;
  VariantClear(v);
  delete v;
}

}  // namespace

// Element 0 holds the id and the names follow, so two names make an array of three. Without v1,
// lParam is 0.
BOOL NewNamedNotify(LONG id, const std::vector<std::string>& names, const VARIANT* v1, WPARAM& wParam, LPARAM& lParam) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(names.size() + 1));
  if (!array) return FALSE;
  VARIANT* elements = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&elements));
  elements[0].vt = VT_I4;
  elements[0].lVal = id;
  for (std::size_t i = 0; i < names.size(); ++i) {
    elements[i + 1].vt = VT_BSTR;
    elements[i + 1].bstrVal = zo::BstrFromAnsi(names[i]);
  }
  SafeArrayUnaccessData(array);
  auto* arrayVar = new VARIANT;
  VariantInit(arrayVar);
  arrayVar->vt = VT_ARRAY | VT_VARIANT;
  arrayVar->parray = array;
  VARIANT* value = nullptr;
  if (v1) {
    value = new VARIANT;
    VariantInit(value);
    VariantCopy(value, v1);
  }
  wParam = reinterpret_cast<WPARAM>(arrayVar);
  lParam = reinterpret_cast<LPARAM>(value);
  return TRUE;
}

// A null target posts to the thread's queue instead. After a successful post the pair belongs to
// the receiver and must not be touched here.
BOOL PostNamedNotify(HWND target, DWORD threadId, LONG id, const std::vector<std::string>& names, const VARIANT* v1) {
  WPARAM w = 0;
  LPARAM l = 0;
  if (!NewNamedNotify(id, names, v1, w, l)) return FALSE;
  const BOOL posted = target ? PostMessageA(target, kNamedNotifyMessage, w, l)
                             : PostThreadMessageA(threadId, kNamedNotifyMessage, w, l);
  if (!posted) {
    FreeHeap(reinterpret_cast<VARIANT*>(w));
    FreeHeap(reinterpret_cast<VARIANT*>(l));
  }
  return posted;
}

BOOL SendNamedNotify(HWND target, LONG id, const std::vector<std::string>& names, const VARIANT* v1) {
  if (!target || !IsWindow(target)) return FALSE;
  WPARAM w = 0;
  LPARAM l = 0;
  if (!NewNamedNotify(id, names, v1, w, l)) return FALSE;
  const LRESULT taken = SendMessageA(target, kNamedNotifyMessage, w, l);
  // A nonzero answer means the receiver has taken and freed the pair. A handler that calls
  // TakeNamedNotify must therefore not return 0, or the pair would be freed twice.
  if (!taken) {
    FreeHeap(reinterpret_cast<VARIANT*>(w));
    FreeHeap(reinterpret_cast<VARIANT*>(l));
  }
  return taken ? TRUE : FALSE;
}

// Frees both VARIANTs even when the array is malformed and the result is false, so a message can
// be taken only once.
bool TakeNamedNotify(WPARAM wParam, LPARAM lParam, NamedNotify& out) {
  auto* arrayVar = reinterpret_cast<VARIANT*>(wParam);
  auto* value = reinterpret_cast<VARIANT*>(lParam);
  out = NamedNotify{};
  VariantInit(&out.value);
  bool ok = false;
  if (arrayVar && arrayVar->vt == (VT_ARRAY | VT_VARIANT) && arrayVar->parray) {
    SAFEARRAY* array = arrayVar->parray;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    VARIANT* elements = nullptr;
    if (upper >= lower && SUCCEEDED(SafeArrayAccessData(array, reinterpret_cast<void**>(&elements))) &&
        elements[0].vt == VT_I4) {
      out.id = elements[0].lVal;
      for (LONG i = 1; i <= upper - lower; ++i)
        if (elements[i].vt == VT_BSTR) out.names.push_back(zo::AnsiFromBstr(elements[i].bstrVal));
      ok = true;
    }
    // The array may have been locked although its first element was no VT_I4, so the unlock
    // depends on the pointer and not on ok.
    if (elements) SafeArrayUnaccessData(array);
  }
  if (value) VariantCopy(&out.value, value);
  FreeHeap(arrayVar);
  FreeHeap(value);
  return ok;
}

}  // namespace zaddin
