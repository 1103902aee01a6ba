// The older binary project document: read only to learn the project's CPU
// family, CPU, common tool options and
// linker command file.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

class CProjectDocument {
 public:
  // One file record of the document.
  struct FileRecord {
    DWORD first = 0;
    std::string strings[9];
    DWORD values[7] = {};
  };

  // Loads the document; FALSE when the file cannot be opened or read.
  // Every count and length is bounded by what is left of the file.
  BOOL OnOpenDocument(const char* path);

  std::string m_strLinkCommandFile;
  std::string m_strFamily;
  std::string m_strCpu;
  // The twenty texts that follow the CPU name.
  std::string m_strTexts[20];
  std::vector<FileRecord> m_files;

  // The common tool options: each tool's two texts joined with one blank.
  std::string CompileOptions() const { return m_strTexts[6] + " " + m_strTexts[11]; }
  std::string LinkOptions() const { return m_strTexts[7] + " " + m_strTexts[12]; }
  std::string ConvertOptions() const { return m_strTexts[10] + " " + m_strTexts[15]; }
};

// The family of an older project file for mode 0: TRUE with the name, or
// FALSE (0x4003110F, text 5049 for an unknown family; no code when the
// file cannot be read).  Other modes answer TRUE with nothing.
BOOL GetArchivedProjectCPU(int mode, const std::string& path, std::string& family);

}  // namespace projhub
