// The object-file manager of the trace module's tests: one program model
// (modules with functions and variables, static variables, sections)
// answers the manager object set on the host and the module and section
// objects registered under the object-file manager's class ids.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "oleaut/dispkit.h"

namespace fxhistah {

struct OmfProgram {
  struct Symbol {
    std::uint32_t address = 0;
    bool automatic = true;
  };
  struct Module {
    std::map<std::string, std::uint32_t> functions;  // start addresses
    std::map<std::string, Symbol> variables;
  };
  struct Section {
    std::uint32_t start = 0, end = 0;  // end excluded
    bool program = true, code16 = false;
    bool moduleAttach = true;  // AttachByModuleAddress finds it, else only AttachByAddress
  };
  std::map<std::string, Module> modules;
  std::map<std::string, Symbol> statics;  // found in the scope of their address
  std::vector<Section> sections;
  std::vector<std::string> notAttachable;  // module names AttachByName refuses
};

// Sets the manager on the host and registers the classes for one test.
class OmfWorld {
 public:
  explicit OmfWorld(dbgfake::FakeHost& host);
  ~OmfWorld();
  OmfWorld(const OmfWorld&) = delete;
  OmfWorld& operator=(const OmfWorld&) = delete;

  OmfProgram program;

 private:
  dbgfake::FakeHost& host_;
  std::vector<DWORD> cookies_;
};

}  // namespace fxhistah
