// CDumpView: the memory window's view.  It draws target memory as lines
// of an address, unit cells and an optional ASCII column, reads through
// the debugger server's memory command object with a cache of the last
// read, marks changed bytes, refreshes while the target runs, and keeps
// the scroll model, hit testing and caret of the window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "mfc/gdi.h"
#include "mfc/tooltips.h"
#include "mfc/wnd.h"
#include "memoryedit.h"

class CMemoryBar;
class CProgressDialog;
class CDebuggrDropTarget;

// What UpdateView (1) carries: the address to go to, whether the caret is
// in the ASCII column, and whether it moves one cell on afterwards.
class CMemoryUpdateHint : public CObject {
 public:
  DWORD m_nAddress = 0;
  DWORD m_bAscii = 0;
  DWORD m_nDirection = 0;
};

class CDumpView : public CWnd, public CToolHitTester {
 public:
  CDumpView();
  ~CDumpView() override;

  // --- creation and placement ---
  BOOL CreateView(const RECT& rect, CWnd* pParent, UINT nID);
  void ShowInitialAddress();
  void SetUnitWidth(int unit);
  void SetAsciiColumn(BOOL bOn);
  void SetTopAddress(DWORD address, BOOL bFocus);
  void RefreshRange(BOOL bAll, DWORD first, DWORD last);
  void SetFrozen(BOOL bFrozen);
  void ApplyProperties(int place);

  // --- layout and drawing ---
  int GetUnitBytes() const;
  int UpdateCellWidth();
  void UpdateTextMetrics();
  void ApplyFontAndColours();
  void RecalcLayout();
  void Redraw(BOOL bRecalc);
  static void FormatUnit(CString& out, DWORD value, int unitSize, int format, int width);
  static char AsciiOf(BYTE b);
  void DrawDump(CDC* pDC);
  void DrawRamMonitor(CDC* pDC);
  BOOL IsUnitMapped(DWORD address);
  int GetRamMonitorAttribute(DWORD address, int size, int buffer);
  void FormatRamMonitorCell(CString& out, DWORD address, int bytes, int buffer);
  void GetAccessColours(int attribute, COLORREF& fore, COLORREF& back) const;
  static void AddToHistory(const CString& text);
  BOOL CanDropObject(IUnknown* object, CWnd* pWnd);
  // A dropped register or symbol moves the window there; FALSE when refused.
  BOOL OnDropObject(IUnknown* object, CWnd* pWnd);

  // --- reading and marks ---
  void ReadMemory(DWORD address, int units, BOOL bUpdate, BOOL bForce);
  const BYTE* GetDisplayBuffer(DWORD address, int units);
  void SaveBaseline();
  BOOL IsUnitChanged(DWORD address);
  BOOL IsByteChanged(DWORD address);
  BOOL SetKeepMarks(BOOL bOn);
  BOOL SetFixedWidth(int bytesPerLine, BOOL bFixed);
  void ClearMarks();
  void UpdateView(int hint, CObject* data);
  BOOL CanUseAddressBox() const;
  void UpdateEnableState();
  void StartRefreshTimer();
  void StopRefreshTimer();
  void SetRunTimeDisplay(BOOL bOn);
  void OnRunStart();
  void SetTriggerMode(int mode, BOOL bSilent);
  void NotifyTriggerMode(int mode);
  BOOL NotifyWindows(BOOL bTake);
  int GetAccessRun() const;
  // Errors of the debugger server: kind is one of the kAccess values.
  enum { kAccessRead = 0, kAccessWrite = 1, kAccessCopy = 2, kAccessFill = 3 };
  void ReportAccessError(HRESULT hr, DWORD first, DWORD last, int kind);
  // A read of the shown range went through: its next failure is told again.
  void ReadSucceeded() { m_bReadErrorTold = FALSE; }
  void ShowProtectMessage(int kind);

  // --- RAM monitor and run-time display control ---
  // Collection flags: 2 the server updates the block, 4 the block's data
  // is taken and shown.
  void SetRamMonitor(BOOL bOn);
  void RestartRamMonitor();
  BOOL FetchRamMonitor(int flags);
  HRESULT ReadRamMonitorData(int flags);
  void RefreshRamMonitor(int flags);
  void ToggleRunTimeDisplay();
  void ToggleTriggerMode(BOOL bSilent);
  afx_msg void OnRunTimeDisplay();
  afx_msg void OnTriggerMode();
  BOOL CheckMonitorAccess();
  HRESULT AllocateMonitorBlock();
  void ReleaseMonitorBlock();
  int GetTriggerMode() const;
  BOOL IsTriggerMode() const;
  BOOL HasTriggerMode() const;
  void PauseTrace();
  void ResumeTrace();
  BOOL IsTraceReady();
  // The size of one monitor block; FALSE when the target has no usable monitor.
  BOOL GetMonitorSize(SHORT& size) const;
  // The owner value the server tells this window's block apart by.
  LONG MonitorOwner() const;
  // Whether the top address may start a block (monitor types 2 and 3).
  BOOL IsMonitorStartUsable();

  // --- dump text and scripts ---
  // Reads count units from start into buffer (one value a unit) in chunks;
  // units whose chunk fails hold all ones.  The answer of the last chunk.
  HRESULT ReadUnits(DWORD start, int unitSize, DWORD count, DWORD* buffer, BOOL bRunningRead);
  // The print text of byteLength bytes from start: per line of 16 bytes the
  // address, " : ", the cells each followed by a blank, the ASCII column.
  void BuildDumpText(CString& out, DWORD start, DWORD byteLength, int unitSize, int format, int cellChars, BOOL bAscii,
                     BOOL bRunningRead);
  void GetDumpText(CString& out, DWORD start, DWORD count, int unitSize);
  // The read result of the text's units.
  HRESULT GetDumpTextForScript(DWORD start, DWORD length, int unitSize, CString& out);
  HRESULT ReadScriptUnit(DWORD start, int unitSize, DWORD* buffer);
  // The units on screen as print text (separator 0) or as file text with
  // the separator between the fields.
  CString GetFileText(char separator);
  // Writes GetFileText to path, whole or not at all.
  BOOL SaveDumpText(const CString& path, char separator);
  // The units on screen as "Memory.Modify" lines.
  void WriteScript(CString& out);
  BOOL SaveScript(CString path);
  // TRUE when path has the extension (any case); a path ending in a bare
  // dot gets the extension appended.
  static BOOL CheckScriptExtension(CString& path, LPCSTR extension);
  static CString CompactBlanks(const CString& text);
  // The window's text to a "txt", "csv" or "prn" file, separator by extension.
  BOOL SaveText(CString path);

  // --- clipboard, save as, print ---
  enum : UINT { kSaveFileTypes = 11341 };
  // Appends screen lines firstLine..endLine-1 cut to the character columns
  // firstColumn..lastColumn, each ended by "\r\n".
  void GetLinesText(BOOL bAddress, int firstLine, int endLine, int firstColumn, int lastColumn, CString& out);
  void GetSelectionText(CString& out);
  void GetCaretLineText(CString& out);
  // The print text of the units on screen in a new temporary file; "" when
  // it cannot be made.
  CString WritePrintFile();
  void PrintThroughEditor(const char* member);
  void ReportDispatchError(HRESULT code);
  afx_msg void OnEditCopy();
  afx_msg void OnFileSaveAs();
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();

  // --- copy and fill ---
  enum : UINT { kFillProgressTitle = 17543, kFillProgressText = 17544 };
  // TRUE when the target copied; a refusal is reported.
  BOOL CopyRange(DWORD start, DWORD size, DWORD destination);
  // Fills size bytes with the pattern: at once below MinDataSize, else in
  // pieces of DivisionSize with a progress dialog.  TRUE when done or
  // cancelled; FALSE (reported) when the target refused.
  BOOL FillRange(DWORD start, DWORD size, int dataLength, const BYTE* data);
  void ReportTransferError(HRESULT hr, BOOL bCopy, DWORD start, DWORD size, DWORD destination);
  CProgressDialog* m_pFillProgress = nullptr;  // while a fill in pieces runs

  // --- writes and undo ---
  BOOL WriteValue(DWORD address, DWORD value, BOOL bAscii, BOOL bAmend);
  BOOL CanUndo() const;
  BOOL CanRedo() const;
  // Undo (bRedo FALSE) or redo one edit; FALSE when nothing was written.
  BOOL UndoRedo(BOOL bRedo);
  void ClearUndo();

  // --- keyboard, scroll bar, size, in-place edit, tool tip ---
  void KeyMove(UINT key);
  void StartInPlaceEdit(BOOL bWithChar, UINT ch);
  void UpdateSizeLayout(UINT nType);
  void LockLayout();
  void UnlockLayout();
  // The value an edit's text gives for the caret's cell; FALSE (nothing to
  // write) for a text without a value or with one outside the cell's unit.
  static BOOL ParseEditValue(const CString& text, BOOL bAscii, int format, int unitBytes, DWORD& value);
  // The tip of a cell: address, symbol or source place, value before.
  CString BuildToolTipText(DWORD address);

  // --- scrolling, hit testing, caret ---
  DWORD AlignToLine(DWORD address) const;
  DWORD GetLastTopAddress() const;
  DWORD ScrollPosToAddress(int pos) const;
  int AddressToScrollPos() const;
  DWORD ScrollDownAddress(DWORD n) const;
  DWORD ScrollUpAddress(DWORD n) const;
  void SetScrollAddress(DWORD address);
  BOOL PointToAddress(int x, int y, DWORD& address) const;
  BOOL IsInAsciiColumn(int x, int y) const;
  CPoint AddressToPoint(DWORD address, BOOL bAscii) const;
  void EnsureVisibleHorz(DWORD address, BOOL bAscii);
  void GetCaretRect(int x, int y, CRect& rect) const;
  void SetCaret(DWORD address, BOOL bAscii);
  void DestroyViewCaret();
  void ShowScrollTip(DWORD address);
  void HideScrollTip();
  void EraseHighlight(CPoint point);
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;

  // Window messages.
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();
  afx_msg LRESULT OnSysColorChangeMsg(WPARAM, LPARAM);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnEditKillFocus();
  BOOL OnToolTipText(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnEditUndo();
  afx_msg void OnEditRedo();
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditRedo(CCmdUI* pCmdUI);
  afx_msg void OnMemoryLock();
  afx_msg void OnMemoryUnlock();

  // --- commands ---
  enum : UINT {
    kUnitByteCommand = 38916,
    kUnitLongCommand = 38918,
    kCopyFillCommand = 38919,
    kAsciiCommand = 38920,
    kStartAddressCommand = 38921,
    kStartAddressKeyCommand = 39176,
    kClearMarksCommand = 38951,
    kClearMarksKeyCommand = 39177,
    kRunTimeDisplayCommand = 39512,
    kFreezeCommand = 39513,
    kNewWindowCommand = 39514,
    kReadNowCommand = 39561,
    kLockCommand = 39564,
    kUnlockCommand = 39565,
    kTriggerModeCommand = 39582,
    kRefreshCommand = 54000,
    kPropertiesCommand = 54002,
    kContextMenuId = 9088,
    kJumpMessage = 0x1C01,
    kJumpItemName = 11199,
  };
  BOOL IsMonitorRunning() const;
  // The rule of the start-address command (also for the box and jumps).
  BOOL CanChangeStartAddress() const;
  // TRUE when the coverage mode is on (the type-3 RAM monitor is then off).
  BOOL CoverageExcludesMonitor() const;
  afx_msg void OnUnit(UINT nID);
  afx_msg void OnUpdateUnit(CCmdUI* pCmdUI);
  afx_msg void OnAscii();
  afx_msg void OnUpdateAscii(CCmdUI* pCmdUI);
  afx_msg void OnFreeze();
  afx_msg void OnUpdateFreeze(CCmdUI* pCmdUI);
  afx_msg void OnNewWindow();
  afx_msg void OnUpdateNewWindow(CCmdUI* pCmdUI);
  afx_msg void OnReadNow();
  afx_msg void OnUpdateReadNow(CCmdUI* pCmdUI);
  afx_msg void OnRefresh();
  afx_msg void OnUpdateRefresh(CCmdUI* pCmdUI);
  afx_msg void OnClearMarks();
  afx_msg void OnUpdateClearMarks(CCmdUI* pCmdUI);
  afx_msg void OnCopyFill();
  afx_msg void OnUpdateCopyFill(CCmdUI* pCmdUI);
  afx_msg void OnUpdateStartAddress(CCmdUI* pCmdUI);
  afx_msg void OnUpdateRunTimeDisplay(CCmdUI* pCmdUI);
  afx_msg void OnUpdateTriggerMode(CCmdUI* pCmdUI);
  afx_msg void OnUpdateProperties(CCmdUI* pCmdUI);
  // The properties sheet; OK applies its pages to this window.
  afx_msg void OnProperties();
  afx_msg void OnUpdateCopy(CCmdUI* pCmdUI);
  afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
  afx_msg void OnEditorCommand(UINT nID);
  afx_msg void OnUpdateEditorCommand(CCmdUI* pCmdUI);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  // --- start address ---
  // The common end of the address box and the dialog: top, history, read.
  void GoToAddress(DWORD address, const CString& text);
  afx_msg void OnStartAddress();
  afx_msg void OnAddressBoxOK();
  afx_msg void OnAddressDropDown();
  afx_msg void OnAddressSelected();
  afx_msg LRESULT OnJumpRequest(WPARAM wParam, LPARAM lParam);

  // The paint worker: background, then the dump or the RAM monitor.
  void PaintView(CDC* pDC);

  // --- members (widths as in the 32-bit original) ---
  CMemoryBar* m_pBar = nullptr;  // the bar that owns this view (may be none)

  BOOL m_bReady = FALSE;
  DWORD m_nTopAddress = 0xFFFFFFFF;
  DWORD m_nRangeStart = 0;
  DWORD m_nCaretAddress = 0;
  DWORD m_nScrollAddress = 0;
  DWORD m_nToolTipAddress = 0;
  BOOL m_bCaretInAscii = FALSE;
  BOOL m_bCaretEnabled = FALSE;
  BOOL m_bCaretShown = FALSE;
  int m_nScrollMax = 0x7FFF;
  DWORD m_nAddressMax = 0x00FFFFFF;
  DWORD m_nRangeEnd = 0;
  int m_nScrollShift = 16;

  int m_nUnitSize = 0;
  int m_nDisplayFormat = 2;
  BOOL m_bShowAscii = TRUE;
  BOOL m_bFixedWidth = FALSE;
  int m_nFixedBytesPerLine = 16;
  int m_nUnitBytes = 1;

  int m_nUnitsOnScreen = 0;
  int m_nUnitsPerLine = 1;
  int m_nUnitsOnPartialLine = 0;
  int m_nLinesOnScreen = 0;
  int m_nAddressChars = 8;
  int m_nCellChars = 2;
  int m_nContentWidth = 0;
  int m_nCharWidth = 8;
  int m_nLineHeight = 16;

  COLORREF m_crFore[7] = {};
  COLORREF m_crBack[7] = {};

  DWORD m_nDataAddress = 0xFFFFFFFF;
  int m_nDataLength = 0;
  std::vector<BYTE> m_pData;
  std::vector<BYTE> m_pFrozenData;
  bool m_bHaveFrozenData = false;
  BOOL m_bLittleEndian = TRUE;
  std::vector<BYTE> m_aChanged;
  DWORD m_nBaseAddress = 0xFFFFFFFF;
  int m_nBaseLength = 0;
  std::vector<BYTE> m_pBaseData;
  BOOL m_bKeepMarks = FALSE;
  BOOL m_bFrozen = FALSE;
  BOOL m_bForceRead = FALSE;
  // The read failure last told, by its code and the range's start: the
  // same failure is told once, not at every redraw, size step or stop.
  BOOL m_bReadErrorTold = FALSE;
  HRESULT m_nReadErrorCode = S_OK;
  DWORD m_nReadErrorStart = 0;
  BOOL m_bMarksCleared = FALSE;
  UINT_PTR m_nRefreshTimer = 0;
  BOOL m_bRunTimeDisplay = FALSE;
  BOOL m_bManualRefresh = FALSE;
  BOOL m_bAccessRun = FALSE;
  BOOL m_bAccessRunRefresh = FALSE;
  int m_nRamMonitorType = 0;
  BOOL m_bRamMonitor = FALSE;
  int m_nTriggerMode = -1;
  CString m_strRefreshCycle = "1.0";
  int m_nLockCount = 0;
  int m_nPendingKeepMarks = 0;

  CDWordArray m_aUndoValues;
  CDWordArray m_aUndoAddresses;
  CDWordArray m_aUndoAscii;
  int m_nUndoIndex = 0;

  std::vector<BYTE> m_aMonitorAttr[2];
  std::vector<BYTE> m_aMonitorData[2];

  CRect m_rcHighlight{0, 0, 0, 0};
  BOOL m_bSelecting = FALSE;
  CRect m_rcAnchorCell{0, 0, 0, 0};
  CPoint m_ptAnchor{0, 0};
  DWORD m_nSelAnchorAddress = 0xFFFFFFFF;
  DWORD m_nSelEndAddress = 0xFFFFFFFF;
  BOOL m_bSelAnchorInAscii = FALSE;
  BOOL m_bSelEndInAscii = FALSE;

  CWnd m_wndScrollTip;
  CMemoryEdit m_wndEdit;
  CSize m_sizeScrollTip{0, 0};
  CString m_strToolTipText;
  HRESULT m_hrDumpRead = S_OK;
  std::unique_ptr<CDebuggrDropTarget> m_pDropTarget;  // the last BuildDumpText's read

 private:
  // The bytes of [address, address + count) in the display buffer of the
  // paint under way, or null when they are not all inside it.
  const BYTE* DisplayBytes(DWORD address, int count) const;
  DWORD UnitValue(const BYTE* p, int bytes) const;
  void CellColours(DWORD address, int size, BOOL readable, BOOL changed, COLORREF& fore, COLORREF& back);
  void UpdateMarks(DWORD dataAddress, int dataLength);
  BOOL IsRunning() const;
  void SetVertScrollFromAddress();
  void AlignTopToUnit();
  // Ready, the top address aligned to the unit and shown in the bar, the
  // layout and the scroll bar following it.
  void ShowFromTop();
  DWORD Limit() const;
  void UpdateHighlightFromMouse(CPoint point);
  void ShowAddressInBar();
  // The vertical scroll box for m_nScrollAddress, as the scroll handler
  // places it.
  void MoveScrollBox();
  void HideVisibleEdit();

  const BYTE* m_pDisplay = nullptr;
  DWORD m_nDisplayAddress = 0;
  int m_nDisplayLength = 0;

  DECLARE_MESSAGE_MAP()
};
