// The library folder list: where bare input names and libraries are
// searched, in ascending priority, equal priorities in the order added.
#pragma once

#include <string>
#include <vector>

namespace qrbind {

class LinkRun;

inline constexpr int kFolderCurrent = 0;  // the current folder
inline constexpr int kFolderOption = 1;   // -L
inline constexpr int kFolderTool = 2;     // LIB\ of the processor option's tool home
inline constexpr int kFolderHome = 3;     // LIB\ of QRHOME

struct LibraryFolder {
  std::string name;  // ends in a separator
  int priority;
};

class LibraryFolders {
 public:
  // After the last entry whose priority is not greater.
  void insert(std::string name, int priority);
  const std::vector<LibraryFolder>& list() const { return list_; }

 private:
  std::vector<LibraryFolder> list_;
};

// Checks the folder's characters, appends "\" when it has no final
// separator, checks its length and inserts it (fatal 101 of the given kind).
void addLibraryFolder(LinkRun& run, const std::string& folder, int priority, unsigned fatalKind);

// True for '\' and '/' (both separate folders).
inline bool isSeparator(char c) { return c == '\\' || c == '/'; }
// The folder with "\" appended when it does not end in a separator.
std::string withSeparator(const std::string& folder);

}  // namespace qrbind
