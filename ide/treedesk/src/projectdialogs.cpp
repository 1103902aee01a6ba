/*
 * Drives the modal project dialogs on one pattern: the public members are filled first,
 * OnInitDialog copies them into the controls, and OnOK reads the controls back before the dialog
 * ends. Refused input shows a message and leaves the dialog open. The configuration editor
 * differs, since each of its buttons changes the project through front_ at once and then reloads
 * the dialog's own lists. It opens the new-configuration dialog, and the two share the entry text
 * made by ConfigurationEntry. The dependency dialog stores changed checks in links before it shows
 * another project.
 */
#include "projectdialogs.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "builddialogs.h"
#include "internal.h"
#include "mfc/ddx.h"
#include "mfc/waitcursor.h"
#include "prjsvc.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/itemtext.h"
#include "ui/zui.h"

namespace treedesk {

std::string ItemText(HWND dialog, int id) { return zui::WindowText(::GetDlgItem(dialog, id)); }

std::string ListText(HWND list, UINT lengthMessage, UINT textMessage, int index) {
  return zui::ItemText(list, lengthMessage, textMessage, static_cast<WPARAM>(index));
}

std::vector<std::string> ListEntries(HWND list) {
  std::vector<std::string> out;
  // LB_GETCOUNT answers LB_ERR (-1) on failure, so the loop then runs zero times and the result is
  // empty.
  const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) out.push_back(ListText(list, LB_GETTEXTLEN, LB_GETTEXT, static_cast<int>(i)));
  return out;
}

namespace {

// Used after a refused name: with the whole text selected, the next typing replaces it.
void FocusAndSelectAll(CDialog& dialog, int id) {
  HWND item = ::GetDlgItem(dialog.GetSafeHwnd(), id);
  if (!item) return;
  ::SetFocus(item);
  ::SendMessageA(item, EM_SETSEL, 0, -1);
}

}  // namespace

// CDlgNewTarget relies on this exact form: it compares its preview with entries built here and
// splits a chosen entry at " - " again. Change the separator in both places.
std::string ConfigurationEntry(const std::string& projectName, const std::string& configuration) {
  return projectName + " - " + configuration;
}

// ---- CDlgProjectRename

BOOL CDlgProjectRename::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, kName, name.c_str());
  return result;
}

void CDlgProjectRename::OnOK() {
  // The text is taken as typed, an empty name included; no check is made here.
  name = ItemText(m_hWnd, kName);
  EndDialog(IDOK);
}

BOOL CDlgProjectRename::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
    if (front_) front_->ShowHelpTopic("html\\BLD_WIN_WSP_FileView.htm#chgproject");
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---- CDlgCreateFolder

BOOL CDlgCreateFolder::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, kName, "");
  ::SetDlgItemTextA(m_hWnd, kFilter, "");
  // The name starts empty, so OK starts disabled; the EN_CHANGE branch of OnCommand enables it
  // again.
  if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::EnableWindow(ok, FALSE);
  return result;
}

void CDlgCreateFolder::OnOK() {
  name = ItemText(m_hWnd, kName);
  filter = ItemText(m_hWnd, kFilter);
  EndDialog(IDOK);
}

BOOL CDlgCreateFolder::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == kName && HIWORD(wParam) == EN_CHANGE) {
    // EN_CHANGE comes after the edit control has taken the change, so this reads the new text.
    // Only the name counts: the filter may stay empty, and a single space is enough to enable OK.
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::EnableWindow(ok, !ItemText(m_hWnd, kName).empty());
    return TRUE;
  }
  if (id == IDHELP && HIWORD(wParam) == BN_CLICKED) {
    if (front_) front_->ShowHelpTopic("html\\BLD_DLG_NewFolder.htm");
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---- CDlgOrganization

BOOL CDlgOrganization::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, kList);
  for (size_t i = 0; i < entries.size(); ++i) {
    ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i].c_str()));
    // Uses the index in entries as the list box index, which holds only while the list box keeps
    // insertion order, that is, has no sorting style.
    if (entries[i] == current) ::SendMessageA(list, LB_SETCURSEL, i, 0);
  }
  return result;
}

void CDlgOrganization::OnOK() {
  HWND list = ::GetDlgItem(m_hWnd, kList);
  const LRESULT at = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL gives LB_ERR (-1) when nothing is selected; OK then still closes the dialog, with
  // chosen empty.
  chosen = at < 0 ? std::string() : ListText(list, LB_GETTEXTLEN, LB_GETTEXT, static_cast<int>(at));
  EndDialog(IDOK);
}

// ---- CDlgNewTarget

bool CDlgNewTarget::CheckProjectName(const std::string& name) {
  // std::all_of is true for an empty range, so the empty name needs its own test. "Debug_2"
  // passes, while "Win32 Debug" fails on the space.
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

BOOL CDlgNewTarget::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  HWND combo = ::GetDlgItem(m_hWnd, kSource);
  for (const auto& entry : entries) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
  ::SetDlgItemTextA(m_hWnd, kName, newName.c_str());
  RefreshPreview();
  return result;
}

// The preview is more than display: OnOK compares its text with the existing entries, so it has to
// follow each change of the name.
void CDlgNewTarget::RefreshPreview() {
  ::SetDlgItemTextA(m_hWnd, kPreview, ConfigurationEntry(projectName, ItemText(m_hWnd, kName)).c_str());
}

BOOL CDlgNewTarget::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kName && HIWORD(wParam) == EN_CHANGE) {
    RefreshPreview();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgNewTarget::OnOK() {
  const std::string preview = ItemText(m_hWnd, kPreview);
  const std::string name = ItemText(m_hWnd, kName);
  const HWND owner = m_hWnd;
  // Existing entries are tested before the characters, so a name that fails both tests gets the
  // message for a taken name. An empty name gives a preview such as "App - ", which matches no
  // ordinary entry, and is refused by CheckProjectName below.
  if (std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return EqualNoCase(e, preview); })) {
    if (front_) front_->ShowMessage(owner, 4463, 0, kMbIconExclamation);
    FocusAndSelectAll(*this, kName);
    return;
  }
  if (!CheckProjectName(name)) {
    if (front_) front_->ShowMessage(owner, 4485, 0, kMbIconExclamation);
    FocusAndSelectAll(*this, kName);
    return;
  }
  newName = name;
  HWND combo = ::GetDlgItem(m_hWnd, kSource);
  // With no selection CB_GETCURSEL gives CB_ERR (-1), and the combo's own window text is used
  // instead.
  const LRESULT at = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  const std::string source =
      at < 0 ? ItemText(m_hWnd, kSource) : ListText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<int>(at));
  // Splits at the first " - ". For "App - Win32 Debug" dash is 3, so the project is "App" and the
  // configuration starts at 3 + 3 = 6, "Win32 Debug". Without a separator the whole text becomes
  // the project and the source configuration is empty.
  const size_t dash = source.find(" - ");
  projectName = source.substr(0, dash);
  sourceConfiguration = dash == std::string::npos ? std::string() : source.substr(dash + 3);
  EndDialog(IDOK);
}

// ---- CDlgOrganiModify

BOOL CDlgOrganiModify::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  tree.SubclassDlgItem(kTree, this);
  tree.DeleteAllItems();
  HTREEITEM activeItem;
  for (size_t i = 0; i < projects.size(); ++i) {
    HTREEITEM project = tree.InsertItem(projects[i].c_str(), TVI_ROOT, TVI_LAST);
    // configurations runs parallel to projects by index; a project beyond its end gets a row
    // without children.
    const std::string list = i < configurations.size() ? configurations[i] : std::string();
    for (const auto& configuration : SplitList(list)) {
      HTREEITEM child = tree.InsertItem(configuration.c_str(), project, TVI_LAST);
      if (projects[i] == activeProject && configuration == activeTarget) activeItem = child;
    }
    // Expanding has to follow the inserts, because a tree item without children has nothing to
    // expand.
    tree.Expand(project, TVE_EXPAND);
  }
  if (activeItem) {
    tree.EnsureVisible(activeItem);
    tree.SelectItem(activeItem);
  }
  UpdateRemoveButton();
  return result;
}

void CDlgOrganiModify::UpdateRemoveButton() {
  HTREEITEM item = tree.GetSelectedItem();
  HTREEITEM parent = item ? tree.GetParentItem(item) : HTREEITEM();
  bool enable = false;
  // A row with a parent is a configuration; project rows sit at the root and never enable the
  // button. A second sibling must exist too, so with one configuration left the button is
  // disabled, and with two it is enabled.
  if (parent) {
    HTREEITEM first = tree.GetChildItem(parent);
    enable = first && tree.GetNextSiblingItem(first);
  }
  if (HWND button = ::GetDlgItem(m_hWnd, kRemove)) ::EnableWindow(button, enable);
}

// Refreshes this dialog's lists after front_ has added or removed a configuration, so that they
// don't keep the earlier state.
void CDlgOrganiModify::TakeFrontLists() {
  if (!front_) return;
  projects = front_->projects;
  configurations = front_->projectConfigurations;
}

void CDlgOrganiModify::RemoveSelected() {
  HTREEITEM item = tree.GetSelectedItem();
  HTREEITEM parent = item ? tree.GetParentItem(item) : HTREEITEM();
  if (!parent || !front_) return;
  char caption[256] = {};
  ::GetWindowTextA(m_hWnd, caption, sizeof caption);
  if (ShowMessageWithCaption(front_->messageHelp.Get(), m_hWnd, 4460, caption, kMbYesNoExclamation) == IDNO) return;
  CWaitCursor wait;
  // Both names are read from the tree here, before DeleteItem below makes the item handle invalid.
  front_->RemoveTarget(tree.GetItemText(parent).str(), tree.GetItemText(item).str());
  TakeFrontLists();
  tree.DeleteItem(item);
  front_->LoadProjectList();
  for (size_t combo = 0; front_->combos && combo < front_->combos->ComboCount(); ++combo)
    front_->FillTargetCombo(combo);
  UpdateRemoveButton();
}

void CDlgOrganiModify::AddToSelected() {
  HTREEITEM item = tree.GetSelectedItem();
  if (!item || !front_) return;
  // Either kind of row will do: a configuration leads to its parent, a project stands for itself.
  HTREEITEM project = tree.GetParentItem(item) ? tree.GetParentItem(item) : item;
  const std::string projectName = tree.GetItemText(project).str();
  CDlgNewTarget dialog(front_, this);
  dialog.projectName = projectName;
  for (HTREEITEM child = tree.GetChildItem(project); child; child = tree.GetNextSiblingItem(child)) {
    const std::string configuration = tree.GetItemText(child).str();
    // entries is empty only for the first child, so the first configuration's name becomes the
    // preset for the new one.
    if (dialog.entries.empty()) dialog.newName = configuration;
    dialog.entries.push_back(ConfigurationEntry(projectName, configuration));
  }
  if (DoTreeDeskModal(dialog) != IDOK) return;
  CWaitCursor wait;
  // A cancelled dialog or a failed AddTarget returns before the tree and the lists are touched.
  if (!front_->AddTarget(dialog.projectName, dialog.sourceConfiguration, dialog.newName)) return;
  TakeFrontLists();
  tree.InsertItem(dialog.newName.c_str(), project, TVI_LAST);
  // Selecting the project row means the UpdateRemoveButton call at the end disables the remove
  // button, as that row has no parent.
  tree.SelectItem(project);
  front_->LoadProjectList();
  for (size_t combo = 0; front_->combos && combo < front_->combos->ComboCount(); ++combo)
    front_->FillTargetCombo(combo);
  UpdateRemoveButton();
}

BOOL CDlgOrganiModify::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kRemove) {
    RemoveSelected();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kNew) {
    AddToSelected();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgOrganiModify::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<UINT_PTR>(kTree) && header->code == TVN_SELCHANGEDA) {
    UpdateRemoveButton();
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// ---- CDlgDependence

int CDlgDependence::IndexOf(const std::string& name) const {
  // Exact, case-sensitive match; of duplicate names the first index wins, and -1 means no such
  // project.
  for (size_t i = 0; i < projects.size(); ++i)
    if (projects[i] == name) return static_cast<int>(i);
  return -1;
}

// A link list edited by hand may hold a cycle: each project is walked once.
bool CDlgDependence::DependsOn(const std::string& dependent, const std::string& on) const {
  // Depth-first walk with an explicit stack. With links A = "B;" and B = "C;", DependsOn("A", "C")
  // pops A, finds no C, pushes B, then pops B and finds C. An unknown dependent gives false.
  std::set<std::string> visited;
  std::vector<std::string> pending{dependent};
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    if (!visited.insert(name).second) continue;
    const int at = IndexOf(name);
    if (at < 0) continue;
    const std::vector<std::string> list =
        SplitList(static_cast<size_t>(at) < links.size() ? links[static_cast<size_t>(at)] : std::string());
    // The whole list is searched for a direct link first, names after an unknown one included;
    // only following the links further stops at an unknown name.
    if (std::find(list.begin(), list.end(), on) != list.end()) return true;
    std::vector<std::string> next;
    for (const auto& entry : list) {
      if (IndexOf(entry) < 0) break;  // the walk ends at a name that is no project
      next.push_back(entry);
    }
    // Pushed in reverse so that the first link is on top of the stack and is walked first.
    pending.insert(pending.end(), next.rbegin(), next.rend());
  }
  return false;
}

BOOL CDlgDependence::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  list.SubclassDlgItem(kList, this);
  list.UseCheckImages();
  CRect client;
  list.GetClientRect(&client);
  list.InsertColumn(0, "Dummy", LVCFMT_LEFT, client.Width());
  HWND combo = ::GetDlgItem(m_hWnd, kProject);
  for (const auto& name : projects) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  const int first = IndexOf(firstProject);
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(first < 0 ? 0 : first), 0);
  // An unknown firstProject falls back to the first project, matching the combo selection above.
  // With no projects current_ is empty and IndexOf finds nothing for it.
  current_ = first < 0 ? (projects.empty() ? std::string() : projects.front()) : firstProject;
  FillList();
  return result;
}

void CDlgDependence::ChooseProject(const std::string& name) {
  const int at = IndexOf(name);
  if (at < 0) return;
  // Must run before current_ changes, because TakeChecks writes to the list of the project that
  // current_ names. FillList would otherwise discard the checks.
  TakeChecks();
  ::SendDlgItemMessageA(m_hWnd, kProject, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  current_ = name;
  FillList();
}

void CDlgDependence::FillList() {
  list.DeleteAllItems();
  for (const auto& name : projects) {
    // Leaves out the project itself and those that already reach it, so a new check can't close a
    // cycle. If A links B, then A is not offered while B is shown.
    if (name == current_ || DependsOn(name, current_)) continue;
    list.InsertItem(list.GetItemCount(), name.c_str(), 0);
  }
  const int at = IndexOf(current_);
  const std::string own =
      at >= 0 && static_cast<size_t>(at) < links.size() ? links[static_cast<size_t>(at)] : std::string();
  const std::vector<std::string> offered = Offered();
  // Row numbers equal positions in offered, since Offered reads the rows from 0 up. Linked names
  // that are not offered get no row and no check.
  for (const auto& linked : SplitList(own)) {
    auto found = std::find(offered.begin(), offered.end(), linked);
    if (found != offered.end()) list.SetCheck(static_cast<int>(found - offered.begin()));
  }
  // Taken after the checks are set, as the baseline by which TakeChecks tells whether the user
  // changed something.
  shownChecks_ = Checked();
}

std::vector<std::string> CDlgDependence::Offered() const {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(static_cast<LPCSTR>(list.GetItemText(i, 0)));
  return out;
}

std::vector<bool> CDlgDependence::Checked() const {
  std::vector<bool> out;
  for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetCheck(i) != FALSE);
  return out;
}

void CDlgDependence::SetChecked(int index, bool checked) {
  if (checked)
    list.SetCheck(index);
  else
    list.ClearCheck(index);
  TakeChecks();
}

void CDlgDependence::TakeChecks() {
  // Before the list control has a window there are no checks to read, and links must stay as
  // given.
  if (!list.GetSafeHwnd()) return;
  const int at = IndexOf(current_);
  // Untouched checks keep the list as it was (names not offered included).
  if (at < 0 || Checked() == shownChecks_) return;
  shownChecks_ = Checked();
  if (links.size() < projects.size()) links.resize(projects.size());
  // A changed list is rebuilt from the offered rows alone, in row order. With rows B, C, D and
  // checks on B and D it becomes "B;D;"; a name that was linked but not offered is dropped.
  const std::vector<std::string> offered = Offered();
  const std::vector<bool> checks = Checked();
  std::string rebuilt;
  for (size_t i = 0; i < offered.size(); ++i)
    if (checks[i]) rebuilt += offered[i] + ";";
  links[static_cast<size_t>(at)] = rebuilt;
}

BOOL CDlgDependence::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kProject && HIWORD(wParam) == CBN_CLOSEUP) {
    const LRESULT at = ::SendDlgItemMessageA(m_hWnd, kProject, CB_GETCURSEL, 0, 0);
    // The combo index is used directly in projects, so the combo must keep insertion order.
    if (at >= 0 && static_cast<size_t>(at) < projects.size()) ChooseProject(projects[static_cast<size_t>(at)]);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgDependence::OnOK() {
  // Switching projects has already stored the earlier ones; only the project now shown can still
  // hold changes.
  TakeChecks();
  CDialog::OnOK();
}

// ---- CDlgMakefileExport

BOOL CDlgMakefileExport::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  list.SubclassDlgItem(kList, this);
  list.UseCheckImages();
  CRect client;
  list.GetClientRect(&client);
  list.InsertColumn(0, "Dummy", LVCFMT_LEFT, client.Width());
  int widest = 0;
  for (size_t i = 0; i < projects.size(); ++i) {
    const std::string text = ItemText(i, false);
    const int row = list.InsertItem(static_cast<int>(i), text.c_str(), 0);
    if (projects[i] == activeProject) list.SetCheck(row);
    widest = std::max(widest, list.GetStringWidth(text.c_str()) + 12);
  }
  // The column is at least as wide as the client area. With a client width of 200, a widest text
  // of 150 counts as 162 and the column stays 200; a text of 230 counts as 242, and the scroll
  // bar's width is added.
  int width = std::max(widest, static_cast<int>(client.Width()));
  if (widest > client.Width()) width += ::GetSystemMetrics(SM_CXVSCROLL);
  list.SetColumnWidth(0, width);
  return result;
}

void CDlgMakefileExport::DoDataExchange(CDataExchange* dx) {
  // DDX_Radio maps the radio group to an index counted from kModeNormal, so mode 0 is that button.
  DDX_Radio(dx, kModeNormal, mode);
  DDX_Check(dx, kFlag, flag);
}

std::string CDlgMakefileExport::ItemText(size_t i, bool gnu) const {
  // For "app.mak" the suffix goes in at 7 - 4 = 3, giving "app.gnu.mak". The comparison is
  // case-sensitive, so "APP.MAK" is unchanged, as is a path that is only ".mak". i must be a valid
  // index in projects; a missing path shows as "()".
  std::string path = i < paths.size() ? paths[i] : std::string();
  // The GNU form is written beside the makefile as "<name>.gnu.mak".
  if (gnu && path.size() > 4 && path.compare(path.size() - 4, 4, ".mak") == 0) path.insert(path.size() - 4, ".gnu");
  return projects[i] + " (" + path + ")";
}

BOOL CDlgMakefileExport::OnCommand(WPARAM wParam, LPARAM lParam) {
  if ((LOWORD(wParam) == kModeNormal || LOWORD(wParam) == kModeOther) && HIWORD(wParam) == BN_CLICKED) {
    // Only the text of the rows is rewritten for the chosen form; the click then goes on to the
    // base class.
    const bool gnu = IsDlgButtonChecked(kModeOther) == BST_CHECKED;
    for (size_t i = 0; i < projects.size() && static_cast<int>(i) < list.GetItemCount(); ++i)
      list.SetItemText(static_cast<int>(i), 0, ItemText(i, gnu).c_str());
    return CDialog::OnCommand(wParam, lParam);
  }
  // Every row selected: a click on one selected row's box then sets them all.
  if (LOWORD(wParam) == kSelectAll && HIWORD(wParam) == BN_CLICKED) {
    for (int i = 0; i < list.GetItemCount(); ++i) list.SelectItem(i);
    list.SetFocus();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgMakefileExport::OnOK() {
  std::vector<std::string> chosen;
  // Row i stands for projects[i], as OnInitDialog inserted them in that order.
  for (int i = 0; i < list.GetItemCount() && static_cast<size_t>(i) < projects.size(); ++i)
    if (list.GetCheck(i)) chosen.push_back(projects[static_cast<size_t>(i)]);
  if (chosen.empty()) {
    if (front_) front_->ShowMessage(m_hWnd, kTextNothingChecked, 0, kMbIconExclamation);
    return;
  }
  // Runs DoDataExchange to bring mode and flag up to date; on failure the dialog stays open with
  // projects still complete.
  if (!UpdateData(TRUE)) return;
  // projects serves as the output too: after OK it holds only the checked names. paths is not
  // reduced with it, so the two no longer match by index.
  projects = chosen;
  EndDialog(IDOK);
}

}  // namespace treedesk
