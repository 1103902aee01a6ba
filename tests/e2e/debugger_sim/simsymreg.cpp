// The driver's "symreg" script: at a break on the simulator, registers
// evaluated by SymStore's evaluator ("$PC", "$PC$0", "$XSP", "$SR") next
// to the register command's own reading of them.
#include <string>

#include "simdriver.h"

namespace simdriver {

void RunSymRegScript() {
  StepConnect("connect");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  Line("symreg.pc: %ld", static_cast<long>(Pc()));
  Line("symreg.eval.pc: %s", Evaluate("$PC").c_str());
  Line("symreg.eval.pcbank: %s", Evaluate("$PC$0").c_str());
  Line("symreg.xsp: %ld", static_cast<long>(Register("XSP")));
  Line("symreg.eval.xsp: %s", Evaluate("$XSP").c_str());
  Line("symreg.sr: %ld", static_cast<long>(Register("SR")));
  Line("symreg.eval.sr: %s", Evaluate("$SR").c_str());
  Line("symreg.eval.nope: %s", Evaluate("$NOPE").c_str());
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  StepLeave("leave", false);
}

}  // namespace simdriver
