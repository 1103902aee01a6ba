/*
 * Shows the document's location in two panes, a folder tree and a file list, inside a frame with
 * tool bar and status bar. Selecting a tree item writes the location to the document and sends
 * kHintLocation, on which CFileView refills; opening a row sends kHintOpenChild back, and the tree
 * selects the child, which starts the same path again. A tree item's children are read from disk
 * when it expands, with a nameless placeholder standing in until then. In the list, row i is
 * m_items[i], and the row methods depend on that.
 */
#include "browseviews.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>

#include "browseapp.h"
#include "browsedlgs.h"
#include "mfc/app.h"
#include "mfc/menu.h"
#include "mfc/waitcursor.h"
#include "timeline/framehelp.h"
#include "timeline/placement.h"
#include "trackstore/store.h"
#include "ui/commctrl.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/clock.h"

namespace timelinebrowse {

namespace {

std::string TvStr(const CString& s) { return std::string(static_cast<LPCSTR>(s)); }

// A drive root already ends in a backslash, so none is added: "C:\" and "Data" give "C:\Data".
CString TvJoin(const CString& folder, const CString& name) {
  return folder.Right(1) == "\\" ? folder + name : folder + "\\" + name;
}

// A folder that cannot be read gives an empty result, the same as one without subfolders. The
// order is that of the file system; FillChildren sorts.
std::vector<CString> TvSubfolders(const CString& folder) {
  std::vector<CString> out;
  WIN32_FIND_DATAA data{};
  HANDLE find = ::FindFirstFileA(TvJoin(folder, "*"), &data);
  if (find == INVALID_HANDLE_VALUE) return out;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::strcmp(data.cFileName, ".") != 0 &&
        std::strcmp(data.cFileName, "..") != 0)
      out.emplace_back(data.cFileName);
  } while (::FindNextFileA(find, &data));
  ::FindClose(find);
  return out;
}

bool TvLess(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

}  // namespace

// ---- the folder tree ----

IMPLEMENT_DYNCREATE(CDriveView, CTreeView)

BEGIN_MESSAGE_MAP(CDriveView, CTreeView)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
END_MESSAGE_MAP()

BOOL CDriveView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  return CTreeView::PreCreateWindow(cs);
}

// Adds one nameless child when the item has something below it, so that the control draws an
// expand button. FillChildren replaces it with the real entries. A profile needs object lists
// below it, a folder a profile or a subfolder.
void CDriveView::Probe(HTREEITEM item, const CString& path, int image) {
  CTreeCtrl& tree = GetTreeCtrl();
  if (image == kImgProfile) {
    const int slash = path.ReverseFind('\\');
    if (trackstore::ProfileHasLists(TvStr(path.Left(slash)), TvStr(path.Mid(slash + 1))))
      tree.InsertItem("", kImgList, kImgList, item);
    return;
  }
  if (trackstore::FolderHasProfile(TvStr(path)))
    tree.InsertItem("", kImgProfile, kImgProfile, item);
  else if (!TvSubfolders(path).empty())
    tree.InsertItem("", kImgFolder, kImgFolder, item);
}

void CDriveView::FillDrives() {
  const DWORD drives = ::GetLogicalDrives();
  for (int d = 0; d < 26; ++d) {
    if (!(drives & (1u << d))) continue;
    const char root[] = {static_cast<char>('A' + d), ':', '\\', 0};
    const UINT type = ::GetDriveTypeA(root);
    int image = kImgDrive;
    if (type == DRIVE_REMOVABLE)
      image = kImgRemovable;
    else if (type == DRIVE_CDROM)
      image = kImgCdRom;
    else if (type != DRIVE_FIXED && type != DRIVE_REMOTE && type != DRIVE_RAMDISK)
      continue;
    HTREEITEM item = GetTreeCtrl().InsertItem(root, image, image);
    // Removable and CD drives get the placeholder unprobed, so filling the tree does not read a
    // drive that may hold no medium. Their content is read on expansion.
    if (image == kImgDrive)
      Probe(item, root, kImgFolder);
    else
      GetTreeCtrl().InsertItem("", kImgFolder, kImgFolder, item);
  }
}

int CDriveView::ItemImage(HTREEITEM item) const {
  int image = -1, selected = -1;
  if (!item || !GetTreeCtrl().GetItemImage(item, image, selected)) return -1;
  return image;
}

// Builds the path from the item up to the root. For Set below Data below "C:\" it grows as "Set",
// "Data\Set", "C:\Data\Set". For a list item the profile name is one of the parts, so the result
// is a tree path, not a file path.
CString CDriveView::ItemPath(HTREEITEM item) const {
  CTreeCtrl& tree = GetTreeCtrl();
  CString path;
  for (HTREEITEM i = item; i; i = tree.GetParentItem(i)) {
    const CString text = tree.GetItemText(i);
    path = path.IsEmpty() ? text : (text.Right(1) == "\\" ? text + path : text + "\\" + path);
  }
  return path;
}

// Replaces all children by what is on disk now and returns TRUE when a real one was added. FALSE
// makes OnItemExpanding refuse the expansion.
BOOL CDriveView::FillChildren(HTREEITEM item) {
  CTreeCtrl& tree = GetTreeCtrl();
  while (HTREEITEM child = tree.GetChildItem(item)) tree.DeleteItem(child);
  const int image = ItemImage(item);
  const CString path = ItemPath(item);
  if (image == kImgList) return FALSE;
  BOOL added = FALSE;
  if (image == kImgProfile) {
    const int slash = path.ReverseFind('\\');
    if (auto lists = trackstore::ListObjectLists(TvStr(path.Left(slash)), TvStr(path.Mid(slash + 1)))) {
      std::vector<CString> names;
      for (const auto& l : lists->items) names.emplace_back(l.fileName.c_str());
      std::sort(names.begin(), names.end(), TvLess);
      for (const CString& n : names) added |= tree.InsertItem(n, kImgList, kImgList, item) != HTREEITEM();
    }
    return added;
  }
  struct Child {
    CString name;
    int image;
  };
  std::vector<Child> children;
  for (const auto& p : trackstore::ListProfiles(TvStr(path)).items)
    children.push_back({p.fileName.c_str(), kImgProfile});
  for (const CString& f : TvSubfolders(path)) children.push_back({f, kImgFolder});
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return TvLess(a.name, b.name); });
  for (const Child& c : children) {
    HTREEITEM child = tree.InsertItem(c.name, c.image, c.image == kImgFolder ? kImgFolderOpen : c.image, item);
    if (!child) break;
    added = TRUE;
    // Each child is probed at once, so its own expand button is right before it is opened.
    Probe(child, TvJoin(path, c.name), c.image);
  }
  // Only a top-level item gets the placeholder back: a drive that showed nothing keeps its button,
  // so expanding it after a medium is inserted reads it again.
  if (!added && !tree.GetParentItem(item)) tree.InsertItem("", kImgFolder, kImgFolder, item);  // try again later
  return added;
}

void CDriveView::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* tv = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  *pResult = 0;
  const HTREEITEM item = tv->itemNew.hItem;
  // A result of 1 stops the control from expanding an item that has no children to show.
  if (tv->action == TVE_EXPAND && !FillChildren(item)) *pResult = 1;
  if (tv->action == TVE_COLLAPSE) Empty(item);
}

// A collapsed item keeps only what shows its expand button, so the next
// expansion reads the disk again.
void CDriveView::Empty(HTREEITEM item) {
  CTreeCtrl& tree = GetTreeCtrl();
  while (HTREEITEM child = tree.GetChildItem(item)) tree.DeleteItem(child);
  const int image = ItemImage(item);
  // A drive gets its placeholder without a probe, so collapsing it does not search the disk.
  if (!tree.GetParentItem(item))
    tree.InsertItem("", kImgFolder, kImgFolder, item);
  else if (image == kImgProfile || image == kImgFolder)
    Probe(item, ItemPath(item), image);
}

// Turns the selected item into a location by climbing: a list item gives the list name and its
// parent the profile; what remains is the folder. The empty data file passed on clears any mark.
void CDriveView::OnSelChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CTimelineBrowseDoc* doc = GetDocument();
  HTREEITEM item = GetTreeCtrl().GetSelectedItem();
  if (!doc || !item) return;
  CString profile, list;
  if (ItemImage(item) == kImgList) {
    list = GetTreeCtrl().GetItemText(item);
    item = GetTreeCtrl().GetParentItem(item);
  }
  if (ItemImage(item) == kImgProfile) {
    profile = GetTreeCtrl().GetItemText(item);
    item = GetTreeCtrl().GetParentItem(item);
  }
  doc->SetLocation(ItemPath(item), profile, list, "");
  // While ShowLocation selects items, the other views must not be updated, since it restores the
  // location afterwards. Passing this leaves the tree itself out of the update.
  if (!m_bUpdating) doc->UpdateAllViews(this, kHintLocation, nullptr);
}

// A null parent searches the drives. An image of 0 or more also requires that kind of item, so a
// folder with the same name as a profile is not taken for it.
HTREEITEM CDriveView::FindChild(HTREEITEM parent, const CString& text, int image) const {
  CTreeCtrl& tree = GetTreeCtrl();
  for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
    if (tree.GetItemText(i).CompareNoCase(text) == 0 && (image < 0 || ItemImage(i) == image)) return i;
  return HTREEITEM();
}

// Follows the document's location down the tree and leaves at on the deepest item found, even when
// it returns FALSE. With expand set, a level is expanded before the search goes below it, because
// its children may be only a placeholder until then; without it, only items already loaded can be
// found.
BOOL CDriveView::Walk(BOOL expand, BOOL expandFolder, BOOL expandSet, HTREEITEM& at) {
  CTimelineBrowseDoc* doc = GetDocument();
  CTreeCtrl& tree = GetTreeCtrl();
  at = HTREEITEM();
  std::vector<CString> parts;
  std::string rest = TvStr(doc->m_strFolder);
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of("\\/");
    CString part = rest.substr(0, cut).c_str();
    rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
    if (part.IsEmpty()) continue;
    // Splitting removed the backslash that a drive item's text has: "C:\Data\Set" becomes "C:\",
    // "Data", "Set".
    if (parts.empty()) part += "\\";
    parts.push_back(part);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    HTREEITEM next = FindChild(at, parts[i]);
    if (!next) return FALSE;
    at = next;
    const bool last = i + 1 == parts.size();
    if (expand && (!last || expandFolder || !doc->m_strProfile.IsEmpty())) tree.Expand(at, TVE_EXPAND);
  }
  if (!at) return FALSE;
  if (doc->m_strProfile.IsEmpty()) return TRUE;
  HTREEITEM profile = FindChild(at, doc->m_strProfile, kImgProfile);
  if (!profile) return FALSE;
  at = profile;
  if (expand && (expandSet || !doc->m_strList.IsEmpty())) tree.Expand(at, TVE_EXPAND);
  if (doc->m_strList.IsEmpty()) return TRUE;
  HTREEITEM list = FindChild(at, doc->m_strList, kImgList);
  if (!list) return FALSE;
  at = list;
  return TRUE;
}

// Uses the loaded tree if the location is already in it, and otherwise rebuilds from the drives
// and walks down. Returns the deepest item found, or null when not even the drive matched.
HTREEITEM CDriveView::ShowLocation(BOOL rebuild) {
  CTimelineBrowseDoc* doc = GetDocument();
  CTreeCtrl& tree = GetTreeCtrl();
  m_bUpdating = TRUE;
  // Selecting an item below runs OnSelChanged, which writes the item's place to the document and
  // drops the data file. The copies put the wanted location back afterwards, also when only part
  // of it was found.
  const CString dataFile = doc->m_strDataFile;
  const CString profile = doc->m_strProfile, list = doc->m_strList, folder = doc->m_strFolder;
  HTREEITEM at{};
  const BOOL kept = !rebuild && tree.GetRootItem() && Walk(FALSE, FALSE, FALSE, at);
  BOOL wasExpanded = FALSE;
  // Read before DeleteAllItems, which discards the state.
  if (HTREEITEM current = tree.GetSelectedItem())
    wasExpanded = (tree.GetItemState(current, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  if (!kept) {
    tree.DeleteAllItems();
    FillDrives();
    // A rebuild on request keeps the current item as open as it was.
    Walk(TRUE, !rebuild || wasExpanded, !rebuild || wasExpanded, at);
  }
  if (at) {
    tree.SelectItem(at);
    // A tree built anew for the location shows it at its top.
    if (!kept && !rebuild)
      tree.SelectSetFirstVisible(at);
    else
      tree.EnsureVisible(at);
  }
  doc->SetLocation(folder, profile, list, dataFile);
  m_bUpdating = FALSE;
  return at;
}

void CDriveView::OnInitialUpdate() {
  // The images are set first because the base call leads to OnUpdate, which fills the tree.
  // Magenta is the transparent colour.
  if (m_images.Create(131, 16, 0, RGB(255, 0, 255))) GetTreeCtrl().SetImageList(&m_images, TVSIL_NORMAL);
  CTreeView::OnInitialUpdate();
}

// The selected item is the place the file list shows, so name is looked up among its children.
// Selecting that child runs OnSelChanged, which moves the document and refills the list.
void CDriveView::OnOpenChild(const CString& name) {
  CTreeCtrl& tree = GetTreeCtrl();
  HTREEITEM item = tree.GetSelectedItem();
  if (!item) return;
  if (!(tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED)) {
    // An item expanded once before sends no TVN_ITEMEXPANDING when expanded from code, and then
    // FillChildren would not run.
    tree.SetItemState(item, 0, TVIS_EXPANDEDONCE);  // read the children again
    tree.Expand(item, TVE_EXPAND);
  }
  if (HTREEITEM child = FindChild(item, name)) tree.SelectItem(child);
}

// Only deleted object lists change the tree, since data files have no items in it. An open profile
// is read again; a closed one loses its placeholder, and so its button, once no list is left.
void CDriveView::OnContentsChanged() {
  CTimelineBrowseDoc* doc = GetDocument();
  CTreeCtrl& tree = GetTreeCtrl();
  HTREEITEM item = tree.GetSelectedItem();
  if (doc->m_nLevel != 1 || ItemImage(item) != kImgProfile) return;
  if (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) {
    FillChildren(item);
  } else if (!trackstore::ProfileHasLists(TvStr(doc->m_strFolder), TvStr(doc->m_strProfile))) {
    while (HTREEITEM child = tree.GetChildItem(item)) tree.DeleteItem(child);
  }
}

void CDriveView::OnGoUp() {
  CTreeCtrl& tree = GetTreeCtrl();
  HTREEITEM item = tree.GetSelectedItem();
  HTREEITEM parent = item ? tree.GetParentItem(item) : HTREEITEM();
  if (!parent) {
    AfxMessageBox("Can not move up.");
    return;
  }
  tree.SelectItem(parent);
  tree.EnsureVisible(parent);
}

void CDriveView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  if (pSender == this) return;
  CTimelineBrowseDoc* doc = GetDocument();
  if (!doc || !m_hWnd) return;
  switch (lHint) {
    case kHintOpenChild:
      if (auto* hint = dynamic_cast<CNameHint*>(pHint)) OnOpenChild(hint->m_strName);
      break;
    case kHintContents:
      OnContentsChanged();
      break;
    case kHintUp:
      OnGoUp();
      break;
    case kHintRebuild:
      ShowLocation(TRUE);
      break;
    default:
      ShowLocation();
  }
}

// ---- the file list ----

IMPLEMENT_DYNCREATE(CFileView, CListViewEx)

BEGIN_MESSAGE_MAP(CFileView, CListViewEx)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClick)
ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnKeyDownList)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_WM_SETFOCUS()
ON_WM_RBUTTONUP()
ON_COMMAND(kCmdDelete, OnDeleteSelection)
ON_COMMAND(kCmdComment, OnComment)
ON_COMMAND(kCmdObjectName, OnObjectName)
ON_COMMAND(kCmdOpenTimelineScope, OnOpenTimelineScope)
ON_UPDATE_COMMAND_UI(kCmdDelete, OnUpdateDelete)
ON_UPDATE_COMMAND_UI(kCmdComment, OnUpdateComment)
ON_UPDATE_COMMAND_UI(kCmdObjectName, OnUpdateOneRow)
ON_UPDATE_COMMAND_UI(kCmdOpenTimelineScope, OnUpdateOpenTimelineScope)
END_MESSAGE_MAP()

BOOL CFileView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= LVS_SHOWSELALWAYS;
  return CListViewEx::PreCreateWindow(cs);
}

void CFileView::OnInitialUpdate() {
  CListCtrl& list = GetListCtrl();
  list.InsertColumn(0, "No.", LVCFMT_LEFT, 40);
  list.InsertColumn(1, "File Name", LVCFMT_LEFT, 192);
  list.InsertColumn(2, "Date", LVCFMT_CENTER, 128);
  list.InsertColumn(3, "Comment", LVCFMT_LEFT, 192);
  CListViewEx::OnInitialUpdate();
}

// Converts to local time and writes the month first with a two-digit year: 5 March 2004, 9:07
// becomes "3/05/04 (9:07)". A time that cannot be converted gives an empty text.
CString CFileView::DateText(const FILETIME& utc) {
  FILETIME local{};
  SYSTEMTIME t{};
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &t)) return CString();
  CString text;
  text.Format("%d/%0.2d/%0.2d (%d:%0.2d)", t.wMonth, t.wDay, t.wYear % 100, t.wHour, t.wMinute);
  return text;
}

// Rebuilds the rows from m_items in its order. Code that reorders or replaces m_items must call
// this next, or the row methods act on the wrong item.
void CFileView::ShowRows() {
  CListCtrl& list = GetListCtrl();
  list.DeleteAllItems();
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const FileItem& f = m_items[i];
    CString number;
    // Profiles carry the number -1 and show a blank.
    if (f.number >= 0) number.Format("%u", static_cast<unsigned>(f.number));
    const int row = list.InsertItem(static_cast<int>(i), number);
    list.SetItemText(row, 1, f.name);
    list.SetItemText(row, 2, DateText(f.date));
    list.SetItemText(row, 3, f.comment);
  }
}

// Loads the items of the document's level from the store and shows them. If the store returns no
// result for a profile or list, the rows are left empty.
void CFileView::Refill(LPARAM hint) {
  CTimelineBrowseDoc* doc = GetDocument();
  m_items.clear();
  const std::string folder = TvStr(doc->m_strFolder), profile = TvStr(doc->m_strProfile),
                    listName = TvStr(doc->m_strList);
  if (doc->m_nLevel == 0) {
    for (const auto& p : trackstore::ListProfiles(folder).items)
      m_items.push_back({-1, p.fileName.c_str(), p.created, p.comment.c_str()});
  } else if (doc->m_nLevel == 1) {
    if (auto lists = trackstore::ListObjectLists(folder, profile))
      for (const auto& l : lists->items) m_items.push_back({l.number, l.fileName.c_str(), l.date, l.comment.c_str()});
  } else if (auto files = trackstore::ListDataFiles(folder, profile, listName)) {
    for (const auto& f : files->items) m_items.push_back({f.number, f.fileName.c_str(), f.date, f.comment.c_str()});
  }
  GetListCtrl().SetColumnWidth(0, doc->m_nLevel == 0 ? 0 : 40);
  ShowRows();
  // Marks the data file the document was opened with. A rebuild on request does not mark it again.
  if (doc->m_nLevel == 2 && hint != kHintRebuild)
    for (std::size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i].name.CompareNoCase(doc->m_strDataFile) == 0) {
        GetListCtrl().SetItemState(static_cast<int>(i), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        GetListCtrl().EnsureVisible(static_cast<int>(i), FALSE);
      }
  ShowSelectedCount();
  CString path = doc->m_strFolder;
  if (doc->m_nLevel == 1) path = TvJoin(path, doc->m_strProfile);
  if (doc->m_nLevel == 2) path = doc->GetItemPath(doc->m_strList);
  doc->SetPathName(path, FALSE);
}

void CFileView::OnUpdate(CView*, LPARAM lHint, CObject*) {
  if (m_hWnd && GetDocument()) Refill(lHint);
}

void CFileView::SortByColumn(int column) {
  // A new column starts ascending and a repeated click turns the order round: after a sort by
  // name, clicking Date, Date, Comment gives ascending, descending, ascending.
  m_bAscending = !(column == m_nSortColumn && m_bAscending);
  m_nSortColumn = column;
  auto key = [column](const FileItem& a, const FileItem& b) -> int {
    switch (column) {
      case 0:
        return a.number < b.number ? -1 : a.number > b.number;
      case 2:
        return ::CompareFileTime(&a.date, &b.date);
      case 3:
        return a.comment.CompareNoCase(b.comment);
      default:
        return a.name.CompareNoCase(b.name);
    }
  };
  const BOOL up = m_bAscending;
  // The rows keep their selection and focus through the new order.
  const std::vector<CString> selected = SelectedNames();
  // Selection and focus are read as names before the sort, while the row indexes still match
  // m_items.
  const int focusRow = GetListCtrl().GetNextItem(-1, LVNI_FOCUSED);
  const CString focused = focusRow >= 0 && static_cast<std::size_t>(focusRow) < m_items.size()
                              ? m_items[static_cast<std::size_t>(focusRow)].name
                              : CString();
  // The descending order tests for greater instead of negating less, so equal rows compare as
  // equal and stable_sort keeps their former order both ways.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [&](const FileItem& a, const FileItem& b) { return up ? key(a, b) < 0 : key(a, b) > 0; });
  ShowRows();
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    UINT state = 0;
    for (const CString& name : selected)
      if (m_items[i].name == name) state |= LVIS_SELECTED;
    if (!focused.IsEmpty() && m_items[i].name == focused) state |= LVIS_FOCUSED;
    if (state) GetListCtrl().SetItemState(static_cast<int>(i), state, state);
  }
  ShowSelectedCount();
}

void CFileView::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  SortByColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
  *pResult = 0;
}

// Rows come in ascending order, and those beyond m_items are dropped, so callers can index m_items
// without a check. SelectedNames keeps the same order.
std::vector<int> CFileView::SelectedRows() const {
  std::vector<int> out;
  for (int i = GetListCtrl().GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetListCtrl().GetNextItem(i, LVNI_SELECTED))
    if (static_cast<std::size_t>(i) < m_items.size()) out.push_back(i);
  return out;
}

std::vector<CString> CFileView::SelectedNames() const {
  std::vector<CString> out;
  for (int row : SelectedRows()) out.push_back(m_items[static_cast<std::size_t>(row)].name);
  return out;
}

CString CFileView::SelectedText(int count) {
  CString text;
  text.Format("%d  Selected", count);
  return text;
}

void CFileView::ShowSelectedCount() {
  auto* frame = dynamic_cast<CBrowseFrame*>(GetParentFrame());
  // The frame creates its views before its status bar, so the bar may not exist yet.
  if (!frame || !frame->m_wndStatusBar.m_hWnd) return;
  const int index = frame->m_wndStatusBar.CommandToIndex(kPaneSelected);
  if (index >= 0) frame->m_wndStatusBar.SetPaneText(index, SelectedText(GetListCtrl().GetSelectedCount()));
}

void CFileView::OnItemChanged(NMHDR*, LRESULT* pResult) {
  ShowSelectedCount();
  *pResult = 0;
}

void CFileView::OnSetFocus(CWnd* pOldWnd) {
  CListViewEx::OnSetFocus(pOldWnd);
  CListCtrl& list = GetListCtrl();
  // Gives the arrow keys a row to start from; the first row gets the focus but is not selected.
  if (list.GetItemCount() > 0 && list.GetSelectedCount() == 0 && list.GetNextItem(-1, LVNI_FOCUSED) < 0)
    list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CFileView::OnKeyDownList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const WORD key = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR)->wVKey;
  const std::vector<int> rows = SelectedRows();
  if (key == VK_RETURN && rows.size() == 1) {
    OpenRow(rows[0]);
  } else if (key == VK_ESCAPE) {
    for (int row : rows) GetListCtrl().SetItemState(row, 0, LVIS_SELECTED);
  }
}

void CFileView::OnRButtonUp(UINT, CPoint point) {
  CMenu menu;
  if (!menu.LoadMenu(133)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  ClientToScreen(&point);
  // The main window gets the command, and its routing brings it to the active view, whose message
  // map handles it. TrackPopupMenu wants screen coordinates, hence the conversion above.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}

void CFileView::OnUpdateDelete(CCmdUI* pCmdUI) {
  // Profiles are excluded because DeleteItemFile handles only levels 1 and 2.
  pCmdUI->Enable(GetListCtrl().GetSelectedCount() > 0 && GetDocument()->m_nLevel != 0);
}
void CFileView::OnUpdateComment(CCmdUI* pCmdUI) { pCmdUI->Enable(GetListCtrl().GetSelectedCount() > 0); }
void CFileView::OnUpdateOneRow(CCmdUI* pCmdUI) { pCmdUI->Enable(GetListCtrl().GetSelectedCount() == 1); }
void CFileView::OnUpdateOpenTimelineScope(CCmdUI* pCmdUI) {
  pCmdUI->Enable(GetListCtrl().GetSelectedCount() == 1 && GetDocument()->m_nLevel == 2);
}

void CFileView::OnDeleteSelection() {
  CTimelineBrowseDoc* doc = GetDocument();
  // These are copies, because DeleteItems ends with an update that refills m_items.
  const std::vector<CString> names = SelectedNames();
  if (names.empty() || doc->m_nLevel == 0) return;
  if (AfxMessageBox("Do you want to delete selection ?", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  CWaitCursor wait;
  doc->DeleteItems(names);
}

// Reads the item's object name or comment and tells the user when that fails: a file that exists
// is reported as having an illegal header, a missing one as a plain error.
BOOL CFileView::ReadItemText(const CString& name, BOOL objectName, CString& text) {
  CTimelineBrowseDoc* doc = GetDocument();
  if (objectName ? doc->GetItemObjectName(name, text) : doc->GetItemComment(name, text)) return TRUE;
  if (doc->ItemExists(name)) {
    CString message;
    message.Format("Illegal Header Format in (%s).", static_cast<LPCSTR>(name));
    AfxMessageBox(message, MB_ICONSTOP);
  } else {
    AfxMessageBox("Error.", MB_ICONSTOP);
  }
  return FALSE;
}

void CFileView::OnComment() {
  CTimelineBrowseDoc* doc = GetDocument();
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  CString opened;
  // One row starts with its present comment. Several rows start empty, and ApplyComment writes
  // nothing for an empty text, so leaving the field alone changes none of them.
  if (rows.size() == 1 && !ReadItemText(m_items[static_cast<std::size_t>(rows[0])].name, FALSE, opened)) return;
  CPropertySheet sheet("Comment", this);
  CPropCommentPage page;
  page.m_strComment = opened;
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return;
  CWaitCursor wait;
  const std::vector<CString> done = doc->ApplyComment(SelectedNames(), page.m_strComment, opened);
  // done matches the first rows in order: with rows 2, 5, 7 and a failure on the third, done has
  // two names, and rows 2 and 5 are updated in place.
  for (std::size_t i = 0; i < done.size(); ++i) {
    FileItem& item = m_items[static_cast<std::size_t>(rows[i])];
    item.comment = page.m_strComment;
    GetListCtrl().SetItemText(rows[i], 3, item.comment);
  }
}

void CFileView::OnObjectName() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  CString name;
  if (!ReadItemText(m_items[static_cast<std::size_t>(rows[0])].name, TRUE, name)) return;
  CObjNameDlg dialog(name, this);
  dialog.DoModal();
}

void CFileView::OnOpenTimelineScope() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() == 1) GetDocument()->OpenInTimelineScope(m_items[static_cast<std::size_t>(rows[0])].name);
}

void CFileView::OpenRow(int row) {
  CTimelineBrowseDoc* doc = GetDocument();
  if (!doc || row < 0 || static_cast<std::size_t>(row) >= m_items.size()) return;
  // A copy, since the tree's answer to the hint refills m_items while the name is in use.
  const CString name = m_items[static_cast<std::size_t>(row)].name;
  if (doc->m_nLevel == 2) {
    doc->OpenInTimelineScope(name);
    return;
  }
  CNameHint hint(name);
  doc->UpdateAllViews(nullptr, kHintOpenChild, &hint);
}

void CFileView::OnDblClick(NMHDR*, LRESULT* pResult) {
  // Without a focused row this passes -1, which OpenRow ignores.
  OpenRow(GetListCtrl().GetNextItem(-1, LVNI_FOCUSED));
  *pResult = 0;
}

// ---- the frame ----

namespace {

constexpr const char* kSettings = "Settings";
constexpr DWORD kTbFlatStyle = 0x0800;  // TBSTYLE_FLAT
constexpr UINT kTbSeparator = 0;        // a tool bar separator, the status bar's message pane

}  // namespace

IMPLEMENT_DYNCREATE(CBrowseFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CBrowseFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_COMMAND(ID_NEXT_PANE, OnOtherPane)
ON_COMMAND(ID_PREV_PANE, OnOtherPane)
ON_COMMAND_EX(ID_HELP_FINDER, OnHelpCommand)
ON_COMMAND_EX(ID_HELP, OnHelpCommand)
ON_COMMAND_EX(ID_DEFAULT_HELP, OnHelpCommand)
ON_COMMAND_EX(ID_CONTEXT_HELP, OnHelpCommand)
END_MESSAGE_MAP()

BOOL CBrowseFrame::KeepsSettings() {
  // m_bShare governs the saved settings as well: placement, bars, split width and tree position
  // are read and written only when it is set.
  auto* app = dynamic_cast<CTimelineBrowseApp*>(AfxGetApp());
  return app && app->m_bShare;
}

BOOL CBrowseFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (KeepsSettings()) timeline::ApplySavedPlacement(cs);
  return CFrameWnd::PreCreateWindow(cs);
}

int CBrowseFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_wndToolBar.CreateEx(this, kTbFlatStyle, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
    return -1;
  m_wndToolBar.LoadBitmap(128);
  static const UINT buttons[] = {kCmdUpFolder,   kTbSeparator, kCmdDelete,           kCmdComment,
                                 kCmdObjectName, kTbSeparator, kCmdOpenTimelineScope};
  if (!m_wndToolBar.SetButtons(buttons, static_cast<int>(std::size(buttons)))) return -1;
  m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) return -1;
  static const UINT indicators[] = {kTbSeparator, kPaneSelected};
  m_wndStatusBar.SetIndicators(indicators, 2);
  // The message pane keeps its width; the count's pane takes the rest.
  m_wndStatusBar.SetPaneInfo(0, kTbSeparator, SBPS_NOBORDERS, 320);
  m_wndStatusBar.SetPaneInfo(1, kPaneSelected, SBPS_STRETCH, 80);
  m_wndStatusBar.SetPaneText(1, CFileView::SelectedText(0));
  // Bar and frame must both allow docking before DockControlBar, and LoadBarState needs the bars
  // in place to restore them.
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  if (KeepsSettings()) LoadBarState("BarSettings");
  if (!m_hAccelTable) {
    // Accelerators 128, for a program without its resource module.
    static ACCEL keys[] = {{FVIRTKEY, VK_DELETE, kCmdDelete},
                           {FVIRTKEY | FSHIFT, VK_F1, ID_CONTEXT_HELP},
                           {FVIRTKEY, VK_F6, ID_NEXT_PANE},
                           {FVIRTKEY, VK_TAB, ID_NEXT_PANE},
                           {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE}};
    m_hAccelTable = ::CreateAcceleratorTableA(keys, static_cast<int>(std::size(keys)));
  }
  return 0;
}

BOOL CBrowseFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 1, 2)) return FALSE;
  // A value of -1 means that no width was saved; the tree then gets a quarter of the client area,
  // 200 of 800 pixels.
  int width = KeepsSettings() ? static_cast<int>(AfxGetApp()->GetProfileInt(kSettings, "SplitWidth", -1)) : -1;
  if (width < 0) {
    CRect client;
    GetClientRect(&client);
    width = client.Width() / 4;
  }
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CDriveView), CSize(width, 0), pContext) ||
      !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CFileView), CSize(0, 0), pContext))
    return FALSE;
  SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 0)));
  return TRUE;
}

void CBrowseFrame::OnOtherPane() {
  if (!m_wndSplitter.m_hWnd) return;
  auto* tree = static_cast<CView*>(m_wndSplitter.GetPane(0, 0));
  auto* list = static_cast<CView*>(m_wndSplitter.GetPane(0, 1));
  // With two panes, next and previous are the same step. If neither is active, the tree gets the
  // focus.
  CView* next = GetActiveView() == tree ? list : tree;
  SetActiveView(next);
  next->SetFocus();
}

BOOL CBrowseFrame::OnHelpCommand(UINT id) { return timeline::FrameHelpCommand(*this, id); }

void CBrowseFrame::OnUpdateFrameTitle(BOOL) {
  CString title = AfxGetApp() ? CString(AfxGetApp()->m_pszAppName) : CString("TimelineBrowse");
  if (CDocument* doc = GetActiveDocument()) title += " - " + doc->GetTitle();
  SetWindowText(title);
}

void CBrowseFrame::OnClose() {
  // The settings are saved before the base call, which destroys the window and with it the
  // splitter and the tree.
  if (KeepsSettings()) {
    SaveBarState("BarSettings");
    timeline::SavePlacement(*this);
    if (m_wndSplitter.m_hWnd) {
      int current = 0, minimum = 0;
      m_wndSplitter.GetColumnInfo(0, current, minimum);
      timeline::SaveSplitWidth(current);
    }
    auto* tree = m_wndSplitter.m_hWnd ? dynamic_cast<CDriveView*>(m_wndSplitter.GetPane(0, 0)) : nullptr;
    // CTimelineBrowseDoc::OnNewDocument reads this tree path back at a later start without a path.
    if (tree && tree->GetTreeCtrl().GetSelectedItem())
      AfxGetApp()->WriteProfileString(kSettings, "TreePosition", tree->ItemPath(tree->GetTreeCtrl().GetSelectedItem()));
  }
  CFrameWnd::OnClose();
}

}  // namespace timelinebrowse
