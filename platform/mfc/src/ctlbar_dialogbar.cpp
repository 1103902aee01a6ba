/*
 * Turns a dialog template into a control bar. Create finds the template by id or name,
 * CreateIndirect builds it as a child window and keeps the resulting size as the default, and
 * CalcFixedLayout reports that size to the layout code. PreTranslateMessage adds dialog keyboard
 * handling.
 */
#include <algorithm>

#include "mfc/app.h"
#include "mfc/ctlbar.h"
#include "mfc/dialog.h"
#include "mfc_internal.h"
#include "ui/dialog.h"
#include "ui/dlgtemplate.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() = default;
CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  return Create(pParentWnd, MAKEINTRESOURCEA(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID) {
  const zui::DLGDEF* found = zmfc::FindDialogTemplate(lpszTemplateName);
  return found ? CreateIndirect(pParentWnd, *found, nStyle, nID) : FALSE;
}

BOOL CDialogBar::CreateIndirect(CWnd* pParentWnd, const zui::DLGDEF& dialog, UINT nStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  m_dwStyle = nStyle & CBRS_ALL;
  zui::DLGDEF bar = dialog;
  // The mask keeps only the dialog's low style bits, so visibility comes from nStyle, not from the
  // template.
  bar.style = (bar.style & 0xFFFF & ~static_cast<DWORD>(DS_MODALFRAME)) | WS_CHILD | (nStyle & WS_VISIBLE) | DS_CONTROL;
  bar.style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION);
  if (!zmfc::CreateChildDialog(this, bar, pParentWnd, nID)) return FALSE;
  CRect rect;
  GetWindowRect(&rect);
  m_sizeDefault = m_sizeDefaultDialog = rect.Size();
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (!bStretch) return m_sizeDefault;
  // A stretched bar takes the whole side.
  return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}

BOOL CDialogBar::PreTranslateMessage(MSG* pMsg) {
  // Only keys aimed at the bar's child windows go through dialog handling, such as Tab; the rest
  // take the base route.
  if (pMsg && m_hWnd && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && ::IsChild(m_hWnd, pMsg->hwnd) &&
      ::IsDialogMessageA(m_hWnd, pMsg))
    return TRUE;
  return CControlBar::PreTranslateMessage(pMsg);
}
