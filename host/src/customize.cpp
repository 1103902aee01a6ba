/*
 * Drives the pages of a customize sheet: one edits keyboard shortcuts, one edits the user tool
 * list, and thin subclasses adjust the toolkit's own toolbar pages and sheet. The shortcut page
 * changes the table it was given at once and passes it to the application after each assign,
 * remove or reset. The tool page instead works on clones of the frame's tools and moves them into
 * the frame's array in OnOK, so a cancel leaves the frame untouched. Both pages tie list rows to
 * their data through item data (command ids, table indexes or tool pointers), so a row and its
 * item data have to change together.
 */
#include "zelt/customize.h"

#include "mfc/ddx.h"
#include "mfc/msgmap.h"
#include "res/res.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "zelt/mainframe.h"
#include "zelt/optionpages.h"
#include "zelt/servermgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

namespace {

constexpr int kCategoryList = 13302;
constexpr int kCommandList = 13303;
constexpr int kKeyList = 13304;
constexpr int kNewKey = 13305;
constexpr int kDescription = 13306;
constexpr int kAssign = 13307;
constexpr int kRemoveKey = 13308;
constexpr int kResetAll = 13309;
constexpr int kBoundTo = 13310;
constexpr int kBoundLabel = 13311;
constexpr int kContextSwitch = 13368;
// GetMenuItemID returns this value for an item that opens a submenu. It is also stored as item
// data in the command list, where it marks a row that cannot take a key.
constexpr UINT kSubmenu = static_cast<UINT>(-1);

// Both ends of the range count as user tools.
bool IsUserToolId(UINT id) { return id >= CMainFrame::kFirstUserTool && id <= CMainFrame::kLastUserTool; }

// Command strings can hold a long text and a short name split by a line feed: "Save the
// file\nSave" gives "Save". Text without a line feed comes back whole, and text that ends in one
// gives an empty string.
std::string AfterLastLineFeed(const std::string& text) {
  size_t at = text.rfind('\n');
  return at == std::string::npos ? text : text.substr(at + 1);
}

// A separator or a failed call leaves the zeroed buffer as it is, so the result is empty. Text
// beyond 1023 characters is cut.
std::string MenuText(HMENU menu, int pos) {
  char text[1024] = {};
  ::GetMenuStringA(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
  return text;
}

// The category list is filled and later matched through this same cleaning, so OnCategoryChange
// can find a menu again by its shown text.
std::string Display(const std::string& text) { return std::string(SECCommandList::CleanMenuText(text.c_str())); }

void Warn(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

// ------------------------------------------------------------- hot key

IMPLEMENT_DYNAMIC(CMyHotKeyCtrl, CHotKeyCtrl)

BOOL CMyHotKeyCtrl::TakeDelete(WPARAM key, LPARAM lParam, bool system) {
  // Handles Delete by setting the hot key directly, so the base control does not get to see the
  // key. Returns FALSE when the base should handle the message after all.
  if (key != VK_DELETE) return FALSE;
  // Bit 29 of a key message's lParam is set while Alt is held down.
  bool alt = (lParam & (1 << 29)) != 0;
  bool control = ::GetKeyState(VK_CONTROL) < 0;
  // Ctrl+Alt+Delete is left to the base control.
  if (system && alt && control) return FALSE;
  WORD modifiers = 0;
  if (alt) modifiers |= HOTKEYF_ALT;
  if (control) modifiers |= HOTKEYF_CONTROL;
  if (::GetKeyState(VK_SHIFT) < 0) modifiers |= HOTKEYF_SHIFT;
  // The modifiers go in the high byte and the key in the low byte. Ctrl+Shift+Delete, for example,
  // gives (0x03 << 8) | 0x2E = 0x032E.
  SendMessage(HKM_SETHOTKEY, static_cast<WPARAM>((modifiers << 8) | VK_DELETE));
  // The page is told by hand, so OnNewKey runs for Delete as it does for other keys. The message
  // carries kNewKey and not the control's own id, so the control has to sit under that id.
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(kNewKey, EN_CHANGE), static_cast<LPARAM>(m_hWnd.v));
  return TRUE;
}

LRESULT CMyHotKeyCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && TakeDelete(wParam, lParam, message == WM_SYSKEYDOWN))
    return 0;
  return CHotKeyCtrl::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------ shortcuts

IMPLEMENT_DYNAMIC(CPageShortcut, CHelpPage)

BEGIN_MESSAGE_MAP(CPageShortcut, CHelpPage)
ON_CBN_SELCHANGE(kCategoryList, OnCategoryChange)
ON_CBN_SETFOCUS(kCategoryList, OnListFocus)
ON_LBN_SELCHANGE(kCommandList, OnCommandChange)
ON_LBN_SETFOCUS(kCommandList, OnListFocus)
ON_LBN_SELCHANGE(kKeyList, OnKeyChange)
ON_LBN_SETFOCUS(kKeyList, OnKeyListFocus)
ON_EN_CHANGE(kNewKey, OnNewKey)
ON_BN_CLICKED(kAssign, OnAssign)
ON_BN_CLICKED(kRemoveKey, OnRemove)
ON_BN_CLICKED(kResetAll, OnResetAll)
ON_BN_CLICKED(kContextSwitch, OnContextSwitch)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageShortcut::CPageShortcut(SECCommandList* pCommands, SECShortcutTable* pTable)
    : CHelpPage(IDD), commands_(pCommands), table_(pTable) {}

CPageShortcut::~CPageShortcut() {
  // The menu was loaded by the page and is not attached to a window, so no window frees it.
  if (hostMenu_) ::DestroyMenu(hostMenu_);
}

void CPageShortcut::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kCategoryList, m_wndCategories);
  DDX_Control(pDX, kCommandList, m_wndCommands);
  DDX_Control(pDX, kKeyList, m_wndKeys);
  DDX_Control(pDX, kNewKey, m_wndNewKey);
  DDX_Check(pDX, kContextSwitch, m_bContextMenuAccel);
}

BOOL CPageShortcut::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CZeltApp* app = GetZeltApp();
  // The manager has to be known before OnCategoryChange runs below, because that method looks up
  // add-in commands through it.
  manager_ = app ? app->GetManager() : nullptr;
  addinCount_ = manager_ ? manager_->GetCount() : 0;
  hostMenu_ = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(13100));
  // Categories: the host menu's top-level items, then the add-ins'.
  for (int i = 0; hostMenu_ && i < ::GetMenuItemCount(hostMenu_); ++i) {
    std::string text = MenuText(hostMenu_, i);
    if (text.empty()) continue;
    int at = m_wndCategories.AddString(Display(text).c_str());
    // Item data holds the index into categories_ and not the row number, so the link holds even if
    // the combo box orders its rows differently.
    m_wndCategories.SetItemData(at, categories_.size());
    categories_.push_back(std::make_unique<std::vector<UINT>>());
  }
  for (int i = 0; i < addinCount_; ++i) {
    const CServer* server = manager_->GetAt(i);
    for (const CServer::Cmd& cmd : server->commands) {
      // A command that names no category goes under a default one from the string table.
      std::string category = cmd.category.empty() ? HostString(13228) : cmd.category;
      // FindStringExact ignores case, so the text found is compared again with case. If the list
      // has "Tools", a command in "tools" gets a category of its own.
      int at = m_wndCategories.FindStringExact(-1, category.c_str());
      CString existing;
      if (at >= 0) m_wndCategories.GetLBText(at, existing);
      if (at < 0 || existing != category.c_str()) {
        at = m_wndCategories.AddString(category.c_str());
        m_wndCategories.SetItemData(at, categories_.size());
        categories_.push_back(std::make_unique<std::vector<UINT>>());
      }
      // A command whose category has the same text as a host menu joins that menu's entry, and
      // OnCategoryChange then lists the menu items first and these ids after them.
      categories_[m_wndCategories.GetItemData(at)]->push_back(static_cast<UINT>(cmd.id));
    }
  }
  m_wndCategories.SetCurSel(0);
  // SetCurSel sends no selection message, so the command list is filled by a direct call.
  OnCategoryChange();
  ShowBinding(FALSE);
  GetDlgItem(kAssign)->EnableWindow(FALSE);
  return TRUE;
}

// Each return to the page starts with Remove disabled; OnKeyChange enables it once a key row is
// selected.
BOOL CPageShortcut::OnSetActive() {
  BOOL active = CPropertyPage::OnSetActive();
  if (CWnd* remove = GetDlgItem(kRemoveKey)) remove->EnableWindow(FALSE);
  return active;
}

void CPageShortcut::OnDestroy() {
  // After this the indexes in the category list point at nothing. The range check in
  // OnCategoryChange then yields an empty list instead of reading past the vector.
  categories_.clear();
  CPropertyPage::OnDestroy();
}

// Adds one menu level and recurses into submenus with one more space of indent, so a submenu row
// such as "Recent>>" is followed by its items as " First". The category is passed at the top level
// and is null in the recursion, which keeps the extra groups below from being added once per
// submenu.
void CPageShortcut::AddMenuItems(HMENU menu, const std::string& prefix, const std::string* category) {
  for (int pos = 0; pos < ::GetMenuItemCount(menu); ++pos) {
    UINT id = ::GetMenuItemID(menu, pos);
    std::string text = MenuText(menu, pos);
    // An id of 0 is a separator.
    if (id == 0) continue;
    // The submenu test comes first, so ExcludeCommand is not asked about the marker value. User
    // tools are skipped here because the group table below adds them from their id range.
    if (id != kSubmenu && (commands_->ExcludeCommand(id) || IsUserToolId(id))) continue;
    std::string line = prefix + Display(text);
    if (id == kSubmenu) line += ">>";
    int at = m_wndCommands.AddString(line.c_str());
    // Submenu rows store kSubmenu, which OnNewKey and OnAssign look for to refuse them.
    m_wndCommands.SetItemData(at, id);
    if (id == kSubmenu)
      if (HMENU sub = ::GetSubMenu(menu, pos)) AddMenuItems(sub, prefix + " ", nullptr);
  }
  if (!category) return;
  struct Group {
    UINT category;
    UINT first, last;
    std::vector<UINT> ids;
  };
  // Extra commands by category: the first number is the string id of the category's name, followed
  // by an id range or a list of single ids. A first of 0 means the group has no range.
  const Group groups[] = {{13242, 0, 0, {54029, 54030, 54039}},
                          {13265, 0, 0, {43041, 43042}},
                          {13220, CMainFrame::kFirstUserTool, CMainFrame::kLastUserTool, {}}};
  for (const Group& group : groups) {
    // Groups are matched by the displayed category name, so the string resource and the cleaned
    // menu text have to agree.
    if (HostString(group.category) != *category) continue;
    std::vector<UINT> ids = group.ids;
    // Without the test on group.first, a group with no range would still run once and add id 0,
    // since 0 <= 0 holds.
    for (UINT id = group.first; group.first && id <= group.last; ++id) ids.push_back(id);
    for (UINT id : ids) {
      int at = m_wndCommands.AddString(AfterLastLineFeed(HostString(id)).c_str());
      m_wndCommands.SetItemData(at, id);
    }
  }
}

// Rebuilds the command list from two sources: the host menu whose text equals the category, then
// the add-in ids filed under it. Neither source is required, so a category may come from just one
// of them.
void CPageShortcut::OnCategoryChange() {
  m_wndCommands.ResetContent();
  int sel = m_wndCategories.GetCurSel();
  if (sel >= 0) {
    CString selected;
    m_wndCategories.GetLBText(sel, selected);
    std::string category = static_cast<const char*>(selected);
    for (int i = 0; hostMenu_ && i < ::GetMenuItemCount(hostMenu_); ++i) {
      if (Display(MenuText(hostMenu_, i)) != category) continue;
      if (HMENU sub = ::GetSubMenu(hostMenu_, i)) AddMenuItems(sub, "", &category);
    }
    size_t index = m_wndCategories.GetItemData(sel);
    // The conditional makes a copy of the id vector, which lives as long as the loop. An index out
    // of range gives an empty one.
    for (UINT id : index < categories_.size() ? *categories_[index] : std::vector<UINT>()) {
      const CServer::Cmd* cmd = manager_ ? manager_->FindCommand(static_cast<LONG>(id)) : nullptr;
      // Ids the manager does not know, combo commands and commands without a name get no row.
      if (!cmd || cmd->combo || cmd->name.empty()) continue;
      int at = m_wndCommands.AddString(Display(cmd->name).c_str());
      m_wndCommands.SetItemData(at, id);
    }
  }
  // The rebuilt list has no selection, so the description and keys of the previous command are
  // cleared.
  SetDlgItemText(kDescription, "");
  m_wndKeys.ResetContent();
}

// Gives 0 when nothing is selected and kSubmenu for a submenu row, so callers have to expect both.
UINT CPageShortcut::SelectedCommand() const {
  int sel = m_wndCommands.GetCurSel();
  return sel < 0 ? 0 : static_cast<UINT>(m_wndCommands.GetItemData(sel));
}

// Lists the keys bound to a command, with each row's item data holding its index in the table.
// Adding or removing a table entry can shift those indexes, so this has to run again after such a
// change. An accelerator's command is 16 bits wide and cannot equal kSubmenu, so a submenu row
// shows no keys.
void CPageShortcut::FillKeys(UINT id) {
  m_wndKeys.ResetContent();
  for (int i = 0; i < table_->GetCount(); ++i) {
    const ACCEL& entry = table_->GetAt(i);
    if (entry.cmd != id) continue;
    int at = m_wndKeys.AddString(SECShortcutTable::HotKeyToText(SECShortcutTable::AccelToHotKey(entry)));
    if (at < 0) break;
    m_wndKeys.SetItemData(at, static_cast<DWORD_PTR>(i));
  }
}

void CPageShortcut::OnCommandChange() {
  UINT id = SelectedCommand();
  std::string description;
  // Commands in the list bring their own description. For others the resource string is used up to
  // its first line feed, or whole if it has none.
  if (commands_->Find(id) >= 0) {
    description = static_cast<const char*>(commands_->GetDescription(id));
  } else {
    description = HostString(id);
    description = description.substr(0, description.find('\n'));
  }
  SetDlgItemText(kDescription, description.c_str());
  FillKeys(id);
}

void CPageShortcut::OnKeyChange() { GetDlgItem(kRemoveKey)->EnableWindow(m_wndKeys.GetCurSel() >= 0); }

void CPageShortcut::ShowBinding(BOOL show) {
  for (int id : {kBoundLabel, kBoundTo})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Entering the key list drops a key that was pressed but not assigned, together with the text that
// shows its current owner. Remove stays as it is, because it acts on this list.
void CPageShortcut::OnKeyListFocus() {
  GetDlgItem(kAssign)->EnableWindow(FALSE);
  m_wndNewKey.SetHotKey(0, 0);
  ShowBinding(FALSE);
}

// Moving to the categories or commands also disables Remove. Since the pressed key is cleared too,
// the command has to be chosen first and the key pressed after it.
void CPageShortcut::OnListFocus() {
  GetDlgItem(kRemoveKey)->EnableWindow(FALSE);
  OnKeyListFocus();
}

void CPageShortcut::OnNewKey() {
  BYTE flags = 0;
  WORD key = 0;
  SECShortcutTable::HotKeyToAccel(m_wndNewKey.GetHotKey(), flags, key);
  // Pause, Num Lock and Scroll Lock are not accepted: the field is emptied and handled as if no
  // key had been pressed.
  if (key == VK_PAUSE || key == VK_NUMLOCK || key == VK_SCROLL) {
    m_wndNewKey.SetHotKey(0, 0);
    key = 0;
  }
  if (key == 0) {
    ShowBinding(FALSE);
    GetDlgItem(kAssign)->EnableWindow(FALSE);
    return;
  }
  ShowBinding(TRUE);
  int sel = m_wndCommands.GetCurSel();
  // The key's current owner is shown even without a selected command, but Assign needs a row that
  // is a real command.
  GetDlgItem(kAssign)->EnableWindow(sel >= 0 && m_wndCommands.GetItemData(sel) != kSubmenu);
  int entry = table_->FindKey(flags, key);
  std::string bound = "(Unassigned)";
  if (entry >= 0) {
    UINT id = table_->GetAt(entry).cmd;
    // User tools are tested first and named from their string resource; other ids take their name
    // from the command list. An id found in neither gets a general text.
    if (IsUserToolId(id))
      bound = AfterLastLineFeed(HostString(id));
    else if (commands_->Find(id) >= 0)
      bound = static_cast<const char*>(commands_->GetName(id));
    else
      bound = HostString(13229);
  }
  SetDlgItemText(kBoundTo, bound.c_str());
}

// Hands the whole table to the application. The methods that change the table call it after the
// change.
void CPageShortcut::SaveTable() {
  if (CZeltApp* app = GetZeltApp()) app->SaveAndApplyShortcuts(*table_);
}

void CPageShortcut::OnAssign() {
  DWORD hotKey = m_wndNewKey.GetHotKey();
  BYTE flags = 0;
  WORD key = 0;
  SECShortcutTable::HotKeyToAccel(hotKey, flags, key);
  // Removes the two bits that are not modifiers, leaving Shift, Ctrl and Alt. Flags of FVIRTKEY |
  // FCONTROL, 0x09, become 0x08, while FVIRTKEY alone becomes 0.
  BYTE modifiers = flags & ~(FVIRTKEY | FNOINVERT);
  // F1 is refused in any combination, F4 and F6 only together with a modifier; plain F4 can be
  // assigned.
  if (key == VK_F1 || ((key == VK_F4 || key == VK_F6) && modifiers)) {
    Warn(kReserved);
    return;
  }
  int sel = m_wndCommands.GetCurSel();
  if (sel < 0) return;
  UINT id = static_cast<UINT>(m_wndCommands.GetItemData(sel));
  if (id == kSubmenu) {
    Warn(HostString(13230));
    return;
  }
  // The key leaves the command it was bound to.
  int entry = table_->FindKey(flags, key);
  if (entry >= 0) table_->RemoveAt(entry);
  table_->Add(flags, key, static_cast<WORD>(id));
  SaveTable();
  // The table has changed, so the indexes held by the key list are renewed.
  FillKeys(id);
}

void CPageShortcut::OnRemove() {
  int sel = m_wndKeys.GetCurSel();
  if (sel < 0) {
    Warn(kSelectFirst);
    return;
  }
  // The row's item data is its table index, which is current because the list is refilled after
  // each change to the table.
  table_->RemoveAt(static_cast<int>(m_wndKeys.GetItemData(sel)));
  FillKeys(SelectedCommand());
  SaveTable();
}

// After the user confirms, drops the whole table, loads the host's default accelerators, lets the
// manager work on the table and then saves. The manager comes after the defaults and before the
// save, so what it does to the table is stored too.
void CPageShortcut::OnResetAll() {
  if (AfxMessageBox(kResetQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  table_->RemoveAll();
  if (HACCEL defaults = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(13100))) {
    // With a null buffer the call returns the number of entries, which sizes the vector for the
    // second call.
    int n = ::CopyAcceleratorTableA(defaults, nullptr, 0);
    std::vector<ACCEL> entries(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) ::CopyAcceleratorTableA(defaults, entries.data(), n);
    for (const ACCEL& entry : entries) table_->Add(entry);
    ::DestroyAcceleratorTable(defaults);
  }
  if (manager_) manager_->ApplyKeyBindings(*table_);
  FillKeys(SelectedCommand());
  SaveTable();
}

// Each click turns the check box over, so flipping the member keeps it in step with what DDX_Check
// showed, without a call to UpdateData.
void CPageShortcut::OnContextSwitch() { m_bContextMenuAccel = m_bContextMenuAccel ? 0 : 1; }

// ----------------------------------------------------------- user tools

namespace {
constexpr int kToolList = 43078;
constexpr int kAddTool = 43079;
constexpr int kRemoveTool = 43080;
constexpr int kMoveUp = 43081;
constexpr int kMoveDown = 43082;
constexpr int kCommandEdit = 43083;
constexpr int kMenuTextEdit = 43085;
constexpr int kArgsEdit = 43086;
constexpr int kFolderEdit = 43087;
}  // namespace

IMPLEMENT_DYNAMIC(CPageMySECUserTools, CHelpPage)

BEGIN_MESSAGE_MAP(CPageMySECUserTools, CHelpPage)
ON_LBN_SELCHANGE(kToolList, OnSelChange)
ON_EN_CHANGE(kMenuTextEdit, OnMenuTextChange)
ON_BN_CLICKED(kAddTool, OnAdd)
ON_BN_CLICKED(kRemoveTool, OnRemove)
ON_BN_CLICKED(kMoveUp, OnMoveUp)
ON_BN_CLICKED(kMoveDown, OnMoveDown)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageMySECUserTools::CPageMySECUserTools(CObArray* pFrameTools) : CHelpPage(IDD, 13219), frameTools_(pFrameTools) {}

CPageMySECUserTools::~CPageMySECUserTools() { FreeCopies(); }

// Each list row owns a tool whose pointer is its item data. An index out of range, including the
// -1 of an empty selection, gives null.
SECUserTool* CPageMySECUserTools::ToolAt(int index) const {
  if (index < 0 || index >= m_wndTools.GetCount()) return nullptr;
  return reinterpret_cast<SECUserTool*>(m_wndTools.GetItemData(index));
}

// Deletes the clones still held by the list. It needs the list window, so it has to run before
// that is destroyed; a second call finds an empty list and does nothing. current_ is reset because
// it may point at a deleted clone.
void CPageMySECUserTools::FreeCopies() {
  if (!m_wndTools.GetSafeHwnd()) return;
  for (int i = 0; i < m_wndTools.GetCount(); ++i) delete ToolAt(i);
  m_wndTools.ResetContent();
  current_ = nullptr;
}

BOOL CPageMySECUserTools::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_wndCommand.SetDialogTitle("Select Program");
  m_wndCommand.SetFileFilter("Programs|*.exe;*.pif;*.com;*.bat|All files (*.*)|*.*||");
  m_wndCommand.Initialize(kCommandEdit, this);
  m_wndDirectory.SetDialogTitle("Select Initial Directory");
  m_wndDirectory.Initialize(kFolderEdit, this);
  m_wndTools.SubclassDlgItem(kToolList, this);
  CenterWindow(GetParent());
  for (INT_PTR i = 0; frameTools_ && i < frameTools_->GetSize(); ++i) {
    auto* tool = dynamic_cast<SECUserTool*>((*frameTools_)[i]);
    if (!tool) continue;
    // The page edits clones, so the frame's own tools stay as they are until OnOK.
    SECUserTool* copy = tool->Clone();
    int at = m_wndTools.AddString(copy->GetMenuText());
    m_wndTools.SetItemData(at, reinterpret_cast<DWORD_PTR>(copy));
  }
  if (m_wndTools.GetCount() > 0) {
    m_wndTools.SetCurSel(0);
    // SetCurSel sends no selection message, so the fields are filled by a direct call.
    ShowSelection();
  }
  UpdateStates();
  for (int id : {IDOK, IDCANCEL, 57670})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
  return TRUE;
}

// Stores the edit fields in the tool shown so far, then makes next the current one. The menu text
// is missing here because OnMenuTextChange stores it on each change.
void CPageMySECUserTools::Commit(SECUserTool* next) {
  if (current_) {
    CString command, args, folder;
    GetDlgItemText(kCommandEdit, command);
    // With an empty command none of the three fields is stored, so the tool keeps its previous
    // command, arguments and directory.
    if (!command.IsEmpty()) {
      GetDlgItemText(kArgsEdit, args);
      GetDlgItemText(kFolderEdit, folder);
      current_->SetCommand(command);
      current_->SetArgs(args);
      current_->SetDirectory(folder);
    }
  }
  current_ = next;
}

void CPageMySECUserTools::ShowSelection() {
  SECUserTool* tool = ToolAt(m_wndTools.GetCurSel());
  // The fields still belong to the previous tool here, so they are stored before the lines below
  // overwrite them.
  Commit(tool);
  // Setting the text raises EN_CHANGE. The flag makes OnMenuTextChange ignore it, so filling the
  // field does not rewrite the list row.
  updating_ = true;
  SetDlgItemText(kMenuTextEdit, tool ? static_cast<LPCSTR>(tool->GetMenuText()) : "");
  SetDlgItemText(kCommandEdit, tool ? static_cast<LPCSTR>(tool->GetCommand()) : "");
  SetDlgItemText(kArgsEdit, tool ? static_cast<LPCSTR>(tool->GetArgs()) : "");
  SetDlgItemText(kFolderEdit, tool ? static_cast<LPCSTR>(tool->GetDirectory()) : "");
  updating_ = false;
  UpdateStates();
}

void CPageMySECUserTools::UpdateStates() {
  int count = m_wndTools.GetCount();
  int sel = m_wndTools.GetCurSel();
  GetDlgItem(kAddTool)->EnableWindow(count < kMaxTools);
  GetDlgItem(kMoveUp)->EnableWindow(sel > 0);
  // With three tools, row 0 can only move down, row 2 only up, and row 1 both ways.
  GetDlgItem(kMoveDown)->EnableWindow(sel >= 0 && sel < count - 1);
  GetDlgItem(kRemoveTool)->EnableWindow(sel >= 0);
  // Covers the control ids from the command field up to 43090 inclusive; ids without a control are
  // skipped.
  for (int id = kCommandEdit; id <= 43090; ++id)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(sel >= 0);
}

void CPageMySECUserTools::OnSelChange() { ShowSelection(); }

void CPageMySECUserTools::OnMenuTextChange() {
  int sel = m_wndTools.GetCurSel();
  SECUserTool* tool = ToolAt(sel);
  if (updating_ || !tool) return;
  CString text;
  GetDlgItemText(kMenuTextEdit, text);
  tool->SetMenuText(text);
  m_wndTools.SetRedraw(FALSE);
  // A list box cannot change a row's text, so a new row is put in front and the old one, now at
  // sel + 1, is deleted. The tool pointer is copied to the new row, which makes it the owner.
  m_wndTools.InsertString(sel, text);
  m_wndTools.SetItemData(sel, reinterpret_cast<DWORD_PTR>(tool));
  m_wndTools.DeleteString(static_cast<UINT>(sel + 1));
  m_wndTools.SetCurSel(sel);
  m_wndTools.SetRedraw(TRUE);
}

void CPageMySECUserTools::OnAdd() {
  CString text;
  GetDlgItemText(kMenuTextEdit, text);
  // While a tool is selected its menu text must not be blank. With no selection the field is
  // disabled and does not count.
  if (m_wndTools.GetCurSel() >= 0 && text.IsEmpty()) {
    AfxMessageBox("The menu text cannot be blank", MB_OK);
    GetDlgItem(kMenuTextEdit)->SetFocus();
    return;
  }
  auto* tool = new SECUserTool("(new tool)", "");
  int at = m_wndTools.AddString(tool->GetMenuText());
  // From here the list row owns the new tool.
  m_wndTools.SetItemData(at, reinterpret_cast<DWORD_PTR>(tool));
  m_wndTools.SetCurSel(at);
  ShowSelection();
  CWnd* edit = GetDlgItem(kMenuTextEdit);
  edit->SetFocus();
  // The placeholder name is selected as a whole, so typing replaces it.
  edit->SendMessage(EM_SETSEL, 0, -1);
  edit->SendMessage(EM_SCROLLCARET);
  UpdateStates();
}

void CPageMySECUserTools::OnRemove() {
  int sel = m_wndTools.GetCurSel();
  if (sel < 0) return;
  delete ToolAt(sel);
  m_wndTools.DeleteString(static_cast<UINT>(sel));
  int count = m_wndTools.GetCount();
  // The row that moves up into the gap is selected, or the new last one. Removing row 2 of three
  // leaves a count of 2 and selects row 1.
  if (count > 0) m_wndTools.SetCurSel(sel < count ? sel : count - 1);
  // The current tool has just been deleted. ShowSelection calls Commit, which would otherwise
  // write the edit fields into freed memory.
  current_ = nullptr;
  ShowSelection();
  UpdateStates();
}

void CPageMySECUserTools::Move(int delta) {
  int sel = m_wndTools.GetCurSel();
  int count = m_wndTools.GetCount();
  int to = sel + delta;
  if (sel < 0 || to < 0 || to >= count) return;
  // Deleting the row loses its item data, so the pointer and the text are taken first.
  SECUserTool* tool = ToolAt(sel);
  CString text;
  m_wndTools.GetText(sel, text);
  m_wndTools.SetRedraw(FALSE);
  m_wndTools.DeleteString(static_cast<UINT>(sel));
  // The list is one row shorter now, so a move to the last place has to append. Moving row 1 of
  // three down gives to = 2 with 2 rows left, which turns into -1.
  int at = m_wndTools.InsertString(to >= m_wndTools.GetCount() ? -1 : to, text);
  m_wndTools.SetItemData(at, reinterpret_cast<DWORD_PTR>(tool));
  m_wndTools.SetCurSel(at);
  m_wndTools.SetRedraw(TRUE);
  ShowSelection();
  UpdateStates();
}

void CPageMySECUserTools::OnMoveUp() { Move(-1); }

void CPageMySECUserTools::OnMoveDown() { Move(1); }

// Replaces the frame's tools with the edited ones, writes the tool file and closes. Each clone
// ends up owned by the frame's array or is deleted.
void CPageMySECUserTools::OnOK() {
  // Edits in the fields reach their tool before the tools are handed over.
  Commit(nullptr);
  if (frameTools_) {
    // The array owns its old tools, so they are deleted before the array is emptied.
    for (INT_PTR i = 0; i < frameTools_->GetSize(); ++i) delete (*frameTools_)[i];
    frameTools_->RemoveAll();
  }
  for (int i = 0; i < m_wndTools.GetCount(); ++i) {
    SECUserTool* tool = ToolAt(i);
    // Tools without a menu text are dropped.
    if (tool && !tool->GetMenuText().IsEmpty() && frameTools_)
      frameTools_->Add(tool);
    else
      delete tool;
    // Clearing the pointer keeps a later FreeCopies from deleting a tool the frame now owns.
    m_wndTools.SetItemData(i, 0);
  }
  m_wndTools.ResetContent();
  std::string file = CMainFrame::UserToolsFile();
  // With no tools left an existing file is deleted, so old tools do not come back from it.
  if (frameTools_ && frameTools_->GetSize() > 0)
    SECUserTool::WriteUserToolFile(file.c_str(), *frameTools_);
  else if (::GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES)
    ::DeleteFileA(file.c_str());
  CPropertyPage::OnOK();
}

void CPageMySECUserTools::OnDestroy() {
  // Has to come before the base call, while the list window still exists.
  FreeCopies();
  CPropertyPage::OnDestroy();
}

void CPageMySECUserTools::OnCancel() {
  FreeCopies();
  CPropertyPage::OnCancel();
}

// ------------------------------------------------------- toolkit pages

IMPLEMENT_DYNAMIC(CMySECToolBarsPage, SECToolBarsPage)

BEGIN_MESSAGE_MAP(CMySECToolBarsPage, SECToolBarsPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CMySECToolBarsPage::OnInitDialog() {
  BOOL result = SECToolBarsPage::OnInitDialog();
  for (int id : {IDC_TBPAGE_NAMELABEL, IDC_TBPAGE_NAME})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  return result;
}

BOOL CMySECToolBarsPage::OnHelpInfo(HELPINFO* pHelpInfo) {
  ShowPageHelp("html\\FRM_DLG_ToolBar.htm");
  return SECToolBarsPage::OnHelpInfo(pHelpInfo);
}

IMPLEMENT_DYNAMIC(CMySECToolBarCmdPage, SECToolBarCmdPage)

BEGIN_MESSAGE_MAP(CMySECToolBarCmdPage, SECToolBarCmdPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CMySECToolBarCmdPage::OnHelpInfo(HELPINFO* pHelpInfo) {
  ShowPageHelp("html\\FRM_DLG_Command.htm");
  return SECToolBarCmdPage::OnHelpInfo(pHelpInfo);
}

// Asks the toolkit first and falls back to the name an add-in registered. The result is empty if
// neither knows the id.
CString CMySECToolBarCmdPage::GetCommandName(UINT nID) const {
  CString name = SECToolBarCmdPage::GetCommandName(nID);
  if (!name.IsEmpty()) return name;
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  std::string registered;
  if (manager && manager->GetCommandName(static_cast<LONG>(nID), registered))
    return SECCommandList::CleanMenuText(registered.c_str());
  return CString();
}

// ---------------------------------------------------------------- sheet

IMPLEMENT_DYNAMIC(CMySECToolBarSheet, SECToolBarSheet)

CMySECToolBarSheet::CMySECToolBarSheet(UINT nIDCaption, CWnd* pParentWnd) : SECToolBarSheet(nIDCaption, pParentWnd) {}

BOOL CMySECToolBarSheet::OnInitDialog() {
  BOOL result = SECToolBarSheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  for (int id : {9, 12321, static_cast<int>(IDCANCEL)})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
  if (CWnd* ok = GetDlgItem(IDOK)) {
    CZeltApp* app = GetZeltApp();
    if (app) ok->SetWindowText(app->LoadString(13250).c_str());
    CRect client, rect;
    GetClientRect(&client);
    ok->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while MoveWindow expects them relative to the sheet.
    ScreenToClient(&rect);
    // Puts OK in the lower right corner, 8 pixels from the right and 6 from the bottom. In a 400
    // by 300 client area a button of 75 by 23 lands at 317, 271.
    ok->MoveWindow(client.right - 8 - rect.Width(), client.bottom - 6 - rect.Height(), rect.Width(), rect.Height());
  }
  return result;
}

}  // namespace zelt
