// The add-in connection sheet's pages and the About box: both list rows
// of three texts (a type library's name and two more) in a list control.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/dialog.h"
#include "mfc/propsheet.h"

namespace zelt {

// A report list whose rows are three texts.
class CRowListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CRowListCtrl)
 public:
  struct Row {
    std::string text[3];
  };
  void AddColumns(const char* const names[3], const int widths[3]);
  // Appends a row (unticked); its index.
  int AddRow(const Row& row);
  std::string Text(int row, int column) const;
  // The row whose first column equals name (no case), or -1.
  int FindName(const std::string& name) const;
};

class CConnectListCtrl : public CRowListCtrl {
  DECLARE_DYNAMIC(CConnectListCtrl)
};

class CAboutListCtrl : public CRowListCtrl {
  DECLARE_DYNAMIC(CAboutListCtrl)
};

class CPageConnection : public CPropertyPage {
  DECLARE_DYNAMIC(CPageConnection)
 public:
  enum { IDD = 13153 };
  CPageConnection(UINT nIDCaption, int kind, BOOL allowChanges);

  BOOL OnInitDialog() override;
  // The rows of every "*.TLB" of the folder.
  void AddFolderRows(const std::string& folder);
  // Rows of the connected add-ins of a kind (their libraries lie anywhere).
  void AddConnectedRows(int kind);
  // One type library's row; nothing when a row of its name exists.
  void AddTypeLibRow(const std::string& path);
  void CheckConnectedRows();
  // 0 nothing changed, 1 connected only, 2 something disconnected.
  int ApplyChecks(int kind);

  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);

  CConnectListCtrl m_wndList;
  std::vector<std::string> m_descriptions;

 protected:
  std::string Folder(UINT pieceId) const;
  void EnableSheetOk(BOOL enable);
  // The global and local pages' start and OK.
  void StartFolderPage(UINT pieceId);
  void ApplyFolderPage();
  int kind_;
  BOOL allowChanges_;
  DECLARE_MESSAGE_MAP()
};

// The global and the local page: the type libraries of one folder (the
// folder piece names it).
class CPageConnectionFolder : public CPageConnection {
  DECLARE_DYNAMIC(CPageConnectionFolder)
 public:
  CPageConnectionFolder(UINT nIDCaption, int kind, UINT folderPiece, BOOL allowChanges)
      : CPageConnection(nIDCaption, kind, allowChanges), folderPiece_(folderPiece) {}
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;

 private:
  UINT folderPiece_;
};

class CPageConnectionUser : public CPageConnection {
  DECLARE_DYNAMIC(CPageConnectionUser)
 public:
  explicit CPageConnectionUser(BOOL allowChanges) : CPageConnection(13205, 3, allowChanges) {}
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  afx_msg void OnAdd();
  DECLARE_MESSAGE_MAP()
};

// Runs the connection sheet ("Tool"/"Disconnect" allows changes).
void ShowConnectionSheet();

class CAboutDlg : public CDialog {
 public:
  enum { IDD = 13150 };
  static constexpr const char* kProductKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\Product";

  CAboutDlg();
  BOOL OnInitDialog() override;

  void ReadInstalledPackages();
  static std::string GetProgramVersion(const std::string& programFile);
  int AddConnectedAddins(int row);
  int AddSubModuleRow(IDispatch* command, const std::string& name, int row);
  int AddFolderTypeLibs(const std::string& folder, int row);
  // "unknown" unless the object answers its file version.
  std::string ReadVersionObject(IUnknown* object, const std::string& name);
  void BuildInfoText();
  void SortBy(int column);

  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);

  CAboutListCtrl m_wndList;
  CListBox m_wndPackages;
  CTabCtrl m_wndTabs;
  std::map<std::string, std::string> m_versionInfo;
  std::string m_strInfo;

  // The list's sort state, kept while the program runs.
  static int s_lastColumn;
  static int s_direction;

 private:
  DECLARE_MESSAGE_MAP()
};

}  // namespace zelt
