// The tool selection dialog: the running tools that can be connected, the
// connected ones, and the buttons that connect and disconnect them.
#pragma once

#include "client.h"
#include "mfc/ctrl.h"
#include "mfc/dialog.h"

namespace toolbridge {

class InstanceInfo;

inline constexpr UINT kDialogTemplate = 8103;
inline constexpr UINT kFoundList = 8104, kConnectButton = 8105, kConnectedList = 8106, kDisconnectButton = 8107;
inline constexpr UINT WM_TOOLBRIDGE_REFRESH = 0x8100;

class CDlgSelectTool : public CDialog {
 public:
  explicit CDlgSelectTool(InstanceInfo& info);
  ~CDlgSelectTool() override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void refresh();
  const ClientList& found() const { return found_; }

 protected:
  afx_msg LRESULT OnRefresh(WPARAM, LPARAM);
  afx_msg void OnConnect();
  afx_msg void OnDisconnect();
  afx_msg void OnItemChanged(NMHDR*, LRESULT* result);
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()

 private:
  void fill(CListCtrl& list, const ClientList& clients);
  void updateButtons();
  Client* firstSelected(CListCtrl& list);
  // Sends the command to the list's first selected client (logged);
  // false without one.
  bool sendToSelected(CListCtrl& list, std::uint32_t command);
  InstanceInfo& info_;
  ClientList found_;
  CListCtrl foundList_, connectedList_;
};

}  // namespace toolbridge
