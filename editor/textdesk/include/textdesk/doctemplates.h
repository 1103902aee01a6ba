// The source windows' template: completes the names it is given against
// the project, workspace and work folders, gives an open file a second
// window instead of a second document, checks its files for outside
// changes when idle, prints files (print jobs) and carries the host's
// find and replace requests on into its other documents.  The mixed
// template derives from it.
#pragma once

#include "addin/doctemplate.h"

struct IDispatch;

class CSourceDocTemplate : public CZeltBaseDocTemplate {
 public:
  using CZeltBaseDocTemplate::CZeltBaseDocTemplate;
  ~CSourceDocTemplate() override;

  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  using CZeltBaseDocTemplate::OpenDocumentFile;
  void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) override;
  // The framework's idle work, then, while the main window is in front,
  // the check of the files for outside changes.
  void OnIdle() override;
  int CountDocuments() const;

  // Opens the file for a print job (kind 1 print, 2 preview) and starts
  // it; null when the file cannot be opened.
  CDocument* PrintFile(const CString& path, const CString& title, int kind);
  // Forgets the remembered printed file for another; the earlier one is
  // deleted when it lies in the temporary folder.
  void RememberPrintedFile(const CString& path, const CString& title);

  CString m_strPrintedPath;
  CString m_strPrintedTitle;
  int m_nPrinting = 1;  // 0 while a print request opens its document
};

namespace textdesk {

// Each document's changed-file check; stops when the target's connection
// state changes during the walk.
void CheckTemplateFiles(CDocTemplate* templ);
// Each document of the template is asked to save (when askToSave; a
// refusal stops) and closed.
BOOL CloseTemplateDocuments(CDocTemplate* templ, BOOL askToSave);
// The full path of a path taken relative to a folder; the process's
// current folder is not touched.
CString GetFullPathFromFolder(const CString& path, const CString& folder);
// Whether the path lies in the temporary folder (GetTempPathA).
BOOL IsInTempFolder(const CString& path);
// Deletes a printed file when it lies in the temporary folder; any other
// file is kept.
void DeletePrintedFile(const CString& path);
// Carries a find or replace request of the EditJump object on into the
// template's documents other than the given one; the last non-zero
// answer, or 0.
LONG ContinueEditJumpRequest(CDocTemplate* templ, CDocument* except, IDispatch* editJump);

}  // namespace textdesk
