// Lists of texts as the host's services take and answer them: BSTR arrays,
// by value or by reference.
#pragma once

#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace idekit {

// A one-dimensional BSTR array of the texts (the caller owns it).
inline SAFEARRAY* MakeStringArray(const std::vector<std::string>& items) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(items.size()));
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    BSTR text = zo::BstrFromAnsi(items[static_cast<size_t>(i)]);
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  return array;
}

// A by-reference BSTR array: filled with the texts given, or for an answer
// none until the service puts its own there (a service may free the array
// it finds, refill it, or put another in its place: only the contents at
// the end tell).  The array it holds at the end is destroyed with it.
class StringArrayArg {
 public:
  StringArrayArg() : StringArrayArg(nullptr) {}
  explicit StringArrayArg(const std::vector<std::string>& items) : StringArrayArg(MakeStringArray(items)) {}
  ~StringArrayArg() {
    if (array) SafeArrayDestroy(array);
  }
  StringArrayArg(const StringArrayArg&) = delete;
  StringArrayArg& operator=(const StringArrayArg&) = delete;
  std::vector<std::string> Items() const { return zo::BstrArrayTexts(array); }
  SAFEARRAY* array = nullptr;
  VARIANT arg;

 private:
  explicit StringArrayArg(SAFEARRAY* given) : array(given) {
    VariantInit(&arg);
    arg.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
    arg.pparray = &array;
  }
};

}  // namespace idekit
