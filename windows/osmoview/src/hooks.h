// The shell's hooks as the add-in fills them: the kernel reader of the
// loaded kernel kind with its object-type table, the name tables and the
// OS ID file; and the RAM-trace question.
#pragma once

#include "shell.h"

class COSIDFile;

namespace osmo {

// Fills the hooks that are still empty.
void InstallDefaultHooks(ShellHooks& hooks);
// The reader of a kernel kind (null for one without a reader), replacing
// the object-type table by that kind's.
COSsrv* MakeKernelReader(DWORD kind);
void RefreshNames();
// The Quor i4 kernel's OS ID header file: the profile's, else the user's choice.
void SelectOsIdFile();
// Whether the RAM trace may be cleared for a channel (false: refused).
bool QueryRamTraceClear(LONG channel, LONG ask);
// The name tables built again and completed from the file.
bool BuildNamesFromIdFile(const COSIDFile& file);

}  // namespace osmo
