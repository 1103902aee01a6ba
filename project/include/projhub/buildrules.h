// A project's CPU change and the check that no two files of a project
// make the same output.
#pragma once

#include "win/base.h"

namespace projhub {

class COneProjectData;

// Error code of an output made twice (text 5065).
constexpr DWORD kErrorOutputCollision = 4384;

// Makes `cpu` the project's CPU and family (upper case) with its family
// code, and each configuration's default options those of the family's
// template.  Nothing is written when both already equal `cpu`.  `problem`
// is 1 when a Vorn project's options name a memory model the check finds.
BOOL SetProjectCPU(COneProjectData& project, const char* cpu, int* problem);
// FALSE at the first output made by two built files, or by a file and the
// link step, or named like a makefile target ("all", "Clean"), with error
// 4384 and text 5065 naming both makers and the output.
BOOL CheckOutputCollisions(COneProjectData& project, const char* configuration, int mode);

}  // namespace projhub
