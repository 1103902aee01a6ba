// The function tree of a project: scanning the sources' function lists
// through the database, and the function items under the source items.
#include "projhub/functiontree.h"

#include "projhub/funcscanner.h"

#include <memory>
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "projhub/oneproject.h"
#include "projhub/profiledata.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "projhub/textutils.h"
#include "projinternal.h"
#include "treehelpers.h"

namespace projhub {

namespace {

// A function-local static is built on first use, so a scanner can be set even during another
// file's static initialisation.
FunctionScanner& ScannerSlot() {
  static FunctionScanner scanner;
  return scanner;
}

std::string FunctionStampOf(const std::string& path) { return FunctionDatabaseStamp(path); }

// Replaces the records and sorts them again, whatever order the lines come in. The stamp is left
// alone; each caller must see that it matches the new list.
void SetFunctionLines(COneSourceFile& source, const StringArray& lines) {
  source.m_functionRecords.clear();
  for (const std::string& line : lines) {
    const CDefineVariableData record(line);
    COneSourceFile::InsertFunctionSorted(source.m_functionRecords, &record);
  }
}

StringArray FunctionLinesOf(const COneSourceFile& source) {
  StringArray lines;
  for (const auto& record : source.m_functionRecords) lines.push_back(record->ToText());
  return lines;
}

// Loads the source's list from the database when its stored stamp is the
// file's; FALSE otherwise.
bool LoadFunctionSection(COneSourceFile& source, const CProfileData& db, const std::string& stamp) {
  std::string stored, count;
  const std::string& section = source.GetWrittenPath();
  // All checks on the stamp come before the source is touched, so a false return leaves its list
  // as it was. Two empty stamps don't count as a match: a missing file must not validate a
  // section.
  if (!db.GetValue(section.c_str(), "DTIME", stored) || stored.empty() || stored != stamp) return false;
  db.GetValue(section.c_str(), "COUNT", count);
  StringArray lines;
  // A missing, unreadable or negative count becomes 0, which loads an empty list.
  const int n = std::max(0, std::atoi(count.c_str()));
  for (int i = 0; i < n; ++i) {
    std::string line;
    // The first missing DATA entry ends the reading, and the lines before it are kept.
    if (!db.GetValue(section.c_str(), ("DATA" + std::to_string(i)).c_str(), line)) break;
    lines.push_back(line);
  }
  SetFunctionLines(source, lines);
  source.m_functionStamp = stamp;
  return true;
}

void StoreFunctionSection(const COneSourceFile& source, CProfileData& db) {
  const std::string& section = source.GetWrittenPath();
  // Without this, a list that shrinks from 5 to 3 records would leave the old DATA3 and DATA4 in
  // the section.
  if (CSectionData* old = db.FindSection(section.c_str())) old->m_values.clear();
  db.WriteValue(section.c_str(), "DTIME", source.m_functionStamp.c_str());
  const StringArray lines = FunctionLinesOf(source);
  db.WriteValue(section.c_str(), "COUNT", std::to_string(lines.size()).c_str());
  for (std::size_t i = 0; i < lines.size(); ++i)
    db.WriteValue(section.c_str(), ("DATA" + std::to_string(i)).c_str(), lines[i].c_str());
}

// The same file's list in another project of the workspace, when it has one.
const COneSourceFile* SharedFunctionSource(const COneProjectData& self, const COneSourceFile& source) {
  for (const auto& other : GetProjectData().m_projects) {
    if (other.get() == &self) continue;
    const COneSourceFile* match = other->FindSourceFile(source.GetFullPath().c_str());
    // UpdateFunctions has already given source the file's stamp, so equal stamps mean the other
    // project's list was made for the same state of the file.
    if (match && !match->m_functionStamp.empty() && match->m_functionStamp == source.m_functionStamp) return match;
  }
  return nullptr;
}

void RemoveChildren(CTreeCtrl& tree, HTREEITEM item) {
  while (HTREEITEM child = tree.GetChildItem(item)) tree.DeleteItem(child);
}

// Each function node carries its place, kept by the model with the other
// item records until the tree is drawn again.
void InsertFunctionItems(CTreeCtrl& tree, const COneSourceFile& source) {
  for (const auto& record : source.m_functionRecords) {
    HTREEITEM item =
        tree.InsertItem(record->GetDisplayText().c_str(), kItemFunction, kItemFunction, source.m_hTreeItem, TVI_LAST);
    if (!item) continue;
    auto info = std::make_unique<CFunctionItemInfo>();
    info->m_flags = kFileInfoExists;
    info->m_place.m_path = source.GetFullPath();
    info->m_place.m_line = record->m_line;
    info->m_place.m_name = record->m_name;
    info->m_place.m_type = record->m_type;
    info->m_place.m_parameters = record->m_parameters;
    // m_pData points into the same heap object. Moving the unique_ptr into m_itemInfos later
    // changes the owner but not the address, so this pointer and the one in the tree item stay
    // valid.
    info->m_pData = &info->m_place;
    // The tree holds a bare pointer and doesn't own it. The entry in m_itemInfos must live as long
    // as anything may read this item's data.
    tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(info.get()));
    GetProjectData().m_itemInfos.push_back(std::move(info));
  }
}

}  // namespace

// An empty scanner puts the built-in ScanFunctionTexts back in use, since UpdateFunctions tests
// the slot before calling it.
void SetFunctionScanner(FunctionScanner scanner) { ScannerSlot() = std::move(scanner); }

namespace {

// The source's list read again, from the database or by a scan, when its
// stored stamp is not its file's; true when the database changed.
bool UpdateFunctions(const COneProjectData& project, COneSourceFile& source, CProfileData& db, int argument) {
  const std::string stamp = FunctionStampOf(source.GetFullPath());
  // An empty stamp never counts as current, so a source that has no list yet, or whose file can't
  // be read, goes on to the steps below.
  if (!source.m_functionStamp.empty() && source.m_functionStamp == stamp) return false;
  source.m_functionRecords.clear();
  source.m_functionStamp.clear();
  // The records came from db itself, so there is nothing to write back and the answer is false
  // although the source's list has changed.
  if (LoadFunctionSection(source, db, stamp)) return false;
  // Must come before the search for a shared list, which compares against this stamp, and before
  // StoreFunctionSection, which writes it.
  source.m_functionStamp = stamp;
  if (const COneSourceFile* shared = SharedFunctionSource(project, source)) {
    // Copies the pointers, not the records, so both sources then refer to the same record objects.
    // Changing one in place would show in both projects.
    source.m_functionRecords = shared->m_functionRecords;
  } else {
    StringArray lines;
    if (ScannerSlot())
      ScannerSlot()(source.GetFullPath(), argument, lines);
    else
      ScanFunctionTexts(source.GetFullPath(), lines);
    SetFunctionLines(source, lines);
    // The scan's progress lines go with it.
    ClearOutputTab();
  }
  StoreFunctionSection(source, db);
  return true;
}

}  // namespace

// The database is read once for all sources and written once, and only if some section changed.
// The result says whether it changed, so FALSE is the normal answer for an up-to-date project.
BOOL COneProjectData::BuildFunctionTree(int argument) {
  if (!FunctionItemsOn()) return FALSE;
  CProfileData db;
  db.Read(m_functionDbFile.c_str());
  bool changed = false;
  for (const auto& source : m_sources)
    if (source->IsFunctionSource() && UpdateFunctions(*this, *source, db, argument)) changed = true;
  if (changed) db.Write(m_functionDbFile.c_str());
  return changed ? TRUE : FALSE;
}

// Fills a single source's node and brings its list up to date first. Returns 0 only when there is
// no tree or no item to fill; with function items switched off the node is emptied and the result
// is 1.
int COneProjectData::FillFunctionItems(COneSourceFile& source) {
  CTreeCtrl* tree = GetProjectData().ProjectTree().Tree();
  if (!tree || !source.m_hTreeItem) return 0;
  RemoveChildren(*tree, source.m_hTreeItem);
  if (!FunctionItemsOn()) {
    source.m_functionRecords.clear();
    return 1;
  }
  if (source.IsFunctionSource()) {
    CProfileData db;
    db.Read(m_functionDbFile.c_str());
    if (UpdateFunctions(*this, source, db, 0)) db.Write(m_functionDbFile.c_str());
  }
  InsertFunctionItems(*tree, source);
  return 1;
}

// Draws from the lists already in memory and reads no file, so BuildFunctionTree has to run before
// it if the sources may have changed.
int COneProjectData::RefreshFunctionNodes() {
  CTreeCtrl* tree = GetProjectData().ProjectTree().Tree();
  if (!tree) return 1;
  const bool on = FunctionItemsOn();
  for (const auto& source : m_sources) {
    if (!source->IsFunctionSource() || !source->m_hTreeItem) continue;
    RemoveChildren(*tree, source->m_hTreeItem);
    if (on) InsertFunctionItems(*tree, *source);
  }
  return 1;
}

int COneProjectData::UpdateFunctionNodeMarks() {
  for (const auto& source : m_sources) source->RefreshFunctionNode();
  return 1;
}

// Returns 1 when the project's dependency group has children, 2 when the group is there but empty,
// and 0 when the tree, the project or the group isn't found. The project is found by its label, so
// the text must equal what ProjectLabel gives.
int COneProjectData::GetFunctionNodeState() const {
  CTreeCtrl* tree = GetProjectData().ProjectTree().Tree();
  if (!tree) return 0;
  HTREEITEM first = tree->GetRootItem();
  // The project tree has the workspace root above its projects.
  if (first && ItemImage(*tree, first) == kItemRoot) first = tree->GetChildItem(first);
  const std::string label = GetProjectData().ProjectLabel(m_output);
  HTREEITEM project = first;
  while (project && ItemText(*tree, project) != label) project = tree->GetNextSiblingItem(project);
  if (!project) return 0;
  for (HTREEITEM child = tree->GetChildItem(project); child; child = tree->GetNextSiblingItem(child))
    if (ItemImage(*tree, child) == kItemDependencyGroup) return tree->ItemHasChildren(child) ? 1 : 2;
  return 0;
}

void COneProjectData::RemoveFunctionNodes() {
  CTreeCtrl* tree = GetProjectData().ProjectTree().Tree();
  if (!tree) return;
  const bool on = FunctionItemsOn();
  for (const auto& source : m_sources) {
    if (!source->IsFunctionSource() || !source->m_hTreeItem) continue;
    RemoveChildren(*tree, source->m_hTreeItem);
    // The placeholder keeps the item expandable after its function items are gone; with function
    // items off the node stays bare.
    if (on) tree->InsertItem("!", kItemFunction, kItemFunction, source->m_hTreeItem, TVI_LAST);
  }
}

// The project's own folder comes first, then the folder of each function source whose tree item
// has children. Folders that differ only in case are listed once.
BOOL COneProjectData::CollectSourceFolders(StringArray& list) const {
  const std::size_t slash = m_projectFile.rfind('\\');
  if (slash == std::string::npos) return FALSE;
  const std::string folder = m_projectFile.substr(0, slash);
  if (!ContainsNoCase(list, folder)) list.push_back(folder);
  CTreeCtrl* tree = GetProjectData().ProjectTree().Tree();
  if (!tree) return TRUE;
  for (const auto& source : m_sources) {
    if (!source->IsFunctionSource() || !source->m_hTreeItem || !tree->ItemHasChildren(source->m_hTreeItem)) continue;
    std::string own = source->GetFolder();
    // Three characters or fewer covers a drive root: "C:\" keeps its backslash, while "C:\src\"
    // becomes "C:\src". A bare "C:" gets its backslash from the next line.
    if (own.size() > 3) own = DropBackslash(own);
    if (own.size() == 2 && own[1] == ':') own += '\\';
    if (!ContainsNoCase(list, own)) list.push_back(own);
  }
  return TRUE;
}

BOOL COneProjectData::StoreFunctionList(const char* fullPath, const std::string& text) {
  COneSourceFile* source = FindSourceFile(fullPath);
  if (!source || !source->IsFunctionSource()) return FALSE;
  StringArray lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Accepts both line endings: "a\r\n\r\nb" gives "a" and "b", the blank line being dropped once
    // its carriage return is off.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  SetFunctionLines(*source, lines);
  // Marks the given list as made for the file as it is on disk now, so UpdateFunctions will keep
  // it until the file's stamp changes.
  source->m_functionStamp = FunctionStampOf(source->GetFullPath());
  CProfileData db;
  db.Read(m_functionDbFile.c_str());
  StoreFunctionSection(*source, db);
  return db.Write(m_functionDbFile.c_str());
}

void CProjectData::RefreshFunctionTrees() {
  for (const auto& project : m_projects) {
    // The lists are updated before the nodes are drawn from them. The redraw runs whatever
    // BuildFunctionTree returns, as FALSE may only mean the database needed no writing.
    project->BuildFunctionTree(0);
    project->RefreshFunctionNodes();
  }
  if (CTreeCtrl* tree = ProjectTree().Tree()) tree->Invalidate();
}

}  // namespace projhub
