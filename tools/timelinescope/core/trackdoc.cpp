#include "timeline/trackdoc.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mfc/app.h"
#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "mfc/exception.h"
#include "mfc/file.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/process.h"
#include "win/registry.h"

namespace timeline {

TrackDocHooks& DocHooks() {
  static TrackDocHooks hooks;
  return hooks;
}

// ---------------------------------------------------------------- CTrackObj

IMPLEMENT_SERIAL(CTrackObj, CObject, 1)

CTrackObj::CTrackObj(LPCSTR name, BOOL fixed) : m_strName(name), m_bFixed(fixed) {}

CTrackObj::CTrackObj(int kind, int id, BOOL fixed) : m_nKind(kind), m_nId(id), m_bFixed(fixed) {}

CTrackObj::~CTrackObj() {
  while (m_pFirstChild) {
    CTrackObj* child = m_pFirstChild;
    RemoveChild(child);
    delete child;
  }
}

CTrackObj* CTrackObj::NextSibling() const {
  if (!m_pParent || !m_pNext || m_pNext == m_pParent->m_pFirstChild) return nullptr;
  return m_pNext;
}

void CTrackObj::InsertChild(CTrackObj* after, CTrackObj* child) {
  child->m_pParent = this;
  if (!m_pFirstChild) {
    m_pFirstChild = child->m_pNext = child->m_pPrev = child;
    return;
  }
  CTrackObj* prev = after ? after : m_pFirstChild->m_pPrev;
  CTrackObj* next = prev->m_pNext;
  child->m_pPrev = prev;
  child->m_pNext = next;
  prev->m_pNext = child;
  next->m_pPrev = child;
  if (!after) m_pFirstChild = child;  // first when no node is named
}

void CTrackObj::RemoveChild(CTrackObj* child) {
  if (child->m_pParent != this) return;
  if (child->m_pNext == child) {
    m_pFirstChild = nullptr;
  } else {
    child->m_pPrev->m_pNext = child->m_pNext;
    child->m_pNext->m_pPrev = child->m_pPrev;
    if (m_pFirstChild == child) m_pFirstChild = child->m_pNext;
  }
  child->m_pParent = child->m_pNext = child->m_pPrev = nullptr;
}

BOOL CTrackObj::IsAncestorOf(const CTrackObj* node) const {
  for (const CTrackObj* p = node ? node->m_pParent : nullptr; p; p = p->m_pParent)
    if (p == this) return TRUE;
  return FALSE;
}

CTrackObj* CTrackObj::FindObject(int kind, int id) {
  for (CTrackObj* c = m_pFirstChild; c; c = c->NextSibling()) {
    if (c->IsGroup()) {
      if (CTrackObj* found = c->FindObject(kind, id)) return found;
    } else if (c->m_nKind == kind && c->m_nId == id) {
      return c;
    }
  }
  return nullptr;
}

CTrackObj* CTrackObj::FindNextOccurrence(CTrackObj* node) {
  for (CTrackObj* from = node; from && from != this; from = from->m_pParent) {
    for (CTrackObj* s = from->NextSibling(); s; s = s->NextSibling()) {
      if (s->IsGroup()) {
        if (CTrackObj* found = s->FindObject(node->m_nKind, node->m_nId)) return found;
      } else if (s->m_nKind == node->m_nKind && s->m_nId == node->m_nId) {
        return s;
      }
    }
  }
  return nullptr;
}

void CTrackObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (IsGroup()) {
      int count = 0;
      for (CTrackObj* c = m_pFirstChild; c; c = c->NextSibling()) ++count;
      ar << std::int32_t(count);
      ar << m_strName;
      for (CTrackObj* c = m_pFirstChild; c; c = c->NextSibling()) ar << c;
    } else {
      ar << std::int32_t(-1) << std::int32_t(m_nKind) << std::int32_t(m_nId);
    }
    return;
  }
  m_bFixed = 0;
  std::int32_t count = 0;
  ar >> count;
  if (count == -1) {
    std::int32_t kind = 0, id = 0;
    ar >> kind >> id;
    if (kind == -1 || id == -1) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    m_nKind = kind;
    m_nId = id;
    m_strName.Empty();
    return;
  }
  ar >> m_strName;
  if (m_strName.IsEmpty() || count < 0) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  m_nKind = m_nId = -1;
  for (std::int32_t i = 0; i < count; ++i) {
    CObject* read = ar.ReadObject(RUNTIME_CLASS(CTrackObj));
    InsertChild(GetLastChild(), static_cast<CTrackObj*>(read));
  }
}

CTrackPropertyPage::CTrackPropertyPage() : CPropertyPage(142) {}

void CTrackPropertyPage::SetTitle(LPCSTR title) {
  m_strTitle = title ? title : "";
  m_bHasTitle = TRUE;
  m_psp.pszTitle = m_strTitle;
  m_psp.dwFlags |= PSP_USETITLE;
}

void CTrackPropertyPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) return;
  for (int row = 0; row < 5; ++row) {
    const bool filled = std::size_t(row) < m_rows.size();
    SetDlgItemText(1022 + 2 * row, filled ? m_rows[std::size_t(row)].first : CString());
    SetDlgItemText(1023 + 2 * row, filled ? m_rows[std::size_t(row)].second : CString());
  }
  if (m_hIcon) SendDlgItemMessage(1021, STM_SETICON, static_cast<WPARAM>(m_hIcon.v), 0);
}

void CTrackPropertyPage::SetRow(int index, LPCSTR label, LPCSTR value) {
  if (index < 0) return;
  if (std::size_t(index) >= m_rows.size()) m_rows.resize(std::size_t(index) + 1);
  m_rows[std::size_t(index)] = {label, value};
}

// ---------------------------------------------------------------- CTrackDoc

IMPLEMENT_DYNCREATE(CTrackDoc, CDocument)

BEGIN_MESSAGE_MAP(CTrackDoc, CDocument)
ON_COMMAND(kCmdReload, OnReload)
ON_UPDATE_COMMAND_UI(kCmdReload, OnUpdateReload)
ON_COMMAND(kCmdOpenExplorer, OnOpenExplorer)
END_MESSAGE_MAP()

CTrackDoc::~CTrackDoc() {
  for (CTrackObj* root : m_objectRoots) delete root;
  delete m_pListFile;
  delete m_pTrackFile;
}

void CTrackDoc::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  CDocument::SetPathName(lpszPathName, bAddToMRU);
  SetTitle(GetTitleText(260));
}

void CTrackDoc::DeleteContents() {
  TrackDocHooks& hooks = DocHooks();
  if (hooks.flushClipboard) hooks.flushClipboard();
  if (hooks.closeFindDialog) hooks.closeFindDialog();
  m_relations.clear();
  for (CTrackObj* root : m_objectRoots) delete root;
  m_objectRoots.clear();
  delete m_pListFile;
  m_pListFile = nullptr;
  delete m_pTrackFile;
  m_pTrackFile = nullptr;
  UpdateAllViews(nullptr, kHintContentsDropped);
  CDocument::DeleteContents();
}

// The framework's standard load report, the reason after the file's name.
void CTrackDoc::ReportUnreadable(LPCSTR path, const char* reason) {
  ReportSaveLoadException((std::string(path) + ": " + reason).c_str(), nullptr, FALSE, 0);
}

BOOL CTrackDoc::OnOpenDocument(LPCSTR lpszPathName) {
  const std::string path = lpszPathName ? lpszPathName : "";
  // Opening a FIFO would wait for a writer.
  if (zw::NamesSpecialFile(path)) {
    ReportUnreadable(path.c_str(), "it is a pipe or device, not a file");
    return FALSE;
  }
  CFileException fe;
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, 0);
    return FALSE;
  }
  // Everything is read before the open document is dropped: a file that
  // cannot be read leaves it as it was.
  auto fail = [&](LPCSTR reported, const char* reason) {
    if (errno != 0 || !reason) {
      CFileException error(CFileException::ErrnoToException(errno), -1, reported);
      ReportSaveLoadException(reported, &error, FALSE, 0);
    } else {
      ReportUnreadable(reported, reason);
    }
    file.Close();
    return FALSE;
  };

  errno = 0;
  const int kind = GetFileRtosKind(lpszPathName);
  std::unique_ptr<CTRKFile> track(kind == kRtosVorn     ? static_cast<CTRKFile*>(new CTRKFileVorn)
                                  : kind == kRtosQuorI4 ? static_cast<CTRKFile*>(new CTRKFileQuori4)
                                                        : static_cast<CTRKFile*>(new CTRKFileQuor));
  int warning = 0;
  errno = 0;
  TrackData* data = track->Load(lpszPathName, &warning);
  if (!data)
    return fail(lpszPathName, kind >= 0               ? "its events cannot be read"
                              : file.GetLength() == 0 ? "the file is empty"
                                                      : "it is not a track data file");

  if (warning) {
    if (DocHooks().setHelpTopic) DocHooks().setHelpTopic("FAQ");
    AfxMessageBox(LoadTimelineString(125).c_str(), MB_OK | MB_ICONEXCLAMATION | MB_HELP, 125);
  }

  auto list = std::make_unique<CTRLFile>();
  const std::string listName = data->header.taskList.substr(0, 259);
  errno = 0;
  if (!list->Load(listName.c_str())) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    char dataDrive[_MAX_DRIVE], dataDir[_MAX_DIR];
    _splitpath(lpszPathName, dataDrive, dataDir, nullptr, nullptr);
    _splitpath(listName.c_str(), drive, dir, fname, ext);
    char beside[_MAX_PATH];
    _makepath(beside, dataDrive, dataDir, fname, ext);
    errno = 0;
    if (!list->Load(beside)) return fail(beside, "it is not an object list file");
  }
  DeleteContents();
  SetModifiedFlag(TRUE);
  m_pTrackFile = track.release();
  m_pListFile = list.release();
  file.Close();

  for (int k = 0; k < kObjectKinds; ++k)
    for (ObjectListEntry* e = m_pListFile->GetEntries(k); e; e = e->next)
      if (TrackObject* o = FindOrCreateObject(data, k, e->id)) o->name = e->name;

  auto* all = new CTrackObj("All Objects", TRUE);
  m_objectRoots.push_back(all);
  for (int k = 0; k < kObjectKinds; ++k) {
    std::string display = KindDisplayName(data->header.nRtosKind, k);
    if (!data->pObjects[k] || display.empty()) continue;
    auto* group = new CTrackObj(display.c_str(), TRUE);
    all->InsertChild(all->GetLastChild(), group);
    for (TrackObject* o = data->pObjects[k]; o; o = o->pNext)
      group->InsertChild(group->GetLastChild(), new CTrackObj(k, int(o->nId), TRUE));
  }
  auto* favorites = new CTrackObj("Favorites", FALSE);
  m_objectRoots.push_back(favorites);
  LoadFavorites();
  if (!favorites->m_pFirstChild) NewGroup(nullptr, favorites, nullptr);
  SetModifiedFlag(FALSE);

  m_relations.clear();
  m_relations.resize(std::size_t(GetEventCount()));
  for (TrackEvent* e = data->pFirstEvent; e; e = e->pNext) {
    auto& entry = m_relations[std::size_t(e->nNumber)];
    if (!entry) entry = std::make_unique<std::vector<CTrackRelation>>();
    entry->push_back(CTrackRelation{e, {}});
  }
  UpdateRelations();
  return TRUE;
}

BOOL CTrackDoc::SaveModified() {
  if (GetPathName().IsEmpty()) return TRUE;
  if (IsModified() && DocHooks().isShared && DocHooks().isShared()) SaveFavorites();
  SetModifiedFlag(FALSE);  // the framework never asks
  return CDocument::SaveModified();
}

// ---------------------------------------------------------------- accessors

int CTrackDoc::GetRtosKind() const { return GetData() ? GetData()->header.nRtosKind : kRtosUnknown; }

int CTrackDoc::GetEventCount() const {
  TrackData* d = GetData();
  return d && d->pLastEvent ? d->pLastEvent->nNumber + 1 : 0;
}

TrackEvent* CTrackDoc::GetInterruptList() const { return GetData() ? GetData()->interrupts.first : nullptr; }
TrackEvent* CTrackDoc::GetTimeTableList() const { return GetData() ? GetData()->timeTables.first : nullptr; }
TrackEvent* CTrackDoc::GetOtherList() const { return GetData() ? GetData()->others.first : nullptr; }
TrackEvent* CTrackDoc::GetWarningList() const { return GetData() ? GetData()->warnings.first : nullptr; }

BOOL CTrackDoc::GetEventState(const TrackEvent* e, int* state) const {
  if (!e) return FALSE;
  if (e->nType == kEvRunState) {
    *state = e->p3 > 0 ? 255 : 1;
    return TRUE;
  }
  const TrackObject* owner = e->pOwner;
  if (!owner) return FALSE;
  if (owner->nKind == kKindTask && e->nType == kEvTaskStatus) {
    *state = e->p2;
    return TRUE;
  }
  if (IsHandlerKind(owner->nKind)) {
    if (e->nType == kEvHandlerBegin) {
      *state = 1;
      return TRUE;
    }
    if (e->nType == kEvHandlerEnd) {
      *state = e->p5 > 0 ? 255 : 0;
      return TRUE;
    }
  }
  return FALSE;
}

TrackObject* CTrackDoc::GetObject(int kind, std::uint32_t id) const {
  return GetData() ? FindOrCreateObject(GetData(), kind, id) : nullptr;
}

CString CTrackDoc::GetObjectName(int kind, std::uint32_t id) const {
  TrackObject* o = GetObject(kind, id);
  return o ? CString(o->name.c_str()) : CString("Unknown");
}

TrackObject* CTrackDoc::GetNodeObject(const CTrackObj* node) const {
  if (!node || node->IsGroup()) return nullptr;
  return GetObject(node->m_nKind, std::uint32_t(node->m_nId));
}

TrackEvent* CTrackDoc::GetNodeFirstEvent(const CTrackObj* node) const {
  TrackObject* o = GetNodeObject(node);
  return o ? o->pFirstEvent : nullptr;
}

TrackEvent* CTrackDoc::GetNodeLastEvent(const CTrackObj* node) const {
  TrackObject* o = GetNodeObject(node);
  return o ? o->pLastEvent : nullptr;
}

int CTrackDoc::GetRelationCount(int number) const {
  if (number < 0 || std::size_t(number) >= m_relations.size() || !m_relations[std::size_t(number)]) return 0;
  return int(m_relations[std::size_t(number)]->size());
}

CTrackRelation* CTrackDoc::GetRelation(int number, int index) const {
  if (index < 0 || index >= GetRelationCount(number)) AfxThrowInvalidArgException();
  return &(*m_relations[std::size_t(number)])[std::size_t(index)];
}

TrackEvent* CTrackDoc::GetFirstEventFrom(int number) const {
  for (std::size_t n = std::size_t(std::max(number, 0)); n < m_relations.size(); ++n)
    if (m_relations[n] && !m_relations[n]->empty()) return (*m_relations[n])[0].pEvent;
  return nullptr;
}

CTrackObj* CTrackDoc::FindKindGroup(int kind) const {
  if (m_objectRoots.empty()) return nullptr;
  for (CTrackObj* g = m_objectRoots[0]->m_pFirstChild; g; g = g->NextSibling())
    if (g->m_pFirstChild && !g->m_pFirstChild->IsGroup() && g->m_pFirstChild->m_nKind == kind) return g;
  return nullptr;
}

CString CTrackDoc::GetTitleText(int maxLen) const {
  CString path = GetPathName();
  std::string name = zw::FileNameOf(std::string(path));
  if (path.IsEmpty() || name.empty()) return GetTitle().Left(std::max(maxLen, 0));
  if (std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  CString t(name.c_str());
  if (maxLen < t.GetLength() + 6) return t.Left(std::max(maxLen, 0));
  TrackData* d = GetData();
  if (!d || d->header.comment.empty()) return t;
  CString comment(d->header.comment.c_str());
  const int room = maxLen - t.GetLength() - 5;
  if (comment.GetLength() > room) {
    const int dots = room < 3 ? room : 3;
    comment = comment.Left(room - dots) + CString('.', dots);
  }
  return t + " - [" + comment + "]";
}

// ---------------------------------------------------------------- tree editing

CString CTrackDoc::MakeUniqueGroupName(LPCSTR name, const CTrackObj* parent, const CTrackObj* exclude) {
  const bool named = name && *name;
  CString base = named ? CString(name) : CString("Group");
  auto taken = [&](const CString& candidate) {
    for (CTrackObj* c = parent ? parent->m_pFirstChild : nullptr; c; c = c->NextSibling())
      if (c != exclude && c->IsGroup() && c->m_strName == candidate) return true;
    return false;
  };
  for (int k = 1;; ++k) {
    CString candidate;
    if (named && k == 1)
      candidate = base;
    else
      candidate.Format("%s#%d", static_cast<LPCSTR>(base), k);
    if (!taken(candidate)) return candidate;
  }
}

CTrackObj* CTrackDoc::NewGroup(LPCSTR name, CTrackObj* parent, CTrackObj* after) {
  auto* group = new CTrackObj(MakeUniqueGroupName(name, parent, nullptr), FALSE);
  if (parent) parent->InsertChild(after, group);
  SetModifiedFlag(TRUE);
  return group;
}

void CTrackDoc::InsertNode(CTrackObj* node, CTrackObj* parent, CTrackObj* after) {
  if (!node || !parent) return;
  if (node->IsGroup()) node->m_strName = MakeUniqueGroupName(node->m_strName, parent, nullptr);
  parent->InsertChild(after, node);
  SetModifiedFlag(TRUE);
  UpdateRelations();
}

void CTrackDoc::RenameGroup(CTrackObj* node, LPCSTR newName) {
  if (!node) return;
  SetModifiedFlag(TRUE);
  CString unique = MakeUniqueGroupName(newName, node->m_pParent, node);
  if (node->IsGroup()) node->m_strName = unique;
}

CString CTrackDoc::GetNodeDisplayName(const CTrackObj* node) const {
  if (!node) return CString();
  if (node->IsGroup()) return node->m_strName;
  const TrackObject* object = GetNodeObject(node);
  return object ? CString(object->name.c_str()) : CString();
}

CString CTrackDoc::GetNodeSummaryAt(const CTrackObj* node, int eventNo) const {
  return GetEventSummaryAt(GetNodeFirstEvent(node), eventNo);
}

CString CTrackDoc::GetNodeRunLabel(const CTrackObj* node, int eventNo) const {
  if (!node || node->IsGroup() || (node->m_nKind != kKindTask && !IsHandlerKind(node->m_nKind))) return CString();
  const TrackEvent* e = GetNodeLastEvent(node);
  while (e && e->nNumber > eventNo) e = e->pPrevInList;
  for (; e; e = e->pPrevInList) {
    int state = 0;
    if (!GetEventState(e, &state)) continue;
    const CString name = GetNodeDisplayName(node);
    if (state == 1) return name + " (Run)";
    if (state == 255) return name + " (Interrupted)";
    if (state == 0) return CString();
    return name;
  }
  return CString();
}

void CTrackDoc::DeleteNode(CTrackObj* node) {
  if (!node) return;
  if (node->m_pParent) {
    node->m_pParent->RemoveChild(node);
  } else {
    std::erase(m_objectRoots, node);
  }
  delete node;
  SetModifiedFlag(TRUE);
  UpdateRelations();
}

namespace {
// The references of a root's subtree by (kind, id), each list in the order
// in which FindObject and then FindNextOccurrence meet them: depth first,
// groups entered where they stand.
using ReferenceIndex = std::unordered_map<std::uint64_t, std::vector<CTrackObj*>>;
std::uint64_t ReferenceKey(int kind, int id) { return (std::uint64_t(std::uint32_t(kind)) << 32) | std::uint32_t(id); }

ReferenceIndex IndexReferences(CTrackObj* root) {
  ReferenceIndex index;
  std::vector<CTrackObj*> pending;  // the next node of each group being walked
  CTrackObj* node = root->m_pFirstChild;
  for (;;) {
    if (!node) {
      if (pending.empty()) break;
      node = pending.back();
      pending.pop_back();
      continue;
    }
    CTrackObj* next = node->NextSibling();
    if (node->IsGroup()) {
      pending.push_back(next);
      next = node->m_pFirstChild;
    } else {
      index[ReferenceKey(node->m_nKind, node->m_nId)].push_back(node);
    }
    node = next;
  }
  return index;
}
}  // namespace

void CTrackDoc::UpdateRelations() {
  std::vector<ReferenceIndex> indexes;
  indexes.reserve(m_objectRoots.size());
  for (CTrackObj* root : m_objectRoots) indexes.push_back(IndexReferences(root));
  static const std::vector<CTrackObj*> kNone;
  auto referencesTo = [](const ReferenceIndex& index, const TrackObject* o) -> const std::vector<CTrackObj*>& {
    const auto found = index.find(ReferenceKey(o->nKind, int(o->nId)));
    return found == index.end() ? kNone : found->second;
  };
  for (auto& entry : m_relations) {
    if (!entry) continue;
    for (CTrackRelation& rel : *entry) {
      rel.m_nodes.clear();
      const TrackEvent* e = rel.pEvent;
      if (e->bDerived) continue;
      TrackObject* from = nullptr;
      TrackObject* to = nullptr;
      switch (e->nType) {
        case kEvScheduling:
          from = e->pOwner;
          to = GetObject(kKindTask, std::uint32_t(e->p2));
          break;
        case kEvRunState:
          if (e->p3 != 0) {
            from = e->pOwner;
            to = GetObject(e->p2, std::uint32_t(e->p1));
          } else {
            from = GetObject(e->p2, std::uint32_t(e->p1));
            to = e->pOwner;
          }
          break;
        case kEvSystemCall:
          from = e->pOwner;
          if (e->p5 != -1) to = GetObject(e->p5, std::uint32_t(e->p3));
          break;
        case kEvTimeOut:
          from = e->pOwner;
          to = GetObject(kKindTask, std::uint32_t(e->p1));
          break;
        case kEvOther:
          if (e->p1 == 2) {
            from = GetObject(e->p5, std::uint32_t(e->p6));
            to = GetObject(e->p7, std::uint32_t(e->p8));
          }
          break;
        default:
          break;
      }
      if (!from || !to) continue;
      for (const ReferenceIndex& index : indexes)
        for (CTrackObj* a : referencesTo(index, from))
          for (CTrackObj* b : referencesTo(index, to)) {
            rel.m_nodes.push_back(a);
            rel.m_nodes.push_back(b);
          }
    }
  }
}

// ---------------------------------------------------------------- favorites

namespace {
const char kFavoritesSection[] = "GroupSettings-Default";
}

void CTrackDoc::SaveNodeToProfile(const CTrackObj* node, const CString& section, int index) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CString entry;
  if (!node->IsGroup()) {
    CString value;
    value.Format("%ld %ld", long(node->m_nKind), long(node->m_nId));
    entry.Format("Object%d", index);
    app->WriteProfileString(section, entry, value);
    return;
  }
  CString sub;
  sub.Format("%s\\Group%d", static_cast<LPCSTR>(section), index);
  int i = 0;
  for (CTrackObj* c = node->m_pFirstChild; c; c = c->NextSibling()) SaveNodeToProfile(c, sub, i++);
  app->WriteProfileString(sub, "GroupName", node->m_strName);
}

void CTrackDoc::SaveFavorites() {
  CWinApp* app = AfxGetApp();
  if (!app || m_objectRoots.size() < 2) return;
  if (HKEY key = app->GetAppRegistryKey()) {
    RegDeleteTreeA(key, kFavoritesSection);
    RegCloseKey(key);
  }
  SaveNodeToProfile(m_objectRoots[1], kFavoritesSection, 0);
}

void CTrackDoc::LoadFavorites() {
  if (m_objectRoots.size() < 2 || !AfxGetApp()) return;
  CString section;
  section.Format("%s\\Group0", kFavoritesSection);
  LoadGroupFromProfile(m_objectRoots[1], section);
}

void CTrackDoc::LoadGroupFromProfile(CTrackObj* parent, const CString& section) {
  CWinApp* app = AfxGetApp();
  CTrackObj* all = m_objectRoots.empty() ? nullptr : m_objectRoots[0];
  for (int i = 0;; ++i) {
    CString entry;
    entry.Format("Object%d", i);
    CString value = app->GetProfileString(section, entry, "");
    if (!value.IsEmpty()) {
      long kind = 0, id = 0;
      if (std::sscanf(value, "%ld %ld", &kind, &id) != 2) return;
      if (all && all->FindObject(int(kind), int(id)))
        parent->InsertChild(parent->GetLastChild(), new CTrackObj(int(kind), int(id), FALSE));
      continue;
    }
    CString sub;
    sub.Format("%s\\Group%d", static_cast<LPCSTR>(section), i);
    CString name = app->GetProfileString(sub, "GroupName", "");
    if (name.IsEmpty()) return;
    CTrackObj* group = NewGroup(name, parent, parent->GetLastChild());
    LoadGroupFromProfile(group, sub);
  }
}

// ---------------------------------------------------------------- commands

void CTrackDoc::OnReload() {
  CString path = GetPathName();
  CDocTemplate* tmpl = GetDocTemplate();
  if (path.IsEmpty() || !tmpl) return;
  if (CDocument* doc = tmpl->OpenDocumentFile(path)) doc->UpdateAllViews(nullptr, kHintReloaded);
}

void CTrackDoc::OnUpdateReload(CCmdUI* pCmdUI) { pCmdUI->Enable(!GetPathName().IsEmpty()); }

void CTrackDoc::OnOpenExplorer() {
  const std::string program = LoadTimelineString(120);
  std::string command = program;
  if (!GetPathName().IsEmpty()) command += " \"" + std::string(GetPathName()) + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si,
                     &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return;
  }
  CString text;
  text.Format(LoadTimelineString(118).c_str(), program.c_str());
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace timeline
