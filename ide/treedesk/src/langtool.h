// The language-tool table: which tool programs process a file extension,
// and the tool program that builds a file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfc/coll.h"

namespace treedesk {

class CPrjSvc;

class CLangItem {
 public:
  virtual ~CLangItem() = default;
  std::string toolName;
  // The program's file-name pattern ("cc*.exe").
  std::string program;
  CStringArray extensions;
};

class CLangTool {
 public:
  virtual ~CLangTool() = default;
  // One item per row of the table, in order.
  void Fill();
  // The items whose extensions hold `extension` (no case), in table order.
  int FindByExtension(const std::string& extension, std::vector<const CLangItem*>& items) const;
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }

 private:
  std::vector<std::unique_ptr<CLangItem>> items_;
};

// The module's table (filled at connection).
CLangTool& LangTools();

// The program that builds `path` in the project: the first tool of the
// file's extension found in the CPU family's first tool folder, else its
// second (lower case, without ".exe"); empty when none.  Answers 1.
int FindToolForFile(CPrjSvc& front, const std::string& project, const std::string& path, std::string& tool);

}  // namespace treedesk
