#include "textdesk/textdoc.h"

#include <cstring>
#include <string>

#include "addin/addin.h"
#include "internal.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "mfc/app.h"
#include "mfc/exception.h"
#include "mfc/frame.h"
#include "mfc/splitter.h"
#include "scribeconf/scribeconf.h"
#include "textdesk/profile.h"
#include "textdesk/resource.h"
#include "textdesk/streamview.h"
#include "ui/msgbox.h"
#include "win/crtpath.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/module.h"
#include "win/text.h"

IMPLEMENT_DYNCREATE(CTextDocument, CDocument)

namespace textdesk {

ResourceScope::ResourceScope() : zmfc::ResourceHandleScope(zaddin::AddinResourceHandle()) {}

CString AnsiText(BSTR text) { return CString(zo::AnsiFromBstr(text).c_str()); }

LONG PropertyLong(IDispatch* object, const char* name, LONG fallback) {
  CComVariant value;
  if (!object || FAILED(zo::Invoke(object, name, DISPATCH_PROPERTYGET, {}, &value)) ||
      FAILED(VariantChangeType(&value, &value, 0, VT_I4)))
    return fallback;
  return value.lVal;
}

CString PropertyText(IDispatch* object, const char* name) {
  CComVariant value;
  if (!object || FAILED(zo::Invoke(object, name, DISPATCH_PROPERTYGET, {}, &value)) ||
      FAILED(VariantChangeType(&value, &value, 0, VT_BSTR)))
    return CString();
  return AnsiText(value.bstrVal);
}

int ShowMessage(const CString& text, unsigned type) {
  CWnd* main = AfxGetMainWnd();
  return ::MessageBoxA(main ? main->GetSafeHwnd() : zui::QuestionOwner(), text, nullptr, type);
}

// The view makes its font again from the buffer's font settings.
void ResetViewFont(SECEditView& view) {
  if (!view.GetSafeHwnd() || view.GetEdit() == nullptr) return;
  CDC* dc = view.GetDC();
  LOGFONTA font;
  view.MakeBufferFont(&font, dc);
  view.ReleaseDC(dc);
  view.SetFont(&font);
}

}  // namespace textdesk

namespace {

// Read results of the buffer (the engine's message numbers).
constexpr int kMixedLineEnds = 22616;

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The text after the last backslash ("" when there is none).
CString AfterLastBackslash(const CString& path) {
  const int slash = path.ReverseFind('\\');
  return slash < 0 ? CString() : path.Mid(slash + 1);
}

}  // namespace

CTextDocument::CTextDocument() = default;

CTextDocument::~CTextDocument() = default;

void CTextDocument::Serialize(CArchive&) {}

void CTextDocument::PrepareBuffer() {
  m_edit.LoadSettings();
  DozeRuraProFile& profile = TheProFile();
  if (!profile.m_strFontName.IsEmpty()) {
    // The engine's views always draw with the buffer's font.
    m_edit.m_fontName = profile.m_strFontName;
    m_edit.m_fontSize = profile.m_nFontSize;
  }
}

BOOL CTextDocument::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  PrepareBuffer();
  m_tFound = m_tRemembered = 0;
  ApplyTabSettings(this, FALSE);
  return TRUE;
}

BOOL CTextDocument::OnOpenDocument(LPCSTR lpszPathName) {
  m_tFound = m_tRemembered = 0;
  if (lpszPathName == nullptr || !FileExists(lpszPathName)) return FALSE;
  try {
    if (!CDocument::OnOpenDocument(lpszPathName)) return FALSE;
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(lpszPathName, drive, dir, name, ext);
    m_edit.SetFileType(ext[0] == '.' ? ext + 1 : ext);
    PrepareBuffer();
    if (!CheckReadFile(lpszPathName, m_edit.ReadFile(lpszPathName))) return FALSE;
    SetFileTimeDate(lpszPathName);
    return TRUE;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  const CString pattern = TextDeskMessage(MSG_TD_OPEN_FAILED, IDS_TD_OPEN_FAILED);
  textdesk::ShowMessage(scribeconf::FormatMessageText(pattern, TextDeskString(IDS_TD_OPEN_FAILED), "s", lpszPathName),
                        MB_ICONERROR | MB_OK);
  return FALSE;
}

BOOL CTextDocument::CheckReadFile(const char* path, int readResult) {
  if (readResult == 0) return TRUE;
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    CView* view = GetNextView(pos);
    if (auto* edit = dynamic_cast<SECEditView*>(view)) textdesk::ResetViewFont(*edit);
  }
  if (readResult == kMixedLineEnds) {
    CMultiCRLFDialog dialog;
    dialog.SetPathText(path);
    return dialog.DoModal() == IDYES;
  }
  CString text = TextDeskString(static_cast<unsigned>(readResult));
  if (text.IsEmpty()) text = TextDeskString(IDS_TD_READ_ERROR);
  text += "\r\n";
  text += path;
  textdesk::ShowMessage(text, MB_ICONWARNING | MB_OK);
  return FALSE;
}

BOOL CTextDocument::OnSaveDocument(LPCSTR lpszPathName) {
  const int result = m_edit.WriteFile(lpszPathName);
  if (result == IDS_TD_FILE_READONLY) {
    textdesk::ShowMessage(TextDeskString(IDS_TD_FILE_READONLY), MB_OK);
    return FALSE;
  }
  if (result != 0) {
    char text[1024] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text, sizeof text, nullptr);
    textdesk::ShowMessage(text, MB_OK);
    return FALSE;
  }
  ChangeDocument(lpszPathName);
  return TRUE;
}

void CTextDocument::ChangeDocument(const CString& newPath) {
  SetModifiedFlag(FALSE);
  m_edit.SetModified(FALSE);
  SetFileTimeDate(newPath);
  m_strFileName = AfterLastBackslash(newPath);
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    auto* view = dynamic_cast<SECStreamView*>(GetNextView(pos));
    if (view == nullptr) continue;
    CFrameWnd* frame = view->GetParentFrame();
    if (frame) view->SetFrameIcons(newPath, frame);
  }
}

long long CTextDocument::GetFileTimeDate(const CString& path) { return ScribeConf_GetFileTimeDate(path); }

void CTextDocument::SetFileTimeDate(const char* path) { m_tFound = m_tRemembered = path ? GetFileTimeDate(path) : 0; }

BOOL CTextDocument::IsUpdateFileTimeDate(long long time, BOOL againstRemembered) {
  return time != (againstRemembered ? m_tRemembered : m_tFound);
}

void CTextDocument::AbbreviateName(char* path, int maxLength, BOOL atLeastName) {
  if (path == nullptr) return;
  const int full = static_cast<int>(std::strlen(path));
  char* nameStart = path;
  for (char* p = path; *p != '\0'; p = CharNextA(p))
    if (*p == '\\' || *p == '/' || *p == ':') nameStart = p + 1;
  const int name = static_cast<int>(std::strlen(nameStart));
  if (maxLength >= full) return;
  if (maxLength < name) {
    if (atLeastName)
      std::memmove(path, nameStart, static_cast<size_t>(name) + 1);
    else
      path[0] = '\0';
    return;
  }
  // The volume part: a drive and the first folder, or a server and share.
  char* p = CharNextA(CharNextA(path));
  if (path[0] == '\\' && path[1] == '\\')
    while (*p != '\0' && *p != '\\') p = CharNextA(p);
  if (full - name > 3 && *p != '\0') {
    p = CharNextA(p);
    while (*p != '\0' && *p != '\\') p = CharNextA(p);
  }
  const int volume = static_cast<int>(p - path);
  if (maxLength < volume + 5 + name) {
    std::memmove(path, nameStart, static_cast<size_t>(name) + 1);
    return;
  }
  while (*p != '\0' && volume + 4 + static_cast<int>(std::strlen(p)) > maxLength) {
    p = CharNextA(p);
    while (*p != '\0' && *p != '\\') p = CharNextA(p);
  }
  const std::string rest(p);
  std::string result(path, static_cast<size_t>(volume));
  result += "\\...";
  result += rest;
  std::memcpy(path, result.c_str(), result.size() + 1);
}

// ------------------------------------------------------------ tab settings

BOOL ApplyTabSettings(CDocument* document, BOOL updateViews) {
  auto* doc = dynamic_cast<CTextDocument*>(document);
  if (doc == nullptr) return FALSE;
  const CString& key = doc->m_strTabRegKey;
  SECEdit& edit = doc->m_edit;
  edit.SetTabSize(static_cast<int>(ScribeConf_GetRegDWord(key, "Tab size", 8, 0)));
  edit.SetIndentSize(static_cast<int>(ScribeConf_GetRegDWord(key, "Indent size", 8, 0)));
  if (ScribeConf_GetRegDWord(key, "Smartindent", 1, 0) != 0) {
    edit.m_autoIndent = TRUE;
    edit.m_smartIndent = TRUE;
  } else {
    edit.m_smartIndent = FALSE;
    edit.m_autoIndent = ScribeConf_GetRegDWord(key, "Autoindent", 1, 0) != 0;
  }
  edit.m_keepTabs = ScribeConf_GetRegDWord(key, "Keep tabs", 1, 0) != 0;
  doc->m_bAutoReload = TheProFile().m_nAutoReLoad;
  if (updateViews) {
    CView* last = nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos) {
      CView* view = doc->GetNextView(pos);
      ApplyViewOptions(view);
      if (auto* splitter = dynamic_cast<CSplitterWnd*>(view->GetParent())) splitter->RecalcLayout();
      last = view;
    }
    if (last != nullptr)
      if (auto* frame = dynamic_cast<CTextChildWndMDI*>(last->GetParentFrame())) frame->ApplyScrollBars();
    doc->UpdateAllViews(nullptr);
  }
  return TRUE;
}

TextDeskTemplates& DocTemplates() {
  static TextDeskTemplates templates;
  return templates;
}

BOOL ApplyTabSettingsToAll(BOOL updateViews) {
  const TextDeskTemplates& templates = DocTemplates();
  for (CDocTemplate* t : {templates.source, templates.mixed, templates.currentPc}) {
    if (t == nullptr) continue;
    POSITION pos = t->GetFirstDocPosition();
    while (pos) ApplyTabSettings(t->GetNextDoc(pos), updateViews);
  }
  return TRUE;
}

// ------------------------------------------------------------ mixed line ends

BEGIN_MESSAGE_MAP(CMultiCRLFDialog, CDialog)
ON_COMMAND(IDYES, OnYes)
ON_COMMAND(IDNO, OnNo)
ON_COMMAND(IDHELP, OnHelpButton)
END_MESSAGE_MAP()

CMultiCRLFDialog::CMultiCRLFDialog() : CDialog(IDD_TD_MULTI_CRLF) {}

void CMultiCRLFDialog::SetPathText(const char* path) {
  std::string text(path ? path : "");
  text.push_back('\0');
  CTextDocument::AbbreviateName(text.data(), TheProFile().GetTitleFileSize(), TRUE);
  m_strText = text.c_str();
}

INT_PTR CMultiCRLFDialog::DoModal() {
  textdesk::ResourceScope resources;
  return CDialog::DoModal();
}

BOOL CMultiCRLFDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* icon = GetDlgItem(IDC_TD_CRLF_ICON))
    icon->SendMessage(STM_SETICON, static_cast<WPARAM>(LoadIconA(HINSTANCE(), IDI_WARNING).v));
  SetDlgItemText(IDC_TD_CRLF_TEXT, m_strText);
  return TRUE;
}

void CMultiCRLFDialog::OnYes() { EndDialog(IDYES); }

void CMultiCRLFDialog::OnNo() { EndDialog(IDNO); }

void CMultiCRLFDialog::OnHelpButton() { zaddin::ShowCpuHelp("html\\Guide_Trouble_CRLF.htm"); }
