// Documents, views and document templates.
//
// The user-facing prompts of documents (save changes? which file name?)
// and their error reports go through the hooks of zmfc::DocumentPrompts
// where a program installs them; without hooks the person is asked in a
// message box and the file dialog, and errors are only traced.
#pragma once

#include "mfc/archive.h"
#include "mfc/coll.h"
#include "mfc/exception.h"
#include "mfc/file.h"
#include "mfc/frame.h"
#include "mfc/wnd.h"
#include "ui/dlgids.h"

class CDC;
class CDocTemplate;
class CView;
class COleDataObject;
struct CPrintInfo;

namespace zmfc {
struct DocumentPrompts {
  // "Save changes to <title>?": IDYES, IDNO or IDCANCEL (AskSaveChanges
  // when not set).
  int (*askSaveChanges)(CDocument* doc, const CString& title) = nullptr;
  // A file name for opening or saving (fileName holds the proposal); false
  // when the user cancels (AskFileName when not set).
  bool (*askFileName)(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                      CDocTemplate* pTemplate) = nullptr;
  // Tells the user why an open or save failed (a message box with the
  // exclamation icon when not set).
  void (*reportError)(const CString& text) = nullptr;
};
void SetDocumentPrompts(const DocumentPrompts& prompts);
// Without a hook: "Save changes to <title>?" in a message box (Yes, No,
// Cancel) owned by the main window.
int AskSaveChanges(const CString& title);
// Without a hook: the file dialog, its filter the template's file type and
// all files.
bool AskFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);
const DocumentPrompts& GetDocumentPrompts();
}  // namespace zmfc

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Stores the full path; the title becomes its file name; the path joins
  // the recent-file list when asked.
  virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  virtual POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  virtual CView* GetNextView(POSITION& rPosition) const;
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  // OnUpdate of every view but the sender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
  virtual void OnChangedViewList();
  virtual void UpdateFrameCounts();

  virtual void DeleteContents() {}
  virtual BOOL OnNewDocument();
  // Reads the file through a loading CArchive (Serialize).
  virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
  // Writes through a storing CArchive into memory, then replaces the file
  // in one step: a failed save leaves the old file as it was.
  virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
  // Closes the document's frames (and views) and deletes it when it
  // deletes itself.
  virtual void OnCloseDocument();
  virtual void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  virtual CFile* GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
  virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  // TRUE when the document may be closed (saved, or its changes dropped).
  virtual BOOL SaveModified();
  virtual void PreCloseFrame(CFrameWnd* pFrame);
  // Save under a name (NULL: ask for one); bReplace makes it the
  // document's path.
  virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  virtual HMENU GetDefaultMenu() { return HMENU(); }
  virtual HACCEL GetDefaultAccelerator() { return HACCEL(); }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

 protected:
  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  CPtrList m_viewList;
  BOOL m_bModified = FALSE;
  DECLARE_MESSAGE_MAP()
  friend class CDocTemplate;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // First update after the frame and the document are ready: OnUpdate.
  virtual void OnInitialUpdate();
  // The document changed: the default invalidates the window.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  // Painting: views draw nothing until the drawing layer exists.
  virtual void OnDraw(CDC* pDC);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
  virtual BOOL IsSelected(const CObject* pDocItem) const;
  CFrameWnd* EnsureParentFrame() const;

  // OLE drag and drop over the view, called by a COleDropTarget registered
  // for it; the defaults refuse.  Effects are DROPEFFECT values.
  virtual DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave();
  virtual BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point);
  // -1: let OnDrop do it.
  virtual DWORD OnDropEx(COleDataObject* pDataObject, DWORD dropDefault, DWORD dropList, CPoint point);
  // -1 (the default): the drop target's drag-scroll rule with OnScroll.
  virtual DWORD OnDragScroll(DWORD dwKeyState, CPoint point);
  // Scroll codes: low byte horizontal, high byte vertical (SB_LINEUP,
  // SB_LINEDOWN, 0xFF none).  TRUE when the view can (and, with bDoScroll,
  // did) scroll.
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;

  // Printing (mfc/print.h).  OnPreparePrinting answers FALSE to cancel the
  // job; the default prepares nothing and answers TRUE.  OnPrint draws the
  // page; the default calls OnDraw.  OnPrepareDC's default prints only page
  // 1 while the last page is unknown (0xFFFF).
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo);
  // The print dialog (or, direct and for preview, the default printer);
  // FALSE when cancelled or no printer context was made.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // ID_FILE_PRINT and ID_FILE_PRINT_DIRECT; ID_FILE_PRINT_PREVIEW.
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

 protected:
  CDocument* m_pDocument = nullptr;
  DECLARE_MESSAGE_MAP()
  friend class CDocument;
};

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  enum Confidence {
    noAttempt,
    maybeAttemptForeign,
    maybeAttemptNative,
    yesAttemptForeign,
    yesAttemptNative,
    yesAlreadyOpen
  };

  ~CDocTemplate() override;

  // The document strings come from string resource nIDResource unless set
  // directly (SetDocStrings).
  virtual void LoadTemplate();
  void SetDocStrings(LPCSTR lpszDocStrings) { m_strDocStrings = lpszDocStrings; }
  // Field `index` of "\n"-separated document strings.
  virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  virtual Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch);
  virtual void OnIdle();

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  BOOL m_bAutoDelete = TRUE;
  HMENU m_hMenuShared;
  HACCEL m_hAccelTable;

 protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  ~CMultiDocTemplate() override;

  void LoadTemplate() override;
  POSITION GetFirstDocPosition() const override { return m_docList.GetHeadPosition(); }
  CDocument* GetNextDoc(POSITION& rPos) const override;
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  // A new document (path NULL: OnNewDocument with the next "DocNameN"
  // title) or the file opened, in a new frame.
  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDocument) override;

  CPtrList m_docList;
  UINT m_nUntitledCount = 0;
};

class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  ~CSingleDocTemplate() override;

  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& rPos) const override;
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDocument) override;

 protected:
  CDocument* m_pOnlyDoc = nullptr;
};

class CDocManager : public CObject {
  DECLARE_DYNAMIC(CDocManager)
 public:
  CDocManager();
  ~CDocManager() override;

  virtual void AddDocTemplate(CDocTemplate* pTemplate);
  virtual POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
  virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  // Registers each template's file type under HKEY_CLASSES_ROOT: the type
  // id with its name, "shell\open\command" and, with bCompat,
  // "DefaultIcon"; the extension names the type id unless another type
  // has it.
  virtual void RegisterShellFileTypes(BOOL bCompat);
  void UnregisterShellFileTypes();
  // The document open on that path (activated), else the file opened by
  // the template that fits it best.
  virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual int GetOpenDocumentCount();
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  // [open("path")] and [new]; FALSE for anything else.
  virtual BOOL OnDDECommand(LPSTR lpszCommand);
  // New with the first template; Open asks for a file name.
  virtual void OnFileNew();
  virtual void OnFileOpen();

  CPtrList m_templateList;
};

namespace zmfc {
// Shortens a path to maxLength bytes: "C:\dir\...\name.ext", else the
// name alone (or nothing, without atLeastName).  Characters are never
// split.
void AbbreviateName(char* lpszCanon, int cchMax, BOOL bAtLeastName);
}  // namespace zmfc
#define AfxAbbreviateName ::zmfc::AbbreviateName
