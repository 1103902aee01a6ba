#include "qrbind/folders.h"

#include "qrbind/run.h"
#include "toolchain/names.h"

namespace qrbind {

void LibraryFolders::insert(std::string name, int priority) {
  auto at = list_.end();
  while (at != list_.begin() && std::prev(at)->priority > priority) --at;
  list_.insert(at, LibraryFolder{std::move(name), priority});
}

std::string withSeparator(const std::string& folder) {
  if (!folder.empty() && isSeparator(folder.back())) return folder;
  return folder + "\\";
}

void addLibraryFolder(LinkRun& run, const std::string& folder, int priority, unsigned fatalKind) {
  if (tc::has_illegal_file_chars(folder.c_str())) {
    run.reporter.report(fatalKind, 101, folder.c_str());
    return;
  }
  std::string name = withSeparator(folder);
  if (name.size() > kMaxPathLength) {
    run.reporter.report(fatalKind, 101, folder.c_str());
    return;
  }
  run.folders.insert(std::move(name), priority);
}

}  // namespace qrbind
