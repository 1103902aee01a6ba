// SECStreamView: the editor view of TextDesk (the edit engine's view on a
// text document) with the editor's options, its status-bar panes and the
// frame icon by extension; CTextChildWndMDI: the MDI child frame of the
// editor windows with its dynamic splitter.
#pragma once

#include <string>
#include <vector>

#include "engine/editview.h"
#include "mfc/splitter.h"
#include "toolkit/mdiframe.h"

class CTextDocument;
class SECStatusBar;

class SECStreamView : public SECEditView {
  DECLARE_DYNCREATE(SECStreamView)
 public:
  SECStreamView();
  ~SECStreamView() override;

  CTextDocument* GetDocument() const;
  SECEdit* GetEdit() override;
  void OnDraw(CDC* dc) override;
  void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) override;
  virtual int GetLineNumberDisplay();
  virtual void SetFrameIcons(CString path, CFrameWnd* frame);

  int GetParenthesisBoldProfile();
  void SetLineNoDisplay(int unused);
  void SetParenthesisBold(int redraw);
  void SetIcon(const CString& iconName, CFrameWnd* frame);
  void UpdateIndicatorCaret(SECStatusBar* bar);
  void UpdateIndicatorOver(SECStatusBar* bar);
  void UpdateIndicatorReadonly(SECStatusBar* bar);
  void UpdateKeyIndicator(SECStatusBar* bar, UINT id);

  struct IconEntry {
    CString extension;
    CString iconName;
  };
  std::vector<IconEntry> m_iconTable;
  class CTextChildWndMDI* m_pFrame = nullptr;

  int OnCreate(LPCREATESTRUCT cs);
  void OnSetFocus(CWnd* oldWnd);
  void OnKillFocus(CWnd* newWnd);
  void OnMenuInsertFile();
  void OnUpdateMenuInsertFile(CCmdUI* cmd);
  void OnEditUndoCmd();
  void OnEditRedoCmd();
  void OnUpdateUndo(CCmdUI* cmd);
  void OnUpdateRedo(CCmdUI* cmd);
  void OnShowWindow(BOOL show, UINT status);
  void OnUpdatePaneCaret(CCmdUI* cmd);
  void OnUpdatePaneOverwrite(CCmdUI* cmd);
  void OnUpdatePaneReadonly(CCmdUI* cmd);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // Refreshes the three panes on the main window's status bar.
  void UpdateMainStatusPanes();
};

// Parses "EXT_ICONS" ("ext,icon; ext,icon") into the table.
void ParseExtIcons(const char* text, std::vector<SECStreamView::IconEntry>& table);
// The icon name for a path: the table's match of its extension (no case),
// else "IDI_TEXT".
CString IconNameForPath(const std::vector<SECStreamView::IconEntry>& table, const CString& path);

// Applies the editor options to one view: 0 when it is not an editor view.
int ApplyViewOptions(CView* view);

class CTextChildWndMDI : public SECMDIChildWnd {
  DECLARE_DYNCREATE(CTextChildWndMDI)
 public:
  CTextChildWndMDI();
  ~CTextChildWndMDI() override;

  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void ApplyScrollBars();
  BOOL HasFocusWithin();

  int m_nMixWindow = 0;
  CSplitterWnd m_wndSplitter;

  int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
  void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);
  void OnSetFocus(CWnd* oldWnd);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // The docking window none, the window kind, the last active document.
  void NoteActivation();
};
