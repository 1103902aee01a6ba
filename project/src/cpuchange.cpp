// A project's CPU change across its link orders, and the file view's open
// state of a project's folders and node.
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "ui/msgbox.h"
#include "projhub/buildrules.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/treenodetable.h"
#include "projinternal.h"
#include "treehelpers.h"

namespace projhub {

namespace {

// These match the values MessageBoxA returns for its Cancel and Yes buttons.
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;

// The projects of the link orders that hold `project`, each once.
std::vector<COneProjectData*> LinkOrderProjects(CProjectData& data, const COneProjectData& project) {
  std::vector<COneProjectData*> found;
  for (const auto& each : data.m_projects) {
    StringArray order;
    each->GetLinkOrder(order, TRUE);
    // An order that does not name this project's output has no bearing on its CPU and is skipped
    // whole.
    if (!ContainsNoCase(order, project.m_output)) continue;
    for (const std::string& name : order) {
      COneProjectData* member = FindProject(name.c_str());
      // Names in the order that belong to no known project are passed over.
      if (!member) continue;
      bool listed = false;
      for (COneProjectData* already : found) listed = listed || already == member;
      if (!listed) found.push_back(member);
    }
  }
  return found;
}

int AskCpuConflict() {
  std::string text = LoadResourceText(5081);
  if (IMessageHelp* help = GetProjectData().m_pMessageHelp)
    return help->ShowMessageBox(nullptr, text.c_str(), nullptr, 51, 5081);
  return MessageBoxA(zui::QuestionOwner(), text.c_str(), nullptr, 51);
}

// Sets the CPU of one project and reports a change of family group through the callback, if one is
// set. The old group is read first because SetProjectCPU may change m_cpuFamily, on which the
// later comparison depends.
void SetCpuOn(CProjectData& data, COneProjectData& project, const std::string& cpu) {
  const int before = GetFamilyGroup(project.m_cpuFamily.c_str());
  const bool sameFamilyName = SameNoCase(project.m_cpuFamily, cpu);
  int lacksCodeBank = 0;
  SetProjectCPU(project, cpu.c_str(), &lacksCodeBank);
  if (!sameFamilyName && before != GetFamilyGroup(project.m_cpuFamily.c_str()) && data.m_pOnFamilyChange)
    data.m_pOnFamilyChange(project, lacksCodeBank != 0);
}

// The folder items below `item`, each after its parent.
void CollectFolderItems(CTreeCtrl& tree, HTREEITEM item, std::vector<HTREEITEM>& out) {
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
    // Other items are not descended into, so a folder is found only through an unbroken chain of
    // folders.
    if (ItemImage(tree, child) != kItemFolder) continue;
    out.push_back(child);
    CollectFolderItems(tree, child, out);
  }
}

// Removes every entry with this name, ignoring case, before adding it back, so it is listed once
// at most. Opening "src" in {"Src", "Inc"} gives {"Inc", "src"}; closing it gives {"Inc"}.
void SetOpenFolder(COneProjectData& project, const std::string& folder, bool open) {
  StringArray kept;
  for (const std::string& each : project.m_openFolders)
    if (!SameNoCase(each, folder)) kept.push_back(each);
  if (open) kept.push_back(folder);
  project.m_openFolders = kept;
}

// Depth first, the labels of the expanded folder items below `item`.
void CollectExpandedFolders(CTreeCtrl& tree, HTREEITEM item, StringArray& out) {
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
    if (ItemImage(tree, child) != kItemFolder) continue;
    if (tree.GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED) out.push_back(ItemText(tree, child));
    // Runs for collapsed folders too, so an expanded folder inside a collapsed one is still
    // recorded.
    CollectExpandedFolders(tree, child, out);
  }
}

}  // namespace

// Reads the open state back from the tree, where projects are the direct children of the root
// items. m_expandState becomes 1 for an expanded project and 2 for a collapsed one, whose folder
// list stays empty. Projects the tree does not show keep their state, as do all of them when there
// is no tree.
void CProjectData::SaveTreeOpenState() {
  CTreeCtrl* tree = ProjectTree().Tree();
  if (!tree) return;
  for (HTREEITEM root = tree->GetRootItem(); root; root = tree->GetNextSiblingItem(root)) {
    for (HTREEITEM item = tree->GetChildItem(root); item; item = tree->GetNextSiblingItem(item)) {
      COneProjectData* project = FindProject(ProjectNameOfLabel(ItemText(*tree, item)).c_str());
      if (!project) continue;
      project->m_openFolders.clear();
      if (tree->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) {
        project->m_expandState = 1;
        CollectExpandedFolders(*tree, item, project->m_openFolders);
      } else {
        project->m_expandState = 2;
      }
    }
  }
}

// Asks first and changes afterwards, so Cancel returns FALSE with no CPU touched. If P moves to
// CPU "B" while L in the same link order has "A", the question appears: Yes sets both, and another
// answer sets P alone. If L already has "B", nothing is asked and only P changes.
BOOL CProjectData::ChangeProjectCPU(COneProjectData& project, const std::string& cpu) {
  const std::vector<COneProjectData*> members = LinkOrderProjects(*this, project);
  bool conflict = false;
  for (COneProjectData* member : members)
    if (member != &project && !SameNoCase(member->m_cpu, cpu)) conflict = true;
  int answer = 0;
  if (conflict) answer = AskCpuConflict();
  if (answer == kAnswerCancel) return FALSE;
  if (answer == kAnswerYes) {
    for (COneProjectData* member : members) SetCpuOn(*this, *member, cpu);
  } else {
    SetCpuOn(*this, project, cpu);
  }
  RefreshFileImages(m_activeConfiguration.c_str());
  return TRUE;
}

// An empty section means the project node and all its folders; otherwise it is the label of one
// folder, which is opened or closed with all folders below it.
void CProjectData::ExpandProjectFolders(COneProjectData& project, const std::string& section, bool expand) {
  CTreeCtrl* tree = ProjectTree().Tree();
  HTREEITEM projectItem = tree ? FindProjectItem(project.m_output.c_str()) : HTREEITEM();
  std::vector<HTREEITEM> folders;
  if (projectItem) {
    if (section.empty()) {
      CollectFolderItems(*tree, projectItem, folders);
    } else {
      std::vector<HTREEITEM> all;
      CollectFolderItems(*tree, projectItem, all);
      for (HTREEITEM item : all)
        if (SameNoCase(ItemText(*tree, item), section)) {
          // The first folder with this label wins, a parent being met before its children; later
          // ones with the same label are left alone.
          folders.push_back(item);
          CollectFolderItems(*tree, item, folders);
          break;
        }
    }
    for (HTREEITEM item : folders) {
      tree->Expand(item, expand ? TVE_EXPAND : TVE_COLLAPSE);
      SetOpenFolder(project, ItemText(*tree, item), expand);
    }
  }
  if (section.empty()) {
    SetOpenFolder(project, "PROJECT", expand);
    if (projectItem) tree->Expand(projectItem, expand ? TVE_EXPAND : TVE_COLLAPSE);
    project.m_expandState = expand ? 1 : 2;
  } else if (!projectItem) {
    // With no tree item to read the state from, the folder's state is recorded directly.
    SetOpenFolder(project, section, expand);
  }
  // Must follow the Expand calls: for a project the tree shows, this rebuilds the open folders and
  // m_expandState from the tree, replacing what was set above. Those settings last only for a
  // project that is not shown.
  RecordOpenState(project);
  // The project's settings and file items are read again from its
  // working copy (the items drawn anew, so none keeps a freed record);
  // dependencies scanned since the last save are written first so that
  // the reload keeps them.
  project.ReloadConfigurationCaches();
  project.WriteDependencyFile(FALSE);
  RefreshProjects(project.m_projectFile.c_str());
}

void CProjectData::ExpandProjectNode(COneProjectData& project, bool expand) {
  CTreeCtrl* tree = ProjectTree().Tree();
  if (HTREEITEM item = tree ? FindProjectItem(project.m_output.c_str()) : HTREEITEM())
    tree->Expand(item, expand ? TVE_EXPAND : TVE_COLLAPSE);
  // Set directly so that a project without a tree item also has the new state when it is recorded.
  project.m_expandState = expand ? 1 : 2;
  RecordOpenState(project);
}

void CProjectData::RecordOpenState(COneProjectData& project) {
  // The file view, where it shows the project, tells the state.
  SaveTreeOpenState();
  // The call above refreshes every project the tree shows, but only this one is saved.
  project.SaveOpenState();
}

}  // namespace projhub
