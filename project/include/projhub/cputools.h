// The CPU families' tool tables: per family its tools ([TOOLS] of the
// family template), its tool home and second home, and its include,
// library, executable and temporary folder lists, taken from the registry
// copy under HKCU "...\Zelt\Builder\<family>" or, when no family is
// registered, from the template files alone.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

// One family described by its template file.
class CCPUInfo {
 public:
  CCPUInfo(const char* name, const char* templatePath);
  virtual ~CCPUInfo();
  CCPUInfo(const CCPUInfo&) = delete;
  CCPUInfo& operator=(const CCPUInfo&) = delete;

  // Reads the tool table ([TOOLS] in file order; "CC" names the compiler).
  virtual BOOL Load();
  // Appends a counted list: `valueName` holds n, `valueName`0 .. the
  // entries (each only when not yet present, no case).
  virtual BOOL ReadList(const char* section, const char* valueName, StringArray& list);
  // The first [QRHOME] candidate holding "bin\<compiler>.exe"; "" if none.
  virtual BOOL FindHomeFolder(std::string& folder);
  // [QRHOMExx] NAME and its first candidate holding the compiler.
  virtual BOOL GetSecondHome(std::string& name, std::string& folder);

  const std::string& GetName() const { return m_name; }
  const std::string& GetTemplatePath() const { return m_templatePath; }
  const std::string& GetCompiler() const { return m_compiler; }
  const StringArray& GetToolKeys() const { return m_toolKeys; }
  const StringArray& GetToolValues() const { return m_toolValues; }

 protected:
  bool HasCompiler(const std::string& folder) const;
  // The first of a section's "FILE<n>" folders that holds the compiler; empty when none does.
  std::string FirstHomeWithCompiler(const char* section) const;

  std::string m_name;
  std::string m_templatePath;
  std::string m_compiler;
  StringArray m_toolKeys;
  StringArray m_toolValues;
};

// One family described in the registry; the tool table still comes from
// the template file, which also gives the [CHECK] files that prove a home.
class CCPUInfoInReg : public CCPUInfo {
 public:
  explicit CCPUInfoInReg(const char* name);

  BOOL Load() override;
  // Reads the family's subkey `section`; trailing "\" trimmed.
  BOOL ReadList(const char* section, const char* valueName, StringArray& list) override;
  // The first QRHOME candidate holding the compiler or, failing that, the
  // [CHECK] file named by the subkey's NAME.
  BOOL FindHomeFolder(std::string& folder) override;
  // NAME and FILE0 of the QRHOMExx subkey, untested.
  BOOL GetSecondHome(std::string& name, std::string& folder) override;

 private:
  std::string m_familyKey;
  std::map<std::string, std::string> m_checkMap;  // upper-cased key
};

class CCPUTools {
 public:
  CCPUTools();
  ~CCPUTools();
  CCPUTools(const CCPUTools&) = delete;
  CCPUTools& operator=(const CCPUTools&) = delete;

  // Fills the table from the registered families (those with a template
  // file) or else from the template files.
  BOOL Load();
  CCPUInfo* FindFamily(const char* family) const;
  // The queries answer FALSE for a family not in the table.  List
  // operations append only entries not yet present (no case).
  BOOL GetToolsText(const char* family, std::string& text) const;
  BOOL GetIncludeFolders(const char* family, StringArray& list) const;
  BOOL GetLibraryFolders(const char* family, StringArray& list) const;
  BOOL GetExecFolders(const char* family, StringArray& list) const;
  BOOL GetTempFolders(const char* family, StringArray& list) const;
  BOOL AppendHomeFolder(const char* family, StringArray& list) const;
  BOOL AppendSecondHome(const char* family, std::string& name, StringArray& list) const;
  BOOL GetToolHome(const char* family, std::string& folder) const;
  BOOL GetSecondHome(const char* family, std::string& name, std::string& folder) const;
  void DeleteAll();

  const std::vector<std::unique_ptr<CCPUInfo>>& GetFamilies() const { return m_families; }

 private:
  BOOL AppendList(const char* family, const char* section, StringArray& list) const;

  std::vector<std::unique_ptr<CCPUInfo>> m_families;
  std::string m_templateFolder;
};

// The module's one table.
CCPUTools& CPUTools();

}  // namespace projhub
