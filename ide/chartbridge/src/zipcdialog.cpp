/*
 * Fills a list with the top-level windows whose class matches the profile's device class and hands
 * back the one the user picks. OnInitDialog stores each handle in its row's item data, and
 * OnConnect reads it back from there. Selection changes switch the Connect button on and off.
 */
#include "zipcdialog.h"

#include <cstdio>
#include <string>

#include "idekit/debughelp.h"
#include "oleaut/bstr.h"
#include "ui/window.h"
#include "zipclink.h"

namespace chartbridge {

namespace {

struct ZipcColumn {
  unsigned text;
  int format;
  int width;
};

// The row with text id 0 ends the column loop.
constexpr ZipcColumn kZipcColumns[] = {{8005, LVCFMT_LEFT, 250}, {8006, LVCFMT_LEFT, 100}, {0, 0, 0}};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgZipcConnect, CDialog)
ON_BN_CLICKED(kZipcConnectButton, OnConnect)
ON_BN_CLICKED(kZipcCancelButton, OnCancelButton)
ON_NOTIFY(LVN_ITEMCHANGED, kZipcWindowList, OnItemChanged)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgZipcConnect::CDlgZipcConnect(CZipcLink& link, const CZipcProfile& profile, CWnd* parent)
    : CDialog(kZipcDialogTemplate, parent), link_(link), profile_(profile), m_hSelected() {}

BOOL CDlgZipcConnect::OnInitDialog() {
  CDialog::OnInitDialog();
  // The list control must be attached before columns and rows can be inserted through list_.
  list_.SubclassDlgItem(kZipcWindowList, this);
  for (int i = 0; kZipcColumns[i].text; ++i)
    list_.InsertColumn(i, ZipcText(kZipcColumns[i].text).c_str(), kZipcColumns[i].format, kZipcColumns[i].width);
  if (link_.FindChartWindows(profile_.GetDeviceClass())) {
    for (HWND window : link_.FoundWindows()) {
      char title[512] = {};
      ::GetWindowTextA(window, title, sizeof title);
      const int at = list_.InsertItem(list_.GetItemCount(), title);
      char handle[16];
      std::snprintf(handle, sizeof handle, "0x%X", static_cast<unsigned>(window));
      list_.SetItemText(at, 1, handle);
      // The handle is kept as a 32-bit number beside the row, so OnConnect need not parse the
      // displayed text.
      list_.SetItemData(at, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(window)));
    }
  }
  list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  SetDlgItemText(kZipcClassText, profile_.GetDeviceClass().c_str());
  // Sets the button's first state; without a selected row it is disabled.
  UpdateConnectButton();
  return TRUE;
}

void CDlgZipcConnect::UpdateConnectButton() {
  if (CWnd* button = GetDlgItem(kZipcConnectButton)) button->EnableWindow(list_.GetSelectedCount() > 0);
}

void CDlgZipcConnect::OnConnect() {
  // The first selected row wins. With no selection, or a null handle in the row, the dialog stays
  // open.
  for (int i = 0; i < list_.GetItemCount(); ++i) {
    if (!(list_.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) continue;
    const HWND window(static_cast<std::uint32_t>(list_.GetItemData(i)));
    if (!window) return;
    m_hSelected = window;
    EndDialog(IDOK);
    return;
  }
}

void CDlgZipcConnect::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlgZipcConnect::OnItemChanged(NMHDR*, LRESULT* result) {
  UpdateConnectButton();
  if (result) *result = 0;
}

BOOL CDlgZipcConnect::OnHelpInfo(HELPINFO*) {
  CZipcAddin* addin = ZipcAddin();
  idekit::ShowDebugHelpPage(addin ? addin->app.application() : nullptr, "ZIPC_DLG_Connect.htm");
  return TRUE;
}

}  // namespace chartbridge
