#include "tabwnd.h"

#include <algorithm>

#include "outputwnd.h"

namespace logpane {

BEGIN_MESSAGE_MAP(SEC2DTabWndXXX, SEC2DTabWnd)
ON_MESSAGE(WM_TABSELECT, OnSelectTab)
END_MESSAGE_MAP()

LRESULT SEC2DTabWndXXX::OnSelectTab(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = SEC2DTabWnd::OnTabSelect(wParam, lParam);
  OutputWindow::Get().BroadcastChanged();
  return result;
}

void SEC2DTabWndXXX::RecalcLayout() {
  if (GetSafeHwnd()) {
    CRect client;
    GetClientRect(&client);
    const int gained = client.Width() - (m_lastClient.right - m_lastClient.left);
    const int area = GetTabAreaWidth();
    m_lastClient = client;
    if (gained > 0 && area < kMaxTabAreaWidth) {
      // Lays out again through here, with nothing more gained.
      SEC2DTabWnd::SetTabAreaWidth(std::min(area + gained, kMaxTabAreaWidth));
      return;
    }
  }
  SEC2DTabWnd::RecalcLayout();
}

void SEC2DTabWndXXX::ActivateNextTab() {
  int active = -1;
  if (GetTabCount() == 0 || !GetActiveTab(active)) return;
  ActivateTab((active + 1) % GetTabCount());
}

}  // namespace logpane
