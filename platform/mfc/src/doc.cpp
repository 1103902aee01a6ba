/*
 * Keeps a document together with its views, its file and its title. Opening and saving run through
 * Serialize, and the modified flag decides whether closing has to ask the user first. Saving
 * writes to memory and then replaces the file in one go, so a failed Serialize leaves the old file
 * alone. Views and document point at each other, and losing the last view can delete the document,
 * so the order of calls matters when views go. Prompts and error messages can be redirected by a
 * set of callbacks shared by all documents.
 */
#include "mfc/doc.h"

#include <cstdlib>
#include <cstring>

#include "win/text.h"

#include "mfc/app.h"
#include "mfc/dialog.h"
#include "mfc/exception.h"
#include "mfc_internal.h"
#include "ui/msgbox.h"
#include "win/atomicfile.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/pathmap.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {
zmfc::DocumentPrompts g_prompts;

// Load and save errors end up here; without a callback the user gets a message box.
void Report(const CString& text) {
  if (g_prompts.reportError)
    g_prompts.reportError(text);
  else
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

using zmfc::FullPath;
using zmfc::NamePart;
}  // namespace

namespace zmfc {
// Returns IDYES, IDNO or IDCANCEL as the message box does. SaveModified treats other values, such
// as 0 from a box that could not open, as a cancel.
int AskSaveChanges(const CString& title) {
  const CString text = "Save changes to " + title + "?";
  const char* caption = AfxGetAppName();
  return MessageBoxA(CWnd::GetSafeOwner_(HWND(), nullptr), text, caption && *caption ? caption : nullptr,
                     MB_YESNOCANCEL | MB_ICONEXCLAMATION);
}

void SetDocumentPrompts(const DocumentPrompts& prompts) { g_prompts = prompts; }
const DocumentPrompts& GetDocumentPrompts() { return g_prompts; }
}  // namespace zmfc

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views that are left forget the document.
  while (!m_viewList.IsEmpty()) {
    CView* pView = static_cast<CView*>(m_viewList.RemoveHead());
    pView->m_pDocument = nullptr;
  }
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle;
  UpdateFrameCounts();
}

// The title follows the file name, so a title set earlier is replaced. The stored path is a full
// one and does not depend on a later change of directory.
void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = FullPath(lpszPathName);
  m_bEmbedded = FALSE;
  SetTitle(NamePart(m_strPathName));
  if (bAddToMRU) {
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
  }
}

CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

// A view belongs to one document at a time. The old document lets go first, because RemoveView
// clears the view's pointer; if this was its last view, that document may close and delete itself.
void CDocument::AddView(CView* pView) {
  if (!pView || pView->m_pDocument == this) return;
  if (pView->m_pDocument) pView->m_pDocument->RemoveView(pView);
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

// The document may be gone on return when this was the last view and m_bAutoDelete is set, so a
// caller must not use it afterwards without knowing better.
void CDocument::RemoveView(CView* pView) {
  POSITION pos = m_viewList.Find(pView);
  if (!pos) return;
  m_viewList.RemoveAt(pos);
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
    // OnCloseDocument may have deleted this object, so no member can be touched from here on.
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    // The position moves on before OnUpdate is called. A null sender matches no view, so all of
    // them are updated.
    CView* pView = GetNextView(pos);
    if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
  }
}

// Works in three passes over the visible views: mark their frames with -1, number the marked ones,
// then refresh the titles. A frame with several views loses its mark at the first, so it counts
// once: two views in frame A and one in B give A = 1 and B = 2.
void CDocument::UpdateFrameCounts() {
  // Number the frames showing this document: 1, 2 ... or 0 when one.
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* pView = GetNextView(pos);
    if (!::IsWindowVisible(pView->m_hWnd)) continue;
    if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->m_nWindow = -1;
  }
  int nFrames = 0;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* pView = GetNextView(pos);
    if (!::IsWindowVisible(pView->m_hWnd)) continue;
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame && pFrame->m_nWindow == -1) pFrame->m_nWindow = ++nFrames;
  }
  int iFrame = 1;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* pView = GetNextView(pos);
    if (!::IsWindowVisible(pView->m_hWnd)) continue;
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame && pFrame->m_nWindow == iFrame) {
      // Done before the title is refreshed, so a single frame shows no number.
      if (nFrames == 1) pFrame->m_nWindow = 0;
      pFrame->OnUpdateFrameTitle(TRUE);
      ++iFrame;
    }
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// The caller owns the returned file and gives it back through ReleaseFile, which closes and
// deletes it. On failure the result is null and pError holds the cause.
CFile* CDocument::GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  CFile* pFile = new CFile;
  if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
    delete pFile;
    return nullptr;
  }
  return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
  // Abort closes without throwing, which the error path needs as it runs inside a catch block.
  if (bAbort)
    pFile->Abort();
  else
    pFile->Close();
  delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
  CFileException fe;
  CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
  if (!pFile) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, 0);
    return FALSE;
  }
  // Comes after the file has been opened, so a path that cannot be opened leaves the present
  // contents untouched.
  DeleteContents();
  SetModifiedFlag();  // dirty while it is read
  try {
    // With bNoFlushOnDelete the archive's destructor leaves the file alone when an exception
    // unwinds through here.
    CArchive ar(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    // An empty file is a valid, empty document; reading from it would end in an end-of-file
    // exception.
    if (pFile->GetLength() != 0) Serialize(ar);
    ar.Close();
    ReleaseFile(pFile, FALSE);
  } catch (CException* e) {
    ReleaseFile(pFile, TRUE);
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, 0);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
  CMemFile mem;
  try {
    // The file must be writable now, as opening it for writing would tell.
    DWORD attrs = GetFileAttributesA(lpszPathName);
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
      AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, lpszPathName);
    {
      CFileException fe;
      CFile probe;
      if (!probe.Open(lpszPathName,
                      CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive, &fe)) {
        AfxThrowFileException(fe.m_cause, fe.m_lOsError, lpszPathName);
      }
      // Opening a file that was already there sets ERROR_ALREADY_EXISTS, so the code is read
      // before another call can change it. The length test adds a second condition: a file with
      // contents is not removed.
      bool created = GetLastError() != ERROR_ALREADY_EXISTS && probe.GetLength() == 0;
      probe.Close();
      if (created) DeleteFileA(lpszPathName);  // only the replacement below may create it
    }
    CArchive ar(&mem, CArchive::store | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    ar.m_strFileName = lpszPathName;
    Serialize(ar);
    ar.Close();
    ULONGLONG len = mem.GetLength();
    // Detach hands the buffer over, so it is freed here, after the write, because data merely
    // points into it.
    BYTE* bytes = mem.Detach();
    std::string_view data(reinterpret_cast<const char*>(bytes), static_cast<size_t>(len));
    bool ok = zw::WriteFileAtomic(zw::ToNative(lpszPathName), data);
    std::free(bytes);
    if (!ok) CFileException::ThrowOsError(static_cast<LONG>(zw::SetLastErrorFromErrno()), lpszPathName);
  } catch (CException* e) {
    ReportSaveLoadException(lpszPathName, e, TRUE, 0);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT) {
  char text[512] = {};
  // A file exception without a cause (a reader that refused the contents)
  // has no text of its own: the standard message names the file.
  const auto* file = dynamic_cast<CFileException*>(e);
  const bool causeless = file && file->m_cause == CFileException::none;
  // A null exception takes this path too, as does one that cannot supply a text.
  if (!e || causeless || !e->GetErrorMessage(text, sizeof text)) {
    CString s;
    s.Format(bSaving ? "Failed to save document %s." : "Failed to open document %s.", lpszPathName ? lpszPathName : "");
    Report(s);
    return;
  }
  Report(CString(text));
}

// Closes the frames that show the document, drops its contents and, with m_bAutoDelete, deletes
// the object itself, so callers must not use it afterwards.
void CDocument::OnCloseDocument() {
  BOOL bAutoDelete = m_bAutoDelete;
  // Otherwise the last view to go would bring OnChangedViewList back into this function and delete
  // the document in the middle of the loop.
  m_bAutoDelete = FALSE;  // not while its views go
  while (!m_viewList.IsEmpty()) {
    CView* pView = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame) {
      PreCloseFrame(pFrame);
      pFrame->DestroyWindow();  // the view goes with it
    } else if (::IsWindow(pView->m_hWnd)) {
      pView->DestroyWindow();
    }
    // A view that did not detach itself is removed by hand, so each pass shortens the list and the
    // loop ends.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
  }
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
  // Another frame still showing the document: nothing is lost.
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* pView = GetNextView(pos);
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame && pFrame != pFrameArg) return TRUE;
  }
  return SaveModified();
}

// Returns TRUE when closing may go on: nothing was changed, the user declined to save, or the save
// worked. A cancelled or failed save returns FALSE and keeps the document open.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : NamePart(m_strPathName);
  if (name.IsEmpty()) name = "Untitled";
  const int answer = g_prompts.askSaveChanges ? g_prompts.askSaveChanges(this, name) : zmfc::AskSaveChanges(name);
  switch (answer) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    case IDNO:
      return TRUE;
    default:
      return FALSE;
  }
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::DoFileSave() {
  DWORD attrs = GetFileAttributesA(m_strPathName);
  // A document without a path or with a read-only file asks for a new name. A path whose file has
  // gone missing is simply written again.
  if (m_strPathName.IsEmpty() || (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))) {
    return DoSave(nullptr);
  }
  return DoSave(m_strPathName);
}

// Asks for a name when none is given, saves, and with bReplace adopts the name. With bReplace
// FALSE a copy is written and the document keeps its path.
BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : "";
  if (newName.IsEmpty()) {
    CDocTemplate* pTemplate = GetDocTemplate();
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) {
      newName = m_strTitle;
      newName.TrimRight(" #%;/\\");  // characters a file name does without
      CString ext;
      if (pTemplate && pTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
        // Takes the first pattern of the filter and drops its star: "*.txt;*.log" becomes "*.txt",
        // then ".txt", so the title "Notes" is offered as "Notes.txt".
        int semi = ext.Find(';');
        if (semi >= 0) ext = ext.Left(semi);
        if (ext.Left(1) == "*") ext = ext.Mid(1);
        newName += ext;
      }
    }
    CWinApp* app = AfxGetApp();
    if (!app || !app->DoPromptFileName(newName, 0, 0, FALSE, pTemplate)) return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  // Follows the successful save, so a failed one leaves the old path and title in place.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

// The document's own message map comes first, then its template, if it has one.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}
void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// ----------------------------------------------------------------- names

namespace zmfc {

// Shortens a path in place by replacing middle folders with "...". When it writes, the result is
// shorter than the input, so the caller's buffer is large enough. If even the file name does not
// fit, the name is kept whole or, without atLeastName, the text becomes empty.
void AbbreviateName(char* path, int maxLength, BOOL atLeastName) {
  if (!path) return;
  const std::string text(path);
  const int full = static_cast<int>(text.size());
  // Steps by whole characters, so a byte inside a multibyte character is not mistaken for a
  // separator. A length of 0 counts as 1 to keep the loops moving.
  auto next = [&](int i) {
    size_t n = zw::CharLengthAt(text, static_cast<size_t>(i));
    return i + (n ? static_cast<int>(n) : 1);
  };
  // The last component starts after the last separator.
  int nameStart = 0;
  for (int i = 0; i < full; i = next(i)) {
    char c = text[static_cast<size_t>(i)];
    if (c == '\\' || c == '/' || c == ':') nameStart = i + 1;
  }
  const int name = full - nameStart;
  if (maxLength >= full) return;
  if (maxLength < name) {
    std::string out = atLeastName ? text.substr(static_cast<size_t>(nameStart)) : std::string();
    std::memcpy(path, out.c_str(), out.size() + 1);
    return;
  }
  auto findBackslash = [&](int i) {
    while (i < full && text[static_cast<size_t>(i)] != '\\') i = next(i);
    return i;
  };
  // The volume part: the drive, or "\\server\share", and a first folder.
  int i = 0;
  for (int k = 0; k < 2 && i < full; ++k) i = next(i);
  if (full >= 2 && text[0] == '\\' && text[1] == '\\') i = findBackslash(i);
  if (full - name > 3 && i < full) {
    i = next(i);
    i = findBackslash(i);
  }
  const int volume = i;
  // The shortest abbreviated form is the volume part, the four characters "\...", a backslash and
  // the name. Below that length just the name is kept, even if it is longer than maxLength would
  // like.
  if (maxLength < volume + 5 + name) {
    std::string out = text.substr(static_cast<size_t>(nameStart));
    std::memcpy(path, out.c_str(), out.size() + 1);
    return;
  }
  int rest = volume;
  // Drops one folder at a time until the rest fits. "C:\Work\Projects\Alpha\notes.txt" has 32
  // characters and a volume part of 7. With maxLength 28, rest moves from 7 to 16, and 7 + 4 + 16
  // = 27 fits: "C:\Work\...\Alpha\notes.txt".
  while (volume + 4 + (full - rest) > maxLength) {
    rest = next(rest);
    rest = findBackslash(rest);
  }
  std::string out = text.substr(0, static_cast<size_t>(volume)) + "\\..." + text.substr(static_cast<size_t>(rest));
  std::memcpy(path, out.c_str(), out.size() + 1);
}

}  // namespace zmfc
