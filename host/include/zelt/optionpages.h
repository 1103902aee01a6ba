// The pages of the host's Options sheet: recent lists and workspace
// start-up, fonts and colours of the add-ins' windows, and searching.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "zelt/helppage.h"
#include "zelt/fontpickers.h"

namespace zelt {

class CServerManager;

class CPageWorkspace : public CHelpPage {
  DECLARE_DYNAMIC(CPageWorkspace)
 public:
  enum { IDD = 13165 };
  CPageWorkspace();
  void DoDataExchange(CDataExchange* pDX) override;
  const char* HelpTopic() const override { return "html\\FRM_DLG_WSPOpt.htm"; }

  UINT m_nRecentFiles = 4;
  UINT m_nRecentWorkspaces = 4;
  int m_bReopenLast = 0;
};

class CPageSearch : public CHelpPage {
  DECLARE_DYNAMIC(CPageSearch)
 public:
  enum { IDD = 13168 };
  CPageSearch();
  void DoDataExchange(CDataExchange* pDX) override;
  const char* HelpTopic() const override { return "html\\FRM_DLG_CommonSearch.htm"; }

  int m_bShowNotFound = 1;
};

class CPageFontColor : public CHelpPage {
  DECLARE_DYNAMIC(CPageFontColor)
 public:
  enum { IDD = 13157 };
  using CSampleTextButton = zelt::CSampleTextButton;

  // The pending settings of one window.
  struct CAddinObj {
    std::vector<COLORREF> foreColors, backColors;
    std::vector<COLORREF> autoForeColors, autoBackColors;
    std::vector<int> foreAuto, backAuto;
    int itemCount = 0;
    int maxSize = 0;
    int minSize = 0;
    int fixedPitchOnly = 0;
    int pointSize = 0;
    CString face;
  };

  // The add-ins are those of manager (the running host's when NULL).
  explicit CPageFontColor(CServerManager* manager = nullptr);
  ~CPageFontColor() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg void OnWindowChange();
  afx_msg void OnItemChange();
  afx_msg void OnFaceChange();
  afx_msg void OnSizeChange();
  afx_msg void OnForeChange();
  afx_msg void OnBackChange();
  afx_msg void OnReset();
  const char* HelpTopic() const override { return "html\\FRM_DLG_FontColor.htm"; }

  CAddinObj* Record(int window) const;
  int WindowCount() const { return static_cast<int>(objects_.size()); }

  CListBox m_wndWindows;
  CListBox m_wndItems;
  CFontCombo m_wndFace;
  CComboBox m_wndSize;
  CColorComboEx m_wndFore;
  CColorComboEx m_wndBack;
  CSampleTextButton* m_pSample = nullptr;
  int m_nForeEntry = 1;
  int m_nBackEntry = 16;

 private:
  void CollectWindows();
  void BuildRecords(BOOL useDefaults);
  void FillSizes();
  void ShowSample();
  void ColorChange(CColorComboEx& combo, int& remembered, bool fore);
  int CurrentWindow() const;

  CServerManager* manager_;
  std::map<std::string, std::unique_ptr<CAddinObj>> records_;
  std::vector<zaddin::IFontColor*> objects_;
  std::vector<std::string> names_;
  DECLARE_MESSAGE_MAP()
};

}  // namespace zelt
