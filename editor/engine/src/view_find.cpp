// Find and replace in the edit window: the Find/Replace dialog, its
// notification handler, Find Next/Previous, Mark All, the Direct commands
// and the search operations callers use directly.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "app_profile.h"
#include "engine/editview.h"
#include "engine/finddlg.h"
#include "engine/pagesetup.h"
#include "engine/strings.h"
#include "mfc/app.h"
#include "mfc/ddx.h"
#include "mfc/frame.h"
#include "mfc/msgmap.h"
#include "mfc/waitcursor.h"
#include "ui/window.h"
#include "view_util.h"

using scribe_view::UndoGroupScope;

namespace {

// A Replace sequence is under way: a match is selected and the next
// Replace press replaces it.  Shared by all windows of the process.
BOOL g_replaceActive = FALSE;
// One text for the whole process, like g_replaceActive, and created on first use.
CString& LastReplacement() {
  static CString text;
  return text;
}

// The replacement typed as this text means an empty one.
constexpr const char kTypedEmptyReplacement[] = "<empty string>";

// The dialogs that exist: a dialog deletes itself when its window goes
// (with its owner, for one), so a window checks before it touches one.
std::set<const OEFindDlg*>& LiveFindDialogs() {
  static std::set<const OEFindDlg*> live;
  return live;
}

// Gives null for a null window and for one that is not an edit view, so callers need only test the
// result.
SECEditCoreImpl* EditCoreOf(CWnd* wnd) { return dynamic_cast<SECEditCoreImpl*>(wnd); }

// The active edit window: the active view of the active child frame, or of
// the main frame without one.
SECEditCoreImpl* ActiveEditView() {
  CWnd* main = AfxGetMainWnd();
  auto* frame = dynamic_cast<CFrameWnd*>(main);
  if (frame == nullptr) return nullptr;
  CFrameWnd* active = frame->GetActiveFrame();
  CView* view = active != nullptr ? active->GetActiveView() : nullptr;
  if (view == nullptr) view = frame->GetActiveView();
  return EditCoreOf(view);
}

// A control that the dialog's template lacks gives an empty text.
CString ComboText(CDialog* dlg, int id) {
  CString text;
  if (CWnd* combo = dlg->GetDlgItem(id)) combo->GetWindowText(text);
  return text;
}

// A missing control is passed over, so the same calls serve both the find and the replace
// template.
void EnableItem(CDialog* dlg, int id, BOOL enable) {
  if (CWnd* item = dlg->GetDlgItem(id)) item->EnableWindow(enable);
}

// Fills a history combo box from "<format>1".."<format>10", up to the first
// empty entry; the marker of an empty replacement is listed as empty.  An
// empty value takes the first entry, and the box shows the value.
void FillHistory(CDialog* dlg, int comboId, UINT formatId, CString& value) {
  const CString section = FindSettingsSection();
  CString first;
  for (int n = 1; n <= kHistoryEntries; ++n) {
    CString entry = EngineProfileString(section, FindHistoryKey(formatId, n), "");
    // The first empty entry ends the list, so entries stored after a gap would not be shown.
    if (entry.IsEmpty()) break;
    // An empty replacement is stored as a marker because a truly empty entry would end the history
    // here.
    if (formatId == kReplaceKeyString && entry == kEmptyReplaceMarker) entry.Empty();
    if (n == 1) first = entry;
    dlg->SendDlgItemMessage(comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.GetString()));
  }
  // The same limit that OnFindReplace enforces, so a text typed in the box is not refused later
  // for its length.
  dlg->SendDlgItemMessage(comboId, CB_LIMITTEXT, kMaxFindPattern, 0);
  // A value that is already set, such as the word at the caret, wins over the history.
  if (value.IsEmpty() && !first.IsEmpty()) {
    value = first;
    dlg->SendDlgItemMessage(comboId, CB_SETCURSEL, 0, 0);
  }
  if (!value.IsEmpty()) dlg->SetDlgItemText(comboId, value);
}

}  // namespace

// ================================================================ the dialog

IMPLEMENT_DYNAMIC(OEFindDlg, CFindReplaceDialog)

BEGIN_MESSAGE_MAP(OEFindDlg, CFindReplaceDialog)
ON_BN_CLICKED(IDC_SEC_MARK_ALL, OnMarkAll)
ON_BN_CLICKED(IDC_SEC_SCOPE_SELECTION, OnScopeSelection)
ON_BN_CLICKED(IDC_SEC_SCOPE_FILE, OnScopeFile)
END_MESSAGE_MAP()

OEFindDlg::OEFindDlg() { LiveFindDialogs().insert(this); }
// Leaving the set is what tells a view that its stored pointer is dead; CloseFindDialogs looks
// there before it touches a dialog.
OEFindDlg::~OEFindDlg() { LiveFindDialogs().erase(this); }

void OEFindDlg::DoDataExchange(CDataExchange* pDX) {
  CFindReplaceDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_SEC_FIND_REGEX, m_bRegex);
  DDX_Check(pDX, IDC_SEC_MATCH_CASE, m_bMatchCase);
  DDX_Text(pDX, IDC_SEC_FIND_TEXT, m_strFind);
  // The radio group yields an index: 0 for the button IDC_SEC_UP and 1 for the next one, which
  // OnFindReplace takes as a forward search.
  DDX_Radio(pDX, IDC_SEC_UP, m_nDirection);
  // The find template has no such field, and exchanging data with a missing control would fail.
  if (GetDlgItem(IDC_SEC_REPLACE_TEXT) != nullptr) DDX_Text(pDX, IDC_SEC_REPLACE_TEXT, m_strReplace);
  DDX_Check(pDX, IDC_SEC_FIND_WRAP, m_bWrap);
  DDX_Check(pDX, IDC_SEC_WHOLE_WORD, m_bWholeWord);
  // The combo boxes hold what the user really typed. They are read after the exchanges above,
  // which have just set the same members from the plain text fields, so this order must stay.
  if (pDX->m_bSaveAndValidate) {
    m_strFind = ComboText(this, IDC_SEC_FIND_COMBO);
    if (m_nMode != 0) m_strReplace = ComboText(this, IDC_SEC_REPLACE_COMBO);
  }
}

// Moves the dialog clear of the caret's row, fills the history boxes, and for Replace sets the
// scope buttons. m_strFind may already hold a text from LoadFindSettings.
BOOL OEFindDlg::OnInitDialog() {
  // The window the dialog searches: the active edit view, else the edit
  // window that owns the dialog (an edit control).
  SECEditCoreImpl* view = ActiveEditView();
  if (view == nullptr && m_fr.hwndOwner) view = EditCoreOf(CWnd::FromHandlePermanent(m_fr.hwndOwner));

  CWnd* main = AfxGetMainWnd();
  if (view != nullptr && main != nullptr && main->GetSafeHwnd() && view->EditWnd()->GetSafeHwnd()) {
    CRect m, v, d;
    main->GetWindowRect(&m);
    view->EditWnd()->GetWindowRect(&v);
    GetWindowRect(&d);
    const int h = d.Height();
    // The caret row's height on the screen, counted from the top of the edit window.
    const int y = v.top + (view->m_nCaretLine - view->m_nTopLine) * view->m_nLineHeight;
    int top;
    // At the main window's top if the dialog then ends above the caret's row, else near its
    // bottom. With the window from 0 to 800, a dialog 200 high and rows of 16, a caret at 300
    // gives top 0, and one at 150 gives 800 - 32 - 200 = 568.
    if (m.top + h < y) {
      top = m.top;
    } else {
      top = m.bottom - 2 * view->m_nLineHeight - h;
      const int limit = GetSystemMetrics(SM_CYMAXIMIZED);
      // Keeps the dialog's lower edge within the height of a maximized window.
      if (top + h > limit) top = limit - h;
    }
    SetWindowPos(nullptr, d.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  EnableItem(this, IDOK, TRUE);
  FillHistory(this, IDC_SEC_FIND_COMBO, kFindKeyString, m_strFind);

  if (m_nMode != 0) {
    EnableItem(this, IDC_SEC_REPLACE, TRUE);
    EnableItem(this, IDC_SEC_REPLACE_ALL, TRUE);
    FillHistory(this, IDC_SEC_REPLACE_COMBO, kReplaceKeyString, m_strReplace);
    const bool overSelection = view != nullptr ? view->m_bSelection != FALSE : m_nMode == 2;
    // Done only after overSelection has been read from the mode; turned round, mode 2 would be
    // lost before it could choose the selection scope.
    if (view == nullptr && m_nMode == 2) m_nMode = 1;
    if (overSelection) {
      OnScopeSelection();
    } else {
      // With nothing selected the selection scope cannot be chosen.
      EnableItem(this, IDC_SEC_SCOPE_SELECTION, FALSE);
      CheckDlgButton(IDC_SEC_SCOPE_SELECTION, BST_UNCHECKED);
      CheckDlgButton(IDC_SEC_SCOPE_FILE, BST_CHECKED);
    }
  }
  // Called last: the base class moves the members into the controls, and the histories may just
  // have given m_strFind and m_strReplace their values.
  return CFindReplaceDialog::OnInitDialog();
}

// Mark All sets its flag and then presses the default button, so it reaches the view as an
// ordinary Find Next. DialogSearch looks at the flag and marks instead of searching.
void OEFindDlg::OnMarkAll() {
  m_bMarkAll = TRUE;
  SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// A selection scope applies only to Replace All, so finding and replacing single matches are
// switched off until the file scope is chosen.
void OEFindDlg::OnScopeSelection() {
  CheckDlgButton(IDC_SEC_SCOPE_SELECTION, BST_CHECKED);
  CheckDlgButton(IDC_SEC_SCOPE_FILE, BST_UNCHECKED);
  EnableItem(this, IDOK, FALSE);
  EnableItem(this, IDC_SEC_REPLACE, FALSE);
}

void OEFindDlg::OnScopeFile() {
  CheckDlgButton(IDC_SEC_SCOPE_SELECTION, BST_UNCHECKED);
  CheckDlgButton(IDC_SEC_SCOPE_FILE, BST_CHECKED);
  EnableItem(this, IDOK, TRUE);
  EnableItem(this, IDC_SEC_REPLACE, TRUE);
}

// ====================================================== opening the dialogs

OEFindDlg* SECEditCoreImpl::OpenFindDialog(bool replace) {
  const UINT templateId = replace ? kSecReplaceTemplate : kSecFindTemplate;
  auto* dlg = new OEFindDlg;
  dlg->m_nMode = replace ? 1 : 0;
  dlg->m_fr.Flags |= FR_ENABLETEMPLATE;
  dlg->m_fr.hInstance = AfxFindResourceHandle(MAKEINTRESOURCEA(templateId), RT_DIALOG);
  dlg->m_fr.lpTemplateName = MAKEINTRESOURCEA(templateId);
  // Must come before Create, because OnInitDialog works with the texts loaded here.
  LoadFindSettings(dlg);
  if (replace) {
    // The members are set before the window exists and are taken back if Create fails; otherwise
    // FocusOpenFindDialog would later use a deleted dialog.
    m_bReplaceOpen = TRUE;
    m_pReplaceDlg = dlg;
  } else {
    m_bFindOpen = TRUE;
    m_pFindDlg = dlg;
  }
  if (!dlg->Create(replace ? FALSE : TRUE, "", replace ? "" : nullptr, FR_DOWN | FR_ENABLETEMPLATE, EditWnd())) {
    delete dlg;
    if (replace) {
      m_bReplaceOpen = FALSE;
      m_pReplaceDlg = nullptr;
    } else {
      m_bFindOpen = FALSE;
      m_pFindDlg = nullptr;
    }
    return nullptr;
  }
  dlg->SetActiveWindow();
  dlg->ShowWindow(SW_SHOW);
  return dlg;
}

namespace {

// Focuses the open find or replace dialog (with both open, the other kind
// than the one asked for); false when neither is open.
bool FocusOpenFindDialog(SECEditCoreImpl& core, bool replace) {
  OEFindDlg* open[] = {core.m_bReplaceOpen ? core.m_pReplaceDlg : nullptr,
                       core.m_bFindOpen ? core.m_pFindDlg : nullptr};
  if (replace) std::swap(open[0], open[1]);
  for (OEFindDlg* dlg : open)
    if (dlg != nullptr) {
      dlg->SetFocus();
      return true;
    }
  return false;
}

}  // namespace

// A find or replace dialog that is already open gets the focus instead, so this does not add a
// second one beside it.
void SECEditCoreImpl::OnEditFind() {
  if (!FocusOpenFindDialog(*this, false)) OpenFindDialog(false);
}

void SECEditCoreImpl::OnEditReplace() {
  if (!FocusOpenFindDialog(*this, true)) OpenFindDialog(true);
}

// The search text comes from the document, the options from the stored settings. With nothing
// stored, a search goes forward and wraps, and the other options are off.
void SECEditCoreImpl::LoadFindSettings(OEFindDlg* dlg) {
  if (dlg == nullptr) return;
  GetFindText(dlg->m_strFind);
  const CString section = FindSettingsSection();
  dlg->m_bRegex = EngineProfileInt(section, FindSettingsKey(kFindRegexKeyString), 0);
  dlg->m_bMatchCase = EngineProfileInt(section, FindSettingsKey(kFindMatchCaseKeyString), 0);
  dlg->m_nDirection = EngineProfileInt(section, FindSettingsKey(kFindForwardKeyString), 1);
  dlg->m_bWrap = EngineProfileInt(section, FindSettingsKey(kFindWrapKeyString), 1);
  dlg->m_bWholeWord = EngineProfileInt(section, FindSettingsKey(kFindWordOnlyKeyString), 0);
}

// Proposes a search text: a selection within one line, else the word under the caret. On FALSE out
// is empty, and the dialog falls back on its history.
BOOL SECEditCoreImpl::GetFindText(CString& out) {
  out.Empty();
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return FALSE;
  // At least 1, so that the test below always looks at a byte inside the text.
  const int eolLength = std::max(1, edit->GetLineEndLength());
  // Looks at the byte where the break would begin: for "abc\r\n" with a break of 2 bytes, n is 5
  // and t[3] is the CR.
  auto endsWithLineEnd = [eolLength](const char* t, int n) {
    return n >= eolLength && (t[n - eolLength] == '\r' || t[n - eolLength] == '\n');
  };
  if (m_bSelection && m_pSelStartLine != nullptr && m_pSelStartLine == m_pSelEndLine &&
      m_nSelEndCol < kMaxLineColumns) {
    const EditLine* line = m_pSelStartLine;
    const int a = edit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol);
    int b = edit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol);
    const char* t = line->m_pText != nullptr ? line->m_pText : "";
    // A selection may reach to the right of the text, so its end is cut back to the line's length.
    b = std::min(b, static_cast<int>(line->m_length));
    int n = std::clamp(b - a, 0, kMaxLineColumns - 1);
    // If the selection starts beyond the text as well, b is now the smaller value; using the lower
    // of the two keeps the pointer within the line, and n is 0.
    std::string text(t + std::min(a, b), static_cast<size_t>(n));
    if (endsWithLineEnd(text.data(), n)) text.resize(static_cast<size_t>(n - eolLength));
    out = text.c_str();
    return TRUE;
  }
  EditLine* line = m_pCaretLine;
  if (line == nullptr || line->m_pText == nullptr) return FALSE;
  int n = line->m_length;
  if (endsWithLineEnd(line->m_pText, n)) n -= eolLength;
  const int o = CaretOffset();
  // The caret must stand on a character of the line itself, not on its break or past its end.
  if (n <= 0 || n < o + 1) return FALSE;
  const char* t = line->m_pText;
  // An underscore belongs to a word whatever the buffer's own word characters are.
  auto word = [&](int k) { return edit->IsWordChar(static_cast<unsigned char>(t[k])) || t[k] == '_'; };
  if (!word(o)) return FALSE;
  // Grows from the caret both ways: in "foo_bar = 1" with the caret at offset 5, s goes to 0 and e
  // to 7, which gives "foo_bar".
  int s = o;
  int e = o;
  while (s > 0 && word(s - 1)) --s;
  while (e < n && word(e)) ++e;
  out = CString(std::string(t + s, static_cast<size_t>(e - s)).c_str());
  return TRUE;
}

// ================================================ Find Next and Find Previous

void SECEditCoreImpl::FindAgain(bool forward) {
  // Cleared first so that the early returns below also count as not found; FindNextWith reports
  // this flag.
  m_bFound = FALSE;
  if (m_bFindOpen && m_pFindDlg != nullptr) {
    m_pFindDlg->SetFocus();
    return;
  }
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  const CString section = FindSettingsSection();
  // The pattern is the newest history entry and the options are the stored ones, so the search
  // repeats the last one even when no dialog has been open in this window.
  const CString pattern = EngineProfileString(section, FindHistoryKey(kFindKeyString, 1), "");
  // Without a stored pattern there is nothing to repeat, so the user is asked for one.
  if (pattern.IsEmpty()) {
    OnEditFind();
    return;
  }
  SEC_FIND_SPEC spec{};
  spec.pattern = pattern.GetString();
  if (EngineProfileInt(section, FindSettingsKey(kFindRegexKeyString), 0)) spec.flags |= SEC_FIND_REGEX;
  if (EngineProfileInt(section, FindSettingsKey(kFindMatchCaseKeyString), 0)) spec.flags |= SEC_FIND_MATCHCASE;
  if (EngineProfileInt(section, FindSettingsKey(kFindWordOnlyKeyString), 1)) spec.flags |= SEC_FIND_WHOLEWORD;
  if (forward) spec.flags |= SEC_FIND_FORWARD;
  m_bWrapSearch = EngineProfileInt(section, FindSettingsKey(kFindWrapKeyString), 1);

  // The last match is usually still selected. Starting behind it when going forward, or before it
  // when going back, keeps it from being found again.
  if (m_bSelection) {
    CaretToSelectionEdge(forward);
    ClearSelection(m_bRedraw);
    EnsureCaretVisible();
  }
  const TextPos origin{m_pCaretLine, CaretOffset()};
  TextPos pos = origin;
  const TextPos none{nullptr, 0};
  BOOL found = edit->FindText(pos, none, spec);
  if (!found && m_bWrapSearch) {
    // The second pass starts at the far end of the text and is bounded by the place where the
    // first began, so no part is searched for long twice.
    TextPos bound = origin;
    // Going back, the bound is moved on by the pattern's length, which leaves room for a match
    // that lies across the origin.
    if (!forward) bound.offset += static_cast<LONG>(std::strlen(spec.pattern));
    pos = TextEnd(!forward);
    found = edit->FindText(pos, bound, spec);
  }
  if (found) {
    // FindText has moved pos to the match and put its length into spec.
    SelectRange(&pos, spec.matchLength, m_bRedraw, 0);
    m_bFound = TRUE;
    return;
  }
  MessageBoxNumber(IDS_SEC_NOT_FOUND, reinterpret_cast<INT_PTR>(spec.pattern), m_bRedraw);
}

void SECEditCoreImpl::OnFindNext() { FindAgain(true); }
void SECEditCoreImpl::OnFindPrevious() { FindAgain(false); }

// The arguments are handed to FindAgain through the stored settings, so they also become the
// defaults of later searches. The newest history entry is overwritten, not pushed down; regex and
// wrap keep their stored values. A null or empty text makes FindAgain open the dialog, and the
// answer is FALSE.
BOOL SECEditCoreImpl::FindNextWith(const char* text, BOOL matchCase, BOOL wholeWord) {
  const CString section = FindSettingsSection();
  EngineWriteProfileString(section, FindHistoryKey(kFindKeyString, 1), text != nullptr ? text : "");
  EngineWriteProfileInt(section, FindSettingsKey(kFindMatchCaseKeyString), matchCase ? 1 : 0);
  EngineWriteProfileInt(section, FindSettingsKey(kFindWordOnlyKeyString), wholeWord ? 1 : 0);
  OnFindNext();
  return m_bFound;
}

// The settings are read afresh each time and written back only on OK, so Cancel changes nothing
// stored.
void SECEditCoreImpl::OnPageSetup() {
  if (m_pageSetupDlg == nullptr) return;
  m_pageSetupDlg->LoadPageSetup();
  if (m_pageSetupDlg->DoModal() == IDOK) m_pageSetupDlg->SavePageSetup();
}

// ============================================================= helpers

void SECEditCoreImpl::CaretToSelectionEdge(bool end) {
  // Line, column and line number of the caret change together; setting only some of them would
  // leave the caret naming two places. Without a selected line the caret stays where it is.
  SECEdit* edit = GetEdit();
  EditLine* line = end ? m_pSelEndLine : m_pSelStartLine;
  if (edit == nullptr || line == nullptr) return;
  m_pCaretLine = line;
  m_nCaretCol = end ? m_nSelEndCol : m_nSelStartCol;
  m_nCaretLine = edit->GetLineNumber(line);
}

// The end is found by walking all the lines, and its offset lies behind the last line's whole
// text. The line is null when the buffer has none. There must be a buffer, as this is not checked.
TextPos SECEditCoreImpl::TextEnd(bool last) {
  SECEdit* edit = GetEdit();
  EditLine* first = edit->GetFirstLine(edit->m_pFirstLine);
  if (!last) return TextPos{first, 0};
  EditLine* line = first;
  while (line != nullptr && line->m_pNext != nullptr) line = line->m_pNext;
  return TextPos{line, line != nullptr ? line->m_length : 0};
}

// With destroy TRUE the dialog object goes too, since it deletes itself with its window. A caller
// must not touch its dialog pointer afterwards. FALSE is for a dialog that is already closing.
void SECEditCoreImpl::CloseFindDialogs(BOOL destroy) {
  OEFindDlg* dialogs[2] = {m_bFindOpen ? m_pFindDlg : nullptr, m_bReplaceOpen ? m_pReplaceDlg : nullptr};
  // The pointers are copied above and cleared before any window is destroyed, so a call that comes
  // in during the destruction finds no open dialog.
  m_bFindOpen = m_bReplaceOpen = FALSE;
  m_pFindDlg = m_pReplaceDlg = nullptr;
  g_replaceActive = FALSE;
  if (!destroy) return;
  for (OEFindDlg* dlg : dialogs)
    if (dlg != nullptr && LiveFindDialogs().count(dlg) != 0 && dlg->GetSafeHwnd()) dlg->DestroyWindow();
}

// The view's text of the last match, as selected.
void SECEditCoreImpl::RememberMatch() {
  // The view owns this buffer, and freeing a null one is harmless. DialogReplace compares it with
  // the selection to see whether the match is still the one selected.
  std::free(m_pSearchBuf);
  BOOL block = FALSE;
  m_pSearchBuf = m_bSelection ? GetSelectedText(&block) : nullptr;
}

// ================================================= the dialog's notifications

LRESULT SECEditCoreImpl::OnFindReplace(WPARAM, LPARAM) {
  OEFindDlg* dlg = m_bFindOpen ? m_pFindDlg : m_bReplaceOpen ? m_pReplaceDlg : nullptr;
  SECEdit* edit = GetEdit();
  if (dlg == nullptr || edit == nullptr) return 0;
  // Brings the members up to date with the controls; everything below reads the members.
  dlg->UpdateData(TRUE);
  if (dlg->IsTerminating()) {
    // The dialog closes itself.
    CloseFindDialogs(FALSE);
    LastReplacement().Empty();
    std::free(m_pSearchBuf);
    m_pSearchBuf = nullptr;
    return 0;
  }
  const bool replaceDialog = m_bReplaceOpen != FALSE;
  SaveFindOptions(*dlg);
  if (replaceDialog) SaveReplaceText(*dlg);

  // The request holds its own copies of the texts, because the handlers may destroy the dialog
  // while they still need them.
  FindRequest request;
  request.pattern = dlg->m_strFind.GetString();
  if (dlg->MatchCase()) request.spec.flags |= SEC_FIND_MATCHCASE;
  if (dlg->m_nDirection == 1) request.spec.flags |= SEC_FIND_FORWARD;
  if (dlg->m_bRegex) request.spec.flags |= SEC_FIND_REGEX;
  if (dlg->m_bWholeWord) request.spec.flags |= SEC_FIND_WHOLEWORD;
  // Points into request.pattern, so that string must not change or move while the spec is in use.
  request.spec.pattern = request.pattern.c_str();
  if (replaceDialog) {
    request.replacement = dlg->m_strReplace.GetString();
    // This lets the user ask for an empty replacement by typing the marker.
    if (request.replacement == kTypedEmptyReplacement) request.replacement.clear();
    request.hasReplacement = true;
  }
  // Texts longer than a search takes are refused, never cut (the combo
  // boxes take no more).
  if (request.pattern.size() > static_cast<size_t>(kMaxFindPattern) ||
      request.replacement.size() > static_cast<size_t>(kMaxFindPattern))
    return 0;

  // Mark All also arrives here, as a press of the same button.
  if (dlg->FindNext()) {
    DialogSearch(dlg, request);
  } else if (dlg->ReplaceCurrent()) {
    DialogReplace(dlg, request);
  } else if (dlg->ReplaceAll()) {
    DialogReplaceAll(dlg, request);
  }
  return 0;
}

// The first press only finds and selects a match; each later one replaces the selected match and
// looks for the next. g_replaceActive tells the two apart.
void SECEditCoreImpl::DialogReplace(OEFindDlg* dlg, FindRequest& request) {
  if (!g_replaceActive) {
    DialogSearch(dlg, request);
    return;
  }
  CString selected;
  BOOL block = FALSE;
  GetSelectedTextString(selected, &block);
  // The user may have moved or edited since the match was found. If the selection no longer reads
  // as the remembered match, nothing is replaced and the press searches again.
  if (!m_bSelection || m_pSearchBuf == nullptr || selected != m_pSearchBuf) {
    DialogSearch(dlg, request);
    return;
  }
  SaveFindOptions(*dlg);
  SaveReplaceText(*dlg);
  LastReplacement() = request.replacement.c_str();
  {
    UndoGroupScope group(GetEdit());
    // Deletes the selected match and inserts the replacement in one undo group, leaving the caret
    // behind it.
    InsertStringAtCaret(request.replacement.c_str(), m_bRedraw, TRUE);
  }
  // A backward search must go on in front of the new text, or it could find a match inside it.
  // With a match at column 10 and "abc" put in, the caret goes from 13 back to 10.
  if (!(request.spec.flags & SEC_FIND_FORWARD))
    m_nCaretCol = std::max(0, m_nCaretCol - static_cast<int>(request.replacement.size()));
  EnableItemOf(dlg, IDC_SEC_REPLACE, TRUE);
  EnableItemOf(dlg, IDC_SEC_REPLACE_ALL, TRUE);
  if (CWnd* button = dlg->GetDlgItem(IDC_SEC_REPLACE)) button->SetFocus();
  g_replaceActive = TRUE;
  DialogSearch(dlg, request);
}

void SECEditCoreImpl::EnableItemOf(OEFindDlg* dlg, int id, BOOL enable) {
  if (dlg != nullptr && dlg->GetSafeHwnd()) EnableItem(dlg, id, enable);
}

// Searches from the caret and selects the match. Several paths destroy the dialog, so dlg is used
// only before those points, and callers do not use it after this returns.
void SECEditCoreImpl::DialogSearch(OEFindDlg* dlg, FindRequest& request) {
  SECEdit* edit = GetEdit();
  const bool forward = (request.spec.flags & SEC_FIND_FORWARD) != 0;
  if (m_bSelection) {
    // Starts at the edge that lies in the search's direction, so the selected match itself is
    // skipped.
    CaretToSelectionEdge(forward);
    if (!g_replaceActive) {
      ClearSelection(m_bRedraw);
      EditWnd()->Invalidate(TRUE);
      EnsureCaretVisible();
    }
  }
  const TextPos origin{m_pCaretLine, CaretOffset()};
  if (dlg->m_bMarkAll) {
    // The dialog goes first; the marking needs only the request's own copies.
    CloseFindDialogs(TRUE);
    MarkAll(request.spec);
    LastReplacement().Empty();
    return;
  }
  TextPos pos = origin;
  const TextPos none{nullptr, 0};
  BOOL found = edit->FindText(pos, none, request.spec);
  if (!found && dlg->m_bWrap) {
    TextPos bound = origin;
    // After a backward replacement the caret stands in front of the new text, so the bound is
    // moved on past it.
    if (!forward && request.hasReplacement) bound.offset += static_cast<LONG>(request.replacement.size());
    pos = TextEnd(!forward);
    found = edit->FindText(pos, bound, request.spec);
    // A wrapped search that lands exactly where it started has gone all the way round, which ends
    // the Replace sequence.
    if (found && g_replaceActive && pos.line == origin.line && pos.offset == origin.offset) {
      MessageBoxNumber(IDS_SEC_FINISHED_SEARCH, reinterpret_cast<INT_PTR>(request.spec.pattern), m_bRedraw);
      CloseFindDialogs(TRUE);
      LastReplacement().Empty();
      return;
    }
  }
  if (!found) {
    LastReplacement().Empty();
    // Running out of matches within a Replace sequence is its normal end: the user is told that
    // the search is finished and the dialog closes. Without a sequence the text was not there at
    // all, and the dialog stays open for another try.
    if (g_replaceActive) {
      MessageBoxNumber(IDS_SEC_FINISHED_SEARCH, reinterpret_cast<INT_PTR>(request.spec.pattern), m_bRedraw);
      CloseFindDialogs(TRUE);
      return;
    }
    MessageBoxNumber(IDS_SEC_NOT_FOUND, reinterpret_cast<INT_PTR>(request.spec.pattern), m_bRedraw);
    if (CWnd* combo = dlg->GetDlgItem(IDC_SEC_FIND_COMBO)) combo->SetFocus();
    // Without wrapping, another press would find nothing from here either, so both replace buttons
    // are switched off until a search succeeds.
    if (!dlg->m_bWrap && m_bReplaceOpen) {
      EnableItemOf(dlg, IDC_SEC_REPLACE, FALSE);
      EnableItemOf(dlg, IDC_SEC_REPLACE_ALL, FALSE);
    }
    return;
  }
  if (m_bReplaceOpen) {
    EnableItemOf(dlg, IDC_SEC_REPLACE, TRUE);
    EnableItemOf(dlg, IDC_SEC_REPLACE_ALL, TRUE);
    LastReplacement() = request.replacement.c_str();
    // From now on the next Replace press replaces this match.
    g_replaceActive = TRUE;
    SaveWindowRect(dlg);
  }
  SelectRange(&pos, request.spec.matchLength, m_bRedraw, 0);
  EnsureCaretVisible();
  // Must follow SelectRange, since it copies the selected text.
  RememberMatch();
  // The find dialog closes once it has a match; the replace dialog stays for the next press.
  if (m_bFindOpen) CloseFindDialogs(TRUE);
}

// Replaces from the top of the text, or within the selection, whatever the caret's place and the
// chosen direction. The caret is put back only when nothing was replaced.
void SECEditCoreImpl::DialogReplaceAll(OEFindDlg* dlg, FindRequest& request) {
  SECEdit* edit = GetEdit();
  CWaitCursor wait;
  SaveFindOptions(*dlg);
  SaveReplaceText(*dlg);
  EditLine* savedLine = m_pCaretLine;
  const int savedCol = m_nCaretCol;
  const int savedNumber = m_nCaretLine;
  const BOOL savedRedraw = m_bRedraw;
  // No repainting during the loop; the window is invalidated once at the end.
  m_bRedraw = FALSE;

  TextPos start = TextEnd(false);
  // A null line means no bound, so the search runs to the end of the text.
  TextPos end{nullptr, 0};
  const bool inSelection = dlg->IsDlgButtonChecked(IDC_SEC_SCOPE_SELECTION) == BST_CHECKED &&
                           m_pSelStartLine != nullptr && m_pSelEndLine != nullptr;
  if (inSelection) {
    // Taken now, as offsets, because the loop makes selections of its own and overwrites these
    // members.
    start = TextPos{m_pSelStartLine, edit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
    end = TextPos{m_pSelEndLine, edit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
  }
  m_pCaretLine = TextEnd(false).line;
  m_nCaretLine = 1;
  m_nCaretCol = 0;

  std::string pattern(ComboText(dlg, IDC_SEC_FIND_COMBO).GetString());
  std::string replacement(ComboText(dlg, IDC_SEC_REPLACE_COMBO).GetString());
  if (replacement == kTypedEmptyReplacement) replacement.clear();
  int refused = 0;
  int count = 0;
  // These texts were read anew from the boxes, so the limit is checked again for them.
  if (pattern.size() <= static_cast<size_t>(kMaxFindPattern) &&
      replacement.size() <= static_cast<size_t>(kMaxFindPattern)) {
    // A copy with the forward flag set, since ReplaceLoop always moves on towards the end, and
    // with the pattern read above in place of the request's.
    SEC_FIND_SPEC spec = request.spec;
    spec.flags |= SEC_FIND_FORWARD;
    spec.pattern = pattern.c_str();
    count = ReplaceLoop(spec, replacement, start, end, FALSE, &refused);
  } else {
    refused = IDS_SEC_LINE_TOO_LONG;
  }

  m_bRedraw = savedRedraw;
  // With no replacement the lines are unchanged, so the saved pointer is still good. After a
  // replacement that joined lines it might name a line that is gone, which is why it is not
  // restored then.
  if (count == 0) {
    m_pCaretLine = savedLine;
    m_nCaretCol = savedCol;
    m_nCaretLine = savedNumber;
    if (refused != 0)
      MessageBoxText(static_cast<UINT>(refused), m_bRedraw);
    else
      MessageBoxNumber(IDS_SEC_NOT_FOUND, reinterpret_cast<INT_PTR>(pattern.c_str()), m_bRedraw);
    LastReplacement().Empty();
    return;
  }
  ClearLineSelMarks();
  CloseFindDialogs(TRUE);
  EnsureCaretVisible();
  EditWnd()->Invalidate(TRUE);
  OnEditUpdate(this, 0, nullptr);
  g_replaceActive = FALSE;
  // The loop may have stopped part of the way. The replacements made so far stay, and the reason
  // is shown after the window is up to date.
  if (refused != 0) MessageBoxText(static_cast<UINT>(refused), m_bRedraw);
}

namespace {

// A plain match that takes a line's break ("\n" inside "\r\n") is replaced
// as a break: it is widened over the CR before its LF and selected to the
// next line, which joins the lines.
BOOL TakeLineBreakMatch(const EditLine* line, LONG* offset, LONG* length) {
  // A match of no length takes nothing, so it never counts as a line break.
  if (line == nullptr || line->m_pText == nullptr || *offset < 0 || *length <= 0) return FALSE;
  const LONG end = std::min<LONG>(*offset + *length, line->m_length);
  BOOL takes = FALSE;
  for (LONG k = *offset; k < end && !takes; ++k) takes = line->m_pText[k] == '\r' || line->m_pText[k] == '\n';
  // In "ab\r\n" a match of "\n" has offset 3 and length 1; it becomes offset 2 and length 2. A
  // match that already starts at the CR is left as it is.
  if (takes && *offset > 0 && line->m_pText[*offset] == '\n' && line->m_pText[*offset - 1] == '\r') {
    --*offset;
    ++*length;
  }
  return takes;
}

}  // namespace

// Replaces match after match between start and end in one undo group. The spec must ask for a
// forward search. Both results can be set: the count tells what was replaced, and *refused why the
// loop stopped early. The caret is left at the last replacement, so callers save it first if they
// need it.
int SECEditCoreImpl::ReplaceLoop(SEC_FIND_SPEC& spec, const std::string& replacement, TextPos start, TextPos end,
                                 BOOL mark, int* refused) {
  SECEdit* edit = GetEdit();
  UndoGroupScope group(edit);
  const BOOL regex = (spec.flags & SEC_FIND_REGEX) != 0;
  const LONG added = static_cast<LONG>(replacement.size());
  int count = 0;
  *refused = 0;
  // FindText moves start to the match and sets spec.matchLength; both are copied, as a line-break
  // match is widened below.
  while (edit->FindText(start, end, spec)) {
    EditLine* line = start.line;
    LONG matchOffset = start.offset;
    LONG matchLength = spec.matchLength;
    const BOOL lineBreak = !regex && TakeLineBreakMatch(line, &matchOffset, &matchLength);
    // The last line's break joins nothing: there is nothing left to replace.
    if (lineBreak && line->m_pNext == nullptr) break;
    // The line's change in length is taken from this: if "cat" becomes "tiger" the line grows by
    // 2, and a bound at offset 20 on the same line moves to 22.
    const LONG before = line->m_length;
    // The joined line may no longer exist after the replacement, so this pointer is only compared
    // afterwards, never followed.
    const EditLine* joined = lineBreak ? line->m_pNext : nullptr;
    TextPos at{line, matchOffset};
    // Selecting the match is what makes InsertStringAtCaret replace it, since that call deletes
    // the selection first.
    SelectRange(&at, matchLength, FALSE, regex || lineBreak);
    const int result = InsertStringAtCaret(replacement.c_str(), FALSE, TRUE);
    if (result != 0) {
      // The buffer refused the change (read-only, line too long).
      *refused = result;
      ClearSelection(FALSE);
      break;
    }
    ++count;
    // Sets only the line's mark; the buffer's bookmark count is not kept here, and ReplaceString
    // counts again afterwards.
    if (mark && !(line->m_flags & 0x4)) line->m_flags |= 0x4;
    // A bound on this line moves with the change of its length, so text
    // after the range is never searched.
    if (end.line == line) end.offset += line->m_length - before;
    // A bound on the joined line now lies on this one, after the change.
    if (joined != nullptr && end.line == joined) end = TextPos{line, end.offset + matchOffset + added};
    start.line = line;
    // The search goes on behind the new text. Without this, replacing "a" by "aa" would never end,
    // as each replacement holds a new match: a match at offset 3 continues at 5.
    start.offset = matchOffset + added;
    // The engine counts an empty regular-expression match as one
    // character; the change removed nothing when the match was empty.
    if (matchLength == 0 || (!lineBreak && line->m_length - before == added)) {
      // An empty match (an empty pattern, "^", "$") is replaced once per
      // line: go on at the next line.
      if (end.line == line || line->m_pNext == nullptr) break;
      start = TextPos{line->m_pNext, 0};
    }
  }
  return count;
}

// ======================================================= view operations

void SECEditCoreImpl::MarkAll(SEC_FIND_SPEC& spec) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  // Changes the caller's spec, so the direction chosen there no longer counts.
  spec.flags |= SEC_FIND_FORWARD;
  TextPos pos = TextEnd(false);
  const TextPos none{nullptr, 0};
  // The line becomes null after an empty match on the last line, which ends the loop.
  while (pos.line != nullptr && edit->FindText(pos, none, spec)) {
    // Counted only when newly marked, so a line with two matches, or one marked earlier, counts
    // once.
    if (!(pos.line->m_flags & 0x4)) {
      pos.line->m_flags |= 0x4;
      ++edit->m_bookmarkCount;
    }
    if (spec.matchLength == 0) {
      // An empty match marks its line once; go on at the next line.
      pos = TextPos{pos.line->m_pNext, 0};
      continue;
    }
    pos.offset += spec.matchLength;
  }
  if (edit->m_bookmarkCount != 0) {
    // Going to the top first makes the next bookmark the first one in the text. Bookmarks set
    // earlier count too, so the caret can move even if this search marked nothing.
    GoToTop(FALSE);
    OnNextBookmark();
    if (EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
  }
}

// Writes the settings that FindAgain and LoadFindSettings read, which is how Find Next repeats a
// search after the dialog has closed.
void SECEditCoreImpl::SaveFindOptions(OEFindDlg& dlg) {
  const CString section = FindSettingsSection();
  EngineWriteProfileInt(section, FindSettingsKey(kFindRegexKeyString), dlg.m_bRegex ? 1 : 0);
  EngineWriteProfileInt(section, FindSettingsKey(kFindMatchCaseKeyString), dlg.m_bMatchCase ? 1 : 0);
  EngineWriteProfileInt(section, FindSettingsKey(kFindForwardKeyString), dlg.m_nDirection);
  EngineWriteProfileInt(section, FindSettingsKey(kFindWrapKeyString), dlg.m_bWrap ? 1 : 0);
  AddFindHistory(dlg.m_strFind);
  EngineWriteProfileInt(section, FindSettingsKey(kFindWordOnlyKeyString), dlg.m_bWholeWord ? 1 : 0);
}

void SECEditCoreImpl::SaveReplaceText(OEFindDlg& dlg) {
  CString text = dlg.m_strReplace;
  AddReplaceHistory(text);
}

// Searches for the selected text, or for the word at the caret when nothing is selected. The text
// reaches FindAgain as the newest history entry, so it must be added before the search starts.
void SECEditCoreImpl::DirectSearch(bool forward) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  if (m_pSelStartLine == nullptr && m_pSelEndLine == nullptr) {
    TextPos a{}, b{};
    if (!GetWordAtCaret(&a, &b)) return;
    const bool atWordStart = a.line == m_pCaretLine && a.offset == CaretOffset();
    SelectPositions(a, b, FALSE);
    // With the caret at the start of the word, a forward search would first meet the word itself.
    // Selecting it counts as that match, and the next call goes on to the following one.
    if (forward && atWordStart) {
      CString text;
      BOOL block = FALSE;
      GetSelectedTextString(text, &block);
      AddFindHistory(text);
      return;
    }
  }
  CString text;
  BOOL block = FALSE;
  GetSelectedTextString(text, &block);
  AddFindHistory(text);
  if (forward)
    OnFindNext();
  else
    OnFindPrevious();
}

void SECEditCoreImpl::OnFindNextDirect() { DirectSearch(true); }
void SECEditCoreImpl::OnFindPreviousDirect() { DirectSearch(false); }

// The caller provides the string because spec.pattern points into it; it must live, unchanged, as
// long as the spec is used. A text that is too long is refused before either output is written.
BOOL SECEditCoreImpl::BuildFindSpec(SEC_FIND_SPEC& spec, std::string& pattern, const CString& text, BOOL up,
                                    BOOL wholeWord, BOOL matchCase, BOOL regex) {
  if (text.GetLength() > kMaxFindPattern) return FALSE;
  pattern = text.GetString();
  spec = SEC_FIND_SPEC{};
  if (!up) spec.flags |= SEC_FIND_FORWARD;
  if (wholeWord) spec.flags |= SEC_FIND_WHOLEWORD;
  if (matchCase) spec.flags |= SEC_FIND_MATCHCASE;
  if (regex) spec.flags |= SEC_FIND_REGEX;
  spec.pattern = pattern.c_str();
  return TRUE;
}

// Takes its options from the arguments, not from the stored settings, and shows no message of its
// own when nothing is found. Mode 1 marks all matches and answers TRUE even if there were none.
BOOL SECEditCoreImpl::FindString(const CString& text, BOOL up, BOOL wholeWord, BOOL matchCase, BOOL regex, int mode) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return FALSE;
  SEC_FIND_SPEC spec{};
  std::string pattern;
  if (!BuildFindSpec(spec, pattern, text, up, wholeWord, matchCase, regex)) return FALSE;
  if (m_bSelection) {
    CaretToSelectionEdge(!up);
    ClearSelection(m_bRedraw);
    EnsureCaretVisible();
  }
  if (mode == 1) {
    MarkAll(spec);
    return TRUE;
  }
  TextPos pos{m_pCaretLine, CaretOffset()};
  if (wholeWord && pos.line->m_pText != nullptr) {
    int s = pos.offset;
    int e = pos.offset;
    // A whole-word search should not begin in the middle of a word. With a word from 4 to 9 and
    // the caret at 6, a forward search starts at 9 and a backward one at 4; a caret at 4 going
    // forward, or at 9 going back, stays there.
    if (WordBoundsAt(pos.line->m_pText, pos.offset, &s, &e)) {
      if (!up)
        pos.offset = pos.offset == s ? s : e;
      else
        pos.offset = pos.offset == e ? e : s;
    }
  }
  const TextPos none{nullptr, 0};
  BOOL found = edit->FindText(pos, none, spec);
  if (!found && edit->m_wrapSearch) {
    // The second pass has no bound, so it can also return a match that lies beyond the starting
    // place.
    pos = TextEnd(up != FALSE);
    found = edit->FindText(pos, none, spec);
  }
  if (!found) return FALSE;
  SelectRange(&pos, spec.matchLength, TRUE, regex);
  return TRUE;
}

// Replaces the next match, or all of them, without a dialog. A single replacement with no match
// gives FALSE; replacing all gives TRUE even when nothing matched, since only a refused change
// counts as failure there.
BOOL SECEditCoreImpl::ReplaceString(const CString& find, const CString& replace, BOOL all, BOOL up, BOOL wholeWord,
                                    BOOL matchCase, BOOL regex, BOOL mark) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return FALSE;
  SEC_FIND_SPEC spec{};
  std::string pattern;
  if (!BuildFindSpec(spec, pattern, find, up, wholeWord, matchCase, regex)) return FALSE;
  if (replace.GetLength() > kMaxFindPattern) return FALSE;
  const std::string replacement(replace.GetString());
  if (m_bSelection) {
    // Starts at the front of the selection, so a forward search can replace the selected text
    // itself.
    CaretToSelectionEdge(false);
    ClearSelection(m_bRedraw);
    EnsureCaretVisible();
  }
  int refused = 0;
  if (all) {
    EditLine* savedLine = m_pCaretLine;
    const int savedCol = m_nCaretCol;
    const int savedNumber = m_nCaretLine;
    m_pCaretLine = TextEnd(false).line;
    m_nCaretLine = 1;
    m_nCaretCol = 0;
    // Replacing all runs from the top down, whatever direction was asked for.
    spec.flags |= SEC_FIND_FORWARD;
    const int count = ReplaceLoop(spec, replacement, TextEnd(false), TextPos{nullptr, 0}, mark, &refused);
    // Only an unchanged text lets the saved line pointer be used again.
    if (count == 0) {
      m_pCaretLine = savedLine;
      m_nCaretCol = savedCol;
      m_nCaretLine = savedNumber;
    }
  } else {
    TextPos pos{m_pCaretLine, CaretOffset()};
    if (!edit->FindText(pos, TextPos{nullptr, 0}, spec)) return FALSE;
    EditLine* line = pos.line;
    LONG length = spec.matchLength;
    const BOOL lineBreak = !regex && TakeLineBreakMatch(line, &pos.offset, &length);
    // The break of the last line has no line to join, so there is nothing to replace.
    if (lineBreak && line->m_pNext == nullptr) return FALSE;
    SelectRange(&pos, length, TRUE, regex || lineBreak);
    // Deletes the selected match and puts the replacement in its place, recorded for undo.
    refused = InsertStringAtCaret(replacement.c_str(), FALSE, TRUE);
    if (refused != 0)
      ClearSelection(FALSE);
    else if (mark)
      line->m_flags |= 0x4;
  }
  // Counted afresh, because marks were set without counting and joining lines can remove a marked
  // one.
  if (mark) edit->m_bookmarkCount = CountBookmarks();
  OnEditUpdate(this, 0, nullptr);
  if (EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
  return refused == 0 ? TRUE : FALSE;
}
