// The shell's hooks as the add-in fills them: the kernel reader of the
// loaded kernel kind, the name tables and the OS ID file.
#pragma once

#include "shell.h"

namespace osmo {

// Fills the hooks that are still empty.
void InstallDefaultHooks(ShellHooks& hooks);
COSsrv* MakeKernelReader(DWORD kind);

}  // namespace osmo
