// The current-PC window: a mixed document that always shows where the
// program stopped, as source only (display item 0), source with its
// instructions (1) or disassembly (2).  One window; while a target is
// connected it is hidden instead of closed.
#pragma once

#include "textdesk/dbglink.h"
#include "textdesk/mixdoc.h"

class CCurrentPCDocument;

class CCurrentPCDocTemplate : public CMixDocTemplate {
 public:
  using CMixDocTemplate::CMixDocTemplate;
  // Shows the selected frame's position; a failure of the execution
  // command is answered and nothing changes.
  HRESULT ShowCurrentPCWindow(textdesk::CSourceHistoryList& history);
  // Shows a position of the history again.
  void ShowHistoryEntry(const textdesk::SourceHistoryEntry& entry);
  CCurrentPCDocument* FirstDocument();
  BOOL IsCurrentPCWindowVisible();
  int CountVisibleWindows();
  // Item 0 with a source and a frame text of kind 1: item 1.
  void SwitchToMixedIfSource();
  // A hidden opening stays hidden when the profile's "Visible" is 0.
  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  using CMixDocTemplate::OpenDocumentFile;
  // Final (the host closes everything): the documents go and the item is
  // 0 again; otherwise the window is only hidden.
  void CloseAllDocuments(BOOL bEndSession) override;
  // Opens the window, or hides a visible one and shows a hidden one.
  void ToggleWindow();

  int m_nDisplayItem = 0;
};

class CCurrentPCDocument : public CMixDocument {
  DECLARE_DYNCREATE(CCurrentPCDocument)
 public:
  // The template's item while the position has a source, else 2.
  int GetDisplayItem() const;
  BOOL IsMixedMode() const override { return GetDisplayItem() == 1; }
  BOOL IsAddressMode() const override { return GetDisplayItem() == 2; }
  // The caption names the file while the position has a source.
  BOOL ShowsSource() override { return m_bHasSource && !m_strFilePath.IsEmpty(); }
  void SetAddressMode(int) override { SetDisplayItemIfSource(2); }
  void SetMixedMode(int flag) override { SetDisplayItemIfSource(flag ? 1 : 0); }
  UINT GetTitleFormatId() const override { return 17726; }
  BOOL IsIsaModeSelectable() const override;
  LONG SourceLineOfViewLine(LONG line) override;
  LONG ViewLineOfSourceLine(LONG line) override;
  BOOL ContainsPosition(const CString& path, const CString& symbol, LONG item, LONG address) override;
  void FindLinesOfPosition(LONG line, LONG address, std::vector<LONG>& lines) override;
  BOOL GetEventLines(DWORD event, SHORT& condition, std::vector<LONG>& startLines,
                     std::vector<LONG>& endLines) override;
  BOOL RefreshEventTags() override;
  void OnCloseDocument() override;
  // Closes even while a target is connected.
  void CloseForGood();
  void ActivateAndCheckFile() override;
  BOOL SaveWindowState() override;
  void RestoreWindowState(const CString& path) override;

  void SetDisplayItemIfSource(int item);
  LONG ShowProgramCounter(const CString& path, LONG line, LONG& blockStart, DWORD pc, DWORD flags, int isa);
  // -1: the next item.
  void SetDisplayItem(int item);
  // Whether a display-item command for the item is enabled.
  BOOL IsDisplayItemEnabled(int item);
  // The frame: hidden rather than closed while connected.
  void HideWindow();
  void ShowWindowAgain();
  BOOL IsWindowVisible();

  void OnDisplayItem(UINT id);
  void OnUpdateDisplayItem(CCmdUI* cmd);

  BOOL m_bHasSource = FALSE;
  BOOL m_bHidden = FALSE;
  // The position last shown: what item 2 disassembles and items 0 and 1
  // reopen.
  CString m_strShownPath;
  LONG m_nShownLine = 1;
  DWORD m_nShownPc = 0;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CCurrentPCDocTemplate* Template() const;
  int m_nOwnItem = 0;  // without a template
};
