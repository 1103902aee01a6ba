#include "symstore/valueformat.h"

namespace symstore {

int FormatIntegerValue(std::int32_t value, OTyp*, void*, int, CString* text) {
  if (!text) return 0;
  text->Format("%ld", value);
  return 1;
}

int FormatFloatValue(double value, OTyp*, void*, int, CString* text) {
  if (!text) return 0;
  text->Format("%.15g", value);
  return 1;
}

}  // namespace symstore
