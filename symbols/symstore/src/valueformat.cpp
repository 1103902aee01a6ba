#include "symstore/valueformat.h"

#include "symstore/evaluate.h"

namespace symstore {

int FormatIntegerValue(std::int32_t value, OTyp* type, void*, int format, CString* text) {
  if (!text) return 0;
  return FormatInteger(value, type, nullptr, format, *text);
}

int FormatFloatValue(double value, OTyp* type, void*, int, CString* text) {
  if (!text) return 0;
  return FormatFloating(value, type, *text);
}

}  // namespace symstore
