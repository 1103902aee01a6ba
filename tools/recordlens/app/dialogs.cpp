// The progress dialog, the search, condition, sort, reorder, path,
// property and about dialogs, and the operation message list.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mfc/commdlg.h"
#include "mfc/gdi.h"
#include "mfc/menu.h"
#include "rlapp.h"
#include "win/syscolor.h"
#include "win/version.h"

namespace recordlens {

// ------------------------------------------------------------ progress

CProgressDlg::CProgressDlg(UINT id) : CDialog(115), titleId(id ? id : 116) {}

// A caller that leaves without calling DestroyWindow still gets its owner window enabled again
// here.
CProgressDlg::~CProgressDlg() {
  if (m_hWnd) DestroyWindow();
}

// Whole percent of the range, rounded down: position 50 in 0 to 250 gives 5000 / 250, "20%". An
// empty range gives "0%". Values past 100 wrap, so 125 becomes "25%", while exactly 100 is kept.
// The offset times 100 has to fit in an int.
std::string CProgressDlg::PercentText(int position, int lower, int upper) {
  const int span = upper - lower;
  int p = span ? (position - lower) * 100 / span : 0;
  if (p != 100) p %= 100;
  char text[16];
  std::snprintf(text, sizeof text, "%d%c", p, '%');
  return text;
}

// Makes the dialog act as modal without a modal loop: the owner's top-level window is disabled
// while the caller goes on working.
BOOL CProgressDlg::Create(CWnd* owner) {
  CWnd* top = owner ? owner->GetTopLevelParent() : AfxGetMainWnd();
  owner_ = top ? top->m_hWnd : HWND();
  // The owner is disabled, and noted as such, only if it was enabled. Otherwise closing this
  // dialog would enable a window that some other modal dialog had disabled.
  if (owner_ && ::IsWindowEnabled(owner_)) {
    ::EnableWindow(owner_, FALSE);
    ownerDisabled_ = true;
  }
  if (!CDialog::Create(115, top)) {
    // Without a dialog nothing would later enable the owner, so a failed creation undoes the
    // disabling at once.
    if (ownerDisabled_) ::EnableWindow(owner_, TRUE);
    ownerDisabled_ = false;
    return FALSE;
  }
  return TRUE;
}

BOOL CProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::string title = LoadText(titleId);
  if (!title.empty()) SetWindowText(title.c_str());
  // SetRange and SetStep may be called before the window exists; they then only store their
  // values, which are passed to the progress bar here.
  SendDlgItemMessage(1003, PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
  SendDlgItemMessage(1003, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
  Show();
  return TRUE;
}

// The long work runs on the thread that owns the windows, so queued messages, a click on Cancel
// among them, are handled only when this is called. IsDialogMessage goes first so that Tab, Enter
// and Escape work in the dialog.
void CProgressDlg::PumpMessages() {
  if (!m_hWnd) return;
  MSG msg;
  while (::PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (!::IsDialogMessageA(m_hWnd, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
}

void CProgressDlg::Show() {
  const std::string text = PercentText(position_, lower, upper);
  // The label is written only when its text changes: over a range of 0 to 10000, positions 0 to 99
  // all read "0%" and cause a single update.
  if (text == shown_) return;
  shown_ = text;
  if (m_hWnd) SetDlgItemText(1004, text.c_str());
}

void CProgressDlg::SetRange(int l, int u) {
  lower = l, upper = u;
  if (m_hWnd) SendDlgItemMessage(1003, PBM_SETRANGE32, static_cast<WPARAM>(l), u);
}

void CProgressDlg::SetStep(int n) {
  step = n;
  if (m_hWnd) SendDlgItemMessage(1003, PBM_SETSTEP, static_cast<WPARAM>(n), 0);
}

// Unlike StepIt, this records the position even when there is no window.
void CProgressDlg::SetPos(int position) {
  PumpMessages();
  position_ = position;
  if (m_hWnd) SendDlgItemMessage(1003, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  Show();
}

void CProgressDlg::OffsetPos(int delta) { SetPos(position_ + delta); }

void CProgressDlg::StepIt() {
  PumpMessages();
  if (!m_hWnd) return;
  // The percentage is computed from position_ and not read from the control, so the two have to
  // advance together.
  position_ += step;
  SendDlgItemMessage(1003, PBM_STEPIT, 0, 0);
  Show();
}

// Workers must poll through this method: the pump inside it is what lets OnCancel run and set the
// flag.
bool CProgressDlg::IsCancelled() {
  PumpMessages();
  return cancelled;
}

// The base handler is not called, so the dialog stays open until the worker sees the flag and
// closes it.
void CProgressDlg::OnCancel() { cancelled = true; }

BOOL CProgressDlg::DestroyWindow() {
  // The owner is enabled before the dialog goes away; with the owner still disabled, Windows would
  // activate some other window instead. Clearing the flag makes a second call harmless.
  if (ownerDisabled_ && owner_) ::EnableWindow(owner_, TRUE);
  ownerDisabled_ = false;
  return m_hWnd ? CDialog::DestroyWindow() : TRUE;
}

// ------------------------------------------------------------ keyword

CDialogKeyword::CDialogKeyword() : CDialog(142) {}

BOOL CDialogKeyword::Create(CWnd* parent) { return CDialog::Create(142, parent); }

BOOL CDialogKeyword::OnInitDialog() {
  CDialog::OnInitDialog();
  CRecordLensApp& app = App();
  for (const std::string& k : app.settings.keywords) SendDlgItemMessage(1013, CB_ADDSTRING, 0, zmfc::Lp(k.c_str()));
  // A stored direction other than 0 or 2 becomes 1. The buttons do not follow numeric order: 0 is
  // 1030, 1 is 1034 and 2 is 1032, the same mapping as in OnCommand.
  walk.direction = app.keywordDirection == 0 ? 0 : app.keywordDirection == 2 ? 2 : 1;
  CheckRadioButton(1030, 1034, walk.direction == 0 ? 1030 : walk.direction == 2 ? 1032 : 1034);
  ignoreCase = app.keywordIgnoreCase;
  CheckDlgButton(1014, ignoreCase ? 1 : 0);
  return TRUE;
}

// Aims the dialog at another list and restarts the walk from start. The target and the rows are
// only borrowed, so they must outlive their use here or be released through RlDetachKeywordDialog.
// matcher is left alone, and callers set or clear it themselves.
void CDialogKeyword::PointAt(CWnd* t, int kind, const ItemList* r, int start) {
  target = t;
  viewKind = kind;
  rows = r;
  walk.start = walk.found = start;
  walk.repeat = walk.matches = 0;
}

// Does nothing without a target, rows or a keyword. Otherwise it updates the history, finds the
// next row from the walk state and posts the result to the target.
void CDialogKeyword::Search(const std::string& keyword) {
  if (!target || !rows || keyword.empty()) return;
  CRecordLensApp& app = App();
  std::vector<std::string>& history = app.settings.keywords;
  // The front of the history is the previous keyword, so this comparison has to come before the
  // history is changed below. A different keyword starts the repeat count again.
  if (history.empty() || history.front() != keyword) walk.repeat = 0;
  // Removing the keyword before inserting it keeps the history free of duplicates and puts the
  // latest first: searching b in a, b, c gives b, a, c.
  history.erase(std::remove(history.begin(), history.end(), keyword), history.end());
  history.insert(history.begin(), keyword);
  // The combo box mirrors the change to the history, and the check box is read only here. Without
  // a window the ignoreCase set earlier is used.
  if (m_hWnd) {
    const int at = static_cast<int>(
        SendDlgItemMessage(1013, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), zmfc::Lp(keyword.c_str())));
    if (at >= 0) SendDlgItemMessage(1013, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
    SendDlgItemMessage(1013, CB_INSERTSTRING, 0, zmfc::Lp(keyword.c_str()));
    SetDlgItemText(1013, keyword.c_str());
    ignoreCase = IsDlgButtonChecked(1014) != 0;
  }
  lastKeyword = keyword;
  CDBServer& db = app.db;
  // View 154 searches only the rows shown: with 1000 rows of which 200 are shown, count is 200.
  // Other views search the full list.
  const int count = std::min(rows->count(), viewKind == 154 ? rows->shown : rows->count());
  auto matches = [&](int row) {
    if (matcher) return matcher(row, keyword, ignoreCase);
    // Without a custom matcher the row is turned into a record number through the index list,
    // except for view 131, where row and record are the same.
    const int record = viewKind == 131 ? row : rows->indices[static_cast<std::size_t>(row)];
    return db.matchKeyword(viewKind, record, keyword.c_str(), ignoreCase);
  };
  const int result = NextKeywordRow(walk, count, matches);
  // The lParam of 0 marks a search result, in contrast to the 1 sent by OnCancel.
  if (target->m_hWnd) target->PostMessage(kMsgSelectRow, static_cast<WPARAM>(result), 0);
  // Direction and case choice are kept in the app so that the next dialog opens with them.
  app.keywordDirection = walk.direction;
  app.keywordIgnoreCase = ignoreCase;
}

BOOL CDialogKeyword::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case 1030:
      walk.direction = 0;
      return TRUE;
    case 1034:
      walk.direction = 1;
      return TRUE;
    case 1032:
      walk.direction = 2;
      return TRUE;
    case 1018: {
      CString text;
      GetDlgItemText(1013, text);
      Search(static_cast<const char*>(text));
      return TRUE;
    }
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// Enter starts a search and leaves the dialog open, where the base class would close it.
void CDialogKeyword::OnOK() { OnCommand(1018, 0); }

void CDialogKeyword::OnCancel() {
  // The lParam of 1 tells the list that searching is over, upon which COpeMsgView selects its
  // focused row again.
  if (target && target->m_hWnd) target->PostMessage(kMsgSelectRow, static_cast<WPARAM>(walk.found), 1);
  CRecordLensApp& app = App();
  // The app's pointer is cleared before DestroyWindow, because the object deletes itself in
  // PostNcDestroy and nothing in it may be touched afterwards.
  if (app.keywordDialog == this) app.keywordDialog = nullptr;
  DestroyWindow();
}

// A modeless dialog has no caller waiting to free it, so it frees itself with its window. It must
// therefore be allocated with new, as keywordDialogMade does.
void CDialogKeyword::PostNcDestroy() { delete this; }

// For use when the list that the dialog points at goes away: with a null target, Search returns at
// once and OnCancel posts nothing.
void RlDetachKeywordDialog() {
  CRecordLensApp& app = App();
  if (!app.keywordDialog) return;
  app.keywordDialog->PointAt(nullptr, 0, nullptr, 0);
  app.keywordDialog->matcher = nullptr;
}

// One dialog is kept and reused. After true, keywordDialog is set; after false it is null, so a
// later call tries again.
bool CRecordLensApp::keywordDialogMade() {
  if (keywordDialog) return true;
  keywordDialog = new CDialogKeyword;
  if (keywordDialog->Create(AfxGetMainWnd())) return true;
  delete keywordDialog;
  keywordDialog = nullptr;
  return false;
}

// ------------------------------------------------------------ condition

namespace {

// Applies one condition to a list. The field is the 1-based column choice, and entry 0 of each
// table is only a filler. In view 150, field 3 gives type 4, which is matched as a pattern, while
// field 1 gives type 2 and is compared by relation and bounds. A null result means that the view
// or field is not supported.
std::unique_ptr<ItemList> FilterRow(CDBServer& db, int viewKind, int field, const ItemList& list,
                                    const std::string& text) {
  // The text is prepared both ways before the field type is known; each branch then uses either
  // the parsed term or the trimmed pattern.
  const ConditionTerm t = ParseConditionText(text);
  const std::string pattern = TrimText(text);
  switch (viewKind) {
    case 150: {
      static const int kTypes[] = {0, 2, 3, 4, 16, 7, 8};
      if (field < 1 || field > 6) return nullptr;
      const int type = kTypes[field];
      if (type == 4 || type == 8) return db.filterByPattern(type, list, pattern.c_str());
      return db.filterByValue(type, list, t.relation, t.low, t.high);
    }
    case 152: {
      static const int kTypes[] = {0, 2, 3, 5, 6};
      if (field < 1 || field > 4) return nullptr;
      const int type = kTypes[field];
      if (type == 5 || type == 6) return db.filterByPattern(type, list, pattern.c_str());
      return db.filterByValue(type, list, t.relation, t.low, t.high);
    }
    case 154: {
      static const int kTypes[] = {0, 2, 3, 11, 12, 13, 19, 20};
      if (field < 1 || field > 7) return nullptr;
      const int type = kTypes[field];
      if (type >= 11 && type <= 13) return db.filterByPattern(type, list, pattern.c_str());
      return db.filterByDataValue(type, list, t.relation, t.low, t.high);
    }
    case 156: {
      static const int kTypes[] = {0, 2, 3, 18};
      if (field < 1 || field > 3) return nullptr;
      const int type = kTypes[field];
      if (type == 18) return db.filterByPattern(type, list, pattern.c_str());
      return db.filterByMessageValue(type, list, t.relation, t.low, t.high);
    }
    default:
      return nullptr;
  }
}

}  // namespace

std::unique_ptr<ItemList> ApplyConditions(CDBServer& db, int viewKind, const ItemList& rows,
                                          const std::vector<ConditionRow>& conditions) {
  return ApplyConditionsBy([&](int field, const ItemList& list,
                               const std::string& text) { return FilterRow(db, viewKind, field, list, text); },
                           rows, conditions);
}

// Conditions run from first to last with no precedence of AND over OR: A OR B AND C means (A OR B)
// AND C, and A AND B OR C means A AND (B OR C). With no conditions the result is a copy of rows.
std::unique_ptr<ItemList> ApplyConditionsBy(const RowFilter& filter, const ItemList& rows,
                                            const std::vector<ConditionRow>& conditions) {
  auto working = std::make_unique<ItemList>(rows);
  std::unique_ptr<ItemList> pendingOr;
  // The first row without a field ends the list, so conditions after a gap are ignored.
  for (std::size_t i = 0; i < conditions.size() && conditions[i].field > 0; ++i) {
    // While an OR is pending, working has not been narrowed yet, so both sides of the OR are
    // filtered from the same rows. If A keeps rows 1 and 2 and B keeps 5, the merge gives 1, 2 and
    // 5.
    std::unique_ptr<ItemList> part = filter(conditions[i].field, *working, conditions[i].text);
    if (!part) return nullptr;
    if (pendingOr) {
      part->indices = MergeRows(pendingOr->indices, part->indices);
      // The indices were replaced, so the shown count has to be set to match them.
      part->shown = static_cast<int>(part->indices.size());
      pendingOr.reset();
    }
    // Relation 0, OR, counts only if another condition follows; on the last one it is ignored and
    // the part simply becomes the result.
    const bool nextUsed = i + 1 < conditions.size() && conditions[i + 1].field > 0;
    if (conditions[i].relation == 0 && nextUsed)
      pendingOr = std::move(part);
    else
      working = std::move(part);
  }
  if (pendingOr) working = std::move(pendingOr);
  return working;
}

CDialogCondition::CDialogCondition() : CRowsDialog(147) {}

namespace {
// The field boxes have no regular numbering, so their ids are listed by row; the text boxes at
// 1036 + i and the relation boxes at 1041 + i can be computed.
const int kFieldBoxes[] = {1034, 1029, 1031, 1033, 1035};
}

// False means that nothing was applied and the dialog should stay open. True means that it can
// close, with failed telling whether a condition was rejected; in that case result and the saved
// settings are left untouched.
bool CDialogCondition::Apply(bool& failed) {
  failed = false;
  CRecordLensApp& app = App();
  std::vector<std::string>& history = app.settings.conditions;
  // Each text moves to the front in turn, so the text of the last filled row ends up first in the
  // history.
  for (const ConditionRow& r : rows) {
    if (r.text.empty()) continue;
    history.erase(std::remove(history.begin(), history.end(), r.text), history.end());
    history.insert(history.begin(), r.text);
  }
  // The five boxes list the history anew, each keeping its row's text.
  if (m_hWnd)
    for (int i = 0; i < 5 && i < static_cast<int>(rows.size()); ++i) {
      // Resetting a combo box also empties its edit field, which is why the text is set again
      // after the list is filled.
      SendDlgItemMessage(1036 + i, CB_RESETCONTENT);
      for (const std::string& h : history) SendDlgItemMessage(1036 + i, CB_ADDSTRING, 0, zmfc::Lp(h.c_str()));
      SetDlgItemText(1036 + i, rows[static_cast<std::size_t>(i)].text.c_str());
    }
  if (rows.empty() || rows[0].field == 0) return false;
  if (!source || !result) return false;
  std::unique_ptr<ItemList> filtered =
      rowFilter ? ApplyConditionsBy(rowFilter, *source, rows) : ApplyConditions(app.db, viewKind, *source, rows);
  if (!filtered) {
    failed = true;
    return true;
  }
  *result = *filtered;
  // A negative slot means that this kind of view has no place in the settings, so its conditions
  // are not remembered.
  const int slot = DialogSlotOf(viewKind);
  if (slot >= 0)
    for (int i = 0; i < 5 && i < static_cast<int>(rows.size()); ++i) {
      app.settings.slots.condField[i][slot] = rows[i].field;
      app.settings.slots.condText[i][slot] = rows[i].text;
      app.settings.slots.condRelation[i][slot] = rows[i].relation;
    }
  return true;
}

BOOL CDialogCondition::OnInitDialog() {
  CDialog::OnInitDialog();
  CRecordLensApp& app = App();
  const int slot = DialogSlotOf(viewKind);
  for (int i = 0; i < 5; ++i) {
    // This entry takes index 0, so column c sits at index c + 1, and the box selection can be used
    // directly as the 1-based field with 0 for unused.
    SendDlgItemMessage(kFieldBoxes[i], CB_ADDSTRING, 0, zmfc::Lp("(no item)"));
    if (columns) {
      // View 156 does not offer its last column as a field.
      const int n = columns->count() - (viewKind == 156 ? 1 : 0);
      for (int c = 0; c < n; ++c)
        SendDlgItemMessage(kFieldBoxes[i], CB_ADDSTRING, 0,
                           zmfc::Lp(columns->entries[static_cast<std::size_t>(c)].title));
    }
    for (const std::string& h : app.settings.conditions)
      SendDlgItemMessage(1036 + i, CB_ADDSTRING, 0, zmfc::Lp(h.c_str()));
    // OR is added first and AND second because the list index is stored as the relation, and
    // ApplyConditionsBy takes 0 as OR.
    SendDlgItemMessage(1041 + i, CB_ADDSTRING, 0, zmfc::Lp("OR"));
    SendDlgItemMessage(1041 + i, CB_ADDSTRING, 0, zmfc::Lp("AND"));
    // Saved conditions replace whatever the rows held; without a slot the rows set by the caller
    // are shown.
    if (slot >= 0) {
      rows[static_cast<std::size_t>(i)] = {app.settings.slots.condField[i][slot], app.settings.slots.condText[i][slot],
                                           app.settings.slots.condRelation[i][slot]};
    }
    SendDlgItemMessage(kFieldBoxes[i], CB_SETCURSEL, static_cast<WPARAM>(rows[static_cast<std::size_t>(i)].field), 0);
    SetDlgItemText(1036 + i, rows[static_cast<std::size_t>(i)].text.c_str());
    SendDlgItemMessage(1041 + i, CB_SETCURSEL, static_cast<WPARAM>(rows[static_cast<std::size_t>(i)].relation), 0);
  }
  return TRUE;
}

void CDialogCondition::OnOK() {
  for (int i = 0; i < 5; ++i) {
    ConditionRow& r = rows[static_cast<std::size_t>(i)];
    // A combo box with no selection returns -1, which is raised to 0, meaning no field here and OR
    // for the relation below.
    r.field = std::max(0, static_cast<int>(SendDlgItemMessage(kFieldBoxes[i], CB_GETCURSEL)));
    CString text;
    GetDlgItemText(1036 + i, text);
    r.text = static_cast<const char*>(text);
    r.relation = std::max(0, static_cast<int>(SendDlgItemMessage(1041 + i, CB_GETCURSEL)));
  }
  bool failed = false;
  if (!Apply(failed)) return;
  // A rejected condition closes the dialog as if canceled, so a caller that checks for IDOK does
  // not use a result that was never written.
  EndDialog(failed ? IDCANCEL : IDOK);
}

BOOL CDialogCondition::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Button 5 clears the five rows and, at once, their saved settings too, so canceling afterwards
  // does not bring the old conditions back.
  if (LOWORD(wParam) == 5) {
    const int slot = DialogSlotOf(viewKind);
    for (int i = 0; i < 5; ++i) {
      rows[static_cast<std::size_t>(i)] = ConditionRow{};
      SendDlgItemMessage(kFieldBoxes[i], CB_SETCURSEL, 0, 0);
      SetDlgItemText(1036 + i, "");
      SendDlgItemMessage(1041 + i, CB_SETCURSEL, 0, 0);
      if (slot >= 0) {
        App().settings.slots.condField[i][slot] = 0;
        App().settings.slots.condText[i][slot].clear();
        App().settings.slots.condRelation[i][slot] = 0;
      }
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------ sort

int SortKeyType(int viewKind, int keyIndex) {
  // Maps a 1-based column to the database's sort type, with -1 for a column that cannot sort. The
  // numbers differ from the filter types in FilterRow: column 1 of view 154 sorts as 9 but filters
  // as 2, so the tables cannot be shared.
  switch (viewKind) {
    case 150: {
      static const int k[] = {-1, 2, 3, 4, 16, 7, 8};
      return keyIndex >= 1 && keyIndex <= 6 ? k[keyIndex] : -1;
    }
    case 152: {
      static const int k[] = {-1, 2, 3, 5, 6};
      return keyIndex >= 1 && keyIndex <= 4 ? k[keyIndex] : -1;
    }
    case 153:
      return keyIndex >= 1 ? 17 : -1;
    case 154: {
      static const int k[] = {-1, 9, 10, 11, 12, 13};
      return keyIndex >= 1 && keyIndex <= 5 ? k[keyIndex] : -1;
    }
    case 156: {
      static const int k[] = {-1, 21, 22, 23};
      return keyIndex >= 1 && keyIndex <= 3 ? k[keyIndex] : -1;
    }
    default:
      return -1;
  }
}

// Sorts by several keys by running one pass per key, the least important first. For keys A then B
// the rows are sorted by B and then by A, and rows equal in A must keep their B order, so passes
// after the first need a sort that preserves ties.
void ApplySort(CDBServer& db, int viewKind, ItemList& rows, const std::vector<std::pair<int, bool>>& keys,
               Progress* progress) {
  const int n = rows.count();
  // The step is a hundredth of the total work, but at least 1 for short lists: 2 keys over 5000
  // rows give 100.
  const int step = std::max(1, static_cast<int>(keys.size()) * n / 100);
  int counter = 0;
  // Scratch space for half the rows plus one is shared by all the merge passes; 7 rows give 4
  // entries.
  std::vector<int> work(static_cast<std::size_t>(n / 2 + 1));
  for (std::size_t k = keys.size(); k-- > 0;) {
    if (db.isCancelled()) return;
    if (progress && progress->IsCancelled()) {
      // Stopping here leaves rows in the order reached by the passes already finished, which need
      // not be the order asked for.
      db.addMessage("MESSAGE, Canceled by user");
      return;
    }
    const int type = SortKeyType(viewKind, keys[k].first);
    if (type < 0) continue;
    const bool first = k + 1 == keys.size();
    bool ok = true;
    // No earlier order has to survive the first pass, so a heap sort will do there. View 150 uses
    // the merge sort even for that pass.
    if (first && viewKind != 150)
      ok = db.sortHeap(type, rows, keys[k].second, progress, step, counter);
    else
      ok = db.sortMerge(type, rows, keys[k].second, progress, step, counter, work, 0, n);
    if (!ok) return;
  }
}

CDialogSortOption::CDialogSortOption() : CRowsDialog(146) {}

bool CDialogSortOption::Apply() {
  // Without a first key there is nothing to sort by, and the false result keeps the dialog open.
  if (key[0] == 0 || !source || !result) return false;
  CRecordLensApp& app = App();
  *result = *source;
  std::vector<std::pair<int, bool>> keys;
  // The first empty key ends the list; keys set after it are not used, though they are still saved
  // below.
  for (int i = 0; i < 5 && key[i] != 0; ++i) {
    // The key lists offer only the columns that sort; their table index is the key.
    int index = 0, offered = 0;
    if (columns)
      for (const ColumnEntry& e : columns->entries) {
        // index counts all columns and offered only those that sort. If columns 1 and 3 sort and 2
        // does not, key 2 stops at index 3, the number SortKeyType expects. Without a column table
        // the key is passed on unchanged.
        ++index;
        if (e.sortKey && ++offered == key[i]) break;
      }
    keys.emplace_back(columns ? index : key[i], descending[i] != 0);
  }
  // A view can supply its own sorter, which then replaces both the database sort and the progress
  // dialog.
  if (rowSorter) {
    rowSorter(*result, keys);
  } else {
    CProgressDlg progress(32849);
    const bool shown = progress.Create(this) != FALSE;
    ApplySort(app.db, viewKind, *result, keys, shown ? &progress : nullptr);
    if (shown) progress.DestroyWindow();
  }
  const int slot = DialogSlotOf(viewKind);
  if (slot >= 0)
    for (int i = 0; i < 5; ++i) {
      app.settings.slots.sortKey[i][slot] = key[i];
      app.settings.slots.sortDescending[i][slot] = descending[i];
    }
  return true;
}

BOOL CDialogSortOption::OnInitDialog() {
  CDialog::OnInitDialog();
  const int slot = DialogSlotOf(viewKind);
  for (int i = 0; i < 5; ++i) {
    SendDlgItemMessage(1021 + i, CB_ADDSTRING, 0, zmfc::Lp("(no item)"));
    // Only sortable columns are listed, so a selection index counts those and not the table's
    // columns; Apply converts it back.
    if (columns)
      for (const ColumnEntry& e : columns->entries)
        if (e.sortKey) SendDlgItemMessage(1021 + i, CB_ADDSTRING, 0, zmfc::Lp(e.title));
    if (slot >= 0) {
      key[i] = App().settings.slots.sortKey[i][slot];
      descending[i] = App().settings.slots.sortDescending[i][slot];
    }
    SendDlgItemMessage(1021 + i, CB_SETCURSEL, static_cast<WPARAM>(key[i]), 0);
    // Each key has its own pair of radio buttons, ascending on the even id and descending on the
    // odd one: key 2 uses 1030 and 1031.
    CheckRadioButton(1026 + 2 * i, 1027 + 2 * i, descending[i] ? 1027 + 2 * i : 1026 + 2 * i);
  }
  return TRUE;
}

void CDialogSortOption::OnOK() {
  for (int i = 0; i < 5; ++i) {
    key[i] = std::max(0, static_cast<int>(SendDlgItemMessage(1021 + i, CB_GETCURSEL)));
    descending[i] = IsDlgButtonChecked(1027 + 2 * i) ? 1 : 0;
  }
  if (Apply()) EndDialog(IDOK);
}

BOOL CDialogSortOption::OnCommand(WPARAM wParam, LPARAM lParam) {
  // As in the condition dialog, button 5 also clears the saved settings immediately, so Cancel
  // does not restore them.
  if (LOWORD(wParam) == 5) {
    const int slot = DialogSlotOf(viewKind);
    for (int i = 0; i < 5; ++i) {
      key[i] = descending[i] = 0;
      SendDlgItemMessage(1021 + i, CB_SETCURSEL, 0, 0);
      CheckRadioButton(1026 + 2 * i, 1027 + 2 * i, 1026 + 2 * i);
      if (slot >= 0) App().settings.slots.sortKey[i][slot] = App().settings.slots.sortDescending[i][slot] = 0;
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------ jump, path, property

CDialogJump::CDialogJump() : CDialog(143) {}

BOOL CDialogJump::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1005, "0");
  return TRUE;
}

void CDialogJump::OnOK() {
  CString text;
  GetDlgItemText(1005, text);
  const std::string t = TrimText(static_cast<const char*>(text));
  // Only digits pass, after trimming, so an empty field, a sign or a decimal point brings up the
  // message and leaves the dialog open for another try.
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) {
    AfxMessageBox("Please enter an integer.", MB_OK);
    return;
  }
  number = static_cast<DWORD>(std::strtoul(t.c_str(), nullptr, 10));
  EndDialog(IDOK);
}

CDialogPath::CDialogPath() : CDialog(218) {}

BOOL CDialogPath::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1050, text.c_str());
  return TRUE;
}

// text serves as input and output: the caller's value fills the field, and it is replaced only on
// OK.
void CDialogPath::OnOK() {
  CString value;
  GetDlgItemText(1050, value);
  text = static_cast<const char*>(value);
  EndDialog(IDOK);
}

CDialogProperty::CDialogProperty() : CDialog(137) {}

// The caller has to fill version before the dialog opens, as it is read only here.
BOOL CDialogProperty::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1001, version.c_str());
  return TRUE;
}

CAboutDlg::CAboutDlg() : CDialog(100) {}

// If the file has no version block or it cannot be read, the line shows 0.0.0.0. Each 32-bit half
// holds two numbers, high word first: 0x00020001 and 0x00030004 give 2.1.3.4.
std::string CAboutDlg::VersionLine(const std::string& programFile) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(programFile.c_str(), &handle);
  std::string version = "0.0.0.0";
  if (size) {
    std::vector<char> block(size);
    // VerQueryValue sets info to a place inside block and allocates nothing, so it may be used
    // only while block exists.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoA(programFile.c_str(), 0, size, block.data()) &&
        VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&info), &length) && info) {
      char text[64];
      std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(HIWORD(info->dwFileVersionMS)),
                    static_cast<int>(LOWORD(info->dwFileVersionMS)), static_cast<int>(HIWORD(info->dwFileVersionLS)),
                    static_cast<int>(LOWORD(info->dwFileVersionLS)));
      version = text;
    }
  }
  // The loaded text is used as a printf format whose sole argument is the version string, so a
  // changed resource must keep to a single %s. The result is cut to 159 characters.
  std::string format = LoadText(32853);
  if (format.empty()) format = "Log Viewer Version %s";
  char line[160];
  std::snprintf(line, sizeof line, format.c_str(), version.c_str());
  return line;
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1051, VersionLine(App().programFile).c_str());
  return TRUE;
}

// ------------------------------------------------------------ reorder

CDialogEditItem::CDialogEditItem() : CDialog(144) {}

// Rebuilds the edited table from the chosen titles, which are the key between the two tables.
// Every entry is a fresh copy from available with only its order set, so other values held in
// edited before are replaced.
void CDialogEditItem::ApplyChosen() {
  if (!available || !edited) return;
  edited->entries.clear();
  for (std::size_t p = 0; p < chosen.size(); ++p)
    for (const ColumnEntry& e : available->entries)
      if (chosen[p] == e.title) {
        ColumnEntry c = e;
        c.order = static_cast<int>(p);
        edited->entries.push_back(c);
      }
}

BOOL CDialogEditItem::OnInitDialog() {
  CDialog::OnInitDialog();
  chosen.clear();
  if (available)
    for (const ColumnEntry& e : available->entries) SendDlgItemMessage(1009, LB_ADDSTRING, 0, zmfc::Lp(e.title));
  // Entries may be stored in any sequence, so for each position the one with that order is looked
  // up. An entry whose order lies outside 0 to count - 1 would not be listed.
  if (edited)
    for (int p = 0; p < edited->count(); ++p)
      for (const ColumnEntry& e : edited->entries)
        if (e.order == p) {
          chosen.push_back(e.title);
          SendDlgItemMessage(1010, LB_ADDSTRING, 0, zmfc::Lp(e.title));
        }
  // The add, remove and move buttons need a selection, and there is none yet.
  for (int id : {1011, 1012, 1013, 1014})
    if (CWnd* b = GetDlgItem(id)) b->EnableWindow(FALSE);
  return TRUE;
}

// Two lists work as one selection: choosing on one side clears the other and sets the buttons to
// fit. chosen holds the real state, and the right-hand list box is refilled from it after each
// change.
BOOL CDialogEditItem::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int left = static_cast<int>(SendDlgItemMessage(1009, LB_GETCURSEL));
  const int right = static_cast<int>(SendDlgItemMessage(1010, LB_GETCURSEL));
  auto refill = [this](int select) {
    SendDlgItemMessage(1010, LB_RESETCONTENT);
    for (const std::string& c : chosen) SendDlgItemMessage(1010, LB_ADDSTRING, 0, zmfc::Lp(c.c_str()));
    SendDlgItemMessage(1010, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
  };
  auto enable = [this](int id, bool on) {
    if (CWnd* b = GetDlgItem(id)) b->EnableWindow(on ? TRUE : FALSE);
  };
  switch (LOWORD(wParam)) {
    case 1009:
      if (HIWORD(wParam) == LBN_SELCHANGE && available && left >= 0) {
        // Setting a selection from code sends no LBN_SELCHANGE, so this does not come back here,
        // and the buttons have to be updated by hand.
        SendDlgItemMessage(1010, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        const std::string t = available->entries[static_cast<std::size_t>(left)].title;
        // An item already in use can be selected on the left but not added a second time.
        enable(1011, std::find(chosen.begin(), chosen.end(), t) == chosen.end());
        enable(1012, false), enable(1013, false), enable(1014, false);
      }
      return TRUE;
    case 1010:
      if (HIWORD(wParam) == LBN_SELCHANGE && right >= 0) {
        SendDlgItemMessage(1009, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        enable(1012, true), enable(1011, false);
        // Moving up needs an item above and moving down one below: with three chosen, the first
        // can only go down and the last only up.
        enable(1013, right > 0);
        enable(1014, right + 1 < static_cast<int>(chosen.size()));
      }
      return TRUE;
    case 1011:
      if (available && left >= 0) {
        const std::string t = available->entries[static_cast<std::size_t>(left)].title;
        if (std::find(chosen.begin(), chosen.end(), t) == chosen.end()) chosen.push_back(t);
        refill(static_cast<int>(chosen.size()) - 1);
        // The left list greys items that are in use, and it knows nothing of changes to chosen, so
        // it has to be repainted.
        if (CWnd* list = GetDlgItem(1009)) list->Invalidate(TRUE);
        enable(1013, true), enable(1014, false), enable(1011, false), enable(1012, true);
      }
      return TRUE;
    case 1012:
      if (right >= 0 && right < static_cast<int>(chosen.size())) {
        const std::string t = chosen[static_cast<std::size_t>(right)];
        chosen.erase(chosen.begin() + right);
        refill(-1);
        // The item given back is the one selected on the left, ready to add.
        int at = -1;
        if (available)
          for (std::size_t i = 0; i < available->entries.size() && at < 0; ++i)
            if (t == available->entries[i].title) at = static_cast<int>(i);
        SendDlgItemMessage(1009, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        if (CWnd* list = GetDlgItem(1009)) list->Invalidate(TRUE);
        enable(1013, false), enable(1014, false), enable(1012, false), enable(1011, true);
      }
      return TRUE;
    case 1013:
    case 1014: {
      // Button 1013 moves the item up and 1014 down. A move past either end is ignored, and the
      // selection follows the moved item.
      const int to = right + (LOWORD(wParam) == 1013 ? -1 : 1);
      if (right >= 0 && to >= 0 && to < static_cast<int>(chosen.size())) {
        std::swap(chosen[static_cast<std::size_t>(right)], chosen[static_cast<std::size_t>(to)]);
        refill(to);
      }
      return TRUE;
    }
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

void CDialogEditItem::OnOK() {
  // The edited table is written only here, so Cancel leaves it as it was however much the lists
  // were changed.
  ApplyChosen();
  EndDialog(IDOK);
}

// List 1009 is drawn by its owner, and both messages come to this dialog with the control id in
// wParam. The row height may be asked for before OnInitDialog has run, so the answer must not
// depend on anything set up there.
LRESULT CDialogEditItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM && wParam == 1009) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 13;
    return TRUE;
  }
  if (message == WM_DRAWITEM && wParam == 1009) {
    DrawAvailable(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CDialogEditItem::DrawAvailable(const DRAWITEMSTRUCT& item) {
  // For an empty list Windows passes an item id of -1, which as an unsigned value is larger than
  // any index and is turned away here too.
  if (!available || item.itemID >= available->entries.size()) return;
  const std::string title = available->entries[item.itemID].title;
  const bool inUse = std::find(chosen.begin(), chosen.end(), title) != chosen.end();
  // An item in use is drawn grey and without the highlight even when selected, which matches the
  // disabled add button.
  const bool highlighted = !inUse && (item.itemState & ODS_SELECTED);
  CDC* dc = CDC::FromHandle(item.hDC);
  RECT box = item.rcItem;
  dc->FillSolidRect(&box, ::GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF oldText = dc->SetTextColor(::GetSysColor(inUse         ? COLOR_GRAYTEXT
                                                          : highlighted ? COLOR_HIGHLIGHTTEXT
                                                                        : COLOR_WINDOWTEXT));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  RECT text = box;
  text.left += 2;
  dc->DrawText(title.c_str(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The DC belongs to the list box, so its background mode and text colour are put back as they
  // were.
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  if (item.itemState & ODS_FOCUS) dc->DrawFocusRect(&box);
}

// ------------------------------------------------------------ operation messages

BEGIN_MESSAGE_MAP(COpeMsgView, CListCtrl)
ON_COMMAND(32826, OnSaveData)
ON_COMMAND(32813, OnKeyword)
ON_COMMAND(32815, OnJump)
ON_COMMAND(32816, OnTop)
ON_COMMAND(32817, OnEnd)
ON_MESSAGE(kOperationMessageAdded, OnMessageAdded)
ON_MESSAGE(kMsgSelectRow, OnSelectRow)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

COpeMsgView::COpeMsgView() = default;
// The database must not keep the handle of a window that is gone. During shutdown the application
// object may no longer exist, hence the check.
COpeMsgView::~COpeMsgView() {
  if (AfxGetApp()) App().db.setMessageWindow(HWND());
}

void COpeMsgView::Fill() {
  if (!m_hWnd) return;
  // Redrawing is off while the rows are replaced, to avoid flicker and a repaint per row; it must
  // be turned on again or the list stays frozen.
  SetRedraw(FALSE);
  CDBServer& db = App().db;
  const int n = db.getMessageCount();
  DeleteAllItems();
  rows.indices.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Row and message number are the same here, which is what the keyword search assumes for view
    // 131; the first column shows the number counted from 1.
    rows.indices[static_cast<std::size_t>(i)] = i;
    InsertItem(i, std::to_string(i + 1).c_str());
    SetItemText(i, 1, db.getMessageText(i));
  }
  rows.shown = n;
  SetRedraw(TRUE);
}

// Mode 0 selects, focuses and scrolls to the row. Modes 1 and 2 ignore row and switch the
// highlight of the focused row off and on, so mode 2 undoes mode 1. selectedRow changes only in
// mode 0.
void COpeMsgView::SelectRow(int row, int mode) {
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  if (mode == 1) {
    if (focused >= 0) SetItemState(focused, 0, LVIS_SELECTED);
    return;
  }
  if (mode == 2) {
    if (focused >= 0) SetItemState(focused, LVIS_SELECTED, LVIS_SELECTED);
    return;
  }
  selectedRow = row;
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(row, FALSE);
}

LRESULT COpeMsgView::OnMessageAdded(WPARAM, LPARAM) {
  // The whole list is filled again for each new message, and the newest one is then selected and
  // scrolled into view.
  Fill();
  if (GetItemCount() > 0) SelectRow(GetItemCount() - 1, 0);
  return 0;
}

// Answers the keyword dialog: a nonzero lParam means that it was closed, so the focused row is
// highlighted again. A row number beyond the list removes the highlight.
LRESULT COpeMsgView::OnSelectRow(WPARAM wParam, LPARAM lParam) {
  const int row = static_cast<int>(wParam);
  if (lParam)
    SelectRow(row, 2);
  else if (row >= GetItemCount())
    SelectRow(row, 1);
  else
    SelectRow(row, 0);
  return 0;
}

void COpeMsgView::OnTop() {
  if (GetItemCount() > 0) SelectRow(0, 0);
}
void COpeMsgView::OnEnd() {
  if (GetItemCount() > 0) SelectRow(GetItemCount() - 1, 0);
}

void COpeMsgView::OnJump() {
  CDialogJump dialog;
  if (dialog.DoModal() != IDOK) return;
  // Numbers count from 1 as in the first column, so 5 selects row 4; 0 and numbers beyond the list
  // are ignored without a message.
  if (dialog.number >= 1 && static_cast<int>(dialog.number) <= GetItemCount())
    SelectRow(static_cast<int>(dialog.number) - 1, 0);
}

void COpeMsgView::OnKeyword() {
  CRecordLensApp& app = App();
  if (!app.keywordDialogMade()) return;
  // selectedRow is negative after a click on empty space, and the search needs a real starting
  // row.
  if (selectedRow < 0) selectedRow = 0;
  app.keywordDialog->PointAt(this, 131, &rows, selectedRow);
  // Another view may have left its own matcher in the shared dialog; with none set, the search
  // goes through the database.
  app.keywordDialog->matcher = nullptr;
  app.keywordDialog->ShowWindow(SW_SHOW);
  SelectRow(0, 1);
}

void COpeMsgView::OnSetFocus(CWnd* pOldWnd) {
  CListCtrl::OnSetFocus(pOldWnd);
  CRecordLensApp& app = App();
  if (app.keywordDialog) {
    // The one keyword dialog follows the focus, so a search applies to the list used last. This
    // also restarts its walk from the selected row.
    app.keywordDialog->PointAt(this, 131, &rows, std::max(0, selectedRow));
    app.keywordDialog->matcher = nullptr;
  }
}

void COpeMsgView::OnLButtonDown(UINT nFlags, CPoint point) {
  selectedRow = HitTest(point);
  CRecordLensApp& app = App();
  // Only the walk's start is moved, so a click in this list changes where the next search begins
  // without resetting its other state. A dialog aimed at another list is left alone.
  if (app.keywordDialog && app.keywordDialog->target == this) app.keywordDialog->walk.start = selectedRow;
  CListCtrl::OnLButtonDown(nFlags, point);
}

void COpeMsgView::OnRButtonDown(UINT, CPoint point) {
  CPoint screen = point;
  // The click arrives in client coordinates, while a popup menu is placed in screen coordinates.
  ClientToScreen(&screen);
  App().showPopupMenu(screen.x, screen.y, 105, this);
}

// The rows are taken from the list control, so the file holds what was last filled in, numbers
// included.
bool COpeMsgView::SaveTo(const std::string& path) {
  CRecordLensApp& app = App();
  std::string out = "Log," + app.docPath + "\nAbs," + app.db.objectFilePath() + "\nDate," + ExportDate() +
                    "\nView,  Operation Message View\n\nNo.,Message\n";
  for (int i = 0; i < GetItemCount(); ++i)
    out += std::string(static_cast<const char*>(GetItemText(i, 0))) + "," +
           static_cast<const char*>(GetItemText(i, 1)) + "\n";
  return RlWriteExport(path, out);
}

void COpeMsgView::OnSaveData() {
  CRecordLensApp& app = App();
  // The file dialog is given no folder of its own, so the current directory is set first to make
  // it open at the configured save path.
  if (!app.settings.dataSavePath.empty()) SetCurrentDirectoryA(app.settings.dataSavePath.c_str());
  CFileDialog dialog(FALSE, "csv", "*.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  SaveTo(static_cast<const char*>(dialog.GetPathName()));
}

void COpeMsgView::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const int row = static_cast<int>(item->itemID);
  // The highlight follows the list's own item state, which SelectRow changes; the state passed in
  // with the draw request is used only for the focus.
  const bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  const COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  dc->FillSolidRect(&item->rcItem, back);
  dc->SetBkColor(back);
  dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  int left = item->rcItem.left;
  for (int c = 0; c < 2; ++c) {
    const int width = GetColumnWidth(c);
    const int inset = c == 0 ? 2 : 6;
    std::string text = static_cast<const char*>(GetItemText(row, c));
    if (text.size() > 259) text.resize(259);
    // The room is the column width less the inset on both sides, 2 pixels each for the number and
    // 6 for the message: a message column of 300 leaves 288.
    const int room = width - (c == 0 ? 4 : 12);
    // Text that is too wide loses characters from its end until it fits together with the three
    // dots, which the + 3 accounts for. In a very narrow column only the dots remain. The cut to
    // 259 characters above limits how often this loop can measure.
    if (dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx > room) {
      while (!text.empty() && dc->GetTextExtent((text + "...").c_str(), static_cast<int>(text.size()) + 3).cx > room)
        text.pop_back();
      text += "...";
    }
    CRect cell(left + inset, item->rcItem.top, left + width - inset, item->rcItem.bottom);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &cell,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    left += width;
  }
  // The focus rectangle is drawn last, over the finished cells, and only while the list itself has
  // the keyboard focus.
  if ((item->itemState & ODS_FOCUS) && ::GetFocus() == m_hWnd) dc->DrawFocusRect(&item->rcItem);
}

}  // namespace recordlens
