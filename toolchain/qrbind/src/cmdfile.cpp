#include "qrbind/inputs.h"

namespace qrbind {

// Command files are kept in their list; their language is read by the
// command-language pass.
void readCommandFile(LinkRun&, InputFile&) {}

}  // namespace qrbind
