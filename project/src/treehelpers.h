// Small helpers of the model's tree operations, shared by its sources.
#pragma once

#include <string>

#include "mfc/ctrl.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"

namespace projhub {

// The item's image index; -1 when it cannot be read.
inline int ItemImage(CTreeCtrl& tree, HTREEITEM item) {
  int image = -1, selected = -1;
  if (!tree.GetItemImage(item, image, selected)) return -1;
  return image;
}

inline std::string ItemText(CTreeCtrl& tree, HTREEITEM item) { return tree.GetItemText(item).str(); }

// The builder setting "TreeViewFunction" (function items under sources).
bool FunctionItemsOn();

// The image of the file in the configuration (its own image when it has
// none there).
int FileImage(const COneSourceFile& source, const char* configuration);

// Inserts the item of a source file under `parent` after `after` (TVI_LAST
// for the end): label, image pair, the placeholder of its function list,
// the item recorded in the source and in the table, its data the source's
// file record.
HTREEITEM InsertFileItem(CTreeCtrl& tree, CTreeNodeTable& table, HTREEITEM parent, HTREEITEM after,
                         COneSourceFile& source, const char* configuration);

// Where an item goes to stand before the first child of kind 10 or 12:
// after the child before it, first when that is the first child, last
// when there is none.
HTREEITEM InsertPointBeforeLinks(CTreeCtrl& tree, HTREEITEM parent);

// The place of an item among all items of the tree, parents before their
// children (-1 when not found), and the item at a place (null when none).
int ItemIndex(CTreeCtrl& tree, HTREEITEM item);
HTREEITEM ItemAtIndex(CTreeCtrl& tree, int index);

}  // namespace projhub
