// Writes older project documents with our archive encoder for the tests.
#pragma once

#include <string>
#include <vector>

#include "mfc/archive.h"
#include "mfc/cstring.h"
#include "mfc/file.h"

namespace projtest {

// One entry record: level, the nine texts and the seven flags.
struct OldEntry {
  UINT level = 1;
  std::string texts[9];
  UINT flags[7] = {};
};

// An entry of the given level, path and tool, taking part in the build
// (first flag); `container` sets the sixth flag.  Its name is stored with
// its folder, as the older tool does.
inline OldEntry MakeOldEntry(UINT level, const std::string& path, const char* tool = "", bool container = false) {
  OldEntry e;
  e.level = level;
  e.texts[0] = path;
  e.texts[3] = path;
  e.texts[4] = tool;
  e.flags[0] = 1;
  e.flags[5] = container ? 1 : 0;
  return e;
}

// The document with family, CPU, link file and the entries; `count` is
// the entry count written (the entries' number unless given); `texts` are
// the twenty texts after the CPU (empty when not given).
inline void WriteOldDocument(const std::string& nativePath, const char* family, const char* cpu, const char* link,
                             const std::vector<OldEntry>& entries, long count = -1,
                             const std::vector<std::string>& texts = {}) {
  CFile file(nativePath.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  ar << CString("") << CString(link) << CString("") << CString("");
  for (int i = 0; i < 4; ++i) ar << static_cast<UINT>(0);
  ar << CString("") << CString("") << CString(family) << static_cast<UINT>(0) << CString(cpu);
  for (std::size_t i = 0; i < 20; ++i) ar << CString(i < texts.size() ? texts[i].c_str() : "");
  ar << static_cast<UINT>(0);
  for (int i = 0; i < 4; ++i) ar << CString("");
  for (int i = 0; i < 4; ++i) ar << static_cast<UINT>(0);
  ar << static_cast<UINT>(count < 0 ? entries.size() : static_cast<std::size_t>(count));
  for (const OldEntry& e : entries) {
    ar << e.level;
    for (const std::string& text : e.texts) ar << CString(text.c_str());
    for (UINT flag : e.flags) ar << flag;
  }
  ar.Close();
}

}  // namespace projtest
