// CDumpOmf: the text dump of the loaded model ("<name>.dmp" beside the
// object file).  Level 1 counts without printing and writes the summary,
// level 2 prints everything and the summary, level 3 takes the output
// masks from the registry and writes no summary, higher levels print
// everything without it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "objread/model.h"

namespace objread {

class CDumpOmf {
 public:
  static constexpr int kMasks = 28;

  CDumpOmf();
  virtual ~CDumpOmf();
  // False when the dump could not be written.
  bool Write(const char* loadPath, int level);

  DWORD m_masks[kMasks];

 private:
  struct ClassCount {
    std::int64_t count = 0;
    std::size_t size = 0;
  };
  void Print(DWORD maskIndex, DWORD bit, const char* format, ...);
  void Count(const char* name, std::size_t size);
  void Name(const char* text);
  void ReadRegistryMasks();
  void WalkTables();
  void DumpHeader(const OIHed& header);
  void DumpModule(OIMod& module);
  void DumpSections(OIMSec* table);
  void DumpSymbols(OIMSym* table);
  void DumpFunctions(OIMFun* table);
  void DumpSources(OIMSrc* table);
  void DumpTypes(OIMTyp* table);
  void TableMemory(std::int32_t capacity);
  // A table's name index: 8 bytes per bucket list, 16 per chain node.
  template <class T>
  void IndexMemory(PointerHash<T>& index) {
    const std::int32_t entries = index.Entries();
    if (entries <= 0) return;
    m_indexLists += 8 * static_cast<std::int64_t>(index.ListCount());
    m_indexNodes += 16 * static_cast<std::int64_t>(entries);
  }
  void WriteSummary();

  bool m_printing = true;
  int m_depth = 0;
  std::string m_text;
  std::string m_areaLines;
  std::map<std::string, ClassCount> m_counts;
  std::int64_t m_stringLength = 0;
  std::int64_t m_tableMemory = 0;
  std::int64_t m_indexLists = 0;
  std::int64_t m_indexNodes = 0;
  std::int64_t m_objectSize = 0;
};

}  // namespace objread
