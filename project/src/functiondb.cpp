// The per-source function database: the sorted function records, their
// modification stamp, their text forms and the file view's placeholder.
#include <cstdlib>
#include <memory>
#include <string>

#include "mfc/ctrl.h"
#include "projhub/funcscanner.h"
#include "projhub/functiontree.h"
#include "projhub/linkcommandfile.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projhub/textutils.h"
#include "projinternal.h"
#include "treehelpers.h"
#include "win/text.h"

namespace projhub {

namespace {

using RecordList = std::vector<std::shared_ptr<CDefineVariableData>>;

// A file whose attributes can't be read gives false and leaves stamp as the caller passed it, so
// callers that go on to use stamp start from an empty string.
bool ReadModificationStamp(const std::string& path, std::string& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  // The two 32-bit halves join into one 64-bit count of 100-nanosecond ticks since 1601. The high
  // half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
  const long long ticks = static_cast<long long>((static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                                 data.ftLastWriteTime.dwLowDateTime);
  // 116444736000000000 ticks lie between 1601 and 1970, and 10000000 ticks make a second:
  // 116444736010000000 gives Unix second 1. Fractions are dropped, so two writes within one second
  // give the same stamp.
  stamp = FormatTimeStampCompact((ticks - 116444736000000000LL) / 10000000LL);
  return true;
}

// InsertFunctionSorted copies each record, so the scanner's list can be freed straight afterwards
// without touching what the source now holds.
void InsertAll(COneSourceFile& source, FunctionList& found) {
  for (const auto& record : found) COneSourceFile::InsertFunctionSorted(source.m_functionRecords, record.get());
  FreeFunctionList(found);
}

// "C:\src\a.c" gives "C:\src". For "C:\a.c" the cut leaves "C:", which Windows reads as the
// current folder of that drive, so the backslash is put back to give "C:\". A path without a
// backslash sets ok to false.
std::string FolderOfPath(const std::string& path, bool& ok) {
  const std::size_t slash = path.rfind('\\');
  ok = slash != std::string::npos;
  if (!ok) return std::string();
  std::string folder = path.substr(0, slash);
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  return folder;
}

}  // namespace

// Returns an empty string when the file can't be read. An empty stamp stands for "no list held"
// throughout, so it must not be taken for a real time.
std::string FunctionDatabaseStamp(const std::string& path) {
  std::string stamp;
  ReadModificationStamp(path, stamp);
  return stamp;
}

// Walks past every name that compares less or equal without regard to case, so records with equal
// names keep their order of arrival: "init" added to "alpha", "Init", "zero" lands right after
// "Init". The list gets its own copy; the caller keeps record.
BOOL COneSourceFile::InsertFunctionSorted(RecordList& list, const CDefineVariableData* record) {
  if (!record) return FALSE;
  auto at = list.begin();
  while (at != list.end() && _stricmp((*at)->m_name.c_str(), record->m_name.c_str()) <= 0) ++at;
  list.insert(at, std::make_shared<CDefineVariableData>(*record));
  return TRUE;
}

// Records and stamp go together. Clearing the records alone would leave a stamp that claims an
// up-to-date list.
BOOL COneSourceFile::DeleteFunctions() {
  m_functionRecords.clear();
  m_functionStamp.clear();
  return TRUE;
}

// The old list is dropped before the checks, so a FALSE return leaves the source with no
// functions. The stamp stays empty because the text need not match the file on disk; the save
// methods therefore write nothing for such a list.
BOOL COneSourceFile::ScanFunctionsFromText(const std::string& text) {
  DeleteFunctions();
  if (!IsFunctionSource()) return FALSE;
  CPerserString scanner(text);
  if (!scanner.Scan()) return FALSE;
  FunctionList found;
  scanner.CollectFunctions(found);
  InsertAll(*this, found);
  return TRUE;
}

// Works as the text scan does and also leaves the stamp empty, since path may differ from the
// source's own m_fullPath.
BOOL COneSourceFile::ScanFunctionsFromFile(const std::string& path) {
  DeleteFunctions();
  if (!IsFunctionSource()) return FALSE;
  CPerserFile scanner;
  if (!scanner.ParseFile(path.c_str(), nullptr)) return FALSE;
  FunctionList found;
  scanner.CollectFunctions(found);
  InsertAll(*this, found);
  return TRUE;
}

// With a filter, a source in another folder counts as success and is left as it was; a null filter
// scans regardless. Found records are added to those already held, so call DeleteFunctions first
// to replace a list, as RefreshFunctionDatabase does for an outdated one.
BOOL COneSourceFile::ScanFunctions(const char* folderFilter) {
  if (folderFilter) {
    bool ok = false;
    const std::string folder = FolderOfPath(m_fullPath, ok);
    if (!ok) return FALSE;
    if (!zw::EqualNoCase(folder, folderFilter)) return TRUE;
  }
  ShowOutputTab();
  ResetScanProgress();
  CPerserFile scanner;
  const BOOL scanned = scanner.ParseFile(m_fullPath.c_str(), [](const std::string& path, long done, long total) {
    ReportScanProgress(path.c_str(), done, total);
  });
  if (!scanned) return FALSE;
  FunctionList found;
  scanner.CollectFunctions(found);
  InsertAll(*this, found);
  // Set only after a successful scan, so a failed one can't mark the list as belonging to the
  // present file.
  m_functionStamp = FunctionDatabaseStamp(m_fullPath);
  if (folderFilter) RebuildFunctionNode();
  return TRUE;
}

void COneSourceFile::RebuildFunctionNode() {
  CTreeCtrl* tree = GetProjectData().ProjectTree().Tree();
  if (!tree || !m_hTreeItem) return;
  // Drawing is off while the children are replaced, which avoids a repaint per item; RedrawWindow
  // afterwards paints the result at once.
  tree->SetRedraw(FALSE);
  while (HTREEITEM child = tree->GetChildItem(m_hTreeItem)) tree->DeleteItem(child);
  for (const auto& record : m_functionRecords)
    tree->InsertItem(record->GetDisplayText().c_str(), kItemFunction, kItemFunction, m_hTreeItem, TVI_LAST);
  tree->SetRedraw(TRUE);
  tree->RedrawWindow(nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW);
}

// The layout is the stamp, the record count, then one record per line, as in
// "stamp\n2\nfirst\nsecond\n". SetFunctionDatabase reads this form back, so the two must change
// together. A source that isn't a function source gives an empty text.
void COneSourceFile::FormatFunctionDatabase(std::string& text) const {
  text.clear();
  if (!IsFunctionSource()) return;
  text = m_functionStamp + "\n" + std::to_string(m_functionRecords.size()) + "\n";
  for (const auto& record : m_functionRecords) text += record->ToText() + "\n";
}

BOOL COneSourceFile::SetFunctionDatabase(const std::string& text) {
  DeleteFunctions();
  if (!IsFunctionSource()) return FALSE;
  StringArray lines;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // Empty lines are dropped, so the final newline of the text adds no entry.
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 2) return FALSE;
  const long count = std::atol(lines[1].c_str());
  // Two header lines come before the records: a count of 3 needs at least 5 lines. Lines beyond
  // that are ignored, and a shorter text is refused before any record is added.
  if (count < 0 || lines.size() < static_cast<std::size_t>(count) + 2) return FALSE;
  // Appended without sorting, which relies on the text coming from a list that is already in name
  // order.
  for (long i = 0; i < count; ++i) m_functionRecords.push_back(std::make_shared<CDefineVariableData>(lines[i + 2]));
  // Taken from this source's own file; the stamp in the first line of the text isn't used.
  m_functionStamp = FunctionDatabaseStamp(m_fullPath);
  return TRUE;
}

BOOL COneSourceFile::IsFunctionDatabaseCurrent() const {
  std::string stamp;
  return ReadModificationStamp(m_fullPath, stamp) && stamp == m_functionStamp && !m_functionStamp.empty();
}

BOOL COneSourceFile::GetFunctionDatabaseIfCurrent(std::string& text) const {
  text.clear();
  std::string stamp;
  // The stamps are compared as text, and only a file stamp that sorts after the list's is refused.
  // An empty m_functionStamp sorts before any non-empty stamp, so a source without a list isn't
  // offered.
  if (!ReadModificationStamp(m_fullPath, stamp) || stamp > m_functionStamp) return FALSE;
  FormatFunctionDatabase(text);
  return TRUE;
}

BOOL COneSourceFile::SaveFunctionsToProfile(CProfileData* cache) const {
  if (!cache) return FALSE;
  // Having nothing worth saving is success, not failure. Without a stamp a later load could not
  // tell whether the records still fit the file.
  if (!IsFunctionSource() || m_functionStamp.empty()) return TRUE;
  const char* section = m_listedPath.c_str();
  for (std::size_t i = 0; i < m_functionRecords.size(); ++i)
    cache->WriteValue(section, ("data" + std::to_string(i)).c_str(), m_functionRecords[i]->ToText().c_str());
  cache->WriteValue(section, "Count", std::to_string(m_functionRecords.size()).c_str());
  cache->WriteValue(section, "DTime", m_functionStamp.c_str());
  return TRUE;
}

BOOL COneSourceFile::LoadFunctionsFromProfile(const CProfileData* cache) {
  m_functionStamp.clear();
  if (!cache || !cache->FindSection(m_listedPath.c_str())) return FALSE;
  const char* section = m_listedPath.c_str();
  std::string stored;
  cache->GetValue(section, "DTime", stored);
  if (stored.size() > 259) stored.resize(259);
  if (stored.empty()) return FALSE;
  m_functionStamp = stored;
  std::string stamp;
  // On a mismatch no record is read, but m_functionStamp keeps the cached value; as it differs
  // from the file's stamp, IsFunctionDatabaseCurrent still says no.
  if (!ReadModificationStamp(m_fullPath, stamp) || stamp != stored) return FALSE;
  std::string count;
  cache->GetValue(section, "Count", count);
  const long n = std::atol(count.c_str());
  for (long i = 0; i < n; ++i) {
    std::string text;
    cache->GetValue(section, ("data" + std::to_string(i)).c_str(), text);
    const CDefineVariableData record(text);
    InsertFunctionSorted(m_functionRecords, &record);
  }
  return TRUE;
}

// The stamp is taken over without comparing it with the file; RefreshFunctionDatabase makes that
// comparison right after the load. Records are inserted into the list as it stands.
BOOL COneSourceFile::LoadFunctionDatabase(const char* profile) {
  m_functionStamp.clear();
  const char* section = m_listedPath.c_str();
  ReadProfileStringEx(section, "DTIME", m_functionStamp, profile);
  std::string count;
  ReadProfileStringEx(section, "COUNT", count, profile);
  const long n = std::atol(count.c_str());
  for (long i = 0; i < n; ++i) {
    std::string text;
    ReadProfileStringEx(section, ("DATA" + std::to_string(i)).c_str(), text, profile);
    const CDefineVariableData record(text);
    InsertFunctionSorted(m_functionRecords, &record);
  }
  return TRUE;
}

BOOL COneSourceFile::SaveFunctionDatabase(const char* profile) const {
  if (!IsFunctionSource() || m_functionStamp.empty()) return TRUE;
  const char* section = m_listedPath.c_str();
  for (std::size_t i = 0; i < m_functionRecords.size(); ++i)
    WriteProfileStringEx(section, ("DATA" + std::to_string(i)).c_str(), m_functionRecords[i]->ToText().c_str(),
                         profile);
  WriteProfileStringEx(section, "COUNT", std::to_string(m_functionRecords.size()).c_str(), profile);
  WriteProfileStringEx(section, "DTIME", m_functionStamp.c_str(), profile);
  return TRUE;
}

BOOL COneSourceFile::RemoveFunctionSection(const char* profile) const {
  ClearReadOnly(profile);
  // A null key name deletes the whole section. The next call, with all names null, flushes
  // Windows' cached copy of the profile to the file.
  WritePrivateProfileStringA(m_listedPath.c_str(), nullptr, nullptr, profile);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, profile);
  return TRUE;
}

// Another project's current copy of the same file's database; FALSE when
// none has one.
static BOOL TakeSharedFunctionDatabase(COneSourceFile& source) {
  for (const auto& other : GetProjectData().m_projects) {
    if (other.get() == source.GetProject()) continue;
    const COneSourceFile* match = other->FindSourceFile(source.GetFullPath().c_str());
    std::string text;
    // The first project with a usable copy decides the result; if its text is refused, the caller
    // falls back to a scan.
    if (match && match->GetFunctionDatabaseIfCurrent(text)) return source.SetFunctionDatabase(text);
  }
  return FALSE;
}

BOOL COneSourceFile::RefreshFunctionDatabase() {
  std::string current;
  if (!ReadModificationStamp(m_fullPath, current)) return FALSE;
  const std::string profile = m_pProject ? m_pProject->m_functionDbFile : std::string();
  std::string stored;
  ReadProfileStringEx(m_listedPath.c_str(), "DTIME", stored, profile.c_str());
  // Copying another project's list saves a scan. Either way the outcome is written to this
  // project's profile, and the output tab is cleared only where a scan has filled it.
  const auto rescan = [this, &profile] {
    if (!TakeSharedFunctionDatabase(*this)) {
      ScanFunctions(nullptr);
      ClearOutputTab();
    }
    SaveFunctionDatabase(profile.c_str());
  };
  BOOL result = FALSE;
  if (m_functionStamp.empty()) {
    if (stored.empty())
      rescan();
    else
      LoadFunctionDatabase(profile.c_str());
    result = TRUE;
  }
  // Also checks what was just loaded: with a stored stamp "A" and a file stamp "B", the load sets
  // "A", the test fails, and the list is dropped and built again.
  if (m_functionStamp != current) {
    DeleteFunctions();
    rescan();
    result = TRUE;
  }
  return result;
}

BOOL COneSourceFile::AddFolderToList(StringArray& list) const {
  bool ok = false;
  const std::string folder = FolderOfPath(m_fullPath, ok);
  if (!ok) return FALSE;
  if (!ContainsNoCase(list, folder)) list.push_back(folder);
  return TRUE;
}

BOOL COneSourceFile::RefreshFunctionNode() {
  if (!IsFunctionSource()) return TRUE;
  CTreeCtrl* tree = GetProjectData().ProjectTree().Tree();
  if (m_fileInfo.m_flags & kFileInfoExists) {
    if (!tree || !m_hTreeItem || tree->ItemHasChildren(m_hTreeItem)) return TRUE;
    // The "!" child only makes the item expandable; it is added just to items without children, so
    // real function items are not disturbed.
    tree->InsertItem("!", kItemFunction, kItemFunction, m_hTreeItem, TVI_LAST);
    tree->Expand(m_hTreeItem, TVE_COLLAPSE);
    return TRUE;
  }
  DeleteFunctions();
  // TVE_COLLAPSERESET makes the control delete the child items as well as collapse, so no
  // functions stay listed under a missing file.
  if (tree && m_hTreeItem) tree->Expand(m_hTreeItem, TVE_COLLAPSE | TVE_COLLAPSERESET);
  return TRUE;
}

}  // namespace projhub
