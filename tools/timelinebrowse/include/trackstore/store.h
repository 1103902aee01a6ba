// The track file sets of a folder: a profile (".zxp", older ".trp"), its
// data folder with object lists (".zxl"/".trl") and track data files
// (".zxk"/".trk").  Plain functions that read, list, edit and delete the
// sets' files, keeping nothing open between calls.  Locations are a set
// folder and plain file names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/base.h"

namespace trackstore {

struct ProfileInfo {
  int oldForm = 0;  // 1 for ".trp"
  std::string fileName;
  std::string comment;
  FILETIME created{};  // UTC
  std::string listBaseName;
  std::string dataDirectory;
  std::string objectFileName;
  int listCount = 0;
};

struct ListEntry {
  bool empty = true;  // a missing line or one that is no entry
  int key = 0;
  std::string listFile;
  std::string dataBase;  // empty: none
  int dataCount = -1;
};

struct ProfileEntries {
  int oldForm = 0;
  std::string dataDirectory;
  int listCount = 0;
  std::vector<ListEntry> entries;  // listCount slots
};

struct ObjectListInfo {
  std::string fileName;
  std::string comment;
  std::string objectFileName;
  FILETIME date{};  // UTC
  int number = 0;
};

struct DataFileInfo {
  std::string fileName;
  std::string comment;
  FILETIME date{};
  int number = 0;
};

// Items sorted by file name (byte-wise), with a cursor and look-ups.
template <class T>
class InfoList {
 public:
  std::vector<T> items;

  const T* First() {
    cursor_ = 0;
    return Next();
  }
  const T* Next() { return cursor_ < items.size() ? &items[cursor_++] : nullptr; }
  const T* Find(const std::string& fileName) const {
    auto it = std::lower_bound(items.begin(), items.end(), fileName,
                               [](const T& item, const std::string& name) { return item.fileName < name; });
    return it != items.end() && it->fileName == fileName ? &*it : nullptr;
  }
  std::optional<std::string> GetComment(const std::string& fileName) const {
    const T* item = Find(fileName);
    return item ? std::optional<std::string>(item->comment) : std::nullopt;
  }
  void Sort() {
    std::sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.fileName < b.fileName; });
    items.shrink_to_fit();
  }

 private:
  std::size_t cursor_ = 0;
};

using ProfileInfoList = InfoList<ProfileInfo>;

struct ObjectListInfoList : InfoList<ObjectListInfo> {
  ProfileInfo profile;
  std::string profilePath;
};

struct DataFileInfoList : InfoList<DataFileInfo> {
  ProfileEntries entries;
  ObjectListInfo list;
  std::string listPath;
};

std::optional<ProfileInfo> ReadProfile(const std::string& setFolder, const std::string& profileName);
// Every readable profile of the folder; empty when there is none.
ProfileInfoList ListProfiles(const std::string& setFolder);
bool FolderHasProfile(const std::string& setFolder);
bool ProfileHasLists(const std::string& setFolder, const std::string& profileName);
std::optional<ProfileEntries> ReadProfileEntries(const std::string& setFolder, const std::string& profileName);
std::optional<ObjectListInfoList> ListObjectLists(const std::string& setFolder, const std::string& profileName);
// The data files of a list; empty when the list has no data base name or
// no entry of its own.
std::optional<DataFileInfoList> ListDataFiles(const std::string& setFolder, const std::string& profileName,
                                              const std::string& listName);

std::optional<std::string> GetProfileComment(const std::string& setFolder, const std::string& profileName);
std::optional<std::string> GetListComment(const std::string& setFolder, const std::string& profileName,
                                          const std::string& listName);
std::optional<std::string> GetDataFileComment(const std::string& setFolder, const std::string& profileName,
                                              const std::string& listName, const std::string& dataName);
bool SetProfileComment(const std::string& setFolder, const std::string& profileName, const std::string& text);
bool SetListComment(const std::string& setFolder, const std::string& profileName, const std::string& listName,
                    const std::string& text);
bool SetDataFileComment(const std::string& setFolder, const std::string& profileName, const std::string& listName,
                        const std::string& dataName, const std::string& text);
std::optional<std::string> GetProfileObjectName(const std::string& setFolder, const std::string& profileName);
std::optional<std::string> GetListObjectName(const std::string& setFolder, const std::string& profileName,
                                             const std::string& listName);
std::optional<std::string> GetDataFileObjectName(const std::string& setFolder, const std::string& profileName,
                                                 const std::string& listName, const std::string& dataName);

bool DeleteObjectList(const std::string& setFolder, const std::string& profileName, const std::string& listName);
bool DeleteDataFile(const std::string& setFolder, const std::string& profileName, const std::string& listName,
                    const std::string& dataName);

std::optional<std::string> GetListPath(const std::string& setFolder, const std::string& profileName,
                                       const std::string& listName);
std::optional<std::string> GetDataFilePath(const std::string& setFolder, const std::string& profileName,
                                           const std::string& listName, const std::string& dataName,
                                           std::size_t bufferSize = 260);

struct SetLocation {
  std::string setFolder;
  std::string profileName;
  std::string listName;  // LocateFromDataFile only
};
std::optional<SetLocation> LocateFromObjectList(const std::string& listPath);
std::optional<SetLocation> LocateFromDataFile(const std::string& dataPath);

// Replaces the value of the first line that begins with key, writing the
// file anew (atomically); false when it cannot be opened for reading and
// writing without sharing, has no such line, or the line would not fit.
bool ReplaceKeyValue(const std::string& path, const std::string& key, const std::string& value);
// Removes the first list-section line whose number before "=" is `number`.
bool RemoveListEntry(const std::string& profilePath, int number);

}  // namespace trackstore
