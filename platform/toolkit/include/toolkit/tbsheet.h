// The customise sheet of the tool bars and its two pages: the Toolbars
// page (which bars show, their names, tool tips, cool look and large
// buttons) and the Commands page (the commands by category).  The pages
// carry their own dialog templates.
#pragma once

#include <string>
#include <vector>

#include "mfc/propsheet.h"
#include "ui/dlgtemplate.h"

class SECToolBarManager;

// Controls of the Toolbars page.
#define IDC_TBPAGE_LIST 43091
#define IDC_TBPAGE_TOOLTIPS 43093
#define IDC_TBPAGE_COOLLOOK 43094
#define IDC_TBPAGE_LARGEBTNS 43095
#define IDC_TBPAGE_NAMELABEL 43097
#define IDC_TBPAGE_NAME 43102
// Controls of the Commands page.
#define IDC_CMDPAGE_CATEGORIES 43110
#define IDC_CMDPAGE_COMMANDS 43111

class SECToolBarSheet : public CPropertySheet {
  DECLARE_DYNAMIC(SECToolBarSheet)
 public:
  SECToolBarSheet();
  explicit SECToolBarSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit SECToolBarSheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
};

class SECToolBarsPage : public CPropertyPage {
  DECLARE_DYNAMIC(SECToolBarsPage)
 public:
  SECToolBarsPage();
  void SetManager(SECToolBarManager* pManager) { m_pManager = pManager; }
  SECToolBarManager* GetManager() const { return m_pManager; }

  // The list shows each bar of the manager ("[x] " before a visible one);
  // the boxes show the settings.
  BOOL OnInitDialog() override;
  // Applies the boxes to the manager, the list's marks to the bars'
  // visibility and the name to the selected bar.
  BOOL OnApply() override;
  // Toggles the mark of a line (as a click on its box does).
  void ToggleBar(int nIndex);
  afx_msg void OnSelChange();

  std::vector<UINT> m_barIds;      // by list line
  std::vector<BOOL> m_barVisible;  // the marks, by list line

 protected:
  void FillList();
  SECToolBarManager* m_pManager = nullptr;
  zui::DLGDEF m_template;
  DECLARE_MESSAGE_MAP()
};

class SECToolBarCmdPage : public CPropertyPage {
  DECLARE_DYNAMIC(SECToolBarCmdPage)
 public:
  SECToolBarCmdPage();
  void SetManager(SECToolBarManager* pManager) { m_pManager = pManager; }
  // A category of commands, listed in the order defined.
  void DefineBtnGroup(LPCSTR lpszTitle, int nBtnCount, const UINT* lpBtnIDs);
  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }

  BOOL OnInitDialog() override;
  // Lists the commands of the selected category by name, each with its
  // button picture; a command without a name is left out.
  afx_msg void OnSelChange();
  // A command's name: the short text of its string (after the last line
  // feed, else the whole string); empty when it has none.  The owner of a
  // command the string table does not know names it in an override.
  virtual CString GetCommandName(UINT nID) const;

  struct Group {
    CString title;
    std::vector<UINT> ids;
  };
  std::vector<Group> m_groups;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  SECToolBarManager* m_pManager = nullptr;
  zui::DLGDEF m_template;
  DECLARE_MESSAGE_MAP()

 private:
  // The commands list draws its rows: the picture, then the name.
  void DrawCommand(const DRAWITEMSTRUCT& item) const;
};
