// One copied folder or file of the file view's own clipboard, with the
// settings the project file holds for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/commctrl.h"
#include "win/base.h"

namespace treedesk {

class CPrjSvc;

class CFVCopyData {
 public:
  LONG moved = 0;
  LONG kind = 0;
  LONG paste = 1;
  LONG conflict = 0;
  LONG linkerFileSet = 0;
  HTREEITEM sourceNode;
  std::string project;
  std::string path;
  std::string relativePath;
  std::vector<std::unique_ptr<CFVCopyData>> children;
  std::string filter;
  std::string targetProject;
  std::vector<std::string> configurations, keys, values;
  std::string newFolderName;
  std::string linkerFileFlag;
  std::string linkerFileValue;

  bool IsFolder() const;
  void ReadSettings(CPrjSvc& front);
  void WriteSettings(CPrjSvc& front);
  std::string GetFileName() const;
  std::string GetRelativePath(CPrjSvc& front) const;
  // paste 1, conflict 0, linker file set 0, children too.
  void Reset();
  // Appends the paths of the entries (children too) with paste 0 and with
  // conflict 1.
  void CollectMarked(std::vector<std::string>& notPasted, std::vector<std::string>& conflicts) const;
};

using CopyList = std::vector<std::unique_ptr<CFVCopyData>>;

}  // namespace treedesk
