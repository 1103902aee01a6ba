// The dialog in which the user picks the running chart tool to connect.
#pragma once

#include "mfc/ctrl.h"
#include "mfc/dialog.h"

namespace chartbridge {

class CZipcLink;
class CZipcProfile;

inline constexpr UINT kZipcDialogTemplate = 8002;
inline constexpr UINT kZipcWindowList = 8000, kZipcClassText = 8001, kZipcConnectButton = 8002,
                      kZipcCancelButton = 8003;

// Holds references to the link and the profile, so both must outlive the dialog.
class CDlgZipcConnect : public CDialog {
 public:
  CDlgZipcConnect(CZipcLink& link, const CZipcProfile& profile, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // Null until OnConnect has accepted a row, so it is meaningful only after the dialog ended with
  // IDOK.
  HWND SelectedWindow() const { return m_hSelected; }

 protected:
  afx_msg void OnConnect();
  afx_msg void OnCancelButton();
  afx_msg void OnItemChanged(NMHDR*, LRESULT* result);
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateConnectButton();
  // OnInitDialog runs the window search through this link, which replaces the link's earlier list
  // of found windows.
  CZipcLink& link_;
  const CZipcProfile& profile_;
  CListCtrl list_;
  HWND m_hSelected;
};

}  // namespace chartbridge
