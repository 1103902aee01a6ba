// The compile page: the C compiler options of the selected project, folder
// or source in six categories of controls and one option text, stored into
// the settings copy after every change.
#pragma once

#include <mfc/propsheet.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "editctrls.h"
#include "optionlist.h"
#include "settingsmodel.h"

namespace settings {

class CZeltPrjSetDlg;

// A page of the option sheet.
class COptionPage : public CPropertyPage {
 public:
  using CPropertyPage::CPropertyPage;
};

class CpCompile : public COptionPage {
 public:
  CpCompile();
  ~CpCompile() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnReset() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void LoadSelection();
  virtual void OnCategoryChange();
  virtual void ReadOptions(const CString& options, const CString& defaults, const CString& warning);
  virtual void FillCombos();
  void LoadNode();
  void LoadProject();
  void LoadFolder();
  void LoadSource();
  void Store();
  BOOL StoreProject(const CString& text, const CString& debug, const CString& warning);
  BOOL StoreFolder(const CString& text, const CString& debug, const CString& warning);
  BOOL InheritsCompileOptions(const CString& text);
  BOOL InheritsWarningToError(const CString& warning);
  void UpdateDefaultButton(const CString& text, const CString& debug, const CString& warning);
  virtual BOOL SyncLinkOptions();
  // The reload after a committed option text or a reset.
  virtual void Reload() { LoadNode(); }

  CProjOPtString& Options() { return m_options; }
  // The variant's number of a Kavel control, string or message.
  virtual UINT Number(UINT kavelNumber) const;

  // The last listing-width check passed (the dialog asks before paging).
  BOOL m_widthChecked = TRUE;

  // Control values.
  int m_category = 0;
  int m_warningToError = 0;
  int m_warningLevel = -1;
  int m_optimise = -1;
  int m_optimise2 = -1;
  int m_debug = -1;
  int m_model = -1;
  int m_codeBank = -1;   // -Nb (Vorn)
  int m_placement = -1;  // -Xp1, -Xp2 (Vorn)
  int m_ansi = 0;        // -A
  int m_extended = 0;    // -XE
  int m_extendedC = 0;   // -Xec
  int m_wide = -1;       // -Xw
  int m_j = -1;          // -J
  int m_unsignedB = -1;  // -Xub
  int m_unsignedC = -1;  // -Xuc
  int m_code = -1;       // -X
  int m_noStack = 0;     // -Xns
  int m_listing = -1;
  int m_listingX = 0;      // -lx
  int m_undefineAll = 0;   // -u
  int m_optimiseSize = 0;  // -XS
  int m_small = 0;         // -Xs
  CString m_text;
  CString m_defines;
  CString m_defines2;
  CString m_includes;
  CString m_undefines;

  // Handlers.
  afx_msg void OnSelchangeCategory();
  afx_msg void OnWarningToError();
  afx_msg void OnSelchangeWarningLevel();
  afx_msg virtual void OnSelchangeOptimise();
  afx_msg void OnSelchangeOptimise2();
  afx_msg void OnSelchangeDebug();
  afx_msg void OnSelchangeModel();
  void OnSelchangeCodeBank();
  void OnSelchangePlacement();
  afx_msg void OnSwitchClicked(UINT id);
  afx_msg void OnSelchangeSwitchCombo(UINT id);
  afx_msg void OnSelchangeCode();
  afx_msg void OnSelchangeListing();
  afx_msg void OnListingX();
  afx_msg void OnKillfocusDefines();
  afx_msg void OnKillfocusDefines2();
  afx_msg void OnKillfocusIncludes();
  afx_msg void OnKillfocusUndefines();
  afx_msg virtual void OnKillfocusText();
  afx_msg void OnDefault();
  afx_msg void OnSections();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // The controls every variant's page has.
  void ExchangeCommon(CDataExchange* dx);
  // Fills a combo box with numbered texts (Kavel numbers unless
  // `ownNumbers`), or from its template entries when it is empty (always:
  // anew); shows and enables a control, or hides and disables it.
  void FillCombo(UINT combo, std::initializer_list<UINT> texts, bool ownNumbers);
  void FillFromTemplate(UINT combo, bool always = false);
  void ShowControl(UINT id, bool show);
  // Steps of reading an option string that every variant's page takes.
  void StartReading(const CString& options, const CString& warning);
  int LevelOf(const char* option) const;  // 4 without the option
  void ReadSwitchCombos();
  void ReadListing();
  void ReadLists();
  void FinishReading();
  // Takes the controls' values and sets "-O" by the optimisation box,
  // whose entry the second view takes too.
  void TakeOptimiseLevel();
  // The selected item's project with its effective link options parsed
  // into `links` and "-ga" set by its debug information; null when there
  // is no such project or it has no link options.
  COneProject* ReadLinkOptions(CProjOPtString& links);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CZeltPrjSetDlg* Dialog() const;
  CAllProjectData* Data() const;
  COneProject* OwnerProject() const;
  void PostWarning(UINT number);
  int Id(UINT kavel) const { return static_cast<int>(Number(kavel)); }
  void Refresh() { UpdateData(FALSE); }
  void Take() { UpdateData(TRUE); }
  void SetEditTexts();
  void ApplyDefinitions();
  void ApplyUndefinitions();
  virtual void ApplyListingX();
  virtual void UpdateListingXEnabled();
  // After an option text was committed on the listing category: a focus
  // that moved to a listing check box goes on by the listing kind, once the
  // move has ended.
  void CheckListingFocusLater();
  void ApplyListingFocus(CWnd* focus);
  // Where the focus goes from the listing check box `focusId`; null: it
  // stays (or the box is not one of them).
  virtual CWnd* ListingFocusTarget(UINT focusId);
  // Writes a committed option text to the node (before the reload).
  void WriteCommittedText();
  CString ProjectCompile() const;
  CString ProjectWarning() const;
  CString DebugText() const;
  void ComposeText();
  BOOL Modified(int id);
  static CString CompileText(UINT id);

  CProjOPtString m_options;
  CEditExtend m_definesEdit, m_defines2Edit, m_undefinesEdit;
  CEditAnsiProject m_textEdit;
  CEditAnsiExt m_includesEdit;
  CString m_configuration;
  COneProject* m_project = nullptr;
  COneFolder* m_folder = nullptr;
  COneSource* m_source = nullptr;
  COneProject* m_owner = nullptr;
};

// Entries of a combo box that its template gives in the control's text,
// separated by "|".
std::vector<std::string> TemplateComboEntries(UINT templateId, UINT controlId);

}  // namespace settings
