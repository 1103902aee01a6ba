// CPU-family and tool-section descriptions: the family template files of
// the installation ("<root>\Config\Builder\Template\<family>.ini") and
// their copy under HKCU "Software\Vantori\Dararezidiziz\Zelt\Builder".
//
// A template names the family ([SYSTEM] "Name") and its sections
// ("Directorys", ";"-separated); each section has a display name ("Name")
// and a counted list of entries ("File", "File0" ...).  The registry copy
// keeps "<family>\SYSTEM" ("Directorys", "name") and "<family>\<section>"
// ("name", "file" as a number, "file0" ...).
#pragma once

#include <memory>
#include <vector>

#include "kitbag/kbgtypes.h"

class CCpuSection {
 public:
  CCpuSection();
  // Section name and key := section, template path := templatePath.
  CCpuSection(const char* section, const char* templatePath);
  virtual ~CCpuSection();
  CCpuSection(const CCpuSection&) = delete;
  CCpuSection& operator=(const CCpuSection&) = delete;

  // Reads the display name and the entries from the template file.
  virtual BOOL Load();
  // Writes the section to "<family key>\<section key>" (entries without
  // trailing "\"); nothing when the key cannot be created.
  virtual BOOL Save();
  // Drops empty entries from the last down to the second.
  virtual BOOL Trim();

  CString m_strSection;       // INI section to read
  CString m_strTemplatePath;  // the family template file
  CString m_strName;          // display name ("Name")
  CStringArray m_arrEntries;  // the entries, in order
  int m_nIndex = -1;          // the creator's index; kept, not used
  CString m_strFamilyKey;     // registry key name of the family
  CString m_strSectionKey;    // registry key name of the section
};

class CCpuSectionInReg : public CCpuSection {
 public:
  CCpuSectionInReg();
  CCpuSectionInReg(int index, const char* familyKey, const char* sectionKey, const char* templatePath);
  // Reads the section from the registry: entries in their long form without
  // trailing "\", duplicates (no case) dropped; a "TMP" section adds the
  // TMP variable's folder, a "QRHOME"/"QRHOMExx" section the folder of the
  // variable its display name names, and is then saved at once.
  BOOL Load() override;
};

class CCpuFamily {
 public:
  CCpuFamily();
  // Template path := drive, folder and base name of path with ".ini".
  explicit CCpuFamily(const char* path);
  virtual ~CCpuFamily();
  CCpuFamily(const CCpuFamily&) = delete;
  CCpuFamily& operator=(const CCpuFamily&) = delete;

  // Reads [SYSTEM] and loads one CCpuSection per listed section.
  virtual BOOL Load();
  // Writes "<family>\SYSTEM", then every section.
  virtual BOOL Save();
  // Trims every section.
  virtual BOOL Trim();

  CString m_strTemplatePath;
  CString m_strName;  // [SYSTEM] "Name"
  std::vector<std::unique_ptr<CCpuSection>> m_sections;
  int m_nIndex = -1;
  CString m_strFamilyKey;    // set to the name by Load
  CString m_strSectionList;  // "Directorys" as read
};

class CCpuFamilyInReg : public CCpuFamily {
 public:
  CCpuFamilyInReg();
  CCpuFamilyInReg(int index, const char* familyKey);
  // Reads "<family>\SYSTEM" and loads one CCpuSectionInReg per listed
  // section; nothing when the key is missing.
  BOOL Load() override;
};

// Refreshes the registry copy from the template files and the
// environment, and the process's family list; TRUE when the key of at
// least one listed family opens.
BOOL GetCPUInfoInRegister();
// Appends the families of the list whose registry key opens.
BOOL GetCPUNameInRegister(CStringArray& names);
// For every subfolder F of the template folder holding "F\F.INI": its
// [SYSTEM] "DisplayName" and its "Name" in upper case (arrays not cleared).
BOOL GetCpuList(CStringArray& names, CStringArray& displayNames);
// The template folder with a trailing "\".
BOOL GetCPUInfoFolder(CString& text);
// A value of the family folder file "<family without '/'>\<same>.INI".
BOOL GetCpuInfoString(const char* family, const char* section, const char* key, const char* defaultValue,
                      CString& text);
BOOL GetCpuInfoDWORD(const char* family, const char* section, const char* key, DWORD defaultValue, DWORD* value);
// "<root>\config\builder\template\<family>.ini".  The project service's
// workspace model calls KbgGetBuilderConfigPath "EzGetBuilderConfigPath".
CString KbgGetDefaultConfigIniPath(const char* family);
// "<root>\config\builder\builder.ini".
CString KbgGetBuilderConfigPath();
// [LibraryInfo] and [ConvertInfo] `option` of the family's template file.
CString KbgGetLibraryNameByOption(const char* family, const char* option);
CString KbgGetConvertOptionByOption(const char* family, const char* option);
// The Quor template exists; its [TOOLS] "CC" is the C++ driver.
BOOL IsSupportQuor();
BOOL IsSupportCPP();
// The older project tool's conversion files.
BOOL GetProjectPathForLodra(CString& text);
BOOL GetLibraryPathForLodra(CString& text);
