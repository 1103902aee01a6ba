// The IDispatch members of a test double that no test calls by name.
#pragma once

#include "debuggerfakes/nodispatch.h"

#define ZELT_DV_NO_DISPATCH ZELT_FAKE_SLOT_ONLY_DISPATCH
