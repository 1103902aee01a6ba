/*
 * Asks for a start address and turns the typed text into a 32-bit number. OnOK passes the text to
 * the evaluator given at construction; the default one asks an automation object, and plain
 * numbers are parsed here when that object gives no result. An accepted text moves to the front of
 * the history.
 */
#include "addin/startaddress.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "addin/addin.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "ui/controls.h"
#include "ui/messages.h"

namespace zaddin {

// Writes value only on success; surrounding blanks are allowed.
BOOL ReadAddressNumber(const CString& text, DWORD& value) {
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) return FALSE;
  const char* begin = static_cast<LPCSTR>(trimmed);
  // A sign is no part of an address.
  if (*begin == '-' || *begin == '+') return FALSE;
  char* end = nullptr;
  errno = 0;
  // Base 0 lets the prefix choose: "0x10" is 16, "010" is 8, "10" is 10. errno is cleared above
  // because strtoull sets it only on overflow.
  const unsigned long long v = std::strtoull(begin, &end, 0);
  if (end == begin || *end != '\0' || errno == ERANGE || v > 0xFFFFFFFFull) return FALSE;
  value = static_cast<DWORD>(v);
  return TRUE;
}

// kept is filled only when the text was read as a plain number. The default evaluator passes the
// same string as text and kept, so the history then gets the trimmed form.
BOOL EvaluateStartAddress(IDispatch* evaluator, const CString& text, DWORD& address, const char* member,
                          CString* kept) {
  if (!evaluator) return FALSE;
  IDispatch* result = nullptr;
  CComVariant expression(static_cast<LPCSTR>(text));
  const HRESULT hr = zo::Invoke(evaluator, member, DISPATCH_METHOD, {expression, zo::ByRef(&result)});
  if (hr != S_OK || !result) {
    if (result) result->Release();
    if (!ReadAddressNumber(text, address)) return FALSE;
    if (kept) {
      *kept = text;
      kept->Trim();
    }
    return TRUE;
  }
  LONG kind = 0, value = 0;
  HRESULT got = zo::Invoke(result, "GetKind", DISPATCH_METHOD, {zo::ByRef(&kind)});
  if (SUCCEEDED(got)) {
    // The kind decides which getter is valid; a kind not listed fails the evaluation without
    // trying the text as a number.
    const char* getter = kind == 1                ? "GetInteger"
                         : kind == 5 || kind == 6 ? "GetAddress"
                         : kind == 7              ? "GetSymbolAddress"
                                                  : nullptr;
    got = getter ? zo::Invoke(result, getter, DISPATCH_METHOD, {zo::ByRef(&value)}) : E_FAIL;
  }
  result->Release();
  if (FAILED(got)) return FALSE;
  address = static_cast<DWORD>(value);
  return TRUE;
}

// The caller owns the returned reference and must release it.
IDispatch* FetchEvaluator() {
  IApplication* app = State().app;
  if (!app) return nullptr;
  CComBSTR name("SymStore.Evaluate");
  IDispatch* object = nullptr;
  if (FAILED(app->get_Object(name, &object))) return nullptr;
  return object;
}

}  // namespace zaddin

BEGIN_MESSAGE_MAP(CStartAddress, CDialog)
ON_WM_HELPINFO()
ON_BN_CLICKED(9, OnHelp)
END_MESSAGE_MAP()

CStartAddress::CStartAddress(const CStringArray& history, CWnd* pParent)
    : CStartAddress(history, pParent, [](CString& text, DWORD& address) {
        IDispatch* evaluator = zaddin::FetchEvaluator();
        if (!evaluator) return FALSE;
        const BOOL ok = zaddin::EvaluateStartAddress(evaluator, text, address, "EvaluateValue", &text);
        evaluator->Release();
        return ok;
      }) {}

// Works on a copy of the history, so the caller's array stays as it was.
CStartAddress::CStartAddress(const CStringArray& history, CWnd* pParent, Evaluator evaluate)
    : CDialog(IDD, pParent), m_evaluate(std::move(evaluate)) {
  m_aHistory.Copy(history);
}

INT_PTR CStartAddress::DoModal() {
  // Must stay alive until DoModal returns, as the dialog is loaded and run inside it.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return CDialog::DoModal();
}

BOOL CStartAddress::OnInitDialog() {
  CDialog::OnInitDialog();
  m_wndAddress.SubclassDlgItem(kAddressBoxId, this);
  for (INT_PTR i = 0; i < m_aHistory.GetSize(); ++i) m_wndAddress.AddString(m_aHistory[i]);
  if (m_aHistory.GetSize() > 0) m_wndAddress.SetCurSel(0);
  return TRUE;
}

void CStartAddress::OnOK() {
  CString text;
  m_wndAddress.GetWindowText(text);
  DWORD address = 0;
  // Returning without EndDialog keeps the dialog open for another try.
  if (!m_evaluate || !m_evaluate(text, address) || address > m_nMaxAddress) return;
  m_nAddress = address;
  const int selected = m_wndAddress.GetCurSel();
  // With A, B, C and B picked, the list becomes B, A, C. Comparing the text spares an entry that
  // was picked and then edited.
  if (selected >= 0 && selected < m_aHistory.GetSize() && m_aHistory[selected] == text) m_aHistory.RemoveAt(selected);
  m_aHistory.InsertAt(0, text);
  EndDialog(IDOK);
}

BOOL CStartAddress::OnHelpInfo(HELPINFO*) {
  OnHelp();
  return TRUE;
}

void CStartAddress::OnHelp() { zaddin::ShowCpuHelp("html\\DBG_DLG_StrAddress.htm"); }
