// A small workspace tree as the project service draws it, with the paths
// of its file nodes known to the fake service.
#pragma once

#include <cstdint>

#include "fakes.h"
#include "fileview.h"

namespace tdtest {

struct SampleTree {
  HTREEITEM root, main, sources, mainC, function, utilAsm, lcf, group, stdioH, link, lib, libC, libFolder;
};

inline LONG Token(HTREEITEM node) { return static_cast<LONG>(static_cast<std::uint32_t>(node)); }

inline SampleTree FillSampleTree(CTreeCtrl& tree, FakeProjectService& service) {
  using namespace treedesk;
  SampleTree t;
  tree.DeleteAllItems();
  t.root = tree.InsertItem("Work", kNodeWorkspace, kNodeWorkspace + 1);
  t.main = tree.InsertItem("Main [Vorn]", kNodeProject, kNodeProject + 1, t.root);
  t.sources = tree.InsertItem("Sources", kNodeFolder, kNodeFolder + 1, t.main);
  t.mainC = tree.InsertItem("main.c", kNodeCSource, kNodeCSource + 1, t.sources);
  t.function = tree.InsertItem("!", kNodeFunction, kNodeFunction, t.mainC);
  t.utilAsm = tree.InsertItem("util.asm", kNodeSource, kNodeSource + 1, t.sources);
  t.lcf = tree.InsertItem("main.lcf", kNodeLinkerFile, kNodeLinkerFile + 1, t.main);
  t.group = tree.InsertItem("Dependencies", kNodeDependencyGroup, kNodeDependencyGroup + 1, t.main);
  t.stdioH = tree.InsertItem("stdio.h", kNodeDependency, kNodeDependency, t.group);
  t.link = tree.InsertItem("lib", kNodeLinkProject, kNodeLinkProject + 1, t.main);
  t.lib = tree.InsertItem("My Lib [Vorn]", kNodeProject, kNodeProject + 1, t.root);
  t.libC = tree.InsertItem("lib.c", kNodeCSource, kNodeCSource + 1, t.lib);
  t.libFolder = tree.InsertItem("Sources", kNodeFolder, kNodeFolder + 1, t.lib);
  service.itemPaths[Token(t.mainC)] = "C:\\W\\main.c";
  service.itemPaths[Token(t.utilAsm)] = "C:\\W\\util.asm";
  service.itemPaths[Token(t.lcf)] = "C:\\W\\main.lcf";
  service.itemPaths[Token(t.stdioH)] = "C:\\inc\\stdio.h";
  service.itemPaths[Token(t.libC)] = "C:\\W\\lib\\lib.c";
  tree.Expand(t.root, TVE_EXPAND);
  tree.Expand(t.main, TVE_EXPAND);
  tree.Expand(t.sources, TVE_EXPAND);
  tree.Expand(t.lib, TVE_EXPAND);
  return t;
}

}  // namespace tdtest
