// The bookmark dialog and the bookmark command of the source views.
#include "textdesk/bookmarkdlg.h"

#include <algorithm>

#include "addin/addin.h"
#include "internal.h"
#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "oleaut/bstr.h"
#include "scribeconf/scribeconf.h"
#include "shell/htmlhelp.h"
#include "textdesk/bookmarks.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/sourceview.h"
#include "textdesk/textdoc.h"
#include "ui/winuser.h"

namespace {

constexpr int kNameEdit = 10149;
constexpr int kNameList = 10150;
constexpr int kAddButton = 10151;
constexpr int kDeleteButton = 10152;
constexpr int kJumpButton = 10153;
constexpr int kPathText = 10154;
constexpr int kLineText = 10155;

bool HoldsSeparator(const CString& name) { return name.Find('=') >= 0 || name.Find(',') >= 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CEditBookmarkDlg, CDialog)
ON_BN_CLICKED(kAddButton, OnButtonAdd)
ON_BN_CLICKED(kDeleteButton, OnButtonDelete)
ON_BN_CLICKED(kJumpButton, OnButtonJump)
ON_LBN_DBLCLK(kNameList, OnButtonJump)
ON_EN_CHANGE(kNameEdit, OnEditName)
ON_LBN_SELCHANGE(kNameList, OnListName)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CEditBookmarkDlg::CEditBookmarkDlg(CWnd* parent) : CDialog(IDD, parent) {}

INT_PTR CEditBookmarkDlg::DoModal() {
  textdesk::ResourceScope resources;
  return CDialog::DoModal();
}

BOOL CEditBookmarkDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (ScribeConf_GetProfileInt("HelpInfoButton", 1) != 0) ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  if (m_nAdded) SetDlgItemText(kNameEdit, m_strAddedName);
  auto* list = static_cast<CListBox*>(GetDlgItem(kNameList));
  if (list) {
    std::vector<CString> names;
    textdesk::GetBookmarkNames(names);
    for (const CString& name : names) {
      const int at = list->AddString(name);
      if (m_nAdded && !m_strAddedName.IsEmpty() && name.CompareNoCase(m_strAddedName) == 0) list->SetCurSel(at);
    }
  }
  SetButtonEnable();
  return TRUE;
}

CString CEditBookmarkDlg::SelectedName() {
  CString name;
  auto* list = static_cast<CListBox*>(GetDlgItem(kNameList));
  const int at = list ? list->GetCurSel() : LB_ERR;
  if (at != LB_ERR) list->GetText(at, name);
  return name;
}

BOOL CEditBookmarkDlg::IsExisBookmarkName(const CString& name) {
  CString path;
  int line = 0;
  textdesk::ReadBookmark(name, path, line);
  return line != 0;
}

void CEditBookmarkDlg::SetButtonEnable() {
  if (CWnd* edit = GetDlgItem(kNameEdit)) edit->EnableWindow(!m_strPath.IsEmpty() && !m_nAdded);
  const CString selected = SelectedName();
  CString path, lineText;
  int line = 0;
  if (!selected.IsEmpty()) {
    textdesk::ReadBookmark(selected, path, line);
    lineText.Format("%d", line);
  }
  SetDlgItemText(kPathText, path);
  SetDlgItemText(kLineText, lineText);

  CString typed;
  GetDlgItemText(kNameEdit, typed);
  const BOOL canAdd = !m_nAdded && !typed.IsEmpty() && !IsExisBookmarkName(typed);
  const BOOL canJump = !selected.IsEmpty() && line != 0;
  if (CWnd* add = GetDlgItem(kAddButton)) add->EnableWindow(canAdd);
  if (CWnd* del = GetDlgItem(kDeleteButton)) del->EnableWindow(!selected.IsEmpty());
  if (CWnd* jump = GetDlgItem(kJumpButton)) jump->EnableWindow(canJump);
  SetDefID(canJump ? kJumpButton : canAdd ? kAddButton : IDOK);
  SetListboxHorizontalExtent();
}

void CEditBookmarkDlg::SetListboxHorizontalExtent() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kNameList));
  if (!list) return;
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  int widest = 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString name;
    list->GetText(i, name);
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(name).cx));
  }
  if (old) dc.SelectObject(old);
  list->SetHorizontalExtent(widest + ::GetSystemMetrics(SM_CXVSCROLL));
}

void CEditBookmarkDlg::OnButtonAdd() {
  CString name;
  GetDlgItemText(kNameEdit, name);
  if (name.IsEmpty()) return;
  if (HoldsSeparator(name)) {
    ::MessageBeep(static_cast<UINT>(-1));
    return;
  }
  if (auto* list = static_cast<CListBox*>(GetDlgItem(kNameList))) list->AddString(name);
  if (m_nLine > 0) textdesk::WriteBookmark(name, m_strPath, m_nLine);
  m_nAdded = 1;
  m_strAddedName = name;
  SetButtonEnable();
}

void CEditBookmarkDlg::OnButtonDelete() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kNameList));
  const int at = list ? list->GetCurSel() : LB_ERR;
  if (at == LB_ERR) return;
  CString name;
  list->GetText(at, name);
  list->DeleteString(at);
  textdesk::DeleteBookmark(name);
  if (name.CompareNoCase(m_strAddedName) == 0) {
    m_strAddedName.Empty();
    m_nAdded = 0;
  }
  SetButtonEnable();
}

void CEditBookmarkDlg::OnButtonJump() {
  const CString name = SelectedName();
  if (name.IsEmpty()) return;
  CString path;
  int line = 0;
  textdesk::ReadBookmark(name, path, line);
  if (line == 0) return;
  m_strPath = path;
  m_nLine = line;
  EndDialog(IDOK);
}

void CEditBookmarkDlg::OnEditName() { SetButtonEnable(); }

void CEditBookmarkDlg::OnListName() { SetButtonEnable(); }

void CEditBookmarkDlg::OnOK() { EndDialog(0); }

BOOL CEditBookmarkDlg::OnHelpInfo(HELPINFO*) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return TRUE;
  BSTR file = nullptr;
  app->get_HelpFilePath(&file);
  const std::string helpFile = zo::AnsiFromBstr(file);
  SysFreeString(file);
  HtmlHelpA(GetSafeHwnd(), helpFile.c_str(), HH_DISPLAY_TOPIC,
            reinterpret_cast<DWORD_PTR>("html\\FRM_DLG_BookMark.htm"));
  return TRUE;
}

namespace textdesk {

void RefreshDocumentWindows() {
  const TextDeskTemplates& templates = DocTemplates();
  for (CDocTemplate* templ : {templates.source, templates.mixed, templates.currentPc}) {
    if (!templ) continue;
    for (CSourceDocument* doc : SourceDocumentsOf(templ))
      if (doc->RefreshBookmarkTags()) doc->RepaintActiveView();
  }
}

void RunBookmarkCommand(CSourceView& view) {
  CEditBookmarkDlg dialog(&view);
  LONG line = 0;
  view.GetSourcePosition(dialog.m_strPath, line);
  dialog.m_nLine = static_cast<int>(line);
  if (CSourceDocument* doc = view.GetSourceDocument()) {
    const CString name = doc->m_tags.BookmarkNameAtLine(line);
    if (!name.IsEmpty()) {
      dialog.m_nAdded = 1;
      dialog.m_strAddedName = name;
    }
  }
  const INT_PTR result = dialog.DoModal();
  RefreshDocumentWindows();
  if (result != IDOK) return;
  CSourceService* service = ServiceState().service;
  if (!service) return;
  BSTR path = zo::BstrFromAnsi(static_cast<const char*>(dialog.m_strPath));
  service->Jump(path, dialog.m_nLine);
  SysFreeString(path);
}

}  // namespace textdesk
