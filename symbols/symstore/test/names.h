// The texts of a VT_ARRAY | VT_BSTR list that SymStore's name lists answer
// (none for any other VARIANT), for the tests.
#pragma once

#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace symstoretest {

inline std::vector<std::string> ListedNames(const VARIANT& v) {
  std::vector<std::string> names;
  if (v.vt != (VT_ARRAY | VT_BSTR)) return names;
  LONG upper = -1;
  SafeArrayGetUBound(v.parray, 1, &upper);
  for (LONG i = 0; i <= upper; ++i) {
    BSTR b = nullptr;
    SafeArrayGetElement(v.parray, &i, &b);
    names.push_back(b ? zo::AnsiFromBstr(b) : "<null>");
    SysFreeString(b);
  }
  return names;
}

}  // namespace symstoretest
