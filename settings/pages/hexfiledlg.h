// The hex-conversion dialog: the converter's range ("-ra") and area ("-P")
// options as rows of a list, one row edited at a time in the fields below
// it, every row checked on OK and composed back into options.
#pragma once

#include <mfc/ctrl.h>
#include <mfc/dialog.h>

#include <cstdint>

#include "editctrls.h"
#include "settingsmodel.h"

namespace settings {

class CHexFileDlg : public CDialog {
 public:
  CHexFileDlg();
  ~CHexFileDlg() override;

  // Set by the caller before the modal run.
  COneProject* m_project = nullptr;
  CString m_rangeText;
  // The converter reads numbers in suffix notation ("-H" among its
  // options): the rows are read and written that way.
  bool m_suffixNotation = false;
  // After OK: the range text's other options, then the composed ones.
  CString m_result;

  CString m_format = "0x%08X";
  std::uint32_t m_maskLength = 10;
  std::uint64_t m_limit = 0x100000000ull;
  int m_current = 0;
  CString m_labels[7];

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void ShowRow();
  void StoreRow();
  void RecalcRange(UINT field);
  BOOL ValidateRow(int row);
  BOOL CheckOffset();
  BOOL ResetField(int field);
  void DisableLabels();

  afx_msg void OnFillCheck();
  afx_msg void OnOutputAddressCheck();
  afx_msg void OnFileCheck();
  afx_msg void OnAbsoluteRadio();
  afx_msg void OnOffsetRadio();
  afx_msg void OnBrowse();
  afx_msg void OnSignChange();
  afx_msg void OnFileChange();
  afx_msg void OnFileKillFocus();
  afx_msg void OnListClick(int item);
  afx_msg void OnListDblClk(int item);
  afx_msg void OnListKeyDown(WORD key, UINT flags);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);

  CListCtrl& List() { return m_list; }
  // The number format applied to a value.
  CString Formatted(std::uint64_t value) const;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString FieldText(UINT kavelNumber) const;
  void SetField(UINT kavelNumber, const CString& text);
  BOOL IsChecked(UINT kavelNumber) const;
  void SetChecked(UINT kavelNumber, BOOL on);
  void EnableItem(UINT kavelNumber, BOOL on);
  void SelectRow(int row);
  void UpdateOk();
  void Warn(UINT message);
  // A cell's number as the converter reads it (suffix notation or as shown).
  CString OptionNumber(const CString& cell) const;

  CListCtrl m_list;
  CHexEdit m_start, m_end, m_size, m_absolute, m_offset, m_fill;
  CEditAnsiExt m_file;
};

}  // namespace settings
