// CCpuStateView: one register window.  It fetches the registers of both
// groups (main and, on targets with banks, extension) from the debugger
// server, marks changed values, lays them out in columns, refreshes by
// notification and timer, edits registers in place with undo, shows
// bit-field and previous-value tooltips, and writes its contents as table
// or script text.
#pragma once

#include <string>
#include <vector>

#include "com/comptr.h"
#include "mfc/ctrl.h"
#include "mfc/cstring.h"
#include "mfc/gdi.h"
#include "mfc/tooltips.h"
#include "mfc/wnd.h"
#include "oleaut/dispatch.h"
#include "regtext.h"

class CRegisterBar;

namespace cpustateview {

struct RegisterGroup {
  std::vector<std::string> names, values, snapshot;
  std::vector<BYTE> changed, widths;
  std::vector<DWORD> serverChanged;
  int snapshotIndex = -100;
  int maxName = 0, maxValue = 0;
  bool localCompare = false;
  int Count() const { return static_cast<int>(names.size()); }
};

}  // namespace cpustateview

class CRegisterEdit : public CEdit {
 public:
  enum : UINT { kControlId = 10015 };
  int m_nChars = 4;
  BOOL m_bModified = FALSE;
  UINT GetDlgCodeAll() const { return DLGC_WANTALLKEYS; }

 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CCpuStateView : public CWnd {
 public:
  CCpuStateView();
  ~CCpuStateView() override;

  BOOL CreateView(const RECT& rect, CWnd* pParent, UINT nID, int number);

  // --- data ---
  void Refresh(BOOL bReread, BOOL bClearUndo);
  void ReloadBankLists();
  void FetchRegisters();
  void FetchWidths();
  bool IsChanged(int group, int index, const std::string& name);
  bool ShowsCurrentBank(int group) const;
  bool GroupBlocked(int group) const;
  bool CanSelectBank(int group) const;
  bool PeriodicRefreshAllowed() const;
  void SetFormat(int format);
  void SetShowExtension(BOOL bOn);
  void SetShowRegisters(BOOL bOn);
  void ToggleGroup(int group);
  void SetAutoRefresh(BOOL bOn);
  void SetRefreshCycle(const std::string& text);
  void ChooseBank(int group, int index);
  void ClearMarks();
  void UpdateEnableState(BOOL bRunning);
  VARIANT FormatVariant(int format) const;
  int BankOf(int group) const { return group == 0 ? m_prop.bankIndex : m_prop.extBankIndex; }
  // Group 0 when showRegisters; group 1 when showExtension on a target with banks.
  bool GroupShown(int group) const;

  // --- texts and files ---
  std::string BuildText(BOOL bTableForm, BOOL bUseCurrentBank, int bankIndex);
  BOOL SaveToFile(const std::string& path, BOOL bTableForm, BOOL bUseCurrentBank, int bankIndex);
  void StoreProperties();
  void ApplyFontAndColours();

  // --- layout and drawing ---
  void ComputeMaxLengths();
  void RecalcLayout();
  // The register under a point: group and index, the value cell; with
  // includeName a point on the name counts and sets onName.
  bool HitTest(int x, int y, bool includeName, int& group, int& index, CRect& cell, bool& onName) const;

  // --- editing, undo, tooltips ---
  void OpenEdit(int x, int y);
  void CommitEdit();
  BOOL WriteRegister(int group, int index, const std::string& text, BOOL bUndoRedo);
  BOOL CanUndo() const;
  BOOL CanRedo() const;
  void Undo();
  void Redo();
  std::string ToolTipText(int x, int y);
  // The context menu as it is shown (the loaded menu, to be destroyed,
  // and its first submenu in popup).
  HMENU LoadContextMenu(HMENU& popup);
  void BankDialog(int group);
  BOOL FindRegister(const std::string& name, int& group, int& index) const;
  // A new debug item of the register under the last mouse position (null:
  // none there, or no item can be made).
  zc::ComPtr<IDispatch> RegisterItem() const;
  // A drag of the register under the last mouse position (stopped target).
  void StartDrag();
  // Hands the register under the mouse to the watch (39547) or memory
  // window (38932) through the debug item's shared command.
  void HandOverRegister(UINT id);
  bool HandOverEnabled(UINT id) const;

  // --- state ---
  cpustateview::RegisterWindowProperty m_prop;
  cpustateview::RegisterGroup m_groups[2];
  std::vector<std::string> m_banks[2];
  bool m_hasCurrent[2] = {false, false};
  BOOL m_bAutoRefresh = FALSE;
  UINT_PTR m_nTimer = 0;
  BOOL m_bRunningAccess = FALSE;
  bool m_bHasBanks = false;
  BOOL m_bTimerRefresh = FALSE;
  int m_nNumber = 0;
  CRegisterBar* m_pBar = nullptr;
  std::vector<std::string> m_undoNames, m_undoValues;
  int m_nRedoDepth = 0;
  int m_nEditGroup = -1, m_nEditIndex = -1;
  std::string m_strLastTip;
  CPoint m_ptMouse{-1, -1};
  CRegisterEdit m_wndEdit;
  CToolTipCtrl m_wndTip;
  CFont m_font;
  COLORREF m_crText = 0, m_crBack = 0xFFFFFF, m_crChangedText = RGB(255, 0, 0), m_crChangedBack = 0xFFFFFF;
  int m_nCharWidth = 8, m_nLineHeight = 16;
  int m_nColumns[2] = {1, 1};
  int m_nLines[2] = {0, 0};
  int m_nTopLine = 0;     // vertical scroll, in lines
  int m_nLeftColumn = 0;  // horizontal scroll, in characters

  enum : UINT {
    kRefreshCommand = 54000,
    kPropertiesCommand = 54002,
    kShowRegistersCommand = 39527,
    kShowExtensionCommand = 38935,
    kPeriodicCommand = 39511,
    kClearMarksCommand = 38951,
    kClearMarksKey = 39177,
    kBankDialogCommand = 38937,
    kExtBankDialogCommand = 38938,
    kUndoCommand = 57643,
    kRedoCommand = 57644,
    kPrintCommand = 57607,
    kPreviewCommand = 57609,
    kSaveAsCommand = 57604,
    kRedrawCommand = 39520,
    kAddWatchCommand = 39547,
    kShowMemoryCommand = 38932,
  };

 protected:
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnEditKillFocus();
  afx_msg void OnRefresh();
  afx_msg void OnUpdateRefresh(CCmdUI* pCmdUI);
  afx_msg void OnShowRegisters();
  afx_msg void OnUpdateShowRegisters(CCmdUI* pCmdUI);
  afx_msg void OnShowExtension();
  afx_msg void OnUpdateShowExtension(CCmdUI* pCmdUI);
  afx_msg void OnPeriodic();
  afx_msg void OnUpdatePeriodic(CCmdUI* pCmdUI);
  afx_msg void OnClearMarks();
  afx_msg void OnUpdateClearMarks(CCmdUI* pCmdUI);
  afx_msg void OnUndo();
  afx_msg void OnUpdateUndo(CCmdUI* pCmdUI);
  afx_msg void OnRedo();
  afx_msg void OnUpdateRedo(CCmdUI* pCmdUI);
  afx_msg void OnPrint();
  afx_msg void OnPreview();
  afx_msg void OnSaveAs();
  afx_msg void OnRedraw();
  afx_msg void OnAlways(CCmdUI* pCmdUI);
  afx_msg void OnBankSelected();
  afx_msg void OnProperties();
  afx_msg void OnBankDialog();
  afx_msg void OnExtBankDialog();
  afx_msg void OnUpdateBankDialog(CCmdUI* pCmdUI);
  afx_msg void OnUpdateExtBankDialog(CCmdUI* pCmdUI);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  void OnEditCommand(UINT nID);
  afx_msg void OnEditClear() { OnEditCommand(57632); }
  afx_msg void OnEditCopy() { OnEditCommand(57634); }
  afx_msg void OnEditCut() { OnEditCommand(57635); }
  afx_msg void OnEditPaste() { OnEditCommand(57637); }
  afx_msg void OnEditSelectAll() { OnEditCommand(57642); }
  afx_msg void OnUpdateEditCommand(CCmdUI* pCmdUI);
  afx_msg void OnExtBankSelected();
  afx_msg void OnAddWatch() { HandOverRegister(kAddWatchCommand); }
  afx_msg void OnShowMemory() { HandOverRegister(kShowMemoryCommand); }
  afx_msg void OnUpdateHandOver(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

  void Print(const char* member);
  void PaintGroups(CDC* pDC);
  int TotalLines() const;
  int GroupColumnChars(int group) const;
  void Layout(int width, int height);
};
