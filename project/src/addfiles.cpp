// Adding files and folders to a project.
#include <algorithm>
#include <cstdlib>

#include "kitbag/convert.h"
#include "kitbag/pathutil.h"
#include "oleaut/variant.h"
#include "projhub/pathhelpers.h"
#include "projhub/prjsvcprofile.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "treehelpers.h"

namespace projhub {

namespace {

// A section without the key, or with text that is no number, counts as 0, so its first file
// becomes Source0.
long SourceCount(const char* section, const std::string& file) {
  std::string text;
  ReadProfileString(section, "SOURCECOUNT", "0", text, file.c_str());
  return std::strtol(text.c_str(), nullptr, 10);
}

void WriteSourceCount(const char* section, long count, const std::string& file) {
  WriteProfileStringEx(section, "SOURCECOUNT", std::to_string(count).c_str(), file.c_str());
}

// Keys are numbered from 0, so a section with SOURCECOUNT 3 holds Source0 to Source2. The callers
// write the count separately, after the keys.
void WriteSourceKey(const char* section, long n, const std::string& value, const std::string& file) {
  WriteProfileStringEx(section, ("Source" + std::to_string(n)).c_str(), value.c_str(), file.c_str());
}

// The project has a source of the same base name, both being sources.
bool HasBaseNameClash(const COneProjectData& project, const std::string& file) {
  for (const auto& source : project.m_sources)
    if (CompareFileNameAnsExt(source->GetFullPath().c_str(), file.c_str())) return true;
  return false;
}

// A file of the same name and extension was routed into the folder tree
// already (of any kind, headers too).
bool HoldsFileName(const CAddFileData& node, const std::string& file) {
  // Just the name part is compared, without regard to case: D:\x\Main.c and D:\y\main.c count as
  // the same file.
  const std::string name = GetFileNamePart(file.c_str());
  for (const std::string& routed : node.m_arrFiles)
    if (SameNoCase(GetFileNamePart(routed.c_str()), name)) return true;
  // Searches the whole subtree, because Route may have put the earlier file into a folder at any
  // depth.
  for (const CAddFileData* child : node.m_children)
    if (HoldsFileName(*child, file)) return true;
  return false;
}

// Why the file cannot join the project (0: it can), checked against the
// project and the files already accepted in this call.
DWORD RejectReason(const COneProjectData& project, const std::string& file, const CAddFileData& accepted) {
  // The order decides which reason is reported: a file that is itself in the project would share
  // its base name with its own entry, so the membership test has to come first.
  if (IsFileInProject(file.c_str(), project.m_projectFile.c_str())) return kErrorFileInProject;
  if (HasBaseNameClash(project, file)) return kErrorSameBaseName;
  if (accepted.Contains(GetFileNamePart(file.c_str())) || HoldsFileName(accepted, file)) return kErrorFileInProject;
  return 0;
}

// The active configuration of the workspace when the project has it, else
// the project's first.
std::string ShownConfiguration(const CProjectData& model, const COneProjectData& project) {
  // The result is used for the new tree items; it is empty for a project without configurations.
  if (project.HasConfiguration(model.m_activeConfiguration.c_str())) return model.m_activeConfiguration;
  return project.m_configurations.empty() ? std::string() : project.m_configurations.front();
}

// Mirrors the folder items below node.m_hItem as CAddFileData nodes, depth first, so that Route
// can choose a folder by extension and Commit knows both the section and the tree item to fill.
void BuildFolderTree(CTreeCtrl& tree, CAddFileData& node, const std::string& file) {
  for (HTREEITEM child = tree.GetChildItem(node.m_hItem); child; child = tree.GetNextSiblingItem(child)) {
    // Folder items stand before the file items under a parent, so the first item of another kind
    // ends the folders.
    if (ItemImage(tree, child) != kItemFolder) break;
    auto* sub = new CAddFileData;
    sub->m_hItem = child;
    sub->m_strFolder = ItemText(tree, child);
    std::string filters;
    // The item's text doubles as the name of the profile section that holds the folder's filters
    // and sources.
    ReadProfileStringEx(sub->m_strFolder.c_str(), "FILTER", filters, file.c_str());
    StringToArray(filters.c_str(), sub->m_arrFilters);
    node.m_children.push_back(sub);
    BuildFolderTree(tree, *sub, file);
  }
}

// Writes the Source keys of the files routed to the node and below, makes
// their source objects and tree items.
void Commit(CProjectData& model, CAddFileData& node, COneProjectData& project, std::vector<COneSourceFile*>& added,
            COneSourceFile*& lcf) {
  // Subfolders are committed before the node's own files. added and lcf are carried through the
  // whole recursion, so the caller sees the totals of the tree.
  for (CAddFileData* child : node.m_children) Commit(model, *child, project, added, lcf);
  // A folder that received nothing keeps its section untouched, count included.
  if (node.m_arrFiles.empty()) return;
  const std::string& copy = project.m_workingCopy;
  // Numbering goes on from the old count: with SOURCECOUNT 3, two new files become Source3 and
  // Source4, and the count is written once at the end as 5.
  long n = SourceCount(node.m_strFolder.c_str(), copy);
  CTreeCtrl* tree = model.ProjectTree().Tree();
  const std::string configuration = ShownConfiguration(model, project);
  for (const std::string& path : node.m_arrFiles) {
    std::string relative;
    MakeRelativePath(project.m_projectFile.c_str(), path.c_str(), relative);
    WriteSourceKey(node.m_strFolder.c_str(), n++, relative, copy);
    COneSourceFile* source = project.AddSource(path.c_str(), TRUE);
    if (!source) continue;
    // A node without a tree item still gets its profile entries and source objects; just the
    // display step is skipped.
    if (tree && node.m_hItem)
      InsertFileItem(*tree, model.ProjectTree(), node.m_hItem, InsertPointBeforeLinks(*tree, node.m_hItem), *source,
                     configuration.c_str());
    added.push_back(source);
    // With several linker command files in one call the last one committed wins, and AddFiles then
    // activates that one.
    if (source->IsLcf()) lcf = source;
  }
  WriteSourceCount(node.m_strFolder.c_str(), n, copy);
}

// The checks of the single-file forms: the project named exists and the
// file clashes with none of its sources, neither by name and extension nor
// by base name (nothing is added then, and the caller is told so).  Gives
// the project's key and the file's path relative to it.
COneProjectData* AcceptNewFile(CProjectData& model, const std::string& name, const std::string& path, std::string& key,
                               std::string& relative) {
  // The name lookup also fills key, which the later steps need. On a failed check the model's last
  // error is set and the result is null, so callers just return FALSE.
  if (!model.GetProjectFileByName(name.c_str(), key)) {
    model.SetLastError(kErrorNoProject, 5036);
    return nullptr;
  }
  if (IsFileInProject(path.c_str(), key.c_str())) {
    model.SetLastError(kErrorFileInProject, 5037);
    return nullptr;
  }
  // The key may name a project that has no loaded object; that is reported the same way as an
  // unknown name.
  COneProjectData* p = FindProjectByKey(key.c_str());
  if (!p) {
    model.SetLastError(kErrorNoProject, 5036);
    return nullptr;
  }
  if (HasBaseNameClash(*p, path)) {
    model.SetLastError(kErrorSameBaseName, 5067);
    return nullptr;
  }
  MakeRelativePath(key.c_str(), path.c_str(), relative);
  return p;
}

// Takes the rejected files back to the caller through its VARIANT.
// The caller's own by-reference array takes the paths that were not added;
// any other VARIANT is made one over the shared transfer place.
void GiveBackRejected(tagVARIANT* files, const StringArray& rejected) {
  if (!files) return;
  // An array is reused just when VT_BYREF and VT_ARRAY are both set and pparray is not null; a
  // plain string VARIANT, for example, is set up anew first.
  if (!((files->vt & VT_BYREF) && (files->vt & VT_ARRAY) && files->pparray)) InitStringSafeArray(files);
  StringArrayToSafeArray(files, rejected);
}

// A configuration's custom-build macros are made again for new files.
void PrepareNewSources(COneProjectData& project) {
  for (const std::string& configuration : project.m_configurations)
    project.PrepareCustomBuildMacros(configuration.c_str(), 0);
}

}  // namespace

// Changes the FOLDER list in the working copy and nothing else: no tree item is made here and the
// folder's own section is not written.
BOOL CProjectData::AddFolder(const tagVARIANT& project, const tagVARIANT& section, const tagVARIANT& folder) {
  ClearLastError();
  std::string name, sectionName, folderName;
  VariantTOCString(project, name);
  VariantTOCString(section, sectionName);
  VariantTOCString(folder, folderName);
  // An empty section name means the project's top level.
  if (sectionName.empty()) sectionName = "PROJECT";
  COneProjectData* p = FindProject(name.c_str());
  if (!p) return FALSE;
  std::string list;
  // The list is one profile value, so it is read whole, extended at the end and written back
  // whole; folders already there keep their order.
  ReadProfileStringEx(sectionName.c_str(), "FOLDER", list, p->m_workingCopy.c_str());
  StringArray folders;
  StringToArray(list.c_str(), folders);
  folders.push_back(folderName);
  std::string joined;
  ArrayToString(joined, folders);
  WriteProfileStringEx(sectionName.c_str(), "FOLDER", joined.c_str(), p->m_workingCopy.c_str());
  return TRUE;
}

// Adds one file and picks its folder by extension. The project may be given by its display label
// as well as by its bare name.
BOOL CProjectData::AddFile(const tagVARIANT& project, const tagVARIANT& file) {
  ClearLastError();
  std::string name, path;
  VariantTOCString(project, name);
  VariantTOCString(file, path);
  std::string suffix = PrjSvcProFile().m_strProjectLabelFormat;
  // What is left of the format without its %s is the label's fixed part. With a format of "%s
  // files" that is " files", and the label "demo files" is cut back to "demo".
  if (std::size_t at = suffix.find("%s"); at != std::string::npos) suffix.erase(at, 2);
  if (!suffix.empty() && name.find(suffix) != std::string::npos && name.size() >= suffix.size())
    name.resize(name.size() - suffix.size());
  std::string key, relative;
  COneProjectData* p = AcceptNewFile(*this, name, path, key, relative);
  if (!p) return FALSE;
  std::string section;
  const std::string extension = kbg::ExtensionOf(relative);
  if (!extension.empty()) {
    std::string list;
    ReadProfileStringEx("PROJECT", "FOLDER", list, p->m_workingCopy.c_str());
    StringArray folders;
    const int count = StringToArray(list.c_str(), folders);
    // The top-level folders are tried in list order and the first match wins, so the order of the
    // FOLDER list matters when two filters cover the same extension. A result of 0 means found.
    for (int i = 0; i < count && i < static_cast<int>(folders.size()); ++i) {
      std::string found;
      if (FindFolderByFilter(folders[i].c_str(), extension.c_str(), found, p->m_workingCopy.c_str()) == 0) {
        section = found;
        break;
      }
    }
  }
  // No matching folder, or a file without an extension, sends the file to the PROJECT section.
  if (!AddSourceToSection(section.empty() ? "PROJECT" : section.c_str(), relative.c_str(), key.c_str())) return FALSE;
  // Set after success alone, so a failed add keeps the former value. It is empty when the file
  // went to the top level.
  m_strLastAddSection = section;
  return TRUE;
}

// The caller names the section, so no filter is consulted and m_strLastAddSection is not changed.
BOOL CProjectData::AddFileToFolder(const tagVARIANT& project, const tagVARIANT& folder, const tagVARIANT& file) {
  ClearLastError();
  std::string name, section, path;
  VariantTOCString(project, name);
  VariantTOCString(folder, section);
  VariantTOCString(file, path);
  std::string key, relative;
  if (!AcceptNewFile(*this, name, path, key, relative)) return FALSE;
  return AddSourceToSection(section.c_str(), relative.c_str(), key.c_str());
}

// The shared last step of the single-file forms. It trusts that AcceptNewFile has already ruled
// out clashes and makes no such check itself.
BOOL CProjectData::AddSourceToSection(const char* section, const char* relativePath, const char* projectKey) {
  // The setting is read again at each add, with 0 as the default, so a change to it takes effect
  // without a restart.
  DWORD update = 0;
  GetBuilderRegValue("UpdateDependencyFile", &update, 0);
  m_bUpdateDependencyFile = update;
  COneProjectData* p = FindProjectByKey(projectKey);
  if (!p) return FALSE;
  const std::string& copy = p->m_workingCopy;
  // The old count is the new file's index: with SOURCECOUNT 4 the file becomes Source4 and the
  // count becomes 5.
  const long n = SourceCount(section, copy);
  WriteSourceKey(section, n, Str(relativePath), copy);
  WriteSourceCount(section, n + 1, copy);
  std::string full;
  // The profile keeps the path relative to the project file, while source objects are made from
  // full paths.
  MakeAbsolutePath(p->m_projectFile.c_str(), relativePath, full);
  COneSourceFile* source = p->AddSource(full.c_str(), TRUE);
  if (!source) return FALSE;
  // Has to follow AddSource, so that the macros are made with the new file among the sources.
  PrepareNewSources(*p);
  // Here the newcomer gives way, unlike in AddFiles, where a new linker command file takes over.
  // The decision is made separately for each configuration.
  if (source->IsLcf()) {
    // Another active linker command file keeps its place.
    for (const std::string& configuration : p->m_configurations) {
      for (const auto& other : p->m_sources) {
        if (other.get() != source && other->IsLcf() && other->IsLcfUsed(configuration.c_str())) {
          source->SetLcfUsed(configuration.c_str(), FALSE);
          break;
        }
      }
    }
  }
  return TRUE;
}

// Works in two passes: first each path is rejected or routed into an in-memory folder tree, then
// Commit writes the profile, sources and tree items. Rejected files do not stop the others, and
// the call still returns TRUE; the caller learns of them through files.
BOOL CProjectData::AddFiles(const tagVARIANT& project, tagVARIANT* files, int route) {
  ClearLastError();
  StringArray paths;
  SafeArrayToStringArray(files, paths);
  DWORD update = 0;
  GetBuilderRegValue("UpdateDependencyFile", &update, 0);
  m_bUpdateDependencyFile = update;
  std::string name, key;
  VariantTOCString(project, name);
  COneProjectData* p = GetProjectFileByName(name.c_str(), key) ? FindProjectByKey(key.c_str()) : nullptr;
  // The tree item is looked up by the project's output name. Without it there is no place to show
  // the files, so the call ends before anything is added.
  HTREEITEM projectItem = p ? FindProjectItem(p->m_output.c_str()) : HTREEITEM();
  CTreeCtrl* tree = ProjectTree().Tree();
  if (!p || !projectItem || !tree) {
    SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  CAddFileData root;
  root.m_strFolder = "PROJECT";
  root.m_hItem = projectItem;
  // Must precede the loop, because Route can only choose among folders that are already in the
  // tree of nodes.
  BuildFolderTree(*tree, root, p->m_workingCopy);
  StringArray rejected;
  for (const std::string& path : paths) {
    // The accepted files are passed along, so a second file named a.c from another directory is
    // rejected although the project itself does not hold the first one yet. After several
    // rejections the last error is that of the last one.
    if (DWORD reason = RejectReason(*p, path, root)) {
      rejected.push_back(path);
      SetLastError(reason, reason == kErrorSameBaseName ? 5067 : 5037);
      continue;
    }
    const std::string extension = kbg::ExtensionOf(GetFileNamePart(path.c_str()));
    // Filters are used for route 1 alone; for other values, or when no filter matches, the file
    // goes to the project's top level.
    if (route != 1 || !root.Route(path, extension)) root.m_arrFiles.push_back(path);
  }
  std::vector<COneSourceFile*> added;
  COneSourceFile* lcf = nullptr;
  Commit(*this, root, *p, added, lcf);
  // Done after Commit, when the new source is among the project's sources.
  if (lcf) ActivateLinkerCommandFile(p, lcf);
  if (!added.empty()) PrepareNewSources(*p);
  GiveBackRejected(files, rejected);
  return TRUE;
}

// Adds files to one given folder at a chosen place. A negative position appends, 0 puts them
// before the first file and k puts them behind the first k files; the profile keys and the tree
// items have to follow the same rule.
BOOL CProjectData::AddFilesToFolder(const tagVARIANT& project, const tagVARIANT& folderItem, tagVARIANT* files,
                                    int position) {
  ClearLastError();
  StringArray paths;
  SafeArrayToStringArray(files, paths);
  std::string name, key;
  VariantTOCString(project, name);
  COneProjectData* p = GetProjectFileByName(name.c_str(), key) ? FindProjectByKey(key.c_str()) : nullptr;
  CTreeCtrl* tree = ProjectTree().Tree();
  if (!p || !tree) {
    SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  DWORD update = 0;
  GetBuilderRegValue("UpdateDependencyFile", &update, 0);
  m_bUpdateDependencyFile = update;
  LONG handle = 0;
  // The folder arrives as a tree item handle in a VT_I4; other types leave the handle 0.
  if (folderItem.vt == VT_I4) handle = folderItem.lVal;
  const HTREEITEM folder(static_cast<std::uint32_t>(handle));
  const std::string section = ItemText(*tree, folder);
  // Serves just as the record of names accepted so far, for RejectReason; it is never committed.
  CAddFileData scratch;
  StringArray accepted, rejected;
  for (const std::string& path : paths) {
    if (DWORD reason = RejectReason(*p, path, scratch)) {
      rejected.push_back(path);
      SetLastError(reason, reason == kErrorSameBaseName ? 5067 : 5037);
      continue;
    }
    scratch.m_arrFiles.push_back(path);
    accepted.push_back(path);
  }
  const std::string& copy = p->m_workingCopy;
  const std::string configuration = ShownConfiguration(*this, *p);
  // The old entries, and where the new ones go among them.
  StringArray old;
  // Empty entries are dropped, so the rewrite below closes gaps: with Source1 empty out of three,
  // the old list has two entries.
  const long count = SourceCount(section.c_str(), copy);
  for (long i = 0; i < count; ++i) {
    std::string value;
    ReadProfileStringEx(section.c_str(), ("Source" + std::to_string(i)).c_str(), value, copy.c_str());
    if (!value.empty()) old.push_back(value);
  }
  // A position past the end is clamped: 9 with three old entries gives 3, the same as appending.
  std::size_t p0 = position < 0 ? old.size() : std::min<std::size_t>(static_cast<std::size_t>(position), old.size());
  HTREEITEM after = position < 0 ? TVI_LAST : TVI_FIRST;
  if (position > 0) {
    int seen = 0;
    // Stands if the folder has no children at all.
    after = TVI_LAST;
    for (HTREEITEM child = tree->GetChildItem(folder); child; child = tree->GetNextSiblingItem(child)) {
      // Folder items do not count towards the position, since they have no Source key. With folder
      // F and files a, b, c, position 2 walks past F, a and b and stops at c, so the new items go
      // behind b.
      if (ItemImage(*tree, child) == kItemFolder) {
        after = child;
        continue;
      }
      if (seen == position) break;
      after = child;
      ++seen;
    }
  } else if (position == 0) {
    // Before the first file item: after the last folder item above it.
    for (HTREEITEM child = tree->GetChildItem(folder); child && ItemImage(*tree, child) == kItemFolder;
         child = tree->GetNextSiblingItem(child))
      after = child;
  }
  // The new list is the old entries before the place, then the new files, then the rest.
  StringArray entries(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(p0));
  std::vector<COneSourceFile*> added;
  COneSourceFile* lcf = nullptr;
  for (const std::string& path : accepted) {
    std::string relative;
    MakeRelativePath(p->m_projectFile.c_str(), path.c_str(), relative);
    COneSourceFile* source = p->AddSource(path.c_str(), TRUE);
    // A file that yields no source object gets neither a key nor a tree item.
    if (!source) continue;
    entries.push_back(relative);
    // after moves on to the item just made, so the next file lands below it and the files keep the
    // caller's order.
    after = InsertFileItem(*tree, ProjectTree(), folder, after, *source, configuration.c_str());
    added.push_back(source);
    if (source->IsLcf()) lcf = source;
  }
  // Entries behind the place change their numbers, which is why all keys are written again: x, y
  // with n added at position 1 becomes Source0 x, Source1 n, Source2 y and a count of 3.
  entries.insert(entries.end(), old.begin() + static_cast<std::ptrdiff_t>(p0), old.end());
  for (std::size_t i = 0; i < entries.size(); ++i)
    WriteSourceKey(section.c_str(), static_cast<long>(i), entries[i], copy);
  WriteSourceCount(section.c_str(), static_cast<long>(entries.size()), copy);
  if (lcf) ActivateLinkerCommandFile(p, lcf);
  if (!added.empty()) PrepareNewSources(*p);
  GiveBackRejected(files, rejected);
  return TRUE;
}

// Makes file the one active linker command file of each configuration: the others are switched off
// first, then file is switched on. The reverse order would switch file off again, as it is
// normally one of the project's sources.
void CProjectData::ActivateLinkerCommandFile(COneProjectData* project, COneSourceFile* file) {
  if (!project || !file) return;
  for (const std::string& configuration : project->m_configurations) {
    for (const auto& source : project->m_sources)
      if (source->IsLcf()) source->SetLcfUsed(configuration.c_str(), FALSE);
    file->SetLcfUsed(configuration.c_str(), TRUE);
  }
}

}  // namespace projhub
