// The makefile import: a Forge makefile, read through the make engine's
// listing run, becomes a new workspace with one project.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

// Record kinds of the make engine's listing run.
constexpr LONG kImportMacro = 4096;
constexpr LONG kImportRule = 4097;
constexpr LONG kImportCommand = 4098;

struct ImportRecord {
  LONG kind = 0;
  std::string name;   // macro name, or the rule's targets
  std::string value;  // macro value, the prerequisites or one command line
};

// Runs the listing of each command line ("-y -f ... CFG=...") and appends
// its records; the service binds it to the build service's ReadMakefiles.
using MakefileLister = std::function<BOOL(const StringArray& commandLines, std::vector<ImportRecord>& records)>;
void SetMakefileLister(MakefileLister lister);

class CImportMakefile {
 public:
  // Errors and their texts.
  static constexpr DWORD kErrorFolderHasWorkspace = 5075;
  static constexpr DWORD kErrorFolderHasProject = 5076;
  static constexpr DWORD kErrorFolderHasProfile = 5077;
  static constexpr DWORD kErrorNoMakefileTarget = 5078;

  BOOL Import(const std::string& folder, const std::string& makefile, const std::string& family,
              const std::string& choice);
  BOOL CheckTargetFolder(const std::string& folder);
  BOOL ListImportFiles(const std::string& folder, const std::string& makefile, StringArray& files);

  BOOL ReadConfigurations(const std::string& makefile, StringArray& names) const;
  BOOL ReadMakefileRecords(const StringArray& commandLines);
  BOOL ReadMakefileRecordsFor(const std::string& commandLine);
  void FreeRecords() { m_records.clear(); }
  BOOL FindMacro(const char* name, std::string& value) const;
  BOOL CollectSourceFiles(StringArray& names) const;
  BOOL CollectProjectFiles(StringArray& paths) const;
  BOOL SetLinkCommandFile(const std::string& configuration);
  BOOL ImportConfiguration(const std::string& configuration);
  BOOL MarkUnbuiltFiles(const std::string& configuration);
  BOOL ExtractLinkOptions(const StringArray& commands, std::string& options) const;
  BOOL ExtractConvertOptions(const StringArray& commands, std::string& options) const;
  BOOL ExtractCompileOptions(const StringArray& commands, std::string& options) const;

  const std::vector<ImportRecord>& Records() const { return m_records; }

 private:
  static std::string FolderWithBackslash(const std::string& folder);
  BOOL PrepareListing(const std::string& folder, const std::string& makefile, StringArray& commandLines);
  BOOL CreateProject(const std::string& folder, const std::string& family, const std::string& choice,
                     const std::string& commandLine);
  BOOL WriteConfigurationList(const StringArray& names);
  BOOL CollectCommandsAfter(std::size_t rule, StringArray& commands) const;
  std::string Absolute(const std::string& path) const;

  std::vector<ImportRecord> m_records;
  std::string m_targetName;
  std::string m_makefile;
  std::string m_workspacePath;
  std::string m_projectPath;
  std::string m_profilePath;
  StringArray m_added;
};

}  // namespace projhub
