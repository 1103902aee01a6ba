// CSourceView: the view of TextDesk's source window, the editor view with
// what the debugger needs: going to lines and addresses with the source
// window's positioning, the functions it shows, saving and restoring its
// position, and the command translation of its context commands.
#pragma once

#include "com/comptr.h"
#include "mfc/tooltips.h"
#include "textdesk/streamview.h"
#include "ui/commctrl.h"

class CSourceDocument;
struct IDispatch;

class CSourceView : public SECStreamView, public CToolHitTester {
  DECLARE_DYNCREATE(CSourceView)
 public:
  CSourceView();
  ~CSourceView() override;

  CSourceDocument* GetSourceDocument() const;

  // The edit engine's start, then tool tips, the gutter and its image
  // strips, and the profile's colours.
  void OnInitialUpdate() override;
  // The profile's colours on the view, the document's keyword colours,
  // then OnColoursChanged.
  void ApplyColours();

  // The caret's word (kind 1), a selection within one line (2) or over
  // several lines (3); code is FALSE when the range starts inside a
  // comment or a string.
  struct DebugRange {
    int kind = 1;
    int startColumn = 0, startLine = 0, endColumn = 0, endLine = 0;
    CString text;
    BOOL code = TRUE;
  };
  DebugRange GetDebugRange();
  // A new debug item filled for the caret or the selection; null when none
  // can be made.
  zc::ComPtr<IDispatch> MakeDebugItem();
  virtual BOOL FillDebugItem(const DebugRange& range, IDispatch* item);
  // The SourceLineAddress of the caret's debug item; E_FAIL without one.
  virtual HRESULT GetItemAddress(LONG* address);

  virtual BOOL GetSourcePosition(CString& path, LONG& line);
  // Flags: bit 0 puts the line at the top, else a line outside the window
  // lands a quarter of the window below the top; bit 1 selects the line.
  virtual void GoToViewLine(LONG line, DWORD flags);
  virtual BOOL GoToSourceLine(LONG line, DWORD flags);
  BOOL GoToNextLine(DWORD flags) { return GoToSourceLine(m_nCaretLine + 1, flags); }
  BOOL GoToPreviousLine(DWORD flags) { return GoToSourceLine(m_nCaretLine - 1, flags); }
  virtual BOOL CanJumpToLine() { return TRUE; }
  virtual BOOL GoToAddress(DWORD address, DWORD flags);
  virtual BOOL GoToNextCode(DWORD flags);
  virtual BOOL GoToPreviousCode(DWORD flags);
  virtual BOOL CanJumpToAddress();
  virtual LONG SavePosition();
  virtual void RestorePosition();
  virtual void OnColoursChanged() {}
  virtual LONG TranslateCommand(LONG id);

  // Tips: whether the point rests on a gutter mark or a text whose tip
  // text is unchanged since the previous hit test (1, the tool filled in)
  // or not (-1); the text of the tip shown.
  int TipHitTest(POINT point, TOOLINFOA* info);
  CString GetTipText();
  // The framework's tips: the hit test above, the text on TTN_NEEDTEXT.
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // Debug items dragged in the "Zelt Debugger" format: in test mode only
  // whether they would open (effect 1) or not (0), else they are opened
  // through the source service.  FALSE: not such data, or refused.
  virtual BOOL DropDebugItems(COleDataObject* data, BOOL test, DWORD& effect);
  DWORD OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
  DWORD OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(COleDataObject* data, DWORD effect, CPoint point) override;

  // Whether one of the visible lines belongs to the function.
  BOOL ShowsFunction(const CString& name);

  LONG m_nPendingTop = 0;

  // "SourceWindowSelectLine": the line (lParam) becomes the caret line and
  // is selected.
  LRESULT OnSelectLineMessage(WPARAM wParam, LPARAM lParam);
  void OnUpdateSave(CCmdUI* cmd);
  void OnSaveSources();
  void OnUndoResync();
  void OnRedoResync();

  // The context menu, the context commands (the mapped ones through their
  // table) and the bookmark dialog.
  void OnContextMenu(CWnd* wnd, CPoint point);
  void OnContextCommand(UINT id);
  void OnUpdateContextCommand(CCmdUI* cmd);
  void OnMappedContextCommand(UINT id);
  void OnUpdateMappedContextCommand(CCmdUI* cmd);
  void OnBookmarks();
  void OnUpdateBookmarks(CCmdUI* cmd);
  // Print jobs of the source service: the whole file is printed without a
  // path name; at the end (or a cancel) the window closes, a printed
  // temporary file is deleted and the host's docking window comes back.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  void EndPrintJob();
  void OnPrintCommand();
  // The host's find, replace and jump requests (message 7169).
  LRESULT OnEditJumpRequest(WPARAM type, LPARAM editJump);
  BOOL OnHelpInfo(HELPINFO* info);
  void OnIncludeJump();
  // 35849 and 35850: the output window's next or previous message.
  void OnOutputMessage(UINT id);
  void OnUpdateIncludeJump(CCmdUI* cmd);
  // 39251: the file in the external editor at the range's first line,
  // enabled while an editor command is set; 39213: another window on the
  // document; 39515: the file run as a script.
  void OnSourceInExternalEditor();
  void OnUpdateSourceInExternalEditor(CCmdUI* cmd);
  void OnNewWindow();
  void OnRunAsScript();
  void OnDestroy();

 protected:
  CString m_strTip;  // the text handed out for TTN_NEEDTEXT

  DECLARE_MESSAGE_MAP()
};

// The registered message "SourceWindowSelectLine".
UINT SourceWindowSelectLineMessage();
