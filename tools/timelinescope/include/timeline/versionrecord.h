// A program file's version record as the about boxes of the timeline
// programs read it: the fixed numbers and the string tables.
#pragma once

#include <vector>

#include "mfc/cstring.h"
#include "win/version.h"

namespace timeline {

class CVersionRecord {
 public:
  explicit CVersionRecord(const char* programFile);
  // Null when the file has no readable record.
  const VS_FIXEDFILEINFO* Fixed() const { return m_pFixed; }
  // A string of the 040904B0 table, empty when missing.
  CString String(const char* name) const;
  // A string of the table of the first translation, empty when missing.
  CString TranslationString(const char* name) const;

 private:
  CString Query(const char* path) const;
  std::vector<char> m_block;
  VS_FIXEDFILEINFO* m_pFixed = nullptr;
};

}  // namespace timeline
