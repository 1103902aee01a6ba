// The source document's file state: opening, saving, naming, outside
// changes, reloads and the editor font.
#include "textdesk/sourcedoc.h"

#include <algorithm>
#include <vector>

#include "internal.h"
#include "oleaut/bstr.h"
#include "dbgcall.h"
#include "engine/editview.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "scribeconf/scribeconf.h"
#include "textdesk/dbglink.h"
#include "textdesk/profile.h"
#include "textdesk/resource.h"
#include "textdesk/sourcepath.h"
#include "textdesk/sourceprofile.h"
#include "ui/msgbox.h"
#include "win/filesys.h"

// Ties a source document to the file behind it, named by m_strFilePath, which language setup,
// tags, outside-change checks and debugger lookups go by. Opening and saving set that path.
// CheckFileOnDisk compares file times, may go on to ReloadFromDisk, and then brings the buffer's
// read-only state in line with the options and the file's attributes. The title carries a mark for
// that state, so it is set again when the state changes. Debugger queries start from
// GetSourceObject, whose result may be null and is tested before use.
IMPLEMENT_DYNCREATE(CSourceDocument, CTextDocument)

namespace {

constexpr unsigned long kMsgChangedAsk = 0x10060002;
constexpr unsigned long kMsgChangedAutoReload = 0x10060003;
constexpr unsigned long kMsgReadOnlyModified = 0x10060009;
constexpr unsigned kIdsChangedAsk = 11274;
constexpr unsigned kIdsChangedAutoReload = 11284;
constexpr unsigned kIdsReadOnlyMark = 17464;

// The profile key is the code written in hex, so code 0x10060002 looks up the text "0x10060002".
CString ProfileMessage(unsigned long code, const CString& fallback) {
  CString key;
  key.Format("0x%lx", code);
  return ScribeConf_GetProfileMessage(key, fallback);
}

// An empty tail counts as no match, so an empty mark text does not make a title look marked. With
// 10 characters of text and a tail of 3, the comparison starts at index 7.
bool EndsWith(const CString& text, const CString& tail) {
  const int n = text.GetLength(), m = tail.GetLength();
  return m > 0 && n >= m && std::string(static_cast<const char*>(text)).compare(n - m, m, tail) == 0;
}

}  // namespace

SourceServiceQueries& SourceQueries() {
  static SourceServiceQueries queries;
  return queries;
}

CSourceDocument::CSourceDocument() {
  // A tag removed with a redraw leaves no mark drawn in any view's gutter.
  m_tags.m_redraw = [this] {
    for (SECEditView* view : textdesk::EditViewsOf(*this)) view->Invalidate(FALSE);
  };
}

CSourceDocument::~CSourceDocument() { m_edit.RemoveKeywordGroups(-1); }

BOOL CSourceDocument::OnOpenDocument(LPCSTR lpszPathName) {
  if (!CTextDocument::OnOpenDocument(lpszPathName)) return FALSE;
  // Views of a document that loads another file still point into the old
  // line list.
  ResyncViewLines();
  // The path must be in place before the steps below, since language setup reads it directly.
  m_strFilePath = lpszPathName;
  SetupLanguage(m_strFilePath);
  ApplyObjectFileKeywords();
  RefreshAllTags();
  // The option can turn read-only on here but not off. File attributes and generated files are
  // weighed later, in CheckFileOnDisk.
  if (ReadEditorOption(EDOPT_READ_ONLY)) m_edit.SetReadOnly(TRUE);
  return TRUE;
}

BOOL CSourceDocument::OnSaveDocument(LPCSTR lpszPathName) {
  if (!CTextDocument::OnSaveDocument(lpszPathName)) return FALSE;
  // Saving under another name changes the language and the identity of the file, so the tags are
  // taken down while m_strFilePath still holds the old name and built again under the new one.
  // Saving under the same name keeps the tags and commits their lines.
  if (m_strFilePath != lpszPathName) {
    SetupLanguage(lpszPathName);
    RemoveAllTags();
    m_strFilePath = lpszPathName;
    RefreshAllTags();
  } else {
    CommitTagLines();
  }
  return TRUE;
}

void CSourceDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  CDocument::SetPathName(lpszPathName, bAddToMRU);
  // CDocument::SetPathName makes a title of its own from the file name, so the title built from
  // the path has to be set after it.
  SetTitle(lpszPathName);
}

void CSourceDocument::SetTitle(LPCSTR lpszTitle) {
  const std::string given(lpszTitle ? lpszTitle : "");
  const auto shortened = [&](int length) {
    std::string text = given;
    // AbbreviateName shortens the text in place and needs a terminated buffer, so each attempt
    // works on a fresh copy and the given title stays whole for the next length.
    text.push_back('\0');
    AbbreviateName(text.data(), length, TRUE);
    CString title(text.c_str());
    if (m_nMixed == 0) {
      const CString mark = TextDeskString(kIdsReadOnlyMark);
      // The mark may already be part of the given title, so it is added when missing and cut off
      // when the buffer is writable, and does not pile up over repeated calls.
      const bool marked = EndsWith(title, mark);
      if (m_edit.IsReadOnly() && !marked) title += mark;
      if (!m_edit.IsReadOnly() && marked) title = title.Left(title.GetLength() - mark.GetLength());
    }
    return title;
  };
  // A path shortened to the title length may read as another window's
  // ("C:\w\...\Readme.txt" of two projects): the title then keeps more
  // of its path, up to the whole, until the two differ.
  const std::vector<CString> others = OtherFilesTitles();
  const int size = TheProFile().GetTitleFileSize(), full = static_cast<int>(given.size());
  CString title = shortened(size);
  // With a title size of 30 and a path of 50 characters, lengths 31 to 50 are tried in turn and
  // the first title no other file has is taken. If even the whole path clashes, that last title is
  // used.
  for (int length = size + 1; length <= full && std::find(others.begin(), others.end(), title) != others.end();
       ++length)
    title = shortened(length);
  CDocument::SetTitle(title);
}

std::vector<CString> CSourceDocument::OtherFilesTitles() const {
  std::vector<CString> titles;
  CWinApp* app = AfxGetApp();
  for (POSITION tp = app ? app->GetFirstDocTemplatePosition() : nullptr; tp;) {
    CDocTemplate* templ = app->GetNextDocTemplate(tp);
    for (POSITION dp = templ->GetFirstDocPosition(); dp;) {
      CDocument* doc = templ->GetNextDoc(dp);
      if (doc == this) continue;
      const auto* source = dynamic_cast<const CSourceDocument*>(doc);
      const CString path = source && !source->m_strFilePath.IsEmpty() ? source->m_strFilePath : doc->GetPathName();
      // Another document on the same file is left out: both have the same path, so no length could
      // tell their titles apart. A document without a path still adds its title.
      if (!path.IsEmpty() && path.CompareNoCase(m_strFilePath) == 0) continue;
      titles.push_back(doc->GetTitle());
    }
  }
  return titles;
}

void CSourceDocument::ActivateAndCheckFile() {
  ActivateFrame();
  CheckFileOnDisk(1);
}

void CSourceDocument::ActivateFrame() {
  POSITION pos = GetFirstViewPosition();
  CView* view = pos ? GetNextView(pos) : nullptr;
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  if (frame) {
    // A minimized frame is restored, and any other MDI child is activated. The frame is that of
    // the first view, so a document without views does nothing here.
    if (frame->IsIconic())
      frame->ShowWindow(SW_RESTORE);
    else if (auto* child = dynamic_cast<CMDIChildWnd*>(frame))
      child->MDIActivate();
  }
}

void CSourceDocument::CheckFileOnDisk(int mode) {
  // The message box below runs a message loop, and activating a window meanwhile can lead back
  // here. The flag turns such a nested call away, so the question is not asked twice.
  if (m_nMixed || m_bCheckingFile) return;
  const long long time = GetFileTimeDate(m_strFilePath);
  if (time != 0 && IsUpdateFileTimeDate(time, mode)) {
    m_bCheckingFile = TRUE;
    m_tFound = time;
    const BOOL wasConnected = textdesk::IsTargetConnected();
    int answer = IDYES;
    // The reload goes ahead without a question when m_bAutoReload is set and the buffer has no
    // edits. With edits the user is asked, because a reload drops them.
    if (!(m_bAutoReload && !m_edit.IsModified())) {
      const BOOL autoReload = ReadEditorOption(EDOPT_AUTO_RELOAD) != 0;
      const CString fallback = TextDeskString(autoReload ? kIdsChangedAutoReload : kIdsChangedAsk);
      const CString pattern = ProfileMessage(autoReload ? kMsgChangedAutoReload : kMsgChangedAsk, fallback);
      answer = textdesk::ShowMessage(
          scribeconf::FormatMessageText(pattern, fallback, "s", static_cast<const char*>(m_strFilePath)),
          MB_YESNO | MB_ICONINFORMATION);
    }
    // The target may connect or disconnect while the question is open. The answer is then dropped,
    // and m_tRemembered keeps its earlier time.
    if (textdesk::IsTargetConnected() != wasConnected) {
      m_bCheckingFile = FALSE;
      return;
    }
    if (answer == IDYES) ReloadFromDisk();
    // The time found is recorded after a No as well as a Yes, and also when the reload failed.
    m_tRemembered = m_tFound;
    m_bCheckingFile = FALSE;
  }

  const DWORD attributes = GetFileAttributesA(m_strFilePath);
  // INVALID_FILE_ATTRIBUTES has all bits set, the read-only bit among them, so it is ruled out
  // first. Otherwise a file that cannot be queried would count as read-only.
  const BOOL readOnly = ReadEditorOption(EDOPT_READ_ONLY) != 0 ||
                        TheSourceProFile().IsGeneratedFromProjectFile(m_strFilePath) ||
                        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY));
  const BOOL current = m_edit.IsReadOnly() ? TRUE : FALSE;
  if (readOnly != current) {
    m_edit.SetReadOnly(readOnly);
    if (readOnly) AskSaveWhenReadOnly();
    SetTitle(m_strFilePath);
    UpdateAllViews(nullptr);
  } else if (current && mode == 1) {
    AskSaveWhenReadOnly();
    UpdateAllViews(nullptr);
  }
}

BOOL CSourceDocument::ReloadFromDisk() {
  struct Place {
    SECEditView* view;
    int top, line, column;
  };
  // Positions are kept as numbers because reading the file replaces the lines that the views point
  // to.
  std::vector<Place> places;
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    if (auto* edit = dynamic_cast<SECEditView*>(GetNextView(pos))) {
      places.push_back({edit, edit->m_nTopLine, edit->m_nCaretLine, edit->m_nCaretCol});
    }
  }
  RemoveAllTags();
  if (!CheckReadFile(m_strFilePath, m_edit.ReadFile(m_strFilePath))) {
    for (const Place& p : places) {
      CFrameWnd* frame = p.view->GetParentFrame();
      // The close is posted, not sent, so the window goes away after this call and its callers
      // have finished with the document.
      if (frame) frame->PostMessage(WM_CLOSE);
      break;
    }
    return FALSE;
  }
  const int count = std::max<int>(1, m_edit.m_lineCount);
  for (const Place& p : places) {
    p.view->SetTopLine(std::min(p.top, count), FALSE, FALSE);
    p.view->GoToLine(std::min(p.line, count), p.column, FALSE);
    p.view->Invalidate();
  }
  // The edit buffer and the document each have a modified flag, and other code tests both, so they
  // are cleared together.
  m_edit.SetModified(FALSE);
  SetModifiedFlag(FALSE);
  RefreshAllTags();
  return TRUE;
}

void CSourceDocument::AskSaveWhenReadOnly() {
  if (!m_edit.IsModified()) return;
  CString name = m_strFilePath;
  textdesk::StripDirectory(name);
  const CString pattern = ProfileMessage(kMsgReadOnlyModified, CString());
  const int answer =
      textdesk::ShowMessage(scribeconf::FormatMessageText(pattern, CString(), "s", static_cast<const char*>(name)),
                            MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2);
  // Locking the buffer before the save means that the early return after a failed save leaves it
  // read-only too.
  m_edit.SetReadOnly(TRUE);
  if (answer == IDYES) {
    // A file that cannot be written keeps its changes: closing still asks.
    if (!OnSaveDocument(m_strFilePath)) return;
  } else {
    ReloadFromDisk();
  }
  m_edit.SetReadOnly(TRUE);
}

void CSourceDocument::ApplyProfileFont() {
  DozeRuraProFile& profile = TheProFile();
  if (profile.m_strFontName.IsEmpty()) return;
  m_edit.m_fontName = profile.m_strFontName;
  m_edit.m_fontSize = profile.m_nFontSize;
  POSITION pos = GetFirstViewPosition();
  while (pos)
    if (auto* edit = dynamic_cast<SECEditView*>(GetNextView(pos))) textdesk::ResetViewFont(*edit);
}

void CSourceDocument::MarkLastActive() {
  CDocTemplate* templ = GetDocTemplate();
  if (templ) {
    POSITION pos = templ->GetFirstDocPosition();
    // The loop clears the flag on this document as well, so it is set after the loop. One document
    // per template then carries it.
    while (pos)
      if (auto* other = dynamic_cast<CSourceDocument*>(templ->GetNextDoc(pos))) other->m_bLastActive = FALSE;
  }
  m_bLastActive = TRUE;
}

BOOL CSourceDocument::AreDebuggerCommandsDisabled() {
  SourceProFile& profile = TheSourceProFile();
  if (profile.IsDisabledExtension(m_strFilePath)) return TRUE;
  if (GetSourceObject()) return FALSE;
  CString found;
  // A counterpart file keeps the commands available even when no source object was found.
  return !profile.FindCounterpart(m_strFilePath, found);
}

void CSourceDocument::GotoLine(LONG line, DWORD flags) { GoToLineInView(line, flags); }

void CSourceDocument::GotoFunction(const CString& name, DWORD flags) {
  auto source = GetSourceObject();
  if (!source) return;
  DWORD address = 0;
  const LONG line = textdesk::FindFunctionLine(source.Get(), name, address);
  if (line > 0) GotoLine(line, flags);
}

zc::ComPtr<IDispatch> CSourceDocument::GetSourceObject() {
  if (auto source = textdesk::GetSourceObjectFor(m_strFilePath, false)) return source;
  CString found;
  // The first lookup has failed by now. The second, with true, is made if the file has a
  // counterpart or its folder is on the source path; otherwise the result is null.
  bool bare = TheSourceProFile().FindCounterpart(m_strFilePath, found) != FALSE;
  if (!bare) {
    CString folder;
    textdesk::GetShortDirectory(m_strFilePath, folder);
    bare = textdesk::IsSourcePathFolder(folder) != FALSE;
  }
  return bare ? textdesk::GetSourceObjectFor(m_strFilePath, true) : nullptr;
}

BOOL CSourceDocument::GetSourceName(CString& name) {
  auto source = GetSourceObject();
  // The path is put in first, so name is usable even when FALSE is returned or GetName fails. TRUE
  // means that a source object exists, not that it gave a name.
  name = m_strFilePath;
  if (!source) return FALSE;
  BSTR text = nullptr;
  if (SUCCEEDED(textdesk::dbgcall::Call(source.Get(), "GetName", {textdesk::dbgcall::Ref(&text)})))
    name = CString(zo::AnsiFromBstr(text).c_str());
  SysFreeString(text);
  return TRUE;
}

zc::ComPtr<IDispatch> CSourceDocument::GetModuleObject() {
  if (!textdesk::IsProgramLoaded()) return nullptr;
  auto source = GetSourceObject();
  if (!source) return nullptr;
  IDispatch* module = nullptr;
  if (FAILED(textdesk::dbgcall::Call(source.Get(), "GetModule", {textdesk::dbgcall::Ref(&module)})) || !module)
    return nullptr;
  zc::ComPtr<IDispatch> held;
  // The pointer comes back with a reference of its own, which Attach takes over without adding
  // another. QueryInterface gives the result its own reference, so held can let go on return.
  held.Attach(module);
  zc::ComPtr<IDispatch> asModule;
  if (FAILED(held->QueryInterface(textdesk::kIidOmfModule, reinterpret_cast<void**>(&asModule)))) return nullptr;
  return asModule;
}

CString CSourceDocument::GetShortPath() const { return textdesk::GetShortPath(m_strFilePath); }

CString CSourceDocument::GetDataTipText(const CString& expression, const CString& following, LONG line) {
  CString name;
  GetSourceName(name);
  auto source = GetSourceObject();
  return textdesk::GetDataTipText(expression, following, line, name, source.Get(),
                                  textdesk::IsAsmSource(m_strFilePath) != FALSE);
}

void CSourceDocument::GetColourPair(int entry, COLORREF& fore, COLORREF& back) {
  DozeRuraProFile& profile = TheProFile();
  // An entry beyond the stored array, or one stored as CLR_INVALID, gets the profile's default.
  // The two colours are settled separately, so one may be stored and the other a default.
  fore = entry < profile.m_aForeColor.GetSize() ? profile.m_aForeColor[entry] : CLR_INVALID;
  back = entry < profile.m_aBackColor.GetSize() ? profile.m_aBackColor[entry] : CLR_INVALID;
  if (fore == CLR_INVALID) fore = profile.GetDefaultForeColor(entry);
  if (back == CLR_INVALID) back = profile.GetDefaultBackColor(entry);
}
