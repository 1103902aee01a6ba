// What the bridge reads of a project through the project service and the
// file view (`CZBPProfile`), and the synchronisation of the project's file
// list with the generated files of its configurator profile.
#pragma once

#include <string>
#include <vector>

#include "oleaut/dispatch.h"

namespace osmocfg {

// The partners a project query needs; any may be null (unbound).
struct ProjectPartners {
  IDispatch* project = nullptr;   // "ProjHub.Service"
  IDispatch* fileView = nullptr;  // "TreeDesk.Service"
};

class CZBPProfile {
 public:
  // The active project when `project` is empty.
  CZBPProfile(const ProjectPartners& partners, const std::string& project = std::string());

  const std::string& Project() const { return project_; }
  // The project's ".zpr" sibling; its ".ocg" profile.
  const std::string& ProjectFile() const { return projectFile_; }
  std::string ProfilePath() const;

  // The active project's CPU family is "QuorA" (no case).
  bool IsQuorA() const;
  // Drive and folder of the project file with a trailing backslash.
  std::string GetProjectFolder() const;
  bool GetConfigFiles(std::vector<std::string>& list) const;
  bool GetProjectFiles(std::vector<std::string>& list) const;
  bool GetRelatedFiles(const std::string& file, std::vector<std::string>& list) const;
  // Each configuration file followed by its related files.
  std::vector<std::string> GetInputFiles() const;
  bool GetMacros();
  bool LookupMacro(const std::string& name, std::string& value) const;
  const std::vector<std::string>& MacroNames() const { return names_; }
  const std::vector<std::string>& MacroValues() const { return values_; }
  bool AddFile(const std::string& file) const;
  bool RemoveFile(const std::string& file) const;
  std::string LastErrorText() const;

 private:
  bool Data(LONG code, const std::string& argument, std::string& text) const;
  ProjectPartners partners_;
  std::string project_, projectFile_;
  std::vector<std::string> names_, values_;
};

// The active project's CPU family is "QuorA".
bool IsQuorAProject(IDispatch* fileView);

// The project's file list brought in step with the generated files: the
// old files missing from the new lines removed, each new one created
// empty when missing and added when the project lacks it.  A failed
// addition shows the file and the file view's error (caption 7946) and
// stops with false.
bool SyncProjectFiles(const CZBPProfile& project, const std::vector<std::string>& oldFiles,
                      const std::vector<std::string>& newFiles);

}  // namespace osmocfg
