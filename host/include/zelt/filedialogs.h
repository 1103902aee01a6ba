// The host's file dialogs: the open and save dialog with its type
// options button, and the choice among add-ins that share an extension.
#pragma once

#include <string>
#include <vector>

#include "mfc/commdlg.h"
#include "mfc/dialog.h"

namespace zelt {

class CServerManager;

// The description and pattern of a file dialog's selected filter joined
// by "|"; empty for filter index 0.
std::string GetSelectedFilterText(const OPENFILENAMEA& ofn);

// The common file dialog with button 13313 (template 13155): it asks the
// add-in owning the selected type to show that type's options.
class CDlgFileOpen : public CFileDialog {
 public:
  CDlgFileOpen(BOOL bOpen, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
               CWnd* pParent = nullptr);
  std::string GetSelectedFilterText() const { return zelt::GetSelectedFilterText(m_ofn); }
  // Whether the owner of the selected type offers options for it
  // (button 13313 enabled).
  BOOL OptionsEnabled() const;
  // Button 13313: NOTIFY_OPEN_TYPE_OPTIONS or NOTIFY_SAVE_TYPE_OPTIONS to
  // the owner with the selected filter text.
  afx_msg void OnOptions();
  BOOL m_bOptionsEnabled = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void OnTypeChange() override;
  // Button 13313 goes under the dialog's Cancel button: its edges and
  // height, its own top.
  void OnInitDone() override;
  void ShowOptionsEnabled();
  DECLARE_MESSAGE_MAP()
};

// Dialog 13161: the type descriptions of every add-in listing the file's
// extension; the chosen one in m_strType.
class CDlgFileOpenType : public CDialog {
 public:
  CDlgFileOpenType(const std::string& path, BOOL open, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDblClk();
  // The descriptions the list shows, in order.
  static std::vector<std::string> TypeDescriptions(const CServerManager& manager, const std::string& path, BOOL open);

  std::string m_strPath;
  BOOL m_bOpen;
  std::string m_strType;
  DECLARE_MESSAGE_MAP()
};

}  // namespace zelt
