// A fixture for the passes after the module reading pass: modules with
// given sections, a command file, and the run taken up to binding or
// allocation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "linktest.h"

namespace qrbind_test {

using Names = std::vector<std::string>;

struct SectionSpec {
  std::string name;
  std::string letters;  // ST type letters, e.g. "CP"
  std::uint32_t size;
  std::uint32_t address = 0;  // for absolute sections
  std::uint32_t alignment = 0;
};

// A module of the processor (DVorn unless given) with these sections
// (indexes from 1) and, for each public, a definition at the start of the
// first section.
std::string sectionModule(const std::string& name, const std::vector<SectionSpec>& sections,
                          const std::vector<std::string>& publics = {}, const std::vector<std::string>& externals = {},
                          const std::string& processor = "DVorn");

class PassTest : public LinkerTest {
 protected:
  enum class Until { Resolution, Binding, Allocation };
  struct Outcome {
    std::unique_ptr<ParsedRun> p;
    int passes = -1;  // of the resolution that left a name unresolved
    LinkRun& run() { return *p->run; }
    std::string err() { return p->err(); }
    bool ended() const { return p->ended.has_value(); }
    OutputSection* section(const char* name);  // of the SECTIONS list
    // Names of the input sections bound to an output section, as
    // "module:section", in input-list order.
    std::vector<std::string> inputs(const char* name);
    Names modules();  // names of the linked modules, in order
  };
  // Argument processing, reading, resolution with the library search, then
  // commons and binding, then allocation, as far as until says.
  Outcome link(const std::vector<std::string>& args, Until until);
};

}  // namespace qrbind_test
