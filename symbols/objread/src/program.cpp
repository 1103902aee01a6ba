// The program-wide roots and look-ups.
#include "objread/program.h"

#include <cstring>
#include <new>

#include "objread/decode.h"
#include "objread/exports.h"
#include "objread/types.h"
#include "win/filesys.h"

namespace objread {

namespace {
// The single model of the process; the look-ups below read it directly, so two programs cannot be
// held at once.
ModelRoots g_roots;

template <class T>
void Drop(T*& table, bool owning) {
  if (!table) return;
  if (!owning) table->Detach();
  delete table;
  table = nullptr;
}

bool IsIdentifier(const char* text) {
  if (!text || !*text) return false;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // The colon lets qualified names such as "ns::Name" through, while an expression such as "a+1"
    // is refused.
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'))
      return false;
  }
  return true;
}
}  // namespace

ModelRoots& Roots() { return g_roots; }

bool EncodedNames() { return g_roots.header && g_roots.header->encodedNames; }

void ReleaseModel() {
  ModelRoots& r = g_roots;
  // From here on PoolFree returns at once, so the deletes below do not hand blocks back one by
  // one; PoolRelease drops them together.
  PoolBeginRelease();
  Drop(r.overloads, true);
  // The listing tables go before the owners, so none of them is left pointing at deleted records.
  Drop(r.localFunctions, false);
  Drop(r.globalFunctions, false);
  Drop(r.globalVariables, false);
  Drop(r.staticVariables, false);
  Drop(r.allSymbols, false);
  Drop(r.allSources, false);
  Drop(r.modules, true);
  Drop(r.sections, true);
  Drop(r.loadSections, true);
  Drop(r.publics, true);
  Drop(r.primarySources, true);
  Drop(r.includedSources, true);
  Drop(r.enumConstants, true);
  Drop(r.namedValues, true);
  Drop(r.globalTypes, true);
  delete r.header;
  r.header = nullptr;
  delete r.frameNames;  // its texts go with the pool
  r.frameNames = nullptr;
  // Kept until the tables are gone, since DeleteSlot asks this store about label slots.
  delete r.labels;  // its blocks and the symbols made of them go with the pool
  r.labels = nullptr;
  r.mcu = nullptr;
  r.pointerTypes = 0;
  r.owner = nullptr;
  // Must come last: every pool block is invalid afterwards, and the pool leaves its releasing
  // state.
  PoolRelease();
}

// Cuts the next bytes from the current block. If they do not fit, the rest of that block is
// abandoned until the pool goes. The new size is not compared with the request, so a request must
// fit into the first block.
void* LabelStore::Cut(std::size_t bytes) {
  if (m_blockLeft < bytes) {
    // The first block small, as a small model's labels need; large pages after.
    const std::size_t size = m_block ? PoolChunkBytes() : kFirstBlock;
    m_block = static_cast<char*>(PoolTakeBlock(size));
    if (!m_block) throw std::bad_alloc();
    m_blockLeft = size;
  }
  void* cut = m_block;
  m_block += bytes;
  m_blockLeft -= bytes;
  return cut;
}

void LabelStore::NewChunk() { m_chunks.push_back(static_cast<Label*>(Cut(kChunk * sizeof(Label)))); }

OISym* LabelStore::Make(const OISym* mark) {
  // The mark is a number in pointer form, not an address: dropping its lowest bit gives the
  // label's index, so the value 13 stands for label 6.
  const std::size_t k = reinterpret_cast<std::uintptr_t>(mark) >> 1;
  // Grown to the full label count in one step, and only when a symbol is first asked for; labels
  // added later cause another growth. The reference below is taken after this, as resizing would
  // leave it dangling.
  if (k >= m_made.size()) m_made.resize(m_count, nullptr);
  OISym*& made = m_made[k];
  // A symbol is built once per label, so repeated calls return the same object.
  if (!made) {
    const Label& l = Of(mark);
    made = new OISym(std::string_view(m_names->texts[l.name]), 3, l.typeIndex, static_cast<std::int32_t>(l.address));
    made->SetModule(m_modules[l.module]);
    made->m_nameHash = m_names->hashes[l.name];
  }
  return made;
}

OISym* MakeLabelSymbol(const OISym* mark) { return Roots().labels->Make(mark); }

// A slot holds either a real symbol or a label mark, and a mark must never reach delete.
void DeleteSlot(OISym* slot) {
  if (!IsLabelMark(slot)) {
    delete slot;
    return;
  }
  // Without the store there is nothing left to do, as symbols made from labels live in the pool.
  if (!Roots().labels) return;
  delete Roots().labels->Made(slot);
  Roots().labels->Forget(slot);
}

void ReleaseModelOf(const void* owner) {
  if (g_roots.owner == owner) ReleaseModel();
}

void CreateModelRoots(OMcu* mcu, const void* owner) {
  // Has to precede the allocations below: releasing the pool would free blocks the new model had
  // already taken.
  ReleaseModel();
  ModelRoots& r = g_roots;
  r.mcu = mcu;
  r.owner = owner;
  r.header = new OIHed;
  r.modules = new OIMMod;
  r.sections = new OIMSec;
  r.loadSections = new OIMSec;
  r.publics = new OIMSym;
  r.primarySources = new OIMSrc;
  r.includedSources = new OIMSrc;
  r.enumConstants = new OIMSym;
  r.namedValues = new OIMSym;
  r.localFunctions = new OIMFun;
  r.globalFunctions = new OIMFun;
  r.globalVariables = new OIMSym;
  r.staticVariables = new OIMSym;
  r.globalTypes = new OIMTyp;
  r.allSymbols = new OIMSym;
  r.allSources = new OIMSrc;
  r.overloads = new OMgrAH<COverloadFunctionManager>;
  r.frameNames = new FrameNames;
  // Needs frameNames, which is therefore created just before it.
  r.labels = new LabelStore(r.frameNames);
  r.holdsRecords = true;
  AddBuiltinTypes(mcu, *r.globalTypes);
  ResetPointerTypeCounter();
}

// Follows constants whose text is another name. With A as "B" and B as "C", A yields "C" if C is
// no constant. A name that is no alias yields null; the result is the text ValueText gave, not a
// copy.
const char* AliasChainEnd(const char* name, OIMod* module) {
  if (!name || !*name) return nullptr;
  if (!module) {
    for (std::int32_t i = 0; g_roots.modules && i < g_roots.modules->GetCount(); ++i)
      if (const char* end = AliasChainEnd(name, g_roots.modules->GetAt(i))) return end;
    return nullptr;
  }
  const char* current = name;
  const char* result = nullptr;
  // The limit ends loops that never return to the start, such as A to B to C to B; one that does
  // return gives null below.
  for (int step = 0; step < 100; ++step) {
    OISym* s = module->m_constants ? module->m_constants->Find(current) : nullptr;
    if (!s || s->m_kind != 16) break;
    const char* text = s->ValueText();
    if (!IsIdentifier(text)) break;
    if (std::strcmp(text, name) == 0) return nullptr;
    current = text;
    result = text;
  }
  return result;
}

OISrc* NearestSource(DWORD address) {
  OISrc* best = nullptr;
  DWORD bestDistance = 0;
  for (std::int32_t i = 0; g_roots.allSources && i < g_roots.allSources->GetCount(); ++i) {
    OISrc* src = g_roots.allSources->GetAt(i);
    if (!src->PassesGuard(address, true)) continue;
    const StatementRecord* s = src->LastStatementAtOrBelow(address);
    if (!s) continue;
    const DWORD distance = address - s->address;
    // The closest statement at or below the address wins: for 0x120, a source with 0x118 (distance
    // 8) beats one with 0x100 (distance 0x20). On a tie the earlier source stays.
    if (!best || distance < bestDistance) {
      best = src;
      bestDistance = distance;
    }
  }
  return best;
}

OIMod* ModuleByAddress(DWORD address) {
  if (g_roots.modules)
    if (OIMod* m = g_roots.modules->FindByAddress(address)) return m;
  OISrc* src = NearestSource(address);
  return src ? src->m_module : nullptr;
}

OISrc* SourceByAddress(DWORD address) {
  if (g_roots.modules)
    if (OIMod* m = g_roots.modules->FindByAddress(address)) return m->m_mainSource;
  return NearestSource(address);
}

// The module is only where the search starts; an address outside it can still yield a function of
// another module.
OIFun* FunctionByAddress(DWORD address, OIMod* module) {
  if (!module) module = ModuleByAddress(address);
  if (module && module->m_functions)
    if (OIFun* f = module->m_functions->FindByAddress(address)) {
      // Goes down to the innermost nested function; the depth limit stops nesting that loops.
      for (int depth = 0; f->m_nested && depth < 10000; ++depth) {
        OIFun* inner = f->m_nested->FindByAddress(address);
        if (!inner) break;
        f = inner;
      }
      return f;
    }
  if (g_roots.globalFunctions)
    if (OIFun* f = g_roots.globalFunctions->FindByAddress(address)) return f;
  for (std::int32_t i = 0; g_roots.modules && i < g_roots.modules->GetCount(); ++i) {
    OIMod* m = g_roots.modules->GetAt(i);
    if (m->m_functions)
      if (OIFun* f = m->m_functions->FindByAddress(address)) return f;
  }
  return nullptr;
}

OISym* SymbolByAddress(DWORD address) {
  auto inModule = [&](OIMod* m) -> OISym* {
    if (m->m_typed)
      if (OISym* s = m->m_typed->FindByAddress(address)) return s;
    return m->m_untyped ? m->m_untyped->FindByAddress(address) : nullptr;
  };
  if (OIMod* m = ModuleByAddress(address))
    if (OISym* s = inModule(m)) return s;
  if (g_roots.publics)
    if (OISym* s = g_roots.publics->FindByAddress(address)) return s;
  for (std::int32_t i = 0; g_roots.modules && i < g_roots.modules->GetCount(); ++i)
    if (OISym* s = inModule(g_roots.modules->GetAt(i))) return s;
  return nullptr;
}

// Searches from the inside out: function locals, module variables, then publics. The address only
// supplies a module or function that was not given.
OISym* SymbolInScope(const char* name, OIMod* module, OIFun* function, DWORD address) {
  if (!name || !*name) return nullptr;
  if (!module) module = ModuleByAddress(address);
  if (!function) function = FunctionByAddress(address, module);
  if (function)
    if (OSym* s = function->FindLocal(name)) return static_cast<OISym*>(s);
  if (module)
    if (OSym* s = module->FindVariable(name)) return static_cast<OISym*>(s);
  if (!g_roots.publics) return nullptr;
  return WithAliases(name, nullptr, [](const char* n) { return g_roots.publics->FindByName(n); });
}

OIFun* FunctionInScope(const char* name, OIMod* module) {
  if (!name || !*name) return nullptr;
  if (module)
    if (OFun* f = module->FindFunction(name); f && static_cast<OIFun*>(f)->Defined()) return static_cast<OIFun*>(f);
  if (g_roots.globalFunctions)
    if (OIFun* f = WithAliases(name, nullptr, [](const char* n) { return g_roots.globalFunctions->FindByName(n); });
        f && f->Defined())
      return f;
  for (std::int32_t i = 0; g_roots.modules && i < g_roots.modules->GetCount(); ++i) {
    OIMod* m = g_roots.modules->GetAt(i);
    if (!m->m_functions) continue;
    if (OIFun* f = m->m_functions->FindByName(name)) {
      if (f->Defined()) return f;
      // The first module that has the name decides; if its function is undefined, later modules
      // are not asked.
      break;
    }
  }
  if (!g_roots.localFunctions) return nullptr;
  OIFun* local = WithAliases(name, nullptr, [](const char* n) { return g_roots.localFunctions->FindByName(n); });
  // Only an undefined local function is returned here, as the steps before have looked for a
  // defined one.
  return local && !local->Defined() ? local : nullptr;
}

// Tries the normalized path, then its short form, and last compares without regard to case.
OISrc* SourceByPath(OIMSrc* table, const char* path) {
  if (!table || !path) return nullptr;
  CString normal;
  if (!NormalizePath(path, normal)) return nullptr;
  if (OISrc* s = table->Find(normal)) return s;
  char shortPath[260] = {};
  if (GetShortPathNameA(normal, shortPath, 259) > 0 && shortPath[0])
    if (OISrc* s = table->Find(shortPath)) return s;
  for (std::int32_t i = 0; i < table->GetCount(); ++i) {
    OISrc* s = table->GetAt(i);
    const char* recorded = s->m_path.Get();
    if (!recorded) continue;
    if (normal.CompareNoCase(recorded) == 0) return s;
    const char* tail = recorded;
    for (const char* p = recorded; *p; ++p)
      if (*p == '/' || *p == '\\') tail = p + 1;
    // A bare "main.c" finds a recorded "C:\src\main.c", but "src\main.c" does not. Among files
    // with equal names the first in the table wins.
    if (normal.CompareNoCase(tail) == 0) return s;
  }
  return nullptr;
}

OITyp* FindTypeInModules(const char* name) {
  for (std::int32_t i = 0; g_roots.modules && i < g_roots.modules->GetCount(); ++i) {
    OIMod* m = g_roots.modules->GetAt(i);
    if (m->m_types)
      if (OITyp* t = m->m_types->FindByName(name)) return t;
  }
  return nullptr;
}

OITyp* FindTypeProgramWide(const char* name, OIMod* module) {
  if (!name) return nullptr;
  if (module && module->m_types)
    if (OITyp* t = module->m_types->FindByName(name)) return t;
  if (g_roots.globalTypes)
    if (OITyp* t = g_roots.globalTypes->FindByName(name)) return t;
  // Last resort, where the first module in list order with that type name wins.
  return FindTypeInModules(name);
}

int GetRegisterIndex(int number) {
  const char* name = g_roots.mcu ? g_roots.mcu->GetRegisterName(number) : nullptr;
  return CmGetRegisterNameToIndex(name);
}

namespace {
// Goes up whenever addresses move, so an index built from addresses can be known as out of date
// when the number differs from the one it was built under.
std::uint32_t g_addressGeneration = 0;
}  // namespace

std::uint32_t AddressGeneration() { return g_addressGeneration; }
void AddressesMoved() { ++g_addressGeneration; }

void RelocateProgram(DWORD from, DWORD length, std::int32_t delta) {
  ModelRoots& r = g_roots;
  // Raised before the first record moves, so an index from before is not used halfway through.
  AddressesMoved();
  for (std::int32_t i = 0; r.modules && i < r.modules->GetCount(); ++i)
    r.modules->GetAt(i)->Relocate(from, length, delta);
  for (std::int32_t i = 0; r.primarySources && i < r.primarySources->GetCount(); ++i)
    r.primarySources->GetAt(i)->Relocate(from, length, delta);
  if (r.staticVariables) {
    for (std::int32_t i = 0; i < r.staticVariables->GetCount(); ++i)
      r.staticVariables->GetAt(i)->Relocate(from, length, delta);
    // Moved records can pass ones that stayed: one shifted from 0x1010 to 0x3010 now belongs
    // behind an unmoved one at 0x2000.
    r.staticVariables->Sort(kSortReset | kSortByAddress);
  }
  for (OIMSec* table : {r.sections, r.loadSections}) {
    if (!table) continue;
    for (std::int32_t i = 0; i < table->GetCount(); ++i) table->GetAt(i)->Relocate(from, length, delta);
    table->Sort(kSortReset | kSortByAddress);
  }
  AddressesMoved();  // an index made while the records moved is out of date too
}

}  // namespace objread
