// The program held in memory as SymStore's current reader.
#pragma once

#include "fakeprogram.h"

namespace evaltest {

// Installs a new program as the current reader and answers it (owned by
// SymStore until it is released).
FakeProgram* InstallProgram();

}  // namespace evaltest
