// The section and memory-model dialog of the compile page: code, data,
// area and const sections with their models and names, and the io
// section, edited on a copy of the page's option list.
#pragma once

#include <mfc/dialog.h>

#include <memory>

#include "editctrls.h"
#include "optionlist.h"

namespace settings {

class CCompileSection : public CDialog {
 public:
  explicit CCompileSection(CWnd* parent = nullptr);
  ~CCompileSection() override;

  // Copies the page's list (table, entries, CPU kind); FALSE for null.
  BOOL SetOptions(const CProjOPtString& source);
  CProjOPtString& Options() { return *m_options; }
  // Drops the options that state a default model with its default name.
  static BOOL DropDefaultModels(CProjOPtString& list);
  static void SplitSectionValue(const CString& value, CString& name, CString& model);

  BOOL OnInitDialog() override;
  void ApplyOptions();

  // Model indexes of the rows code, data, area, const; the grid's names
  // (row * 3 + column tiny, near, far) and the io name.
  int m_model[4] = {-1, -1, -1, -1};
  CString m_names[12];
  CString m_io;
  BOOL m_hasZx = FALSE;
  int m_zxIndex = -1;
  // Vorn: the "-XD", "-XA" and "-XC" boxes (0: the switch ending in 1).
  int m_switches[3] = {1, 1, 1};

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  int Id(UINT kavel) const;
  void InitControls();
  // A row's model box at the selection (left as it is for -1) and its name
  // boxes showing the names.
  void ShowRowDefaults(int row, int selection, const char* const names[3]);
  void LoadOptions();
  void EnableControls(int row, BOOL tiny, BOOL nearBox, BOOL farBox);
  void OnModelChange(int row);
  void OnNameKillFocus(int box);
  bool FarCodeDefault() const;
  // The Vorn add-in's rows: far by default, the three switch boxes.
  void InitVornControls();
  void LoadVornOptions();
  void ApplyVornOptions();
  // The Quor add-in's rows: no option by default, isa16/isa32 for code.
  void InitQuorControls();
  void LoadQuorOptions();
  void ApplyQuorOptions();
  // The sections named in "-Zt" (row 0: firstModel or the other) and the
  // rows' named options up to lastRow.
  void LoadNamedSections(CProjOPtString& list, const char* firstModel, int lastRow);
  // The io name ("-Zi"; its box disabled for the Quor A where asked) and
  // the "-Zx" choice, loaded and written back.
  void LoadIoAndZx(CProjOPtString& list, bool quorAWithoutIo);
  void ApplyIoAndZx(CProjOPtString& list);
  // Drops the code row's options; whether its box is there and enabled.
  bool ClearCodeOptions(CProjOPtString& list);
  void OnZxCheck();

  std::unique_ptr<CProjOPtString> m_options;
  CEditAnsiExt m_nameEdits[12];
  CEditAnsiExt m_ioEdit;
};

}  // namespace settings
