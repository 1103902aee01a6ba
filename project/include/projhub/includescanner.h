// The include-dependency scanner: reads C and assembler sources line by
// line, finds their include lines, looks the named files up in a folder
// list and follows them within a nesting limit; also the libraries a
// linker command file names.  Paths are in Windows form.
//
// The scanner keeps its state (base folder, depth, family code, MAC mode,
// folder stack) in one process-wide object; one scan runs at a time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

// Scan type of an extension (with or without its dot): 1 C-style
// (c cpp cxx cc cfg), 2 (src cl), 3 assembler (asm eas app mpp), 4 MAC,
// 0 nothing to scan.
int ScanType(const char* extension);

// Family codes of the scanner.
enum ScanFamily : int { kScanKavelC = 0, kScanVorn = 1, kScanQuor = 2, kScanQuorA = 3 };

// What COneSourceFile::ScanDependencies is given.
struct ScanRequest {
  int report = 0;        // 1: missing includes are reported
  int folderCount = -1;  // -1: no cached folder list given
  StringArray cachedFolders;
  std::string configuration;
  StringArray projectMacroNames, projectMacroValues;
  StringArray fileMacroNames, fileMacroValues;
  int angleSkip = 0;  // 2: angle-bracket includes are ignored
};

class CIncludeScanner {
 public:
  void SetIncludeBaseFolder(const std::string& folder);
  const std::string& GetIncludeBaseFolder() const { return m_baseFolder; }
  // 0 Kavel/C and Kavel/C1, 1 Vorn, 2 Quor, 3 QuorA (no case); any other
  // name leaves the code as it was.
  void SetScanFamily(const std::string& family);
  int GetFamilyCode() const { return m_family; }

  // Scans one file: the dependencies in the order first met, with their
  // kinds ("1" quoted, "0" angle brackets).  `folders` is the folder list
  // from entry 2 on (entries 0 and 1 are the file's own folder).
  BOOL ScanFileDependencies(const std::string& file, StringArray& paths, StringArray& kinds, StringArray folders,
                            int angleSkip, int report, const std::string& sourceName, const std::string& projectName);
  // The ".lib" lines of a linker command file found in the first folder
  // that holds them; FALSE when the file cannot be read.
  BOOL ScanLcfLibraries(const std::string& file, const StringArray& folders, StringArray& paths);
  // Looks the include up; TRUE with its full path when found, else FALSE
  // with the path where it would be (empty with the dependency-file
  // setting on).
  BOOL ResolveIncludeFile(const std::string& projectName, const std::string& name, const StringArray& folders,
                          std::string& path, int kind);

  // The include name and kind (1 quoted, 0 angle brackets) of a line
  // already stripped of comments; FALSE when it holds no include.
  static BOOL ParseIncludeLine(const std::string& line, std::string& name, int& kind);
  // Removes C comments; `inComment` carries a block comment across lines.
  static std::string StripCComments(const std::string& line, bool& inComment);

 private:
  struct Scan {
    StringArray* paths = nullptr;
    StringArray* kinds = nullptr;
    StringArray folders;
    std::map<std::string, int> met;        // lower-case names listed
    std::map<std::string, int> scannedAt;  // lower-case full path -> least depth read completely
    int angleSkip = 0;
    int report = 0;
    std::string projectName;
  };

  BOOL ScanSourceIncludes(Scan& scan, const std::string& file, std::string sourceName, bool assembler);
  BOOL CheckIncludeDepth(bool assembler);
  void AddDependencyOnce(Scan& scan, int kind, const std::string& name);
  void PushIncludeFolder(Scan& scan, const std::string& file);
  void PopIncludeFolder(Scan& scan);

  std::string m_baseFolder;
  int m_depth = 0;
  int m_family = kScanKavelC;
  int m_macMode = 0;
  StringArray m_folderStack;
};

// The process's one scanner.
CIncludeScanner& IncludeScanner();

}  // namespace projhub
