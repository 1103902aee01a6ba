#include "qrbind/cmdlang.h"
#include "qrbind/inputs.h"

namespace qrbind {

void readCommandFile(LinkRun& run, const InputFile& file) { parseCommandFile(run, file.path, file.name); }

}  // namespace qrbind
