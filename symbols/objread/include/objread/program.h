// Program-wide look-ups over the model roots: alias chains, scope rules,
// the nearest-source rule and the source search by path.
#pragma once

#include <cstring>

#include "objread/model.h"

namespace objread {

// The last identifier reached by following named values from name in the
// module's constants (every module in order when module is null); null
// when name is not a named value or the chain returns to it.
const char* AliasChainEnd(const char* name, OIMod* module);

// Tries the look-up with the name, then with the ends of its alias chain.
template <class Lookup>
auto WithAliases(const char* name, OIMod* module, Lookup lookup) -> decltype(lookup(name)) {
  const char* current = name;
  for (int step = 0; current && *current && step < 100; ++step) {
    if (auto found = lookup(current)) return found;
    const char* next = AliasChainEnd(current, module);
    if (!next || std::strcmp(next, current) == 0) break;
    current = next;
  }
  return nullptr;
}

OIMod* ModuleByAddress(DWORD address);
OISrc* NearestSource(DWORD address);
OISrc* SourceByAddress(DWORD address);
OIFun* FunctionByAddress(DWORD address, OIMod* module);
OISym* SymbolByAddress(DWORD address);
OISym* SymbolInScope(const char* name, OIMod* module, OIFun* function, DWORD address);
OIFun* FunctionInScope(const char* name, OIMod* module);
OISrc* SourceByPath(OIMSrc* table, const char* path);
OITyp* FindTypeInModules(const char* name);
OITyp* FindTypeProgramWide(const char* name, OIMod* module);
// SymStore's register index for a register number of the processor
// description; 0 when the export is not bound.
int GetRegisterIndex(int number);
void RelocateProgram(DWORD from, DWORD length, std::int32_t delta);

}  // namespace objread
