// One function read from intermediate text and held for the flow
// optimiser's routines: its code list as dump lines, its blocks and its
// variables by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "flow.h"

namespace qrgen_test {

class FlowUnit {
 public:
  // Reads f(int a, int b) with these table lines and codes; options as on
  // the command line.
  explicit FlowUnit(const std::string& body, std::vector<std::string> options = {});

  qrgen::Gen& gen() { return direct_.gen(); }
  qrgen::FlowState& flow() { return qrgen::Flow(gen()); }
  // Runs f and answers the exit status a stop would give (0 when none).
  template <class F>
  int guard(F f) {
    try {
      f();
    } catch (const qrgen::RunStop& stop) {
      return stop.status;
    }
    return 0;
  }
  // The codes after BEGIN as the dump prints them, without the last END.
  L codes();
  // Blocks as "number:flags>successor,successor2".
  L blocks();
  // The block numbers of a block set, or the variables of a variable set
  // by their dump names.
  std::string blockSet(const std::uint8_t* set);
  std::string varSet(const std::uint8_t* set);
  // Finds an auto "I<n>", parameter "P<n>" or temporary "T<n>" by the
  // number it had in the text.
  qrgen::Sym* var(const std::string& name);
  std::string messages() { return direct_.messages(); }
  std::string output() { return direct_.output(); }
  int status() const { return status_; }

 private:
  Direct direct_;
  std::vector<std::pair<std::string, qrgen::Sym*>> names_;
  int status_ = 0;
};

// Reads f with these table lines and codes under -zim, builds its blocks,
// runs the pass and answers the codes; trace gets what was written.
L RunOnBlocks(const std::string& body, const std::function<void(qrgen::Gen&)>& pass, std::string* trace = nullptr);
// The same with the variables numbered densely first, as the jump clean-up
// leaves them before the flow optimiser (the dump names change with it).
L RunDense(const std::string& body, const std::function<void(qrgen::Gen&)>& pass, std::string* trace = nullptr);

}  // namespace qrgen_test
