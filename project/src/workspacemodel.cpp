// The workspace model's tree tables, the folder tree of add-files calls,
// the project look-ups and the labels of the project tree.
#include <algorithm>

#include "kitbag/pathutil.h"
#include "mfc/ctrl.h"
#include "projhub/pathhelpers.h"
#include "projhub/prjsvcprofile.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/text.h"

namespace projhub {

// ---- CTreeNodeTable ----

CTreeNodeTable::CTreeNodeTable() : m_pTree(std::make_unique<CTreeCtrl>()) {}

CTreeNodeTable::~CTreeNodeTable() {
  Clear();
  // The control belongs to the file view.
  if (m_pTree && m_pTree->m_hWnd) m_pTree->Detach();
}

void CTreeNodeTable::AttachTree(HWND window) {
  if (m_pTree->m_hWnd) m_pTree->Detach();
  m_hTreeWnd = window;
  // A control another object already wraps (the build-settings dialog's
  // tree) is driven through its handle without taking it over.
  if (window && !m_pTree->Attach(window)) m_pTree->m_hWnd = window;
}

void CTreeNodeTable::Add(HTREEITEM item, const std::string& text) { m_itemPaths[item.v] = text; }

BOOL CTreeNodeTable::Lookup(HTREEITEM item, std::string& text) const {
  auto it = m_itemPaths.find(item.v);
  if (it == m_itemPaths.end()) return FALSE;
  text = it->second;
  return TRUE;
}

BOOL CTreeNodeTable::Remove(HTREEITEM item) { return m_itemPaths.erase(item.v) ? TRUE : FALSE; }

HTREEITEM CTreeNodeTable::FindItem(const std::string& text) const {
  for (const auto& [item, path] : m_itemPaths)
    if (SameNoCase(path, text)) return HTREEITEM(item);
  return nullptr;
}

void CTreeNodeTable::Clear() { m_itemPaths.clear(); }

// ---- CAddFileData ----

BOOL CAddFileData::Route(const std::string& path, const std::string& extension) {
  for (CAddFileData* child : m_children) {
    if (child->Route(path, extension)) return TRUE;
    if (SearchArrayByString(extension.c_str(), child->m_arrFilters) >= 0) {
      child->m_arrFiles.push_back(path);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CAddFileData::Contains(const std::string& name) const {
  for (const CAddFileData* child : m_children)
    if (child->Contains(name)) return TRUE;
  for (const std::string& file : m_arrFiles)
    if (CompareFileNameAnsExt(GetFileNamePart(file.c_str()).c_str(), name.c_str())) return TRUE;
  return FALSE;
}

void CAddFileData::DeleteChildren() {
  for (CAddFileData* child : m_children) delete child;
  m_children.clear();
}

int GetFamilyGroup(const char* family) {
  const std::string f = Str(family);
  if (SameNoCase(f, "Vorn")) return 1;
  if (SameNoCase(f, "Quor") || SameNoCase(f, "QuorA")) return 2;
  for (const char* kavel : {"Kavel", "Kavel/C", "Kavel/C1", "Kavel/X"})
    if (SameNoCase(f, kavel)) return 3;
  return 0;
}

// ---- Look-ups and labels ----

BOOL CProjectData::GetProjectFileByName(const char* name, std::string& path) const {
  const std::string wanted = Str(name);
  for (const auto& p : m_projects) {
    const std::string& own = p->m_output;
    std::size_t dot = own.rfind('.');
    if (SameNoCase(own, wanted) || (dot != std::string::npos && SameNoCase(own.substr(0, dot), wanted))) {
      path = p->m_projectFile;
      return TRUE;
    }
  }
  return FALSE;
}

std::string CProjectData::ProjectLabel(const std::string& name) const {
  return zw::Format(
      PrjSvcProFile().m_strProjectLabelFormat.empty() ? "%s" : PrjSvcProFile().m_strProjectLabelFormat.c_str(),
      name.c_str());
}

std::string CProjectData::ProjectNameOfLabel(const std::string& label) {
  std::size_t blank = label.rfind(' ');
  return blank == std::string::npos ? label : label.substr(0, blank);
}

std::string CProjectData::WorkspaceTitle() const { return SplitPathParts(m_workspacePath).fname; }

std::string CProjectData::RootLabel(int count) const {
  const std::string& format = PrjSvcProFile().m_strRootLabelFormat;
  return zw::Format(format.empty() ? "%s %d" : format.c_str(), WorkspaceTitle().c_str(), count);
}

BOOL CProjectData::GetProjectOfItem(HTREEITEM item, std::string& path) const {
  CTreeCtrl* tree = m_trees[1].Tree();
  if (!tree) return FALSE;
  for (HTREEITEM at = item; at; at = tree->GetParentItem(at)) {
    int image = 0, selected = 0;
    if (!tree->GetItemImage(at, image, selected) || image != kItemProject) continue;
    const std::string name = ProjectNameOfLabel(tree->GetItemText(at).str());
    for (const auto& p : m_projects) {
      if (p->m_output == name) {
        path = p->m_projectFile;
        return TRUE;
      }
    }
    return FALSE;
  }
  return FALSE;
}

HTREEITEM CProjectData::FindProjectItem(const char* name) const {
  CTreeCtrl* tree = m_trees[1].Tree();
  if (!tree) return nullptr;
  HTREEITEM root = tree->GetRootItem();
  if (!root) return nullptr;
  for (HTREEITEM child = tree->GetChildItem(root); child; child = tree->GetNextSiblingItem(child)) {
    int image = 0, selected = 0;
    tree->GetItemImage(child, image, selected);
    if (image == kItemProject && SameNoCase(ProjectNameOfLabel(tree->GetItemText(child).str()), Str(name)))
      return child;
  }
  return nullptr;
}

void CProjectData::DeleteAllProjects() {
  m_projects.clear();
  m_keyMap.clear();
  m_workingCopyMap.clear();
}

void CProjectData::FlushExtraProjects() {
  for (auto& p : m_otherProjects) {
    p->WriteDependencyFile(TRUE);
    FlushProfile(p->m_workingCopy);
    CopyFileA(p->m_workingCopy.c_str(), p->m_projectFile.c_str(), FALSE);
    DeleteFileA(p->m_workingCopy.c_str());
  }
  m_otherProjects.clear();
}

}  // namespace projhub
