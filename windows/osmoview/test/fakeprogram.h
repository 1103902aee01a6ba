// The loaded program of the OsmoView tests and fuzz target, scripted by
// name: symbols, C type sizes (a class object for the type objects) and
// memory-image sections.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "debuggerfakes/scripted.h"

namespace ovtest {

// The loaded program: symbols by name, C type sizes, image sections.
struct FakeProgram {
  struct Section {
    std::uint32_t start;
    std::vector<std::uint8_t> bytes;
  };
  std::map<std::string, LONG> symbols;
  std::map<std::string, LONG> typeSizes;
  // Symbol names at an address (GetSymbolNamesAtAddress), first name first.
  std::map<std::uint32_t, std::vector<std::string>> namesAt;
  std::vector<Section> sections;
  LONG sectionKind = 1;
  zc::ComPtr<dbgfake::ScriptedObject> omf;
  int imageReads = 0;

  FakeProgram();
  ~FakeProgram();
  FakeProgram(const FakeProgram&) = delete;
  FakeProgram& operator=(const FakeProgram&) = delete;

 private:
  DWORD typeFactoryCookie_ = 0;
};

}  // namespace ovtest
