#include "symstore/valueformat.h"

#include "symstore/evaluate.h"
#include "symstore/evalview.h"

namespace symstore {

// While no program is loaded the type queries read SymStore's own
// built-in records; a reader's type met then is formatted without it.
int FormatIntegerValue(std::int32_t value, OTyp* type, void*, int format, CString* text) {
  if (!text) return 0;
  if (type && !IsLive() && !IsBuiltinTypeObject(type)) {
    text->Format("%ld", value);
    return 1;
  }
  return FormatInteger(value, type, nullptr, format, *text);
}

int FormatFloatValue(double value, OTyp* type, void*, int, CString* text) {
  if (!text) return 0;
  if (type && !IsLive() && !IsBuiltinTypeObject(type)) type = nullptr;
  return FormatFloating(value, type, *text);
}

}  // namespace symstore
