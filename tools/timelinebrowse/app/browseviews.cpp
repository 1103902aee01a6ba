#include "browseviews.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>

#include "trackstore/store.h"
#include "ui/commctrl.h"
#include "win/filesys.h"
#include "win/clock.h"

namespace timelinebrowse {

namespace {

std::string TvStr(const CString& s) { return std::string(static_cast<LPCSTR>(s)); }

CString TvJoin(const CString& folder, const CString& name) {
  return folder.Right(1) == "\\" ? folder + name : folder + "\\" + name;
}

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

CString CDriveView::ItemPath(HTREEITEM item) const {
  CTreeCtrl& tree = GetTreeCtrl();
  CString path;
  for (HTREEITEM i = item; i; i = tree.GetParentItem(i)) {
    const CString text = tree.GetItemText(i);
    path = path.IsEmpty() ? text : (text.Right(1) == "\\" ? text + path : text + "\\" + path);
  }
  return path;
}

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
    Probe(child, TvJoin(path, c.name), c.image);
  }
  if (!added && !tree.GetParentItem(item)) tree.InsertItem("", kImgFolder, kImgFolder, item);  // try again later
  return added;
}

void CDriveView::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* tv = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  *pResult = 0;
  if (tv->action == TVE_EXPAND && !FillChildren(tv->itemNew.hItem)) *pResult = 1;
}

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
  if (!m_bUpdating) doc->UpdateAllViews(this, kHintLocation, nullptr);
}

HTREEITEM CDriveView::FindChild(HTREEITEM parent, const CString& text, int image) const {
  CTreeCtrl& tree = GetTreeCtrl();
  for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
    if (tree.GetItemText(i).CompareNoCase(text) == 0 && (image < 0 || ItemImage(i) == image)) return i;
  return HTREEITEM();
}

HTREEITEM CDriveView::ShowLocation() {
  CTimelineBrowseDoc* doc = GetDocument();
  CTreeCtrl& tree = GetTreeCtrl();
  m_bUpdating = TRUE;
  const CString dataFile = doc->m_strDataFile;
  const CString profile = doc->m_strProfile, list = doc->m_strList, folder = doc->m_strFolder;
  tree.DeleteAllItems();
  FillDrives();
  HTREEITEM at{};
  std::string rest = TvStr(folder);
  bool first = true;
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of("\\/");
    CString part = rest.substr(0, cut).c_str();
    rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
    if (part.IsEmpty()) continue;
    if (first) part += "\\";
    first = false;
    HTREEITEM next = FindChild(at, part);
    if (!next) break;
    at = next;
    tree.Expand(at, TVE_EXPAND);
  }
  if (at && !profile.IsEmpty())
    if (HTREEITEM p = FindChild(at, profile, kImgProfile)) {
      at = p;
      tree.Expand(at, TVE_EXPAND);
      if (!list.IsEmpty())
        if (HTREEITEM l = FindChild(at, list, kImgList)) at = l;
    }
  if (at) {
    tree.SelectItem(at);
    tree.EnsureVisible(at);
  }
  doc->SetLocation(folder, profile, list, dataFile);
  m_bUpdating = FALSE;
  return at;
}

void CDriveView::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
  if (pSender == this) return;
  CTimelineBrowseDoc* doc = GetDocument();
  if (!doc || !m_hWnd) return;
  if (lHint == kHintContents && doc->m_nLevel != 1) return;
  ShowLocation();
}

// ---- the file list ----

IMPLEMENT_DYNCREATE(CFileView, CListView)

BEGIN_MESSAGE_MAP(CFileView, CListView)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClick)
END_MESSAGE_MAP()

BOOL CFileView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS;
  return CListView::PreCreateWindow(cs);
}

void CFileView::OnInitialUpdate() {
  CListCtrl& list = GetListCtrl();
  list.InsertColumn(0, "No.", LVCFMT_LEFT, 40);
  list.InsertColumn(1, "File Name", LVCFMT_LEFT, 192);
  list.InsertColumn(2, "Date", LVCFMT_CENTER, 128);
  list.InsertColumn(3, "Comment", LVCFMT_LEFT, 192);
  CListView::OnInitialUpdate();
}

CString CFileView::DateText(const FILETIME& utc) {
  FILETIME local{};
  SYSTEMTIME t{};
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &t)) return CString();
  CString text;
  text.Format("%d/%0.2d/%0.2d (%d:%0.2d)", t.wMonth, t.wDay, t.wYear % 100, t.wHour, t.wMinute);
  return text;
}

void CFileView::ShowRows() {
  CListCtrl& list = GetListCtrl();
  list.DeleteAllItems();
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const FileItem& f = m_items[i];
    CString number;
    if (f.number >= 0) number.Format("%u", static_cast<unsigned>(f.number));
    const int row = list.InsertItem(static_cast<int>(i), number);
    list.SetItemText(row, 1, f.name);
    list.SetItemText(row, 2, DateText(f.date));
    list.SetItemText(row, 3, f.comment);
  }
}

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
  if (doc->m_nLevel == 2 && hint != kHintRebuild)
    for (std::size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i].name.CompareNoCase(doc->m_strDataFile) == 0) {
        GetListCtrl().SetItemState(static_cast<int>(i), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        GetListCtrl().EnsureVisible(static_cast<int>(i), FALSE);
      }
  CString path = doc->m_strFolder;
  if (doc->m_nLevel == 1) path = TvJoin(path, doc->m_strProfile);
  if (doc->m_nLevel == 2) path = doc->GetItemPath(doc->m_strList);
  doc->SetPathName(path, FALSE);
}

void CFileView::OnUpdate(CView*, LPARAM lHint, CObject*) {
  if (m_hWnd && GetDocument()) Refill(lHint);
}

void CFileView::SortByColumn(int column) {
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
  std::stable_sort(m_items.begin(), m_items.end(),
                   [&](const FileItem& a, const FileItem& b) { return up ? key(a, b) < 0 : key(a, b) > 0; });
  ShowRows();
}

void CFileView::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  SortByColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
  *pResult = 0;
}

std::vector<CString> CFileView::SelectedNames() const {
  std::vector<CString> out;
  for (int i = GetListCtrl().GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetListCtrl().GetNextItem(i, LVNI_SELECTED))
    if (static_cast<std::size_t>(i) < m_items.size()) out.push_back(m_items[static_cast<std::size_t>(i)].name);
  return out;
}

void CFileView::OpenRow(int row) {
  CTimelineBrowseDoc* doc = GetDocument();
  if (!doc || row < 0 || static_cast<std::size_t>(row) >= m_items.size()) return;
  const CString name = m_items[static_cast<std::size_t>(row)].name;
  if (doc->m_nLevel == 2) {
    doc->OpenInTimelineScope(name);
    return;
  }
  if (doc->m_nLevel == 0)
    doc->SetLocation(doc->m_strFolder, name, "", "");
  else
    doc->SetLocation(doc->m_strFolder, doc->m_strProfile, name, "");
  doc->UpdateAllViews(nullptr, kHintLocation, nullptr);
}

void CFileView::OnDblClick(NMHDR*, LRESULT* pResult) {
  OpenRow(GetListCtrl().GetNextItem(-1, LVNI_FOCUSED));
  *pResult = 0;
}

// ---- the frame ----

IMPLEMENT_DYNCREATE(CBrowseFrame, CFrameWnd)

BOOL CBrowseFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 1, 2)) return FALSE;
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CDriveView), CSize(240, 0), pContext) ||
      !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CFileView), CSize(0, 0), pContext))
    return FALSE;
  SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 0)));
  return TRUE;
}

}  // namespace timelinebrowse
