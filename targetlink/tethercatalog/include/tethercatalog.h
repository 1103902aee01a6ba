// TetherCatalog's one plain export: a new, empty catalogue (null when
// memory is short), freed through its virtual destructor.
#pragma once

#include "tetherif/CTargetProgramDefine.h"

extern "C" ZELT_TETHERIF_API CTargetProgramDefine* GetTargetProgramDefine();
