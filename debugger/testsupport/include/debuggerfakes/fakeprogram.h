// A loaded program for the windows' tests, as SymStore shows it: sources
// with their line tables (statements of each line: address and length),
// functions and modules, and sections.  While a FakeProgramClasses lives,
// CoCreateInstance of OmfSource, OmfSection, OmfFunction, OmfModule and
// OmfSymbol (AttachByName of a module's public variable, which as a global
// names no module: GetModuleName "", GetDefinition its module's source)
// makes objects over FakeProgram::Current(), and Omf() is the "SymStore.Omf"
// object (GetFileName, GetSourceNames, GetModuleNameOfSource by name).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "oleaut/dispatch.h"

namespace dbgfake {

struct FakeStatement {
  std::uint32_t address = 0;
  std::uint32_t length = 0;
};

struct FakeFunction {
  std::string name;
  std::uint32_t start = 0;
  std::uint32_t end = 0;  // last address
};

struct FakeSource {
  std::string name;    // as GetSourceNames lists it
  std::string module;  // module name
  std::string path;    // the file on disk ("" = name)
  LONG first = 0;      // GetFirstLine / GetLastLine
  LONG last = 0;
  std::map<LONG, std::vector<FakeStatement>> lines;
  std::vector<FakeFunction> functions;
  std::vector<std::string> variables;  // the module's public variables (globals)
  // A line of one statement.
  void Line(LONG line, std::uint32_t address, std::uint32_t length) { lines[line] = {{address, length}}; }
};

struct FakeProgramSection {
  std::string name;
  std::uint32_t start = 0;
  std::uint32_t size = 0;
  bool program = true;
};

struct FakeProgram {
  std::string file;  // the loaded program ("" = none)
  std::vector<FakeSource> sources;
  std::vector<FakeProgramSection> sections;
  // Classes whose objects cannot be made ("OmfSource", "OmfFunction", ...).
  std::set<std::string> refused;

  static FakeProgram& Current();
  const FakeSource* Source(const std::string& name) const;
  const FakeSource* SourceOfModule(const std::string& module) const;
  // The function by name, and the source that holds it.
  const FakeFunction* Function(const std::string& name, const FakeSource** source = nullptr) const;
};

class FakeProgramClasses {
 public:
  FakeProgramClasses();
  ~FakeProgramClasses();
  FakeProgramClasses(const FakeProgramClasses&) = delete;
  FakeProgramClasses& operator=(const FakeProgramClasses&) = delete;
  IDispatch* Omf() const { return omf_.Get(); }

 private:
  std::vector<DWORD> cookies_;
  zc::ComPtr<IDispatch> omf_;
};

}  // namespace dbgfake
