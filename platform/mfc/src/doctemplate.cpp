/*
 * Connects files to document objects: it makes documents with their frames, finds the template
 * that suits a path, and keeps shell file types in the registry. The manager turns a file name
 * into a full path, asks its templates how well they match, and passes the path to the best one.
 * That template creates and records the document, makes a frame, loads or initialises the data,
 * and updates the views last. Base class loops reach documents through GetFirstDocPosition and
 * GetNextDoc, so a template holding a list and one holding a single document are walked alike.
 */
#include <algorithm>
#include <cstring>

#include "mfc/app.h"
#include "mfc/commdlg.h"
#include "mfc/doc.h"
#include "mfc/exception.h"
#include "mfc_internal.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/registry.h"
#include "win/module.h"

// IMPLEMENT_DYNAMIC gives type checks at run time but no creation through CRuntimeClass, so
// templates must be constructed directly.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CDocManager, CObject)

namespace {

using zmfc::FullPath;

// The extensions of a filterExt document string (".txt" or "*.c;*.h").
std::vector<CString> Extensions(const CString& filterExt) {
  // AfxExtractSubString fails once i passes the last field, which ends the loop. Empty entries are
  // dropped, so "*.c; .h;" yields ".c" and ".h". The dot stays, because MatchDocType and the
  // registry code use it.
  std::vector<CString> out;
  CString item;
  for (int i = 0; AfxExtractSubString(item, filterExt, i, ';'); ++i) {
    item.Trim();
    if (item.Left(1) == "*") item = item.Mid(1);
    if (!item.IsEmpty()) out.push_back(item);
  }
  return out;
}

// Without valueName the text becomes the default value of the key, which RegSetValueA creates if
// needed. The two calls count length differently: RegSetValueA excludes the terminating null,
// RegSetValueExA includes it, hence the + 1 below.
bool SetRegText(LPCSTR key, LPCSTR value, LPCSTR valueName = nullptr) {
  if (!valueName)
    return RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, static_cast<DWORD>(std::strlen(value))) == ERROR_SUCCESS;
  HKEY h;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, key, &h) != ERROR_SUCCESS) return false;
  LONG r = RegSetValueExA(h, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(std::strlen(value) + 1));
  RegCloseKey(h);
  return r == ERROR_SUCCESS;
}

// A frame for a document just made, which may not delete itself
// meanwhile; the document is deleted when no frame could be made.
CFrameWnd* FrameForNewDocument(CDocTemplate& tmpl, CDocument* pDocument) {
  // If the frame fails, its views may already have been attached and destroyed, and an auto-delete
  // document goes with its last view. Clearing the flag leaves the delete below as the only one.
  // The old value is put back before returning, so closing the frame later works as usual.
  BOOL bAutoDelete = pDocument->m_bAutoDelete;
  pDocument->m_bAutoDelete = FALSE;
  CFrameWnd* pFrame = tmpl.CreateNewFrame(pDocument, nullptr);
  pDocument->m_bAutoDelete = bAutoDelete;
  if (!pFrame) delete pDocument;
  return pFrame;
}

}  // namespace

// ----------------------------------------------------------- CDocTemplate

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
  // During base construction this runs the CDocTemplate version even for a derived template.
  // CMultiDocTemplate therefore calls LoadTemplate again in its own constructor to get its menu
  // and accelerators.
  LoadTemplate();
}

CDocTemplate::~CDocTemplate() {}

void CDocTemplate::LoadTemplate() {
  // The empty test makes repeated calls cheap, and lets AddDocTemplate try again if the string
  // could not be loaded at construction.
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

// The document string holds fields separated by newlines, and index picks one. FALSE means the
// string has too few fields; a field that is present but empty still succeeds, so callers test
// IsEmpty as well.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
  return AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index));
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument() {
  auto* pDoc = zmfc::CreateObjectOf<CDocument>(m_pDocClass, RUNTIME_CLASS(CDocument));
  if (!pDoc) return nullptr;
  // Reaches the derived AddDocument, so the document is in the template's list or slot before it
  // has a frame or any data.
  AddDocument(pDoc);
  return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // LoadFrame hands this context on to the code that creates the client area, which is how the new
  // view learns its class and its document. The context is local and must not be kept after the
  // call.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  auto* pFrame = zmfc::CreateObjectOf<CFrameWnd>(m_pFrameClass, RUNTIME_CLASS(CFrameWnd));
  if (!pFrame) return nullptr;
  // A frame that fails to load deletes itself.
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
  // Stops at the first document whose SaveModified refuses, for example when the user cancels.
  // Documents saved before that stay saved.
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    // GetNextDoc moves pos on before the close, since closing can delete the document and take its
    // entry out of the list.
    CDocument* pDoc = GetNextDoc(pos);
    pDoc->OnCloseDocument();
  }
}

// Ranks this template for a path: already open here, then a matching extension, then foreign. It
// never answers noAttempt, so a file with an unknown extension can still be opened by some
// template.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* pDoc = GetNextDoc(pos);
    // Documents without a path, such as untitled ones, cannot match and are skipped.
    if (!pDoc->GetPathName().IsEmpty() && zw::PathEqualNoCase(pDoc->GetPathName().str(), lpszPathName)) {
      rpDocMatch = pDoc;
      return yesAlreadyOpen;
    }
  }
  CString exts;
  if (GetDocString(exts, CDocTemplate::filterExt) && !exts.IsEmpty()) {
    CString path(lpszPathName);
    int dot = path.ReverseFind('.');
    int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    // A dot before the last separator belongs to a directory. In "C:\a.b\read" the dot is at 4 and
    // the slash at 6, so there is no extension. With neither present both are -1 and the test
    // fails too.
    if (dot > slash) {
      CString ext = path.Mid(dot);
      for (const CString& e : Extensions(exts)) {
        // ext includes its dot, so an entry in the document string needs one to match: ".TXT"
        // equals ".txt" but not "txt".
        if (ext.CompareNoCase(e) == 0) return yesAttemptNative;
      }
    }
  }
  return yesAttemptForeign;
}

void CDocTemplate::OnIdle() {
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* pDoc = GetNextDoc(pos);
    (void)pDoc;
  }
}

// ------------------------------------------------------ CMultiDocTemplate

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
  // Now that the object is a CMultiDocTemplate, this call loads the shared menu and accelerator
  // table as well.
  LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents still open forget their template.
  while (!m_docList.IsEmpty()) {
    auto* pDoc = static_cast<CDocument*>(m_docList.RemoveHead());
    // The list entry is already gone, so the base version suffices; it only clears the back
    // pointer. The documents themselves are not deleted.
    CDocTemplate::RemoveDocument(pDoc);
  }
  // IsMenu is asked first because Windows destroys a menu together with the window it is set on,
  // which would leave this handle stale.
  if (m_hMenuShared && ::IsMenu(m_hMenuShared)) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  if (!m_hMenuShared) {
    CMenu menu;
    // Detach moves ownership to the template; otherwise the local CMenu would destroy the menu at
    // the end of the block.
    if (menu.LoadMenu(m_nIDResource)) m_hMenuShared = menu.Detach();
  }
  // With no loader, or no table for this resource, the handle stays null and a later LoadTemplate
  // tries again.
  if (!m_hAccelTable) {
    if (zmfc::AccelLoader loader = zmfc::GetAccelLoader())
      m_hAccelTable = loader(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
  }
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  // A document that is not in the list is tolerated; only its template pointer is cleared.
  if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
}

// Each call makes a new document and frame. A null path means a new untitled document, any other
// path is loaded. Null is returned if any stage fails.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = CreateNewDocument();
  if (!pDocument) return nullptr;
  CFrameWnd* pFrame = FrameForNewDocument(*this, pDocument);
  if (!pFrame) return nullptr;
  if (!lpszPathName) {
    SetDefaultTitle(pDocument);
    if (!bMakeVisible) pDocument->m_bEmbedded = TRUE;
    if (!pDocument->OnNewDocument()) {
      // Destroying the frame destroys its views, and an auto-delete document goes with the last of
      // them, so it must not be deleted here as well.
      pFrame->DestroyWindow();
      return nullptr;
    }
    // Counted only after success, so a failed attempt leaves its number for the next one. Files
    // opened by path use no number.
    m_nUntitledCount++;
  } else {
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      pFrame->DestroyWindow();
      return nullptr;
    }
    // Set only after loading succeeds. MatchDocType later compares against this path to notice
    // that the file is already open.
    pDocument->SetPathName(lpszPathName);
  }
  // Comes after the data is in place, so the first update of the views shows the finished
  // document.
  InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (GetDocString(name, CDocTemplate::docName) && !name.IsEmpty()) {
    CString n;
    // With docName "Doc" and a count of 0 the title is "Doc1". The fallback titles below get no
    // number.
    n.Format("%d", m_nUntitledCount + 1);
    name += n;
  } else if (!name.LoadString(AFX_IDS_UNTITLED)) {
    name = "Untitled";
  }
  pDocument->SetTitle(name);
}

// ----------------------------------------------------- CSingleDocTemplate

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  // Only the back pointer is cleared; the document may outlive its template.
  if (m_pOnlyDoc) CDocTemplate::RemoveDocument(m_pOnlyDoc);
}

// The single document is presented as a list of one: BEFORE_START_POSITION serves as a non-null
// token, not as a real list position.
POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? BEFORE_START_POSITION : nullptr; }

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* pDoc = rPos == BEFORE_START_POSITION ? m_pOnlyDoc : nullptr;
  // Ends the caller's loop after one step, so the document is seen exactly once.
  rPos = nullptr;
  return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

// Loads into the existing document if there is one, otherwise creates document and frame. The
// created flag records which case applies, since clean-up and the main window depend on it.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = m_pOnlyDoc;
  CFrameWnd* pFrame = nullptr;
  bool created = false;
  if (pDocument) {
    // Reuse the document and its frame.
    if (!pDocument->SaveModified()) return nullptr;
    // The frame is found through the first view. A document without views leaves pFrame null, and
    // the initial update is then skipped.
    POSITION pos = pDocument->GetFirstViewPosition();
    if (pos) pFrame = pDocument->GetNextView(pos)->GetParentFrame();
  } else {
    pDocument = CreateNewDocument();
    if (!pDocument) return nullptr;
    created = true;
    pFrame = FrameForNewDocument(*this, pDocument);
    if (!pFrame) return nullptr;
  }
  if (!lpszPathName) {
    SetDefaultTitle(pDocument);
    if (!pDocument->OnNewDocument()) {
      // Only a frame made by this call is destroyed. A reused frame, probably the main window,
      // stays open when loading fails.
      if (created && pFrame) pFrame->DestroyWindow();
      return nullptr;
    }
  } else {
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      if (created && pFrame) pFrame->DestroyWindow();
      return nullptr;
    }
    pDocument->SetPathName(lpszPathName);
  }
  if (pFrame) InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  CWinApp* app = AfxGetApp();
  // A first frame becomes the main window only if the application has not set one already.
  if (created && app && !app->m_pMainWnd) app->m_pMainWnd = pFrame;
  return pDocument;
}

// Unlike the multi-document version this adds no number, as only one document exists at a time.
void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (!GetDocString(name, CDocTemplate::docName) || name.IsEmpty()) {
    if (!name.LoadString(AFX_IDS_UNTITLED)) name = "Untitled";
  }
  pDocument->SetTitle(name);
}

// ------------------------------------------------------------ CDocManager

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
  while (!m_templateList.IsEmpty()) {
    auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    // The manager owns only templates with m_bAutoDelete set; others are merely dropped from the
    // list.
    if (pTemplate->m_bAutoDelete) delete pTemplate;
  }
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  // A template listed twice would be deleted twice by the destructor, so duplicates are ignored,
  // as is null.
  if (!pTemplate || m_templateList.Find(pTemplate)) return;
  pTemplate->LoadTemplate();
  m_templateList.AddTail(pTemplate);
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
  return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

// Writes type name, optional icon, open command and extensions for each template that has a type
// id. A failed write abandons that template and goes on with the next.
void CDocManager::RegisterShellFileTypes(BOOL bCompat) {
  char module[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(HMODULE(), module, sizeof module);
  CString path(module, static_cast<int>(n));
  // The path starts a command line, so a space in it would split it: C:\My App\a.exe becomes
  // "C:\My App\a.exe" "%1".
  if (path.Find(' ') >= 0) path = "\"" + path + "\"";
  int k = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    // Counted before any skip, so the icon index follows the list position: the second template
    // uses icon 1 even if the first has no type id.
    ++k;
    CString id, name, ext;
    if (!pTemplate->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty()) continue;
    if (!pTemplate->GetDocString(name, CDocTemplate::regFileTypeName)) name = id;
    if (!SetRegText(id, name)) continue;
    if (bCompat) {
      CString icon;
      icon.Format("%s,%d", path, k - 1);
      if (!SetRegText(id + "\\DefaultIcon", icon)) continue;
    }
    if (!SetRegText(id + "\\shell\\open\\command", path + " \"%1\"")) continue;
    if (pTemplate->GetDocString(ext, CDocTemplate::filterExt)) {
      for (const CString& e : Extensions(ext)) {
        char current[MAX_PATH] = {};
        LONG size = sizeof current;
        LONG r = RegQueryValueA(HKEY_CLASSES_ROOT, e, current, &size);
        // An extension is taken when the query fails, its value is empty, or it already names this
        // id. A different id read here is left in place.
        if (r != ERROR_SUCCESS || current[0] == '\0' || id == current) SetRegText(e, id);
      }
    }
  }
}

void CDocManager::UnregisterShellFileTypes() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    CString id, ext;
    if (!pTemplate->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty()) continue;
    // SHDeleteKeyA removes subkeys too, which takes the icon and command keys along.
    SHDeleteKeyA(HKEY_CLASSES_ROOT, id);
    if (pTemplate->GetDocString(ext, CDocTemplate::filterExt)) {
      for (const CString& e : Extensions(ext)) {
        char current[MAX_PATH] = {};
        LONG size = sizeof current;
        // The extension key is deleted only while it still names this id, so one since assigned to
        // another type survives.
        if (RegQueryValueA(HKEY_CLASSES_ROOT, e, current, &size) == ERROR_SUCCESS && id == current)
          SHDeleteKeyA(HKEY_CLASSES_ROOT, e);
      }
    }
  }
}

CDocument* CDocManager::OpenDocumentFile(LPCSTR lpszFileName) {
  if (!lpszFileName || !*lpszFileName) return nullptr;
  // Open documents are compared by full path, so a relative name has to be expanded before
  // matching. The same full path is what the chosen template stores.
  CString path = FullPath(lpszFileName);
  CDocTemplate::Confidence best = CDocTemplate::noAttempt;
  CDocTemplate* pBest = nullptr;
  CDocument* pOpen = nullptr;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    CDocument* match = nullptr;
    CDocTemplate::Confidence c = pTemplate->MatchDocType(path, match);
    // The strict comparison lets the earlier template win a tie, so the order of AddDocTemplate
    // calls decides who gets files of unknown type.
    if (c > best) {
      best = c;
      pBest = pTemplate;
    }
    if (c == CDocTemplate::yesAlreadyOpen) {
      pOpen = match;
      break;
    }
  }
  // An open file is not loaded again. Its child frame is activated first, then the frame around it
  // if there is one; a document without views is simply returned.
  if (pOpen) {
    POSITION pos = pOpen->GetFirstViewPosition();
    if (pos) {
      CView* pView = pOpen->GetNextView(pos);
      if (CFrameWnd* pFrame = pView->GetParentFrame()) {
        pFrame->ActivateFrame();
        CFrameWnd* app = pFrame->GetParentFrame();
        if (app) app->ActivateFrame();
      }
    }
    return pOpen;
  }
  if (!pBest) return nullptr;
  return pBest->OpenDocumentFile(path);
}

BOOL CDocManager::SaveAllModified() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    // One refusal stops the walk, so later templates are not asked.
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  }
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount() {
  int n = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    for (POSITION d = pTemplate->GetFirstDocPosition(); d;) {
      pTemplate->GetNextDoc(d);
      ++n;
    }
  }
  return n;
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
  const zmfc::DocumentPrompts& prompts = zmfc::GetDocumentPrompts();
  // An installed askFileName hook replaces the standard dialog; both take the same arguments and
  // return false for no choice.
  auto ask = prompts.askFileName ? prompts.askFileName : zmfc::AskFileName;
  return ask(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate) ? TRUE : FALSE;
}

namespace zmfc {

bool AskFileName(CString& fileName, UINT, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
  // The template's type first ("Source Files (*.c)" with ".c;.h" as
  // "*.c;*.h"), then all files.
  CString filter, name, exts;
  std::string defExt;
  if (pTemplate && pTemplate->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty() &&
      pTemplate->GetDocString(exts, CDocTemplate::filterExt) && !exts.IsEmpty()) {
    // Star and dot are stripped separately, so "*.c", ".c" and "c" all become "c". From "*.c;.h"
    // come the patterns "*.c;*.h" and the default extension "c", the first one found.
    std::string patterns;
    const std::string all = static_cast<LPCSTR>(exts);
    for (size_t at = 0; at <= all.size();) {
      size_t end = all.find(';', at);
      if (end == std::string::npos) end = all.size();
      std::string ext = all.substr(at, end - at);
      if (!ext.empty() && ext[0] == '*') ext.erase(0, 1);
      if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
      if (!ext.empty()) {
        if (defExt.empty()) defExt = ext;
        patterns += (patterns.empty() ? "*." : ";*.") + ext;
      }
      // After the last entry end equals the size, so at becomes size + 1 and the loop ends.
      at = end + 1;
    }
    if (!patterns.empty()) filter = name + "|" + CString(patterns.c_str()) + "|";
  }
  // Filters are pairs of label and pattern split by '|', with "||" closing the list: "Source Files
  // (*.c)|*.c;*.h|All Files (*.*)|*.*||".
  filter += "All Files (*.*)|*.*||";
  const DWORD flags =
      lFlags | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (bOpenFileDialog ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
  CFileDialog dialog(bOpenFileDialog, defExt.empty() ? nullptr : defExt.c_str(),
                     fileName.IsEmpty() ? nullptr : static_cast<LPCSTR>(fileName), flags, filter, AfxGetMainWnd());
  dialog.m_ofn.lpstrTitle = bOpenFileDialog ? "Open" : "Save As";
  // On cancel fileName keeps the caller's value.
  if (dialog.DoModal() != IDOK) return false;
  fileName = dialog.GetPathName();
  return true;
}

}  // namespace zmfc

BOOL CDocManager::OnDDECommand(LPSTR lpszCommand) {
  if (!lpszCommand) return FALSE;
  CString command(lpszCommand);
  // The prefix has 7 characters, so the path starts at index 7. In [open("C:\a.txt")] the closing
  // quote is at 15, which gives 8 characters. This test is case-sensitive, the one for [new] is
  // not.
  if (command.Left(7) == "[open(\"") {
    int end = command.Find("\")", 7);
    if (end < 0) return FALSE;
    CString path = command.Mid(7, end - 7);
    CWinApp* app = AfxGetApp();
    // The window is shown or restored before the file is opened, so it appears even if opening
    // fails.
    if (app && app->m_pMainWnd) {
      app->m_pMainWnd->ShowWindow(app->m_pMainWnd->IsIconic() ? SW_RESTORE : SW_SHOW);
    }
    return app && app->OpenDocumentFile(path) ? TRUE : FALSE;
  }
  if (command.CompareNoCase("[new]") == 0) {
    OnFileNew();
    return TRUE;
  }
  return FALSE;
}

void CDocManager::OnFileNew() {
  // GetHead needs a non-empty list.
  if (m_templateList.IsEmpty()) return;
  // With several templates the first one is used (the shell layer's New
  // dialog chooses otherwise).
  auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetHead());
  pTemplate->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, 0, 0, TRUE, nullptr)) return;
  // Goes through the application rather than straight to this manager, so an override of
  // OpenDocumentFile there takes part.
  if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(name);
}
