#include "zelt/statusbar.h"

#include <algorithm>
#include <string>

#include "gdi/gdi.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "win/syscolor.h"
#include "zelt/dispanswer.h"

namespace zelt {

IMPLEMENT_DYNAMIC(CMySECStatusBar, SECStatusBar)

CMySECStatusBar::CMySECStatusBar() = default;
CMySECStatusBar::~CMySECStatusBar() = default;

std::vector<int> CMySECStatusBar::GreyNow() const {
  std::vector<int> grey;
  static const struct {
    UINT id;
    int key;
  } kLocks[] = {{0xE701, VK_CAPITAL}, {0xE702, VK_NUMLOCK}, {0xE703, VK_SCROLL}, {0xE704, VK_INSERT}, {0xE706, 0x15}};
  for (int i = 0; i < GetCount(); ++i) {
    UINT id = GetItemID(i);
    for (const auto& lock : kLocks)
      if (id == lock.id && !(GetKeyState(lock.key) & 1)) grey.push_back(i);
  }
  if (const PaneSet* set = GetSet(GetCurrentSet())) {
    int added = static_cast<int>(set->panes.size()) - set->nFixed;
    for (int i = 1; i <= added && i < static_cast<int>(set->panes.size()); ++i)
      if (set->panes[static_cast<size_t>(i)].nID == 0 && (set->panes[static_cast<size_t>(i)].nStyle & 0x04000000))
        grey.push_back(i);
  }
  return grey;
}

void CMySECStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  SECStatusBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
  std::vector<int> now = GreyNow();
  if (now != grey_ && GetSafeHwnd()) Invalidate();
  grey_ = std::move(now);
}

BOOL CMySECStatusBar::IsPaneGrey(int nIndex) const {
  const std::vector<int> grey = GreyNow();
  return std::find(grey.begin(), grey.end(), nIndex) != grey.end();
}

void CMySECStatusBar::DrawPaneText(CDC* pDC, int nIndex, const CRect& rc) {
  if (!IsPaneGrey(nIndex)) {
    SECStatusBar::DrawPaneText(pDC, nIndex, rc);
    return;
  }
  const PaneSet* set = GetSet(GetCurrentSet());
  const std::string text = set && nIndex < static_cast<int>(set->panes.size())
                               ? std::string(set->panes[static_cast<size_t>(nIndex)].text)
                               : std::string(static_cast<LPCSTR>(GetPaneText(nIndex)));
  HDC dc = pDC->GetSafeHdc();
  RECT r = rc;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

namespace {

constexpr unsigned kRet = VT_I4 | VT_BYREF | zo::kRetval;

HRESULT Answer(LONG* result, BOOL value) {
  if (result) *result = value;
  return S_OK;
}

HICON Icon(LONG value) { return HICON(static_cast<DWORD>(value)); }

using answer::EmptyAnswer;

}  // namespace

const zo::DispatchTable& DispatchTableOf(IStatusBarEx*) {
  using S = IStatusBarEx;
  static const zo::DispatchTable table(
      "IStatusBarEx", IID_IStatusBarEx,
      {
          zo::Method<&S::SetIndicatorsEx, VT_I4, VT_I4 | VT_BYREF, VT_I4, kRet>("SetIndicatorsEx",
                                                                                {"set", "ids", "count"}),
          zo::Method<&S::AddPane, VT_I4, VT_I4, kRet>("AddPane", {"set", "width"}),
          zo::Method<&S::DelPane, VT_I4, VT_I4, kRet>("DelPane", {"set", "index"}),
          zo::Method<&S::RestorePane, VT_I4, kRet>("RestorePane", {"set"}),
          zo::Method<&S::SetPaneText, VT_I4, VT_I4, VT_BSTR, kRet>("SetPaneText", {"set", "index", "text"}),
          zo::Method<&S::SetTipText, VT_I4, VT_I4, VT_BSTR, kRet>("SetTipText", {"set", "index", "text"}),
          zo::Method<&S::SetIcon, VT_I4, VT_I4, VT_I4, kRet>("SetIcon", {"set", "index", "icon"}),
          zo::Method<&S::SetPaneStyle, VT_I4, VT_I4, VT_I4, kRet>("SetPaneStyle", {"set", "index", "style"}),
          zo::Method<&S::AddPaneShare, VT_BSTR, VT_I4, kRet>("AddPaneShare", {"name", "width"}),
          zo::Method<&S::DelPaneShare, VT_BSTR, kRet>("DelPaneShare", {"name"}),
          zo::Method<&S::SetPaneTextShare, VT_BSTR, VT_BSTR, kRet>("SetPaneTextShare", {"name", "text"}),
          zo::Method<&S::SetTipTextShare, VT_BSTR, VT_BSTR, kRet>("SetTipTextShare", {"name", "text"}),
          zo::Method<&S::SetIconShare, VT_BSTR, VT_I4, kRet>("SetIconShare", {"name", "icon"}),
          zo::Method<&S::SetPaneStyleShare, VT_BSTR, VT_I4, kRet>("SetPaneStyleShare", {"name", "style"}),
          zo::Method<&S::GetFunctionIdByName, VT_BSTR, VT_I4 | VT_BYREF, VT_VARIANT | VT_BYREF | zo::kRetval>(
              "GetFunctionIdByName", {"name", "functionId"}),
          zo::Method<&S::GetFunctionParams, VT_I4, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF | zo::kRetval>(
              "GetFunctionParams", {"functionId", "parameters"}),
          zo::Method<&S::CallFunction, VT_I4, VT_VARIANT, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF | zo::kRetval>(
              "CallFunction", {"functionId", "arguments", "value"}),
      });
  return table;
}

HRESULT CStatusBarEx::SetIndicatorsEx(LONG set, LONG* ids, LONG count, LONG* result) {
  // The bar keeps the caller's array, as the caller owns it.
  return Answer(result, bar_ ? bar_->SetIndicatorsEx(set, reinterpret_cast<const UINT*>(ids), count) : FALSE);
}
HRESULT CStatusBarEx::AddPane(LONG set, LONG width, LONG* result) {
  return Answer(result, bar_ ? bar_->AddPane(set, width) : FALSE);
}
HRESULT CStatusBarEx::DelPane(LONG set, LONG index, LONG* result) {
  return Answer(result, bar_ ? bar_->DelPane(set, index) : FALSE);
}
HRESULT CStatusBarEx::RestorePane(LONG set, LONG* result) {
  return Answer(result, bar_ ? bar_->RestorePane(set) : FALSE);
}
HRESULT CStatusBarEx::SetPaneText(LONG set, LONG index, BSTR text, LONG* result) {
  return Answer(
      result,
      bar_ ? bar_->SetPaneText(static_cast<int>(set), static_cast<int>(index), zo::AnsiFromBstr(text).c_str()) : FALSE);
}
HRESULT CStatusBarEx::SetTipText(LONG set, LONG index, BSTR text, LONG* result) {
  return Answer(result, bar_ ? bar_->SetTipText(set, index, zo::AnsiFromBstr(text).c_str()) : FALSE);
}
HRESULT CStatusBarEx::SetIcon(LONG set, LONG index, LONG icon, LONG* result) {
  return Answer(result, bar_ ? bar_->SetIcon(set, index, Icon(icon)) : FALSE);
}
HRESULT CStatusBarEx::SetPaneStyle(LONG set, LONG index, LONG style, LONG* result) {
  return Answer(
      result,
      bar_ ? bar_->SetPaneStyle(static_cast<int>(set), static_cast<int>(index), static_cast<UINT>(style)) : FALSE);
}
HRESULT CStatusBarEx::AddPaneShare(BSTR name, LONG width, LONG* result) {
  return Answer(result, bar_ ? bar_->AddPaneShare(zo::AnsiFromBstr(name).c_str(), width) : FALSE);
}
HRESULT CStatusBarEx::DelPaneShare(BSTR name, LONG* result) {
  return Answer(result, bar_ ? bar_->DelPaneShare(zo::AnsiFromBstr(name).c_str()) : FALSE);
}
HRESULT CStatusBarEx::SetPaneTextShare(BSTR name, BSTR text, LONG* result) {
  return Answer(result,
                bar_ ? bar_->SetPaneTextShare(zo::AnsiFromBstr(name).c_str(), zo::AnsiFromBstr(text).c_str()) : FALSE);
}
HRESULT CStatusBarEx::SetTipTextShare(BSTR name, BSTR text, LONG* result) {
  return Answer(result,
                bar_ ? bar_->SetTipTextShare(zo::AnsiFromBstr(name).c_str(), zo::AnsiFromBstr(text).c_str()) : FALSE);
}
HRESULT CStatusBarEx::SetIconShare(BSTR name, LONG icon, LONG* result) {
  return Answer(result, bar_ ? bar_->SetIconShare(zo::AnsiFromBstr(name).c_str(), Icon(icon)) : FALSE);
}
HRESULT CStatusBarEx::SetPaneStyleShare(BSTR name, LONG style, LONG* result) {
  return Answer(result,
                bar_ ? bar_->SetPaneStyleShare(zo::AnsiFromBstr(name).c_str(), static_cast<UINT>(style)) : FALSE);
}
HRESULT CStatusBarEx::GetFunctionIdByName(BSTR, LONG*, VARIANT* result) {
  EmptyAnswer(result);
  return S_OK;
}
HRESULT CStatusBarEx::GetFunctionParams(LONG, VARIANT*, VARIANT* result) {
  EmptyAnswer(result);
  return S_OK;
}
HRESULT CStatusBarEx::CallFunction(LONG, VARIANT, VARIANT*, VARIANT* result) {
  EmptyAnswer(result);
  return S_OK;
}

}  // namespace zelt
