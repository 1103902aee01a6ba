// The add-in library CompileRunner.so: its entry points over the class table.
#include "shell.h"

ZELT_ADDIN_MODULE(compilerunner::kCompileRunnerServer)
