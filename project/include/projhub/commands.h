// The project service's command objects: multi-step operations on the
// workspace's projects, each run once.  Execute answers 0 on success, else
// non-zero with the workspace model's last error set.  Also the name
// checks, argument decoder and supported-CPU checks they share.
#pragma once

#include <string>

#include "oleaut/variant.h"
#include "win/base.h"

namespace projhub {

class COneProjectData;

// Error codes of the script interface's commands (reported with 0x4004).
constexpr DWORD kCmdErrorNoWorkspace = 0x1000;  // text 5031
constexpr DWORD kCmdErrorBadFolder = 0x1113;    // text 5055
constexpr DWORD kCmdErrorBadName = 0x1140;      // text 5089
constexpr DWORD kCmdErrorBadOption = 0x1141;    // text 5090
constexpr DWORD kCmdErrorBadCpu = 0x1142;       // text 5091
constexpr DWORD kCmdErrorBadKind = 0x1143;      // text 5024

// Not empty, no double-byte character, none of / : , ; * ? " < > \ |.
BOOL IsValidName(const char* name);
// The path without its drive holds no double-byte character and none of
// / : , ; * ? " < > | (backslashes allowed).
BOOL IsValidFolderName(const char* path);
// Blanks trimmed; the extensions ".", ".abs" and ".lib" (no case) taken
// off as long as one ends the name.
std::string StripExtension(const char* name);
// Creates the folders leading to a path (not the path's own last part);
// existing folders are no error.  Always TRUE.
BOOL CreateFolderTree(const char* path);

// A copy of one VARIANT argument.
class AnalizeVariant {
 public:
  explicit AnalizeVariant(const VARIANT& value);
  ~AnalizeVariant();
  AnalizeVariant(const AnalizeVariant&) = delete;
  AnalizeVariant& operator=(const AnalizeVariant&) = delete;
  BOOL IsMissing() const;
  BOOL IsNumber() const;
  BOOL IsString() const;
  std::string AsText() const;
  int AsNumber() const;

 private:
  const VARIANT& Target() const;
  VARIANT m_value;
};

// One CPU name and what the service supports of it.
class SupportCpu {
 public:
  explicit SupportCpu(std::string name) : m_name(std::move(name)) {}
  BOOL IsVornFamily() const;
  BOOL IsKavelC1() const;
  BOOL IsSupported() const;
  // "Vorn" for the Vorn family, else the name without "/".
  std::string FamilyText() const;
  // The name without "/".
  std::string SubfamilyText() const;

 private:
  std::string m_name;
};

class Command {
 public:
  virtual ~Command() = default;
  virtual int Execute() = 0;

 protected:
  static void SetError(DWORD code, UINT textId);
  static BOOL SaveWorkspace(const std::string& path);
};

// A new project in the workspace: name, CPU, folder, kind ("abs" or
// "lib") and option (the Kavel/C1 memory size 64, 96 or 128).
class MethodNewProject : public Command {
 public:
  MethodNewProject(std::string name, const std::string& cpu, const VARIANT& folder, const VARIANT& kind,
                   const VARIANT& option)
      : m_name(std::move(name)), m_cpuName(cpu), m_cpu(cpu), m_folder(folder), m_kind(kind), m_option(option) {}
  int Execute() override;

 private:
  std::string m_name;
  std::string m_cpuName;
  SupportCpu m_cpu;
  AnalizeVariant m_folder, m_kind, m_option;
};

// Copies a project's files as "Copy<title>"; the copy stays outside the
// workspace.
class CommandCopyProject : public Command {
 public:
  explicit CommandCopyProject(COneProjectData* project) : m_project(project) {}
  int Execute() override;

 private:
  COneProjectData* m_project;
};

// Renames a project: its files are copied under the new name, the copy
// takes the project's place in the workspace and the old files go.
class CommandRenameProject : public Command {
 public:
  CommandRenameProject(COneProjectData* project, std::string newName)
      : m_project(project), m_newName(std::move(newName)) {}
  int Execute() override;

 private:
  COneProjectData* m_project;
  std::string m_newName;
};

// A project file copied under a new title, with the names written inside
// it fixed.  CopyAs answers 0 on success and 1 on failure; afterwards the
// object refers to the copy.
class BuilderFile {
 public:
  explicit BuilderFile(std::string path);
  virtual ~BuilderFile() = default;
  virtual int CopyAs(const std::string& newTitle);
  const std::string& Path() const { return m_path; }
  const std::string& Title() const { return m_title; }
  std::string ReadValue(const char* section, const char* key) const;
  void WriteValue(const char* section, const char* key, const char* value) const;
  void RenamePathValue(const char* section, const char* key, const std::string& newTitle) const;
  void RenameOutputOption(const char* section, const char* key, const std::string& newTitle) const;

 protected:
  std::string m_path;
  std::string m_title;
};

class ActiveProjectFile : public BuilderFile {
 public:
  using BuilderFile::BuilderFile;
};

// The ".zpr" file: its "PROFILE.ZBP" key follows the title.
class ProjectFile : public BuilderFile {
 public:
  using BuilderFile::BuilderFile;
  int CopyAs(const std::string& newTitle) override;
};

// The build profile: the title in its names, outputs and debug targets.
class BuilderProfile : public BuilderFile {
 public:
  using BuilderFile::BuilderFile;
  int CopyAs(const std::string& newTitle) override;
};

}  // namespace projhub
