#include "trackstore/store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/clock.h"
#include "win/error.h"
#include "win/kobject.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/textfile.h"

namespace trackstore {

namespace {

// ---------------------------------------------------------------- lines

struct Lines {
  std::vector<std::string> all;
  std::size_t readable = 0;  // lines before the first empty one
};

bool ReadRaw(HANDLE h, std::string& bytes) {
  DWORD high = 0;
  DWORD low = GetFileSize(h, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
  bytes.resize(std::size_t(low) | (std::size_t(high) << 32));
  std::size_t got = 0;
  while (got < bytes.size()) {
    DWORD n = 0;
    if (!ReadFile(h, bytes.data() + got, DWORD(std::min<std::size_t>(bytes.size() - got, 1u << 30)), &n, nullptr))
      return false;
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return true;
}

// A line ends at LF or NUL, carriage returns are dropped, and a line must
// stay below 511 characters.
std::optional<Lines> SplitStoreLines(const std::string& bytes) {
  Lines lines;
  std::string line;
  bool open = false;
  for (char ch : bytes) {
    if (ch == '\n' || ch == '\0') {
      lines.all.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    if (ch == '\r') continue;
    line += ch;
    open = true;
    if (line.size() >= 511) return std::nullopt;
  }
  if (open) lines.all.push_back(std::move(line));
  lines.readable = lines.all.size();
  for (std::size_t i = 0; i < lines.all.size(); ++i)
    if (lines.all[i].empty()) {
      lines.readable = i;
      break;
    }
  return lines;
}

std::optional<Lines> ReadLines(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  bool ok = ReadRaw(h, bytes);
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return SplitStoreLines(bytes);
}

// The value of the first line that begins with key: nullopt when there is
// none; `bad` when that line has no "=".
std::optional<std::string> KeyValue(const Lines& lines, const char* key, bool& bad, std::size_t* at = nullptr) {
  const std::size_t n = std::strlen(key);
  for (std::size_t i = 0; i < lines.readable; ++i) {
    const std::string& line = lines.all[i];
    if (line.compare(0, n, key) != 0) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      bad = true;
      return std::nullopt;
    }
    if (at) *at = i;
    return line.substr(eq + 1);
  }
  return std::nullopt;
}

int Numeric(const std::string& value) { return int(std::strtol(value.c_str(), nullptr, 10)); }

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  char last = folder.back();
  return last == '\\' || last == '/' ? folder + name : folder + "\\" + name;
}

std::string LastComponent(const std::string& value) {
  std::size_t slash = value.find_last_of('\\');
  return slash == std::string::npos ? value : value.substr(slash + 1);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Key names of the two forms.
struct Form {
  const char* listBase;
  const char* section;
  const char* listExt;
  const char* dataExt;
};
const Form kForms[2] = {{"ZxlBaseName", "[ZxlList]", ".zxl", ".zxk"}, {"TrlBaseName", "[TrlList]", ".trl", ".trk"}};

std::string Numbered(const std::string& base, int number, const char* ext) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", number);
  return base + digits + ext;
}

// The number in the last five characters of a name without its extension.
int NumberOfName(const std::string& fileName) {
  std::string stem = fileName.substr(0, fileName.rfind('.'));
  if (stem.size() <= 5) return 0;
  return Numeric(stem.substr(stem.size() - 5));
}

bool ReadDate(const std::string& value, FILETIME& out) {
  unsigned short d[7];
  if (std::sscanf(value.c_str(), "%hu,%hu,%hu,%hu,%hu,%hu,%hu", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6]) != 7)
    return false;
  SYSTEMTIME st{};
  st.wYear = d[0];
  st.wMonth = d[1];
  st.wDay = d[2];
  st.wHour = d[3];
  st.wMinute = d[4];
  st.wSecond = d[5];
  st.wMilliseconds = d[6];
  FILETIME local{};
  out = FILETIME{};
  if (SystemTimeToFileTime(&st, &local)) LocalFileTimeToFileTime(&local, &out);
  return true;  // dates that form no calendar time are read, not checked
}

struct Profile {
  ProfileInfo info;
  std::string path;
  std::string dataFolder;  // empty: none
  Lines lines;
  std::size_t keysEnd = 0;  // the list section is looked for after both keys
};

std::optional<Profile> LoadProfile(const std::string& setFolder, const std::string& name) {
  Profile p;
  if (zw::EndsWithNoCase(name, ".zxp"))
    p.info.oldForm = 0;
  else if (zw::EndsWithNoCase(name, ".trp"))
    p.info.oldForm = 1;
  else
    return std::nullopt;
  p.path = Join(setFolder, name);
  std::optional<Lines> lines = ReadLines(p.path);
  if (!lines) return std::nullopt;
  p.lines = std::move(*lines);
  const Form& form = kForms[p.info.oldForm];
  bool bad = false;
  std::size_t dataAt = 0, countAt = 0;
  auto comment = KeyValue(p.lines, "Comment", bad);
  auto object = KeyValue(p.lines, "ObjectFileName", bad);
  auto base = KeyValue(p.lines, form.listBase, bad);
  auto data = KeyValue(p.lines, "DataDirectory", bad, &dataAt);
  auto count = KeyValue(p.lines, "LastListNumber", bad, &countAt);
  if (bad || !comment || !object || !base || !data || !count) return std::nullopt;
  p.info.fileName = name;
  p.info.comment = *comment;
  p.info.objectFileName = *object;
  p.info.listBaseName = *base;
  p.info.dataDirectory = *data;
  p.info.listCount = Numeric(*count);
  WIN32_FILE_ATTRIBUTE_DATA attrs{};
  if (GetFileAttributesExA(p.path.c_str(), GetFileExInfoStandard, &attrs)) p.info.created = attrs.ftCreationTime;
  if (data->find('\\') != std::string::npos) p.dataFolder = Join(setFolder, LastComponent(*data));
  p.keysEnd = std::max(dataAt, countAt) + 1;
  return p;
}

std::optional<ListEntry> ParseEntry(const std::string& line) {
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return std::nullopt;
  std::vector<std::string> fields;
  std::size_t from = eq + 1;
  for (;;) {
    std::size_t comma = line.find(',', from);
    fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (fields.size() > 3 || fields[0].size() > 250 || (fields.size() > 1 && fields[1].size() > 63)) return std::nullopt;
  ListEntry e;
  e.empty = false;
  e.key = Numeric(line.substr(0, eq));
  e.listFile = fields[0];
  if (fields.size() > 1 && fields[1] != "(none)") e.dataBase = fields[1];
  e.dataCount = fields.size() > 2 ? Numeric(fields[2]) : -1;
  return e;
}

ProfileEntries EntriesOf(const Profile& p) {
  ProfileEntries out;
  out.oldForm = p.info.oldForm;
  out.dataDirectory = p.info.dataDirectory;
  out.listCount = p.info.listCount;
  const char* section = kForms[p.info.oldForm].section;
  std::size_t at = p.lines.readable;
  for (std::size_t i = p.keysEnd; i < p.lines.readable; ++i)
    if (p.lines.all[i] == section) {
      at = i;
      break;
    }
  if (at == p.lines.readable) return out;  // no section: no entries
  for (int k = 0; k < p.info.listCount; ++k) {
    std::size_t i = at + 1 + std::size_t(k);
    std::optional<ListEntry> e = i < p.lines.readable ? ParseEntry(p.lines.all[i]) : std::nullopt;
    out.entries.push_back(e ? *e : ListEntry{});
  }
  return out;
}

std::optional<ObjectListInfo> LoadList(const std::string& dataFolder, const std::string& name) {
  if (dataFolder.empty()) return std::nullopt;
  std::optional<Lines> lines = ReadLines(Join(dataFolder, name));
  if (!lines) return std::nullopt;
  bool bad = false;
  auto comment = KeyValue(*lines, "Comment", bad);
  auto object = KeyValue(*lines, "ObjectFileName", bad);
  auto date = KeyValue(*lines, "Date", bad);
  ObjectListInfo info;
  if (bad || !comment || !object || !date || !ReadDate(*date, info.date)) return std::nullopt;
  info.fileName = name;
  info.comment = *comment;
  info.objectFileName = *object;
  info.number = NumberOfName(name);
  return info;
}

std::optional<DataFileInfo> LoadDataFile(const std::string& dataFolder, const std::string& name) {
  std::optional<Lines> lines = ReadLines(Join(dataFolder, name));
  if (!lines) return std::nullopt;
  bool bad = false;
  auto comment = KeyValue(*lines, "Comment", bad);
  auto date = KeyValue(*lines, "Date", bad);
  DataFileInfo info;
  if (bad || !comment || !date || !ReadDate(*date, info.date)) return std::nullopt;
  info.fileName = name;
  info.comment = *comment;
  info.number = NumberOfName(name);
  return info;
}

std::string Cut259(std::string value) {
  if (value.size() > 259) value.resize(259);
  return value;
}

// Opens for reading and writing with no sharing, reads the lines, and
// writes the lines `edit` gives back anew.
template <class Edit>
bool Rewrite(const std::string& path, Edit edit) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  bool ok = ReadRaw(h, bytes);
  CloseHandle(h);
  if (!ok) return false;
  std::optional<Lines> lines = SplitStoreLines(bytes);
  if (!lines) return false;
  if (!edit(lines->all)) return false;
  std::string text;
  for (const std::string& line : lines->all) text += line + "\n";
  return zw::WriteTextFile(path, text, false);
}

// The data files of a list as ListDataFiles collects them.
std::optional<DataFileInfoList> CollectDataFiles(const std::string& setFolder, const std::string& profileName,
                                                 const std::string& listName, Profile* profileOut = nullptr) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  if (!p) return std::nullopt;
  std::optional<ObjectListInfo> list = LoadList(p->dataFolder, listName);
  if (!list) return std::nullopt;
  DataFileInfoList out;
  out.entries = EntriesOf(*p);
  out.list = *list;
  out.listPath = Join(p->dataFolder, listName);
  const ListEntry* byNumber = nullptr;
  const ListEntry* byName = nullptr;
  for (const ListEntry& e : out.entries.entries) {
    if (e.empty) continue;
    if (!byNumber && e.key == list->number) byNumber = &e;
    if (!byName && zw::PathEqualNoCase(e.listFile, listName)) byName = &e;
  }
  if (byNumber && !byNumber->dataBase.empty() && byName) {
    const char* ext = kForms[p->info.oldForm].dataExt;
    for (int j = 0; j < byName->dataCount; ++j)
      if (auto f = LoadDataFile(p->dataFolder, Numbered(byNumber->dataBase, j, ext))) out.items.push_back(*f);
  }
  out.Sort();
  if (profileOut) *profileOut = std::move(*p);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- reading

std::optional<ProfileInfo> ReadProfile(const std::string& setFolder, const std::string& profileName) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  return p ? std::optional<ProfileInfo>(p->info) : std::nullopt;
}

ProfileInfoList ListProfiles(const std::string& setFolder) {
  ProfileInfoList out;
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA(Join(setFolder, "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return out;
  do {
    std::string name = found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!zw::EndsWithNoCase(name, ".zxp") && !zw::EndsWithNoCase(name, ".trp")) continue;
    if (auto info = ReadProfile(setFolder, name)) out.items.push_back(*info);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  out.Sort();
  return out;
}

bool FolderHasProfile(const std::string& setFolder) { return !ListProfiles(setFolder).items.empty(); }

bool ProfileHasLists(const std::string& setFolder, const std::string& profileName) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  if (!p) return false;
  const char* ext = kForms[p->info.oldForm].listExt;
  for (int i = 0; i < p->info.listCount; ++i)
    if (LoadList(p->dataFolder, Numbered(p->info.listBaseName, i, ext))) return true;
  return false;
}

std::optional<ProfileEntries> ReadProfileEntries(const std::string& setFolder, const std::string& profileName) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  return p ? std::optional<ProfileEntries>(EntriesOf(*p)) : std::nullopt;
}

std::optional<ObjectListInfoList> ListObjectLists(const std::string& setFolder, const std::string& profileName) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  if (!p) return std::nullopt;
  ObjectListInfoList out;
  out.profile = p->info;
  out.profilePath = p->path;
  for (const ListEntry& e : EntriesOf(*p).entries)
    if (!e.empty)
      if (auto list = LoadList(p->dataFolder, e.listFile)) out.items.push_back(*list);
  out.Sort();
  return out;
}

std::optional<DataFileInfoList> ListDataFiles(const std::string& setFolder, const std::string& profileName,
                                              const std::string& listName) {
  return CollectDataFiles(setFolder, profileName, listName);
}

// ---------------------------------------------------------------- comments and names

namespace {

// A text of a profile, cut to 259 characters; none when the profile cannot be read.
std::optional<std::string> ProfileText(const std::string& setFolder, const std::string& profileName,
                                       std::string ProfileInfo::*field) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  return p ? std::optional<std::string>(Cut259(p->info.*field)) : std::nullopt;
}

// A text of an object list of a profile, cut to 259 characters; none when
// the profile or the list cannot be read.
std::optional<std::string> ListText(const std::string& setFolder, const std::string& profileName,
                                    const std::string& listName, std::string ObjectListInfo::*field) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  if (!p) return std::nullopt;
  std::optional<ObjectListInfo> list = LoadList(p->dataFolder, listName);
  return list ? std::optional<std::string>(Cut259((*list).*field)) : std::nullopt;
}

}  // namespace

std::optional<std::string> GetProfileComment(const std::string& setFolder, const std::string& profileName) {
  return ProfileText(setFolder, profileName, &ProfileInfo::comment);
}

std::optional<std::string> GetListComment(const std::string& setFolder, const std::string& profileName,
                                          const std::string& listName) {
  return ListText(setFolder, profileName, listName, &ObjectListInfo::comment);
}

std::optional<std::string> GetDataFileComment(const std::string& setFolder, const std::string& profileName,
                                              const std::string& listName, const std::string& dataName) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  if (!p || !LoadList(p->dataFolder, listName)) return std::nullopt;
  std::optional<DataFileInfo> data = LoadDataFile(p->dataFolder, dataName);
  return data ? std::optional<std::string>(Cut259(data->comment)) : std::nullopt;
}

bool SetProfileComment(const std::string& setFolder, const std::string& profileName, const std::string& text) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  return p && ReplaceKeyValue(p->path, "Comment", text);
}

bool SetListComment(const std::string& setFolder, const std::string& profileName, const std::string& listName,
                    const std::string& text) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  return p && LoadList(p->dataFolder, listName) && ReplaceKeyValue(Join(p->dataFolder, listName), "Comment", text);
}

bool SetDataFileComment(const std::string& setFolder, const std::string& profileName, const std::string& listName,
                        const std::string& dataName, const std::string& text) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  return p && LoadList(p->dataFolder, listName) && ReplaceKeyValue(Join(p->dataFolder, dataName), "Comment", text);
}

std::optional<std::string> GetProfileObjectName(const std::string& setFolder, const std::string& profileName) {
  return ProfileText(setFolder, profileName, &ProfileInfo::objectFileName);
}

std::optional<std::string> GetListObjectName(const std::string& setFolder, const std::string& profileName,
                                             const std::string& listName) {
  return ListText(setFolder, profileName, listName, &ObjectListInfo::objectFileName);
}

std::optional<std::string> GetDataFileObjectName(const std::string& setFolder, const std::string& profileName,
                                                 const std::string& listName, const std::string&) {
  return GetListObjectName(setFolder, profileName, listName);
}

// ---------------------------------------------------------------- rewriting and deleting

bool ReplaceKeyValue(const std::string& path, const std::string& key, const std::string& value) {
  return Rewrite(path, [&](std::vector<std::string>& lines) {
    for (std::string& line : lines) {
      if (line.empty()) break;  // what follows an empty line is kept, not searched
      if (line.compare(0, key.size(), key) != 0) continue;
      std::size_t eq = line.find('=');
      if (eq == std::string::npos) return false;
      std::string replaced = line.substr(0, eq + 1) + value;
      if (replaced.size() > 510) return false;  // 511 with its line end
      line = std::move(replaced);
      return true;
    }
    return false;
  });
}

bool RemoveListEntry(const std::string& profilePath, int number) {
  return Rewrite(profilePath, [&](std::vector<std::string>& lines) {
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty()) break;
      if (line == kForms[0].section || line == kForms[1].section) {
        inSection = true;
        continue;
      }
      if (!inSection) continue;
      std::size_t eq = line.find('=');
      if (eq == 0 || eq == std::string::npos || line.find_first_not_of("0123456789") < eq) continue;
      if (Numeric(line.substr(0, eq)) != number) continue;
      lines.erase(lines.begin() + std::ptrdiff_t(i));
      return true;
    }
    return true;  // no entry: the profile stays as it was
  });
}

bool DeleteObjectList(const std::string& setFolder, const std::string& profileName, const std::string& listName) {
  Profile p;
  std::optional<DataFileInfoList> files = CollectDataFiles(setFolder, profileName, listName, &p);
  if (!files) return false;
  for (const DataFileInfo& f : files->items)
    if (!DeleteFileA(Join(p.dataFolder, f.fileName).c_str())) return false;
  if (!DeleteFileA(files->listPath.c_str())) return false;
  return RemoveListEntry(p.path, files->list.number);
}

bool DeleteDataFile(const std::string& setFolder, const std::string& profileName, const std::string& listName,
                    const std::string& dataName) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  if (!p || !LoadList(p->dataFolder, listName)) return false;
  return DeleteFileA(Join(p->dataFolder, dataName).c_str()) != FALSE;
}

// ---------------------------------------------------------------- paths and locating

std::optional<std::string> GetListPath(const std::string& setFolder, const std::string& profileName,
                                       const std::string& listName) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  if (!p || p->dataFolder.empty()) return std::nullopt;
  std::string path = Join(p->dataFolder, listName);
  if (path.size() > 255) return std::nullopt;
  return path;
}

std::optional<std::string> GetDataFilePath(const std::string& setFolder, const std::string& profileName,
                                           const std::string& listName, const std::string& dataName,
                                           std::size_t bufferSize) {
  std::optional<Profile> p = LoadProfile(setFolder, profileName);
  if (!p || !LoadList(p->dataFolder, listName) || p->dataFolder.size() > 255) return std::nullopt;
  std::string path = Join(p->dataFolder, dataName);
  if (path.size() + 1 > bufferSize) return std::nullopt;
  return path;
}

std::optional<SetLocation> LocateFromObjectList(const std::string& listPath) {
  std::optional<Lines> lines = ReadLines(listPath);
  if (!lines) return std::nullopt;
  bool bad = false;
  std::optional<std::string> project = KeyValue(*lines, "Project", bad);
  if (bad || !project) return std::nullopt;
  SetLocation out;
  std::string dataFolder = zw::FolderOf(listPath);
  while (!dataFolder.empty() && (dataFolder.back() == '\\' || dataFolder.back() == '/')) dataFolder.pop_back();
  out.setFolder = zw::FolderOf(dataFolder);
  while (out.setFolder.size() > 3 && (out.setFolder.back() == '\\' || out.setFolder.back() == '/'))
    out.setFolder.pop_back();
  out.profileName = Cut259(LastComponent(*project));
  if (out.setFolder.size() > 259 || !Exists(Join(out.setFolder, out.profileName))) return std::nullopt;
  return out;
}

std::optional<SetLocation> LocateFromDataFile(const std::string& dataPath) {
  std::optional<Lines> lines = ReadLines(dataPath);
  if (!lines) return std::nullopt;
  bool bad = false;
  std::optional<std::string> taskList = KeyValue(*lines, "TaskList", bad);
  if (bad || !taskList) return std::nullopt;
  std::string listName = Cut259(LastComponent(*taskList));
  std::string listPath = Join(zw::FolderOf(dataPath), listName);
  if (!Exists(listPath)) return std::nullopt;
  std::optional<SetLocation> out = LocateFromObjectList(listPath);
  if (out) out->listName = listName;
  return out;
}

}  // namespace trackstore
