/*
 * Answers queries about a program (its names, symbols, types, sections and overloads) from one set
 * of model roots that is shared program-wide. The constructor builds that set with this object as
 * its owner, and the destructor gives it up, so the queries have something to read only in
 * between. A query checks that the root it needs exists, then asks it directly or goes through the
 * look-ups of program.cpp. Methods that fill an array empty it first, so old contents never mix
 * with new ones. Records handed out are the model's own and end with it.
 */
#include "objread/omfcore.h"

#include <cstring>

#include "objread/decode.h"
#include "objread/program.h"
#include "objread/types.h"
#include "objread/readutil.h"

namespace objread {

namespace {
ModelRoots& R() { return Roots(); }

template <class T>
int Emptied(T& array) {
  array.RemoveAll();
  return 0;
}

// The names a list of the model holds, the array emptied first; 0 without
// the list.
template <class List, class... Args>
int ListedNames(CStringArray& names, List* list, Args... args) {
  Emptied(names);
  return list ? list->Names(names, args...) : 0;
}

// False as well when there is no header; the overload methods all ask this before they touch the
// overload table.
bool CppSupport() { return R().header && R().header->cppSupport; }

}  // namespace

// Any model already present is released first, whichever object owned it, so building a second
// OmfCore replaces the model that the first one was reading.
OmfCore::OmfCore(int posting, OMcu* mcu) : Omf(posting) { CreateModelRoots(mcu, this); }

OmfCore::~OmfCore() {
  // Takes effect only while this object is still the owner; if a later OmfCore has replaced the
  // model, the newer one is left alone.
  ReleaseModelOf(this);
  ResetPointerTypeCounter();
}

// Reads nothing itself: it clears the loaded flag, takes a fresh stamp and returns 0, so IsLoaded
// answers 0 until other code sets m_loaded.
int OmfCore::Load(const LoadParameters&) {
  m_loadStamp = 0;
  m_loaded = 0;
  m_loadStamp = NextLoadStamp();
  return 0;
}

int OmfCore::GetModuleNames(CStringArray& names) { return ListedNames(names, R().modules); }

int OmfCore::GetGlobalFunctionNames(CStringArray& names, int plain) {
  return ListedNames(names, R().globalFunctions, plain, 8);
}

int OmfCore::GetGlobalVariableNames(CStringArray& names) { return ListedNames(names, R().globalVariables); }

int OmfCore::GetStaticVariableNames(CStringArray& names) { return ListedNames(names, R().staticVariables); }

// Picks the static variables that have type index 0 and an address inside a section of kind 1 or
// 2. The result is a flag and not a count: three matches still return 1.
int OmfCore::GetMappedVariableNames(CStringArray& names) {
  Emptied(names);
  OIMSym* statics = R().staticVariables;
  for (std::int32_t i = 0; statics && R().sections && i < statics->GetCount(); ++i) {
    OISym* s = statics->GetAt(i);
    // HasAddress has to be asked before m_location is used as an address below.
    if (s->m_typeIndex != 0 || !s->HasAddress()) continue;
    OISec* sec = R().sections->FindByAddress(static_cast<DWORD>(s->m_location));
    if (sec && (sec->m_kind == 1 || sec->m_kind == 2)) names.Add(s->Name() ? s->Name() : "");
  }
  return names.GetSize() > 0;
}

int OmfCore::GetPublicSymbolNames(CStringArray& names) { return ListedNames(names, R().publics); }

// The methods made from this differ only in the letter that NamesByKind gets to choose the
// sections. Without a section table the array stays empty and the result is 0.
#define OBJREAD_SECTION_NAMES(Name, Code)                             \
  int OmfCore::Name(CStringArray& names) {                            \
    Emptied(names);                                                   \
    return R().sections ? R().sections->NamesByKind(names, Code) : 0; \
  }
OBJREAD_SECTION_NAMES(GetSectionNames, 'q')
OBJREAD_SECTION_NAMES(GetCode16SectionNames, 's')
OBJREAD_SECTION_NAMES(GetCode32SectionNames, 't')
OBJREAD_SECTION_NAMES(GetProgramSectionNames, 'u')
OBJREAD_SECTION_NAMES(GetRomDataSectionNames, 'v')
OBJREAD_SECTION_NAMES(GetOtherSectionNames, 'w')
#undef OBJREAD_SECTION_NAMES

int OmfCore::GetSourceNames(CStringArray& names) { return ListedNames(names, R().primarySources); }

int OmfCore::GetIncludeSourceNames(CStringArray& names) { return ListedNames(names, R().includedSources); }

int OmfCore::GetSectionIndexes(CDWordArray& indexes) {
  Emptied(indexes);
  return R().sections ? R().sections->Indexes(indexes) : 0;
}

OMod* OmfCore::FindModuleByAddress(DWORD address) { return ModuleByAddress(address); }
OSrc* OmfCore::FindSourceByAddress(DWORD address) { return SourceByAddress(address); }
OFun* OmfCore::FindFunctionByAddress(DWORD address) { return FunctionByAddress(address, nullptr); }

OSec* OmfCore::FindSectionByAddress(DWORD address) {
  return R().sections ? R().sections->FindByAddress(address) : nullptr;
}

OSym* OmfCore::FindSymbolByAddress(DWORD address) { return SymbolByAddress(address); }

// Gathers names from the public symbols first, then module by module, typed symbols before untyped
// ones, so the order of the array tells where a name came from.
int OmfCore::GetSymbolNamesAtAddress(DWORD address, CStringArray& names) {
  Emptied(names);
  if (R().publics) R().publics->NamesAt(address, names);
  for (std::int32_t i = 0; R().modules && i < R().modules->GetCount(); ++i) {
    OIMod* m = R().modules->GetAt(i);
    if (m->m_typed) m->m_typed->NamesAt(address, names);
    if (m->m_untyped) m->m_untyped->NamesAt(address, names);
  }
  return names.GetSize() > 0;
}

OMod* OmfCore::FindModuleByName(LPCSTR name) { return R().modules ? R().modules->Find(name) : nullptr; }

OSec* OmfCore::FindSectionByName(LPCSTR name) { return R().sections ? R().sections->FindByName(name) : nullptr; }

OFun* OmfCore::FindGlobalFunction(LPCSTR name) {
  if (!R().globalFunctions) return nullptr;
  // The look-up goes in as a function so that WithAliases can run it on a name other than the one
  // given. It uses the table unchecked, hence the test above.
  return WithAliases(name, nullptr, [](const char* n) { return R().globalFunctions->FindByName(n); });
}

OFun* OmfCore::FindFunctionInScope(LPCSTR name, OMod* module) {
  // The cast is unchecked: the module must be null or one that this model handed out.
  return FunctionInScope(name, static_cast<OIMod*>(module));
}

OFun* OmfCore::FindLocalFunction(LPCSTR name) {
  if (!R().localFunctions) return nullptr;
  return WithAliases(name, nullptr, [](const char* n) { return R().localFunctions->FindByName(n); });
}

OSym* OmfCore::FindPublicSymbol(LPCSTR name) {
  if (!R().publics) return nullptr;
  return WithAliases(name, nullptr, [](const char* n) { return R().publics->FindByName(n); });
}

// With module and function both null, SymbolInScope works them out from the address.
OSym* OmfCore::FindSymbolInScope(LPCSTR name, DWORD address) { return SymbolInScope(name, nullptr, nullptr, address); }

OSym* OmfCore::FindSymbolInAllSymbols(LPCSTR name) {
  if (!R().allSymbols) return nullptr;
  return WithAliases(name, nullptr, [](const char* n) { return R().allSymbols->FindByName(n); });
}

// The first module in list order that knows the name wins; the same name in a later module is not
// reported.
OSym* OmfCore::FindVariableInModules(LPCSTR name) {
  for (std::int32_t i = 0; R().modules && i < R().modules->GetCount(); ++i)
    if (OSym* s = R().modules->GetAt(i)->FindVariable(name)) return s;
  return nullptr;
}

OSym* OmfCore::FindEnumerationConstant(LPCSTR name, int value) {
  return R().enumConstants ? R().enumConstants->FindConstant(name, value) : nullptr;
}

OSym* OmfCore::FindNamedValue(LPCSTR name, LPCSTR text) {
  return R().namedValues ? R().namedValues->FindNamedValue(name, text) : nullptr;
}

OSym* OmfCore::FindConstantInModules(LPCSTR name) {
  for (std::int32_t i = 0; R().modules && i < R().modules->GetCount(); ++i)
    if (OSym* s = R().modules->GetAt(i)->FindConstant(name)) return s;
  return nullptr;
}

// Primary sources come first, so a path held by both tables yields the primary one.
OSrc* OmfCore::FindSourceByPath(LPCSTR path) {
  if (OISrc* s = SourceByPath(R().primarySources, path)) return s;
  return SourceByPath(R().includedSources, path);
}

OTyp* OmfCore::FindType(LPCSTR name, OMod* module, int) {
  return FindTypeProgramWide(name, static_cast<OIMod*>(module));
}

OSec* OmfCore::GetSectionByIndex(int index) { return R().sections ? R().sections->FindByIndex(index) : nullptr; }

OTyp* OmfCore::GetType(int index, OMod* module) { return LookupType(index, static_cast<OIMod*>(module)); }

int OmfCore::GetTypeSize(int index, OMod* module) { return TypeSize(index, static_cast<OIMod*>(module)); }

int OmfCore::GetCreationTime(SYSTEMTIME* time) {
  // The header object exists from construction on, so its presence alone does not mean that a date
  // was read; m_headerRead tells that.
  if (!time || !m_headerRead || !R().header) return 0;
  const OIHed& h = *R().header;
  time->wYear = static_cast<WORD>(h.year);
  time->wMonth = static_cast<WORD>(h.month);
  // The weekday is not worked out from the date, so 0 here does not mean Sunday.
  time->wDayOfWeek = 0;
  time->wDay = static_cast<WORD>(h.day);
  time->wHour = static_cast<WORD>(h.hour);
  time->wMinute = static_cast<WORD>(h.minute);
  time->wSecond = static_cast<WORD>(h.second);
  time->wMilliseconds = 0;
  return 1;
}

int OmfCore::IsLoaded() { return m_loaded; }

// A negative part makes the whole size unknown: 1200 code and 300 data bytes give 1500, but 1200
// and -1 give 0.
int OmfCore::GetObjectSize() {
  if (!R().header || R().header->codeSize < 0 || R().header->dataSize < 0) return 0;
  return R().header->codeSize + R().header->dataSize;
}

// The array receives the sections' own area pointers, not copies, so the caller must not delete
// them. The result is 1 once section indexes were found, even if no area was added.
int OmfCore::GetMemoryAreas(CSymStoreAreaPtrArray& areas) {
  areas.RemoveAll();
  CDWordArray indexes;
  // A non-zero result also proves that the section table exists, which the loop relies on.
  if (!GetSectionIndexes(indexes)) return 0;
  for (INT_PTR i = 0; i < indexes.GetSize(); ++i) {
    OISec* sec = R().sections->FindByIndex(static_cast<int>(indexes.GetAt(i)));
    if (!sec || sec->m_size == 0 || !sec->m_areas) continue;
    for (INT_PTR a = 0; a < sec->m_areas->GetSize(); ++a)
      if (CSymStoreArea* area = sec->m_areas->GetAt(a)) areas.Add(area);
  }
  return 1;
}

namespace {
OISec* PicSection() {
  if (!R().header || !R().header->picSupport || !R().sections) return nullptr;
  return R().sections->FindByName("pic_section");
}
}  // namespace

int OmfCore::HasPicSection() { return GetPicSection(0) != nullptr; }

OSec* OmfCore::GetPicSection(int) {
  OISec* sec = PicSection();
  // Only kinds 1 and 2 count here; RelocatePicRegister uses PicSection directly and has no such
  // filter.
  return sec && (sec->m_kind == 1 || sec->m_kind == 2) ? sec : nullptr;
}

int OmfCore::GetPicSectionOffset(int index, DWORD* offset) {
  OSec* sec = GetPicSection(index);
  // On failure the caller's offset is left as it was.
  if (!sec || !offset) return 0;
  *offset = sec->GetStartAddress();
  return 1;
}

// The result follows from keep and not from whether anything moved: 0 with keep set, else 1.
// Without PIC support it is 1 regardless of keep.
int OmfCore::RelocatePicRegister(std::int32_t difference, int keep) {
  if (!R().header || !R().header->picSupport) return 1;
  OISec* sec = PicSection();
  if (difference == 0 || !sec || static_cast<std::int32_t>(sec->m_size) <= 0) return keep ? 0 : 1;
  // Start and size are passed by value, so the range stays fixed even while this section's own
  // record is being moved.
  RelocateProgram(sec->m_start, sec->m_size, difference);
  return keep ? 0 : 1;
}

namespace {
// Functions of an overload entry that pass the module and class filters.
template <class Visit>
void MatchingOverloads(COverloadFunctionManager* entry, LPCSTR moduleName, CStringArray& scopes, Visit visit) {
  const bool moduleFilter = moduleName && *moduleName;
  const bool classFilter = scopes.GetSize() > 0;
  // Only the last scope is compared with the owner of the function's class: for the scopes "Outer"
  // and "Inner", "Inner" decides.
  const CString className = classFilter ? scopes.GetAt(scopes.GetSize() - 1) : CString();
  for (std::int32_t i = 0; i < entry->GetCount(); ++i) {
    OIFun* f = entry->GetAt(i);
    if (moduleFilter && !(f->m_module && SameText(f->m_module->Name(), moduleName))) continue;
    if (classFilter) {
      const char* cls = f->m_class && f->m_class->m_owner ? f->m_class->m_owner->Name() : nullptr;
      if (!SameText(cls, className)) continue;
    }
    // The visitor gets the position within the entry, not a running count of matches, because
    // GetSignature needs that position.
    visit(i, f);
  }
}

COverloadFunctionManager* OverloadEntry(LPCSTR name) {
  if (!CppSupport() || !name || !*name || !R().overloads) return nullptr;
  return R().overloads->Find(name);
}
}  // namespace

int OmfCore::GetOverloadSignatures(LPCSTR moduleName, CStringArray& scopes, LPCSTR functionName,
                                   CStringArray& signatures) {
  signatures.RemoveAll();
  COverloadFunctionManager* entry = OverloadEntry(functionName);
  if (!entry) return 0;
  // With no filter the entry answers for all its functions at once; a null or empty module name
  // counts as no filter.
  if (!(moduleName && *moduleName) && scopes.GetSize() == 0) return entry->GetSignatures(signatures);
  MatchingOverloads(entry, moduleName, scopes, [&](std::int32_t i, OIFun*) {
    CString text;
    if (entry->GetSignature(i, text)) signatures.Add(text);
  });
  return signatures.GetSize() > 0;
}

int OmfCore::GetOverloadFunctions(LPCSTR moduleName, CStringArray& scopes, LPCSTR functionName) {
  COverloadFunctionManager* entry = OverloadEntry(functionName);
  if (!entry) return 0;
  if (!(moduleName && *moduleName) && scopes.GetSize() == 0) return entry->GetCount();
  int n = 0;
  MatchingOverloads(entry, moduleName, scopes, [&](std::int32_t, OIFun*) { ++n; });
  return n;
}

OFun* OmfCore::FindOverloadFunction(LPCSTR name, LPCSTR signature) {
  if (!signature) return nullptr;
  COverloadFunctionManager* entry = OverloadEntry(name);
  return entry ? entry->FindBySignature(signature) : nullptr;
}

// Returns 1 when the function is registered or C++ support is off, and 0 when it cannot be
// registered: no function, no name or no table.
int OmfCore::RegisterOverload(OIFun* function) {
  if (!CppSupport()) return 1;
  if (!function || function->m_name.Empty() || !R().overloads) return 0;
  if (COverloadFunctionManager* entry = R().overloads->Find(function->Name())) {
    // Compared by pointer, so registering the same function twice changes nothing.
    for (std::int32_t i = 0; i < entry->GetCount(); ++i)
      if (entry->GetAt(i) == function) return 1;
    // A function alone under its name is not marked. With f1 then f2, f1 goes in unmarked, and the
    // arrival of f2 marks both; a third marks only itself.
    if (entry->GetCount() == 1) entry->GetAt(0)->m_overloaded = 1;
    function->m_overloaded = 1;
    function->m_overloads = entry;
    entry->Add(function);
    return 1;
  }
  auto* entry = new COverloadFunctionManager;
  // Added before the entry is filed, so the entry already holds a function when the table takes it
  // by name. The table then owns the entry and deletes it on release.
  entry->Add(function);
  R().overloads->AddByName(entry);
  function->m_overloads = entry;
  return 1;
}

}  // namespace objread
