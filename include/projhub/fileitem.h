// The records a project's file view keeps with its tree items: the item
// data of a file node (CBuilderFileInfo) and of a function node
// (CFunctionItemInfo, whose m_pData points to its place).  The file view
// add-in reads them back from the tree.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

// Bits of CBuilderFileInfo::m_flags.
constexpr DWORD kFileInfoOwnOptions = 1;  // own compile options differ from the project's
constexpr DWORD kFileInfoAlways = 2;
constexpr DWORD kFileInfoExists = 4;
constexpr DWORD kFileInfoLib = 8;   // ".lib"
constexpr DWORD kFileInfoRel = 16;  // ".rel"

class CBuilderFileInfo {
 public:
  virtual ~CBuilderFileInfo() = default;
  void* m_pData = nullptr;  // stays empty
  DWORD m_flags = 0;
};

// A function of the function tree: where it is defined and how it reads.
struct CFunctionPlace {
  std::string m_path;
  int m_line = 0;
  std::string m_name;
  std::string m_type;
  std::vector<std::string> m_parameters;
};

// The record of a function node: m_pData points to its place.
class CFunctionItemInfo : public CBuilderFileInfo {
 public:
  CFunctionPlace m_place;
};

}  // namespace projhub
