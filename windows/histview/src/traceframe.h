// The trace window's MDI child frame with its child tool bar, the
// splitter that splits the trace view into two rows, and the text codec of
// the access-status and event columns of trace records.
#pragma once

#include <string>

#include "mfc/splitter.h"
#include "toolkit/ctlbar.h"
#include "toolkit/mdiframe.h"

namespace histview {

inline constexpr UINT kToolBarId = 39170;
inline constexpr UINT kPaneMessage = 0x1C01;

class CTraceSplitterWnd : public CSplitterWnd {
  DECLARE_DYNAMIC(CTraceSplitterWnd)
 public:
  BOOL SplitRow(int cyBefore) override;
  void DeleteRow(int rowDelete) override;
  // The end of a drag of the split bar; an accepted split tells the views
  // that nothing new came.
  void StopTracking(BOOL bAccept) override;
};

class CTraceFrame : public SECMDIChildWnd {
  DECLARE_DYNCREATE(CTraceFrame)
 public:
  BOOL IsToolBarVisible() const;
  BOOL ShowToolBar(BOOL show);
  void SetUploadButton(BOOL uploading);
  void RefreshToolBar();
  void ToggleFromCommand();
  // Hides instead of closing (the system menu's close).
  void HideFrame();

  SECToolBar& ToolBar() { return m_toolBar; }
  CTraceSplitterWnd& Splitter() { return m_splitter; }

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  // The prompts and tips of the trace window's commands are the add-in's
  // strings.
  void GetCommandString(UINT nID, CString& rText) const override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnToggleToolBar();
  afx_msg void OnUpdateToggleToolBar(CCmdUI* pCmdUI);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg LRESULT OnPaneMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  SECToolBar m_toolBar;
  CTraceSplitterWnd m_splitter;
};

// Status-name texts.
std::string FormatAccessStatus(DWORD flags, BOOL cpuKind);
DWORD ParseAccessStatus(const std::string& text, BOOL cpuKind);
std::string FormatAccessStatusShort(DWORD flags, BOOL cpuKind);
std::string FormatEventFlags(DWORD flags);
DWORD ParseEventFlags(const std::string& text);
BOOL IsItem17306(UINT id);

}  // namespace histview
