// The simulator option sheet: the configuration page, the logger page, the
// filtered edit control of the trace-buffer field.
#pragma once

#include <functional>
#include <string>

#include "internal.h"
#include "mfc/ctlbar.h"
#include "mfc/ctrl.h"
#include "mfc/dialog.h"
#include "mfc/propsheet.h"

namespace issoptions {

// An edit that lets through only the printable characters its flags allow
// (1 digits, 2 letters and digits, 4 also "-", "." and "@", 8 digits and one
// ".", 0x10 digits and "/"), and keeps its change, update and kill-focus
// notifications from its parent.
class CEditCustom : public CEdit {
 public:
  void SetUp(UINT flags, int limit);
  void SetCallback(std::function<void(LPARAM)> onChange, LPARAM user);
  void SetKillFocusCallback(std::function<void()> onKillFocus) { onKillFocus_ = std::move(onKillFocus); }
  static bool Allows(UINT flags, char c, const std::string& text);

 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  BOOL OnChange();
  BOOL OnKillFocus();
  DECLARE_MESSAGE_MAP()

 private:
  UINT flags_ = 0;
  std::function<void(LPARAM)> onChange_;
  LPARAM user_ = 0;
  std::function<void()> onKillFocus_;
};

// A number in C syntax ("0x" hexadecimal, a leading "0" octal, else
// decimal); 0 for a text that is not one.
long CNumber(const std::string& text);

class CPageConfig : public CPropertyPage {
 public:
  enum { IDD = 14720 };
  CPageConfig(bool loggerAllowed, bool traceAllowed);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;

  int message = 0, warn = 0, error = 0, logger = 0, lowPriority = 0;
  CString initialValueText;
  int initialValue = 205;
  int traceBufferSize = 1;

 protected:
  afx_msg void OnInitialValueDelta(NMHDR* header, LRESULT* result);
  afx_msg void OnInitialValueKillFocus();
  afx_msg void OnChanged();
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  afx_msg void OnHelpButton();
  DECLARE_MESSAGE_MAP()

 private:
  void CheckTraceBuffer();
  bool loggerAllowed_, traceAllowed_;
  CEditCustom traceEdit_;
};

class CPageLogger : public CPropertyPage {
 public:
  enum { IDD = 14700 };
  explicit CPageLogger(bool connected);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;

  UINT maxExecTrk = 0, maxDataTrk = 0, maxMsgTrk = 0, logSize = 280;
  CString logFileName, tool;

 protected:
  afx_msg void OnCountDelta(UINT id, NMHDR* header, LRESULT* result);
  afx_msg void OnCountEdited(UINT id);
  afx_msg void OnTextEdited();
  afx_msg void OnBrowseLog();
  afx_msg void OnBrowseTool();
  afx_msg void OnStartViewer();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()

 private:
  UINT& CountOf(UINT control);
  void Recompute();
  void Browse(CString& field, const char* extension, const char* filter);
  bool connected_;
  bool filling_ = false;
};

// The dialog that asks for a variable name.
class CDlgAddSymble : public CDialog {
 public:
  enum { IDD = 14702 };
  explicit CDlgAddSymble(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  void DoDataExchange(CDataExchange* pDX) override;
  CString text;

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()
};

class CPageData : public CPropertyPage {
 public:
  enum { IDD = 14701 };
  enum SlotState { kAdded = 0, kFromLogger = 1, kDeleted = 2 };
  explicit CPageData(bool connected);
  ~CPageData() override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  // The add rule: the first free slot takes a copy of entry, unless a
  // listed entry has the same variable (no case), function and file (no
  // case).  False when refused.
  bool AddEntry(const CVariableInfo& entry, SlotState state);
  void FillList();
  // The tool bar's buttons: whether 54223 / 54224 are enabled.
  bool ButtonEnabled(UINT id) const;
  CListCtrl list;

 protected:
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnSelectionChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableButton(UINT id, bool on);
  struct Slot {
    std::unique_ptr<CVariableInfo> entry;
    SlotState state = kAdded;
  };
  std::array<Slot, kSlotCount> slots_;
  bool connected_;
  CToolBar toolbar_;
  CImageList images_;
};

// Whether the viewer's named mutex exists (it runs).
bool ViewerRunning();

// The family of the active project through "TreeDesk.Service"'s GetCPUName
// ("" without it) and its classing: Vorn or Kavel.
std::string ActiveCpuName();
bool IsVornOrKavel(const std::string& cpu);

// Opens the option sheet modally (command 54222).
void ShowOptionSheet();

}  // namespace issoptions
