// Start addresses: expressions through the symbol store's evaluator, the
// address box, the start-address dialog and the host's jump request.
#include <string>

#include "addin/addin.h"
#include "addin/startaddress.h"
#include "context.h"
#include "dumpview.h"
#include "memorybar.h"
#include "oleaut/bstr.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "zelt/editjump.h"

namespace dumpview {

BOOL EvaluateAddress(const CString& text, DWORD& address, bool asValue) {
  zaddin::IApplication* app = Addin().app;
  if (!app) return FALSE;
  CComBSTR name("SymStore.Evaluate");
  IDispatch* object = nullptr;
  if (FAILED(app->get_Object(name, &object)) || !object) return FALSE;
  const BOOL ok = zaddin::EvaluateStartAddress(object, text, address, asValue ? "EvaluateValue" : "EvaluateAddress");
  object->Release();
  return ok;
}

}  // namespace dumpview

using namespace dumpview;

void CDumpView::GoToAddress(DWORD address, const CString& text) {
  AddToHistory(text);
  SetTopAddress(address, FALSE);
  if (!m_bReady) return;
  SetFrozen(FALSE);
  if (m_hWnd) SetFocus();
}

void CDumpView::OnStartAddress() {
  if (!CanChangeStartAddress()) return;
  CStringArray list;
  list.Add(m_bReady ? FormatAddressText(m_nTopAddress) : CString());
  for (INT_PTR i = 0; i < History().GetSize(); ++i) list.Add(History()[i]);
  CStartAddress dialog(list, this, [](const CString& text, DWORD& address) { return EvaluateAddress(text, address); });
  dialog.m_nMaxAddress = m_nAddressMax;
  if (dialog.DoModal() != IDOK || dialog.m_aHistory.GetSize() == 0) return;
  const DWORD address = dialog.m_nAddress;
  if (address == m_nTopAddress && m_nDataLength > 0) {
    SetFocus();
    return;
  }
  GoToAddress(address, dialog.m_aHistory[0]);
}

void CDumpView::OnAddressBoxOK() {
  if (!m_pBar || !CanChangeStartAddress()) return;
  CString text;
  DWORD address = 0;
  if (!m_pBar->GetAddressFromBox(text, address)) return;
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (memory && memory->IsAddressInRange(static_cast<LONG>(address), 1) == 1) return;
  if (address > m_nAddressMax) return;
  if (address == m_nTopAddress && m_nDataLength > 0) return;
  GoToAddress(address, text);
}

void CDumpView::OnAddressDropDown() {
  if (m_pBar) m_pBar->SetAddressHistory(History());
}

void CDumpView::OnAddressSelected() { PostMessage(WM_COMMAND, IDOK, 0); }

LRESULT CDumpView::OnJumpRequest(WPARAM wParam, LPARAM lParam) {
  auto* unknown = reinterpret_cast<IUnknown*>(lParam);
  if (!unknown) return 0;
  zc::ComPtr<zelt::IEditJump> jump;
  if (FAILED(unknown->QueryInterface(zelt::IID_IEditJump, reinterpret_cast<void**>(&jump))) || !jump) return 0;
  SHORT type = 0;
  if (FAILED(jump->get_JumpType(&type)) || type != 2) return 0;
  if (wParam != 1 && wParam != 2) return 0;
  BSTR item = nullptr;
  jump->get_JumpItem(&item);
  const std::string itemName = zo::AnsiFromBstr(item);
  SysFreeString(item);
  if (itemName != zaddin::LoadAddinString(kJumpItemName)) return 0;
  if (wParam == 1) {
    BSTR find = nullptr;
    jump->get_FindString(&find);
    const CString text = CString(zo::AnsiFromBstr(find).c_str());
    SysFreeString(find);
    DWORD address = 0;
    if (EvaluateAddress(text, address, true) && CanChangeStartAddress()) {
      SetTopAddress(address, TRUE);
      SetFocus();
    }
  } else {
    VARIANT none;
    VariantInit(&none);
    SHORT result = 0;
    jump->SetJumpData(-1, none, none, &result);
  }
  return 0;
}
