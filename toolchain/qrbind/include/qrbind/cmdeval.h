// Evaluation of command-language expressions and assignments, with the
// location counter of LinkRun::layout.dot.  Failures are fatal messages.
#pragma once

#include "qrbind/layout.h"

namespace qrbind {

class LinkRun;

CommandValue evaluateNode(LinkRun& run, const ExprNode* node);
// An assignment node (code 51): the symbol takes the value of the right
// side; it is made when missing.
void performAssignment(LinkRun& run, const ExprNode* assignment);

// The output section of that name: those of the SECTIONS list first, then
// those placed at fixed addresses.
OutputSection* findOutputSection(LinkRun& run, const char* name);

}  // namespace qrbind
