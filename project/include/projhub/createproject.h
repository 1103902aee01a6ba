// New projects made from a CPU family's template folder
// "<install>\Config\Builder\Template\<family>\": the files its list names
// are copied into the project folder with their macro references
// replaced, then the build profile "<folder><name>.ZBP" gets the options
// of the chosen CPU or memory size.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

struct tagVARIANT;

namespace projhub {

// Error codes of a creation (texts 5080 and 5052).
constexpr DWORD kErrorCreateExists = 4432;
constexpr DWORD kErrorCreateFile = 4433;

class CCreateTemplate {
 public:
  explicit CCreateTemplate(int showMessages = 1) : m_showMessages(showMessages) {}
  virtual ~CCreateTemplate() = default;
  CCreateTemplate(const CCreateTemplate&) = delete;
  CCreateTemplate& operator=(const CCreateTemplate&) = delete;

  // Takes the six arguments (path, name, family, choice, result, tool
  // home) and the family's template paths; reads its hexadecimal format.
  BOOL LoadTemplate(tagVARIANT* arguments[6]);
  BOOL ReadMacroTable();
  virtual BOOL CollectMacros();
  BOOL CreateProjectFiles(int& skipped) { return CreateFiles("FILE", skipped); }
  BOOL CreateLibraryFiles(int& skipped) { return CreateFiles("LIBRARY", skipped); }
  BOOL CreateBlankFiles(int& skipped) { return CreateFiles("BLANK", skipped); }
  // Copies the section's file list and its build profile; `skipped` 1
  // when the user kept an existing file.
  BOOL CreateFiles(const char* section, int& skipped);
  BOOL CopyTemplateFile(const std::string& source, const std::string& destination);
  BOOL ConfirmOverwrite(const std::string& path, const std::string& name);
  BOOL AddCpuOption(const std::string& profile);
  BOOL AddMemoryModelOptions(const std::string& profile);
  void ReportError(DWORD code, UINT messageId, const std::string& argument);

  int m_showMessages;
  std::string m_projectPath, m_projectName, m_family, m_choice;
  std::string m_memoryLayout, m_resultText, m_toolHome;
  std::string m_templateFile, m_templateFolder, m_defaultFolder, m_projectFolder;
  std::vector<std::string> m_macroNames, m_macroValues;

 protected:
  void AddMacro(const std::string& name, const std::string& value);
  // The template folder's file, else the default folder's.
  std::string TemplateSource(const std::string& name) const;
};

class CCreateProject : public CCreateTemplate {
 public:
  using CCreateTemplate::CCreateTemplate;
  BOOL CollectMacros() override;
};

class CCreateLibrary : public CCreateTemplate {
 public:
  using CCreateTemplate::CCreateTemplate;
};

class CCreateBrankProject : public CCreateProject {
 public:
  explicit CCreateBrankProject(int showMessages) : CCreateProject(showMessages) {}
  BOOL CollectMacros() override { return CCreateTemplate::CollectMacros(); }
};

// The creation entries: the template project (clears the heap flag), the
// blank or library project by `kind` (1 library, else blank; the blank
// one clears the heap flag).  The fifth argument receives a fresh string
// "%d" of the skip flag.
BOOL RunCreateProject(tagVARIANT* arguments[6]);
BOOL RunCreateBlankProject(tagVARIANT* arguments[6], int kind);

}  // namespace projhub
