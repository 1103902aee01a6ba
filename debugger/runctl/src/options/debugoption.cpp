#include "options/debugoption.h"

#include <cstdint>

#include "addin/addin.h"
#include "conn/liveobjects.h"
#include "mfc/resscope.h"
#include "options/optionpages.h"
#include "win/handles.h"

namespace runctl::options {

const zo::DispatchTable& DispatchTableOf(IDebugOption*) {
  using O = IDebugOption;
  static const zo::DispatchTable table(
      "IDebugOption", IID_IDebugOption,
      {
          zo::Method<&O::ShowDebugOptionSheet>("ShowDebugOptionSheet"),
          zo::Method<&O::InsertDebugOptionPage, VT_I4, VT_I2>("InsertDebugOptionPage", {"page", "position"}),
      });
  return table;
}

CDebugOptionSheet::CDebugOptionSheet(UINT caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
}

BOOL CDebugOptionSheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  return result;
}

void PageList::Prepare() { pages_.assign(8, nullptr); }

HRESULT PageList::Insert(CPropertyPage* page, SHORT position) {
  if (position < -1 || (position >= 0 && static_cast<std::size_t>(position) >= pages_.size())) return E_INVALIDARG;
  for (std::size_t i = position < 0 ? 0 : static_cast<std::size_t>(position); i < pages_.size(); ++i) {
    if (!pages_[i]) {
      pages_[i] = page;
      return S_OK;
    }
  }
  pages_.push_back(page);
  return S_OK;
}

void PageList::Drop(const CPropertyPage* page) {
  for (CPropertyPage*& entry : pages_)
    if (entry == page) entry = nullptr;
}

HRESULT CDebugOption::InsertDebugOptionPage(LONG page, SHORT position) {
  return list_.Insert(static_cast<CPropertyPage*>(zw::PointerFromToken(static_cast<std::uint32_t>(page))), position);
}

namespace {

// The second notification's value: a VT_I2 value becomes 1, a VT_BOOL -1,
// anything else VT_I2 1.
void MarkAfter(VARIANT& value) {
  if (value.vt == VT_I2) {
    value.iVal = 1;
  } else if (value.vt == VT_BOOL) {
    value.boolVal = VARIANT_TRUE;
  } else {
    VariantClear(&value);
    value.vt = VT_I2;
    value.iVal = 1;
  }
}

}  // namespace

HRESULT CDebugOption::ShowDebugOptionSheet() {
  if (!host_) return E_FAIL;
  // The caption and RunCtl's pages are RunCtl's; the pages other add-ins
  // insert bring their own modules.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  CDebugOptionSheet sheet(IDS_DEBUG_OPTION_SHEET, nullptr, 0);
  list_.Prepare();
  VARIANT value = conn::VariantOf(VT_I2, &VARIANT::iVal, 0), empty;
  VariantInit(&empty);
  host_->CallNotify(kNotifyOptionPages, value, empty);
  CExecuteOptionPage execute(*host_);
  list_.Insert(&execute, kExecutePagePosition);
  CResetOptionPage reset(*host_);
  LONG action = -1;
  if (host_->DebugMode() && SUCCEEDED(host_->GetBreakOnReset(action)) && (action == 0 || action == 1))
    list_.Insert(&reset, kResetPagePosition);
  for (CPropertyPage* page : list_.Pages())
    if (page) sheet.AddPage(page);
  sheet.DoModal();
  MarkAfter(value);
  host_->CallNotify(kNotifyOptionPages, value, empty);
  // RunCtl's pages end here; the list keeps the others' until the next showing.
  list_.Drop(&execute);
  list_.Drop(&reset);
  return S_OK;
}

}  // namespace runctl::options
