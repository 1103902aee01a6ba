// The memory protection option page that DumpView hands to the debugger's
// option sheet (CMemoryOption), and its entry dialog for one range
// (CMappingEntry).  A range is held as the text "start,size,access"; the
// access value's flag 8 marks the fixed range, which cannot be changed.
#pragma once

#include <string>
#include <vector>

#include "dbgwin/addindialog.h"
#include "mfc/ctrl.h"
#include "mfc/propsheet.h"

namespace dumpview {

// The protection kind names of access values 1 to 3.
const char* ProtectKindName(int access);
// Splits a range text at its first two commas (start and size trimmed);
// FALSE when it has fewer than two.
BOOL SplitProtectEntry(const CString& text, CString& start, CString& size, int& access);
// The order of two rows' texts in a column: 0..2 as numbers, 3 as text.
int CompareProtectColumn(const CString& a, const CString& b, int column);
// Takes the protected ranges of a debugger profile's "MemoryProtect"
// sections into entries; kept comes back when a section gives none, and
// the fixed range text (when not empty) goes first otherwise.  TRUE when a
// section was found.
BOOL ImportProtectSections(const std::vector<std::string>& lines, std::vector<CString>& entries,
                           const std::vector<CString>& kept, const CString& fixedText);

// Hands a new page to the debugger's option sheet (notification 0x2100
// with 0) or deletes it (with 1).
void InsertMemoryOptionPage();
void DeleteMemoryOptionPage();

}  // namespace dumpview

class CMappingEntry : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9217 };
  enum : UINT { kEnd = 10002, kSize = 10003, kStart = 10004, kAccess = 10047, kRangeMessage = 11007 };
  explicit CMappingEntry(CWnd* pParent = nullptr);

  // The check of the three fields (mode 0 start edited, 1 size, 2 end).
  BOOL CheckEntry(int mode);

  CString m_strEnd, m_strSize, m_strStart, m_strAccess;
  DWORD m_nStart = 0xFFFFFFFF, m_nEnd = 0;
  std::uint64_t m_nSize = 0;
  int m_nPendingField = -1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnKillFocusField(UINT id);
  afx_msg void OnSetFocusField(UINT id);
  DECLARE_MESSAGE_MAP()
};

class CMemoryOption : public CPropertyPage {
 public:
  enum { IDD = 9200 };
  enum : UINT {
    kList = 10046,
    kImport = 10032,
    kSet = 10131,
    kDelete = 10132,
    kColumnTitles = 11338,
    kImportFilter = 11349,
    kImportTitle = 11128,
    kFixedRangeMessage = 17773,
  };
  CMemoryOption();

  // Reads the debugger server's ranges into m_aEntries.
  void ReadProtectList();
  // Shows m_aEntries, a blank row below them, sorted.
  void FillList();
  void SortList();
  void OnColumn(int column);
  void OnSet();
  void OnDelete();
  void OnImport();
  // Takes the ranges of a debugger profile file.
  void ImportFile(CString path);
  BOOL OnApply() override;

  CListCtrl m_wndList;
  std::vector<CString> m_aColumns;
  std::vector<CString> m_aEntries;
  BOOL m_bModified = FALSE;
  int m_nFixedRow = -1;
  int m_nSortColumn = 0;
  BOOL m_bAscending = TRUE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void UpdateButtons();
  // The entry index of a row (the blank row gives the entry count).
  int EntryOfRow(int row) const;
  static int CompareRows(LPARAM a, LPARAM b, LPARAM page);
  afx_msg void OnSetButton();
  afx_msg void OnDeleteButton();
  afx_msg void OnImportButton();
  afx_msg void OnListDblClk(NMHDR*, LRESULT* pResult);
  afx_msg void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListItemChanged(NMHDR*, LRESULT* pResult);
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()
};
