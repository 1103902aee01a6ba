// TimelineScope's main window: tool bar, status bar, scale bar and a
// splitter whose column 0 holds object trees and column 1 time charts, up
// to two rows; its window settings, command routing to the chart of the
// active row and the scroll sizes of a row kept in step.
#pragma once

#include "mfc/ctlbar.h"
#include "mfc/frame.h"
#include "mfc/splitter.h"
#include "timeline/frameapi.h"
#include "timeline/scalebar.h"

namespace timeline {

class CTrackView;

constexpr UINT kCmdScaleBar = 32790;
constexpr UINT kEventNumberPane = 32791;
constexpr UINT kCmdFindNext = 32786;
constexpr UINT kCmdFindPrevious = 32787;
constexpr UINT kCmdFind = 57636;
constexpr UINT kCmdPrint = 57607;
constexpr UINT kCmdPrintDirect = 57608;
constexpr UINT kCmdPrintPreview = 57609;
constexpr UINT kFirstPaneId = 59648;

class CMixedSplitter : public CSplitterWnd {
  DECLARE_DYNAMIC(CMixedSplitter)
 public:
  CMixedSplitter();
  ~CMixedSplitter() override;
  BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) override;
  BOOL SplitRow(int cyBefore) override;
  BOOL SplitColumn(int cxBefore) override;
  void DeleteRow(int rowDelete) override;
  void DeleteColumn(int colDelete) override;

  CRuntimeClass* m_pViewClasses[2][2] = {};
  BOOL m_bColumnDelete = TRUE;
  BOOL m_bRowDelete = TRUE;

 private:
  void KeepPane(std::vector<RowColInfo>& sizes, int index);
};

class CMainFrame : public CFrameWnd, public ITimelineFrame {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  // ITimelineFrame.
  CScaleBar* GetScaleBar() override { return &m_wndScaleBar; }
  CSplitterWnd* GetSplitter() override { return &m_wndSplitter; }
  CTrackObjView* GetObjViewFor(CView* chart) override;
  void SyncScrollSizes(int how, CScrollView* view) override;
  void SetStatusMessage(LPCSTR text) override;
  ITrackFinder* GetFinder() override;

  // The modeless finder's window, closed when the document's data goes.
  void CloseFindDialog();
  // Shows the finder, made for the active document on the first Find.
  afx_msg void ShowFindDialog();
  // The chart of the active splitter row, null when none.
  CTrackView* ActiveChart();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ActivateFrame(int nCmdShow = -1) override;
  void OnSetPreviewMode(BOOL bPreview, void* pState) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  CScaleBar m_wndScaleBar;
  CMixedSplitter m_wndSplitter;
  BOOL m_bScaleBarShown = FALSE;
  CWnd* m_pFindDlg = nullptr;
  // A finder without a window (tests); the dialog's is used otherwise.
  ITrackFinder* m_pFinder = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg void OnCancel();
  afx_msg void OnFocusMagnification();
  afx_msg void OnFocusRange();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg BOOL OnHelpCommand(UINT id);
  afx_msg void OnNextPane(UINT id);
  afx_msg void OnUpdateNextPane(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFind(CCmdUI* pCmdUI);
  afx_msg LRESULT OnFinderRequest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  void InitScaleBar();
  void LoadBarStates();
  void SaveBarStates();
  void SplitAtSavedWidth();
};

}  // namespace timeline
