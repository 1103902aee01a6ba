#include "dialog.h"

#include <cstdio>
#include <string>

#include "errormessage.h"
#include "instance.h"
#include "idekit/debughelp.h"
#include "oleaut/bstr.h"

namespace toolbridge {

BEGIN_MESSAGE_MAP(CDlgSelectTool, CDialog)
ON_MESSAGE(WM_TOOLBRIDGE_REFRESH, OnRefresh)
ON_BN_CLICKED(kConnectButton, OnConnect)
ON_BN_CLICKED(kDisconnectButton, OnDisconnect)
ON_NOTIFY(LVN_ITEMCHANGED, kFoundList, OnItemChanged)
ON_NOTIFY(LVN_ITEMCHANGED, kConnectedList, OnItemChanged)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgSelectTool::CDlgSelectTool(InstanceInfo& info) : CDialog(kDialogTemplate), info_(info) {}
CDlgSelectTool::~CDlgSelectTool() = default;

BOOL CDlgSelectTool::OnInitDialog() {
  CDialog::OnInitDialog();
  foundList_.SubclassDlgItem(kFoundList, this);
  connectedList_.SubclassDlgItem(kConnectedList, this);
  for (CListCtrl* list : {&foundList_, &connectedList_}) {
    list->InsertColumn(0, BridgeText(8110).c_str(), LVCFMT_LEFT, 200);
    list->InsertColumn(1, BridgeText(8111).c_str(), LVCFMT_LEFT, 85);
  }
  refresh();
  return TRUE;
}

void CDlgSelectTool::refresh() {
  found_.clear();
  SearchClient().search(found_, info_.mainWindow());
  for (const auto& c : info_.server().getClientList().items()) found_.remove(c->toolWindow());
  if (!GetSafeHwnd()) return;
  fill(foundList_, found_);
  fill(connectedList_, info_.server().getClientList());
  updateButtons();
}

void CDlgSelectTool::fill(CListCtrl& list, const ClientList& clients) {
  list.DeleteAllItems();
  for (const auto& c : clients.items()) {
    const int at = list.InsertItem(list.GetItemCount(), c->name().c_str());
    char handle[16];
    std::snprintf(handle, sizeof handle, "0x%X", static_cast<unsigned>(c->toolWindow()));
    list.SetItemText(at, 1, handle);
    list.SetItemData(at, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(c->toolWindow())));
  }
}

void CDlgSelectTool::updateButtons() {
  if (CWnd* b = GetDlgItem(kConnectButton)) b->EnableWindow(foundList_.GetSelectedCount() > 0);
  if (CWnd* b = GetDlgItem(kDisconnectButton)) b->EnableWindow(connectedList_.GetSelectedCount() > 0);
}

// The item data is the client's window; the client is looked up in the
// list the item shows, so a stale item never reaches a destroyed client.
Client* CDlgSelectTool::firstSelected(CListCtrl& list) {
  const int item = list.GetNextItem(-1, LVNI_SELECTED);
  if (item < 0) return nullptr;
  const HWND tool(static_cast<std::uint32_t>(list.GetItemData(item)));
  return &list == &foundList_ ? found_.find(tool) : info_.server().findClient(tool);
}

LRESULT CDlgSelectTool::OnRefresh(WPARAM, LPARAM) {
  refresh();
  return 0;
}

bool CDlgSelectTool::sendToSelected(CListCtrl& list, std::uint32_t command) {
  Client* client = firstSelected(list);
  if (!client) {
    info_.logger().write("not found item\n");
    return false;
  }
  info_.logger().write("m_pClient->send 0x%X\n", command);
  info_.logger().write("send to 0x%X\n", static_cast<unsigned>(client->toolWindow()));
  info_.manager().sendCommand(*client, command);
  return true;
}

void CDlgSelectTool::OnConnect() { sendToSelected(foundList_, CMD_SEND_CONNECT); }

void CDlgSelectTool::OnDisconnect() {
  if (sendToSelected(connectedList_, CMD_SEND_DISCONNECT)) refresh();
}

void CDlgSelectTool::OnItemChanged(NMHDR*, LRESULT* result) {
  updateButtons();
  if (result) *result = 0;
}

BOOL CDlgSelectTool::OnHelpInfo(HELPINFO*) {
  idekit::ShowDebugHelpPage(info_.application().application(), "EXTTOOL_DLG_Connect.htm");
  return TRUE;
}

}  // namespace toolbridge
