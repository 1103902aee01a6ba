// The RTOS window framework: every OsmoView window is an MDI child made of
// one document, one frame and one form view, created from a document
// template registered with the host.  Base classes, the tabbed form, the
// property sheet, the window set and the window commands.
#pragma once

#include <string>

#include "addin/doctemplate.h"
#include "mfc/ctrl.h"
#include "mfc/formview.h"
#include "mfc/frame.h"
#include "mfc/gdi.h"
#include "mfc/propsheet.h"

class ACBaseDocTemplate : public CZeltBaseDocTemplate {
  DECLARE_DYNAMIC(ACBaseDocTemplate)
 public:
  ACBaseDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  ~ACBaseDocTemplate() override;
  // No file is ever opened through an RTOS template.
  Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) override;
  void CloseAndDeleteDocuments();
  int CloseViews(int arg);
  int RefreshViews(int arg);
  CDocument* OpenOrActivate();
};

class ACBaseDoc : public CDocument {
  DECLARE_DYNCREATE(ACBaseDoc)
 public:
  BOOL IsModified() override { return m_modified != 0; }
  void SetModifiedFlag(BOOL bModified = TRUE) override { m_modified = bModified ? 1 : 0; }
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  virtual int CloseViews(int arg);
  virtual int RefreshViews(int arg);

 private:
  LONG m_modified = 0;
};

class ACBaseFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(ACBaseFrame)
 public:
  virtual BOOL ShowToolBar(BOOL show);
  virtual BOOL ShowToolBar2(BOOL show);
  void SetMinTrackSize(int width, int height);
  void ActivateFrame(int nCmdShow = -1) override;
  int currentPage() const { return m_currentPage; }
  int minTrackWidth() const { return m_minTrackWidth; }
  int minTrackHeight() const { return m_minTrackHeight; }

  int m_minTrackWidth = 0;
  int m_minTrackHeight = 0;
  UINT m_toolBarId = 0;
  BOOL m_savedBar = FALSE;
  BOOL m_savedBar2 = FALSE;
  int m_currentPage = -1;

 protected:
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnToggleToolBar();
  afx_msg LRESULT OnSelectPage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  DECLARE_MESSAGE_MAP()
};

class ACTaskListFrame : public ACBaseFrame {
  DECLARE_DYNCREATE(ACTaskListFrame)
};
class ACTaskStateFrame : public ACBaseFrame {
  DECLARE_DYNCREATE(ACTaskStateFrame)
};
class ACSystemStateFrame : public ACBaseFrame {
  DECLARE_DYNCREATE(ACSystemStateFrame)
};
class ACEventListFrame : public ACBaseFrame {
  DECLARE_DYNCREATE(ACEventListFrame)
 protected:
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  DECLARE_MESSAGE_MAP()
};

// A form view whose form is the dialog template of its document template's
// resource id (or the id a derived view names).
class ACBaseView : public CFormView {
  DECLARE_DYNCREATE(ACBaseView)
 public:
  ACBaseView();
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
              CCreateContext* pContext = nullptr) override;
  void OnInitialUpdate() override;
  virtual int GetContextMenuIndex() { return -1; }
  virtual void ResizeFrameToView(int width, int height);
  // The page group: the page's form id; a window's first view (before a
  // page replaces it) answers its document template's resource.
  virtual UINT GetPageGroupId();
  // Shows a kernel-read result as the RTOS message (97, n) with the object name.
  void ReportError(int code);

  CString objectName;
  LONG initialising = 0;
  CFont font;  // the RTOS font, for all of the form's controls

 protected:
  explicit ACBaseView(UINT nIDTemplate);
  void OnPrepareDC(CDC*, CPrintInfo* = nullptr) override {}
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnUpdateSave(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

class ACFormTabBase : public ACBaseView {
  DECLARE_DYNAMIC(ACFormTabBase)
 public:
  void OnInitialUpdate() override;
  virtual void LayoutControls(int width, int height);
  void ResizeFrameToView(int width, int height) override;
  CTabCtrl tabs;
  LONG switchedIn = 0;

 protected:
  explicit ACFormTabBase(UINT nIDTemplate = 0) : ACBaseView(nIDTemplate) {}
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

class CUPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(CUPropertySheet)
 public:
  explicit CUPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
  BOOL OnInitDialog() override;

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()
};

namespace osmo {

// The window set by kernel kind (8 or 11 templates), each registered with
// the application and named "%03X%03X" from 275 and its number.
BOOL CreateWindowTemplates();
CDocument* NewTemplateDocument(CDocTemplate* pTemplate);
void DestroyWindowTemplates();

int OpenKernelWindow(LONG command);
int CloseKernelWindow(LONG command);
void RefreshAllKernelWindows();
void CloseAllKernelWindows();
// The first view of the command's window is visible.
bool KernelWindowVisible(LONG command);
void ShowTaskState(DWORD taskId);
void ShowTimeoutQueue();
void ShowRtosProperties(int page);
// NOTIFY_TRACE_CHANGED for the tracker window: an open tracker view reloads.
void PassTraceToTracker(const VARIANT& v1, const VARIANT& v2);

// The pages a frame switches between: one class per group and page,
// registered by the parts that build them (kernelKind 0: any kernel).
void RegisterPageClass(UINT groupId, DWORD kernelKind, int page, CRuntimeClass* viewClass);
void ClearPageClasses();
void SelectViewTab(CFrameWnd* frame, int page);
void SetFrameMinTrackSize(CView* view, int width, int height);
CSize GetCharSize(CWnd* view);
// The RTOS font of the font object (false without one).
bool CreateRtosFont(CFont& font, CDC* dc);
void LocalizeMenuAccelerators(HMENU menu);
// The sheet's header flags: no help, no apply button.
DWORD SheetFlags(DWORD flags);

}  // namespace osmo
