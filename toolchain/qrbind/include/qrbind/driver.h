// The linker's spine: start-up, argument processing, the checks after the
// arguments and the end of the run.  The passes between them follow in the
// order of RunLinker.
#pragma once

#include <optional>

namespace qrbind {

class LinkRun;

// Takes the arguments from argv or, after "-z@", from the block in envp.
void takeArguments(LinkRun& run, int argc, const char* const* argv, const char* const* envp);
// The usage test, the banner, the library folders of the current folder and
// QRHOME, the temporary names, the start time and the header defaults.
// False when the usage line was printed (the run then ends with 0).
bool startUp(LinkRun& run);
// Every argument in order, through the option parser; inputs are classified
// as they come.
void processArguments(LinkRun& run);
// The checks and derived names after the arguments; a status when the run
// ends here.
std::optional<int> checkArguments(LinkRun& run);
// The -picVorn check: the near sections together within 32k (error 350
// once).
void checkPicSizes(LinkRun& run);
// The passes after the module reading pass: the -picVorn check, resolution
// with the library search, the unresolved report, common blocks, binding
// and allocation.
void runLinkPasses(LinkRun& run);
// The output module, the block-size fix-up of Vorn links and the map.
void writeOutputs(LinkRun& run);
// Every later run looks records up through the index and name chains alone
// and fixes block sizes up through the output's stream (off: through the
// maps and in memory, as by default), for tests.
void SetGeneralWaysForTest(bool on);
// Closes everything; -1 when an error was counted (the output this run made
// is then removed), else 0.
int endRun(LinkRun& run);

}  // namespace qrbind
