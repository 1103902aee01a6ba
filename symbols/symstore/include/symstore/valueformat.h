// The evaluator's value formatting as the readers reach it.
#pragma once

#include <cstdint>

#include "mfc/cstring.h"

class OTyp;

namespace symstore {

int FormatIntegerValue(std::int32_t value, OTyp* type, void* owner, int format, CString* text);
int FormatFloatValue(double value, OTyp* type, void* owner, int format, CString* text);

}  // namespace symstore
