// The table of named extended functions a function object offers through
// GetExtendedFunctionID and ExecuteExtendedFunction: a row count followed
// by rows of a zero-padded 40-character name and a signed 32-bit id.
#pragma once

#include <string>

#include "dbgfunc/dbgfunction.h"
#include "oleaut/bstr.h"
#include "win/text.h"

namespace dbgfunc {

struct ExtendedFunctionEntry {
  char name[40];
  LONG id;
};

struct ExtendedFunctionTable {
  LONG count;
  const ExtendedFunctionEntry* rows;
};

// The id of a name, compared without case in table order: 0 and the id on a
// match; kNotHandled and nothing stored otherwise.
inline HRESULT LookupExtendedFunction(const ExtendedFunctionTable& table, BSTR name, LONG* id) {
  const std::string wanted = zo::AnsiFromBstr(name);
  for (LONG i = 0; i < table.count; ++i) {
    const ExtendedFunctionEntry& row = table.rows[i];
    const std::string rowName(row.name, strnlen(row.name, sizeof row.name));
    if (zw::EqualNoCase(rowName, wanted)) {
      if (id) *id = row.id;
      return S_OK;
    }
  }
  return kNotHandled;
}

}  // namespace dbgfunc
