// The table of one file-view tree control: the control it serves and, for
// every item that shows a file, that file's path.  Also the folder tree
// that one add-files call routes its files through.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "projhub/treeitem.h"
#include "win/base.h"

class CTreeCtrl;

namespace projhub {

using StringArray = std::vector<std::string>;
class COneProjectData;
class COneSourceFile;

class CTreeNodeTable {
 public:
  CTreeNodeTable();
  virtual ~CTreeNodeTable();
  CTreeNodeTable(const CTreeNodeTable&) = delete;
  CTreeNodeTable& operator=(const CTreeNodeTable&) = delete;

  // Serves the tree control of that window from now on (NULL: none).
  void AttachTree(HWND window);
  // The control; NULL while none is attached.
  CTreeCtrl* Tree() const { return m_hTreeWnd ? m_pTree.get() : nullptr; }

  // Stores a copy of the text under the item (replacing an earlier one).
  void Add(HTREEITEM item, const std::string& text);
  BOOL Lookup(HTREEITEM item, std::string& text) const;
  BOOL Remove(HTREEITEM item);
  // The first item, in table order, whose text equals `text` (no case).
  HTREEITEM FindItem(const std::string& text) const;
  void Clear();
  std::size_t GetCount() const { return m_itemPaths.size(); }

  std::unique_ptr<CTreeCtrl> m_pTree;
  HWND m_hTreeWnd;
  std::map<std::uint32_t, std::string> m_itemPaths;
};

// One folder of the folder tree of an add-files call.
class CAddFileData {
 public:
  CAddFileData() = default;
  virtual ~CAddFileData() { DeleteChildren(); }
  CAddFileData(const CAddFileData&) = delete;
  CAddFileData& operator=(const CAddFileData&) = delete;

  // Depth first into the sub-folders: the deepest folder whose filter
  // holds the extension takes the file (among siblings the first); FALSE
  // when none does.
  BOOL Route(const std::string& path, const std::string& extension);
  // A file routed to this folder or below has the same base name as
  // `name`, both being source files.
  BOOL Contains(const std::string& name) const;
  void DeleteChildren();

  HTREEITEM m_hItem;
  std::string m_strFolder;
  StringArray m_arrFilters;
  StringArray m_arrFiles;
  std::vector<CAddFileData*> m_children;  // owned
};

// Item kinds of the project tree by image index.
enum : int {
  kItemRoot = 0,
  kItemProject = 2,
  kItemFolder = 4,
  kItemLinkProject = 10,
  kItemDependencyGroup = 12,
  kItemDependency = 14,
  kItemFunction = 28,
};
// A file item (kinds 6, 8, 16, 18, 20, 22).
inline bool IsFileItemKind(int image) {
  return image == 6 || image == 8 || image == 16 || image == 18 || image == 20 || image == 22;
}

// The family group of a CPU family name: 1 Vorn, 2 Quor and QuorA, 3 the
// Kavel families, 0 any other (no case).
int GetFamilyGroup(const char* family);

}  // namespace projhub
