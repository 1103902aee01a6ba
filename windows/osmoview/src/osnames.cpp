#include "win/clock.h"
#include "win/filesys.h"
#include "osnames.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "addin/addin.h"
#include "kernelcodes.h"
#include "links.h"
#include "objectlink.h"
#include "oleaut/bstr.h"
#include "ossrv.h"
#include "rtosmessage.h"
#include "rtospaths.h"
#include "shell.h"
#include "ufilebasic.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace {

constexpr COSObjTyp::Row kQuorRows[] = {
    {0, 0, "tsk", 14130}, {2, 2, "cyc", 14145},   {3, 3, "alm", 14146},   {7, 7, "sem", 14133},   {8, 8, "flg", 14132},
    {9, 9, "mbx", 14134}, {11, 11, "mbf", 14135}, {10, 10, "mpf", 14139}, {12, 12, "mpl", 14140}, {4, 4, "int", 14142},
    {5, 5, "ini", 14141}, {13, 13, "swi", 14143}, {14, 14, "exc", 14144}};
constexpr COSObjTyp::Row kQuori4Rows[] = {{0, 0, "tsk", 14130},   {2, 2, "cyc", 14145},   {3, 3, "alm", 14146},
                                          {7, 7, "sem", 14133},   {8, 8, "flg", 14132},   {9, 9, "mbx", 14134},
                                          {11, 11, "mbf", 14135}, {10, 10, "mpf", 14139}, {12, 12, "mpl", 14140},
                                          {15, 15, "dtq", 14148}, {4, 4, "int", 14137},   {5, 5, "ini", 14149},
                                          {14, 14, "exc", 14150}};
constexpr COSObjTyp::Row kVornRows[] = {{0, 0, "tsk", 14130},   {2, 2, "cyc", 14145},   {3, 3, "alm", 14146},
                                        {7, 7, "sem", 14133},   {8, 8, "flg", 14132},   {9, 9, "mbx", 14134},
                                        {11, 11, "mbf", 14135}, {10, 10, "mpf", 14138}, {4, 4, "int", 14137}};

}  // namespace

// --- object types ---

COSObjTypQuor::COSObjTypQuor() : COSObjTyp(kQuorRows, static_cast<int>(std::size(kQuorRows))) {}
COSObjTypQuori4::COSObjTypQuori4() : COSObjTyp(kQuori4Rows, static_cast<int>(std::size(kQuori4Rows))) {}
COSObjTypVorn::COSObjTypVorn() : COSObjTyp(kVornRows, static_cast<int>(std::size(kVornRows))) {}

COSObjTyp* MakeObjectTypeTable(DWORD kernelKind) {
  switch (kernelKind) {
    case osmo::kKernelQuor:
      return new COSObjTypQuor;
    case osmo::kKernelQuori4:
      return new COSObjTypQuori4;
    case osmo::kKernelVorn:
      return new COSObjTypVorn;
    default:
      return nullptr;
  }
}

LONG COSObjTyp::NextId(int& position) const {
  if (position < 0 || position >= count_) {
    position = -1;
    return -1;
  }
  const LONG type = rows_[position].type;
  position = position + 1 < count_ ? position + 1 : -1;
  return type;
}

const COSObjTyp::Row* COSObjTyp::Find(LONG type) const {
  for (int i = 0; i < count_; ++i)
    if (rows_[i].type == type) return &rows_[i];
  return nullptr;
}

LONG COSObjTyp::GetKindOfType(LONG type) const {
  const Row* row = Find(type);
  return row ? row->kind : -1;
}

LONG COSObjTyp::GetTypeOfKind(LONG kind) const {
  for (int i = 0; i < count_; ++i)
    if (rows_[i].kind == kind) return rows_[i].type;
  return -1;
}

CString COSObjTyp::GetPrefix(LONG type) const {
  const Row* row = Find(type);
  return row ? CString(row->prefix) : CString();
}

CString COSObjTyp::GetDisplayName(LONG type) const {
  const Row* row = Find(type);
  return row ? CString(zaddin::LoadAddinString(static_cast<UINT>(row->nameId)).c_str()) : CString();
}

// --- name tables ---

int COSNameType::Add(DWORD id, const std::string& name) {
  if (id > 0xFFFF) return -3;
  if (name.empty() || name.size() > 1024) return -5;
  if (used.count(name)) return -9;
  const auto it = names.find(id);
  if (it != names.end()) {
    used.erase(it->second);
    it->second = name;
  } else {
    names[id] = name;
    ids.push_back(id);
  }
  used.insert(name);
  return 0;
}

int COSNameType::Rename(DWORD id, const std::string& name) {
  if (name.empty() || name.size() > 1024) return -5;
  if (used.count(name)) return -9;
  if (!names.count(id)) return -7;
  return Add(id, name);
}

void COSNameType::Remove(DWORD id) {
  const auto it = names.find(id);
  if (it == names.end()) return;
  used.erase(it->second);
  names.erase(it);
  for (auto i = ids.begin(); i != ids.end(); ++i)
    if (*i == id) {
      ids.erase(i);
      break;
    }
}

BOOL COSNameType::GetName(DWORD id, std::string& name) const {
  const auto it = names.find(id);
  if (it == names.end()) return FALSE;
  name = it->second;
  return TRUE;
}

void COSNameType::Clear() {
  ids.clear();
  names.clear();
  used.clear();
}

// --- name manager ---

COSNameType* COSNameManager::Table(LONG type) {
  for (COSNameType& t : tables)
    if (t.type == type) return &t;
  return nullptr;
}

const COSNameType* COSNameManager::Table(LONG type) const {
  for (const COSNameType& t : tables)
    if (t.type == type) return &t;
  return nullptr;
}

std::string COSNameManager::DefaultName(DWORD id, LONG type) const {
  std::string prefix = types_ ? std::string(static_cast<const char*>(types_->GetPrefix(type))) : std::string();
  return prefix + std::to_string(static_cast<long>(id));
}

int COSNameManager::Build() {
  if (!types_) return 0;  // a kernel without object types has nothing to name
  if (!kernel_) return -2;
  int answer = 0;
  for (int position = 0; position != -1;) {
    const LONG type = types_->NextId(position);
    if (type == -1) break;
    CArray<DWORD, DWORD> ids;
    const int read = kernel_->GetObjectIds(static_cast<unsigned>(type), ids);
    tables.emplace_back();
    tables.back().SetType(type);
    if (read != osmo::kDone) return -2;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
      const DWORD id = ids[i];
      LONG address = -1;
      if (kernel_->GetTaskValue(static_cast<unsigned>(type), id, &address) != osmo::kDone) return -2;
      std::string name;
      if (address != -1)
        name = static_cast<const char*>(osmo::ObjectLink().GetSymbolNameAt(static_cast<DWORD>(address)));
      if (name.empty()) name = DefaultName(id, type);
      int added = 0;
      while ((added = tables.back().Add(id, name)) == -9) name += std::to_string(static_cast<long>(id));
      if (added != 0) answer = added;
    }
  }
  return answer;
}

BOOL COSNameManager::Refresh() {
  tables.clear();
  const int result = Build();
  UINT code = 0;
  switch (result) {
    case -11:
      code = 0x80;
      break;
    case -5:
      code = 0x31;
      break;
    case -3:
      code = 0x82;
      break;
    case -2:
      code = 0x86;
      break;
    default:
      break;
  }
  if (code) reporter_.ReportRtosMessage(0x75, code, nullptr, nullptr, 3);
  return result == 0;
}

int COSNameManager::GetName(DWORD id, LONG type, std::string& name) const {
  const COSNameType* table = Table(type);
  if (!table) return -10;
  return table->GetName(id, name) ? 0 : -7;
}

int COSNameManager::AddName(DWORD id, LONG type, const std::string& name) {
  COSNameType* table = Table(type);
  return table ? table->Add(id, name) : -10;
}

int COSNameManager::RenameName(DWORD id, LONG type, const std::string& name) {
  COSNameType* table = Table(type);
  return table ? table->Rename(id, name) : -10;
}

BOOL COSNameManager::HasName(DWORD id, LONG type) const {
  const COSNameType* table = Table(type);
  return table && table->names.count(id) ? TRUE : FALSE;
}

COSNameType* COSNameManager::FindType(LONG type) {
  if (COSNameType* table = Table(type)) return table;
  return tables.empty() ? nullptr : &tables.front();
}

void COSNameManager::ClearNames() {
  for (COSNameType& t : tables) t.Clear();
}

BOOL COSNameManager::ApplyIdFile(const COSIDFile& file) {
  if (!types_) return TRUE;
  for (int position = 0; position != -1;) {
    const LONG type = types_->NextId(position);
    if (type == -1) break;
    COSNameType* table = Table(type);
    const std::string prefix(static_cast<const char*>(types_->GetPrefix(type)));
    if (table) {
      const std::vector<DWORD> ids = table->ids;
      for (DWORD id : ids) {
        std::string name;
        if (file.Lookup(prefix.c_str(), static_cast<LONG>(id), name) && !name.empty()) RenameName(id, type, name);
      }
    }
  }
  return TRUE;
}

// --- OS ID header file ---

namespace {

bool IsSectionHeader(const std::string& line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

}  // namespace

BOOL COSIDFile::Load(const char* path) {
  CUFileBasic file(path, "");
  if (file.Open() != 0) return FALSE;
  CString text;
  for (;;) {
    if (file.ReadLine(text) != 0) return FALSE;
    if (zw::EqualNoCase(static_cast<const char*>(text), osmo::kIdFileMarker)) break;
  }
  COSIDItems* current = nullptr;
  for (;;) {
    if (file.ReadLine(text) != 0) return TRUE;
    const std::string line(static_cast<const char*>(text));
    if (line == "*/") return TRUE;
    if (line.size() < 3) continue;
    if (zw::EqualNoCase(line, "[filename]")) {
      CString name, stamp;
      if (file.ReadLine(name) != 0 || name.IsEmpty() || file.ReadLine(stamp) != 0 || stamp.IsEmpty()) return FALSE;
      fileName = static_cast<const char*>(name);
      timeStamp = static_cast<const char*>(stamp);
      continue;
    }
    if (IsSectionHeader(line)) {
      const std::string name = line.substr(1, line.size() - 2);
      current = nullptr;
      for (COSIDItems& section : sections)
        if (zw::EqualNoCase(section.name, name)) {
          section.entries.clear();
          current = &section;
          break;
        }
      if (!current) {
        sections.push_back(COSIDItems{name, {}});
        current = &sections.back();
      }
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 9) return FALSE;
    for (std::size_t i = 0; i < colon; ++i)
      if (!std::isdigit(static_cast<unsigned char>(line[i]))) return FALSE;
    const LONG number = static_cast<LONG>(std::strtol(line.substr(0, colon).c_str(), nullptr, 10));
    // An entry without a name gives its number an empty name (none to show).
    const std::string name = line.substr(colon + 1);
    if (!current) continue;
    bool replaced = false;
    for (COSIDItem& item : current->entries)
      if (item.number == number) {
        item.name = name;
        replaced = true;
      }
    if (!replaced) current->entries.push_back(COSIDItem{number, name});
  }
}

BOOL COSIDFile::Lookup(const char* section, LONG number, std::string& name) const {
  const std::string wanted(section ? section : "");
  for (const COSIDItems& items : sections) {
    if (!zw::EqualNoCase(items.name, wanted)) continue;
    for (const COSIDItem& item : items.entries)
      if (item.number == number) {
        name = item.name;
        return TRUE;
      }
    name.clear();
    return FALSE;
  }
  return FALSE;
}

namespace osmo {

std::string FileTimeStamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::string();
  FILETIME local{};
  SYSTEMTIME when{};
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &when))
    return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %02d.%02d.%02d", when.wHour, when.wMinute, when.wSecond,
                when.wYear % 100, when.wMonth, when.wDay);
  return text;
}

}  // namespace osmo

BOOL COSIDFile::IsUpToDate() const {
  const std::size_t sep = fileName.find_last_of("\\/");
  const std::string namePart = sep == std::string::npos ? fileName : fileName.substr(sep + 1);
  CString found;
  if (!osmo::ProjectLink().FindProjectFile(namePart.c_str(), found) || found.IsEmpty()) return FALSE;
  // Without a file of that name the lookup gives the project's last file: not this one.
  const std::string path(static_cast<const char*>(found));
  const std::size_t foundSep = path.find_last_of('\\');
  if (!zw::EqualNoCase(foundSep == std::string::npos ? path : path.substr(foundSep + 1), namePart)) return FALSE;
  if (!osmo::ProjectLink().IsNoBuildFile(found)) return FALSE;
  const std::string stamp = osmo::FileTimeStamp(static_cast<const char*>(found));
  return !stamp.empty() && zw::EqualNoCase(stamp, timeStamp) ? TRUE : FALSE;
}

namespace {

bool ProfileFileName(std::string& name) {
  pilothub::IManager* manager = osmo::Shell().manager;
  BSTR profile = nullptr;
  if (!manager || FAILED(manager->GetProfileFileName(&profile)) || !profile) return false;
  name = zo::AnsiFromBstr(profile);
  SysFreeString(profile);
  return !name.empty();
}

}  // namespace

BOOL COSIDFile::GetFileName(CString& path) {
  CString text;
  if (!osmo::ReadDebuggerProfileString("RTOS", "IDFILE", text)) return FALSE;
  std::string name(static_cast<const char*>(text));
  if (name.size() > 1) name = name.substr(1, name.size() - 2);
  if (!name.empty() && osmo::GetDrivePrefix(name).empty()) {
    std::string profile;
    if (!ProfileFileName(profile)) return FALSE;
    name = osmo::ResolveFullPath(osmo::GetFolderPart(profile, true) + name);
  }
  path = name.c_str();
  return TRUE;
}

BOOL COSIDFile::StoreFileName(const char* path) {
  std::string profile;
  if (!ProfileFileName(profile)) return FALSE;
  const std::string relative = osmo::MakePathRelativeTo(profile, path ? path : "");
  osmo::WriteDebuggerProfileString("RTOS", "IDFILE", ("\"" + relative + "\"").c_str());
  return TRUE;
}

namespace osmo {

COSObjTyp*& ObjectTypes() {
  static COSObjTyp* types = nullptr;
  return types;
}

CRtosMessage& NameReporter() {
  static CRtosMessage reporter;
  return reporter;
}

COSNameManager& NameManager() {
  static COSNameManager manager(Shell().kernel, ObjectTypes(), NameReporter());
  return manager;
}

}  // namespace osmo
