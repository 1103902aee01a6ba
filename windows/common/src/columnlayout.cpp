#include "dbgwin/columnlayout.h"

namespace dbgwin {

BOOL CColumnLayout::Add(UINT id, unsigned anchors) {
  if (!m_dialog || !m_dialog->m_hWnd) return FALSE;
  CWnd* control = m_dialog->GetDlgItem(static_cast<int>(id));
  if (!control) return FALSE;
  if (!m_haveBase) {
    CRect client;
    m_dialog->GetClientRect(&client);
    m_base = CSize(client.Width(), client.Height());
    m_haveBase = true;
  }
  CRect rect;
  control->GetWindowRect(&rect);
  m_dialog->ScreenToClient(&rect);
  m_entries.push_back(Entry{id, anchors, rect});
  return TRUE;
}

void CColumnLayout::Resize() {
  if (!m_dialog || !m_dialog->m_hWnd || !m_haveBase) return;
  CRect client;
  m_dialog->GetClientRect(&client);
  const int dx = client.Width() - m_base.cx, dy = client.Height() - m_base.cy;
  for (const Entry& e : m_entries) {
    CWnd* control = m_dialog->GetDlgItem(static_cast<int>(e.id));
    if (!control || e.anchors == 0) continue;
    CRect r = e.rect;
    if (e.anchors & kAnchorRight) r.right += dx;
    if (e.anchors & kAnchorBottom) r.bottom += dy;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    control->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace dbgwin
