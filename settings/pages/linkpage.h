// The link page: the linker options of a program project in four groups of
// controls and one option text, with the output folder, the debugger's
// file and the memory model kept in step.
#pragma once

#include "editctrls.h"
#include "linkvalues.h"
#include "optionlist.h"
#include "pagebase.h"

namespace settings {

class CpLink : public CSettingsPage {
 public:
  CpLink();
  ~CpLink() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void Reload();
  void LoadOptions();
  void StoreOptionText();
  BOOL DiffersFromDefault();
  void SyncOutputPaths();
  void SyncMemoryModel();
  // QuorA: the compile options take the link options' "-FPU".
  void SyncFpuOption();
  void ShowCategory(int index);
  void EnableCategory(int index);
  // The "-F" value as the option list keeps it: with "-H" in the options
  // in suffix notation ("00FFH"), else as shown.
  CString FillOption(const CString& shown) const;

  afx_msg void OnSelchangeCategory();
  afx_msg void OnDefault();
  afx_msg void OnLaGeneral();
  afx_msg void OnLaMapping();
  afx_msg void OnNoTCheck();
  afx_msg void OnKCheck();
  afx_msg void OnImsCheck();
  afx_msg void OnFCheck();
  afx_msg void OnSelchangeW();
  afx_msg void OnKillfocusOutputFile();
  afx_msg void OnKillfocusInputFiles();
  afx_msg void OnKillfocusU();
  afx_msg void OnKillfocusL();
  afx_msg void OnKillfocusFValue();
  afx_msg void OnKillfocusOptionText();
  afx_msg void OnDeltaposFValue(NMHDR* header, LRESULT* result);
  BOOL OnHelpInfo(HELPINFO* info) override;

  CProjOPtString& Options() { return *m_options; }

  // The leave flag the dialog's leave check reads: set by every reload and
  // by OnKillActive, cleared by no handler of this page.
  BOOL m_widthChecked = TRUE;
  CHexEdit m_value;
  CString m_rememberedValue = "0x0000";
  CString m_configuration;
  int m_debug = 0;
  int m_stop = 0;
  CString m_byteOrder;
  COneProject* m_project = nullptr;

  CString m_text;
  CString m_output;
  CString m_inputs;
  int m_w = -1;
  int m_laGeneral = 0;
  int m_laMapping = 0;
  int m_noT = 0;
  int m_k = 0;    // Quor: -k
  int m_ims = 0;  // Quor: -ims, as the user left it
  int m_f = 0;
  CString m_l;
  CString m_u;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void CommitEdit(UINT edit, const char* option, CString& text);
  BOOL Suffix() const;

  CProjOPtString* m_options;
  CEditAnsiExt m_lEdit, m_uEdit, m_inputsEdit, m_textEdit, m_outputEdit;
};

}  // namespace settings
