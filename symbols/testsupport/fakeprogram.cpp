/*
 * Builds and searches the in-memory program. The Add functions create an object, link it to its
 * module, function or source by raw pointer, and hand ownership to a list in FakeProgram. The
 * lookups are linear scans in the order of adding, so among equal names or overlapping ranges the
 * first one added wins, and null means not found. Types are referred to by index and resolved
 * through FakeProgram::Type when needed.
 */
#include "fakeprogram.h"

#include <algorithm>
#include <cstring>

namespace evaltest {
namespace {

// One built-in type. The index becomes the key in the program's type map, so the order of the rows
// has no effect. The kind is either a number or a letter code such as 'O'.
struct BuiltinRow {
  int index;
  int kind;
  const char* name;
  int size;
};

// The built-in types as a 16-bit target's reader gives them.
const BuiltinRow kBuiltins[] = {
    {0, 191, "label", 1},
    {1, 214, "void", 0},
    {2, 194, "signed char", 1},
    {3, 195, "unsigned char", 1},
    {5, 201, "unsigned short int", 2},
    {7, 205, "unsigned long", 4},
    {10, 198, "float", 4},
    {11, 196, "double", 8},
    {12, 203, "long double", 8},
    {15, 202, "instruction address", 4},
    {16, 176, "int", 2},
    {18, 177, "unsigned int", 2},
    {19, 178, "char", 1},
    {20, 179, "long", 4},
    {22, 180, "unsigned short", 2},
    {23, 181, "short int", 2},
    {64, 182, "signed 8-bit", 1},
    {65, 183, "signed 16-bit", 2},
    {66, 184, "signed 24-bit", 3},
    {67, 185, "signed 32-bit", 4},
    {68, 225, "unsigned 8-bit", 1},
    {69, 226, "unsigned 16-bit", 2},
    {70, 227, "unsigned 24-bit", 3},
    {71, 228, "unsigned 32-bit", 4},
    {73, 'O', "near*", 2},
    {74, 'P', "far*", 4},
    {26, 231, "bool", 1},
    {77, 191, "string", 4},
};

}  // namespace

// The pointer type is made on first request and its index kept, so later calls return the same
// object. It is a 4-byte 'P' type whose element is this type.
OTyp* FakeType::GetPointerType() {
  if (m_pointer < 0) m_pointer = m_program->AddType('P', 4, "pointer", m_index)->m_index;
  return m_program->Type(m_pointer);
}

// Follows 'T' types through their element index, at most eight steps, so a typedef that leads back
// to itself still ends. A target index that isn't in the program gives null, and a chain longer
// than eight gives the type reached by then.
OTyp* FakeType::GetRealType() {
  FakeType* t = this;
  for (int k = 0; k < 8 && t && t->m_kind == 'T'; ++k) t = m_program->Type(t->m_element);
  return t;
}

// Returns the size of m_arguments, which is independent of the count that GetArgumentCount
// reports.
int FakeType::GetArgumentTypeIndexes(CDWordArray& indexes) {
  indexes.RemoveAll();
  for (int index : m_arguments) indexes.Add(static_cast<DWORD>(index));
  return static_cast<int>(m_arguments.size());
}

int FakeType::GetArgumentTypeTexts(CStringArray& texts) {
  texts.RemoveAll();
  for (int index : m_arguments) {
    FakeType* t = m_program->Type(index);
    // An index with no type behind it still yields an entry, so the texts stay in step with the
    // argument positions.
    texts.Add(t ? t->m_name.c_str() : "?");
  }
  return static_cast<int>(m_arguments.size());
}

// If two enumerators share a value, the one added first is returned.
OEnmMmb* FakeType::FindMemberByValue(int value) {
  for (auto& e : m_enumerators)
    if (e->value == value) return e.get();
  return nullptr;
}

// This overload searches enumerators; the one with a second parameter searches record members.
OEnmMmb* FakeType::FindMember(LPCSTR name) {
  for (auto& e : m_enumerators)
    if (e->name == name) return e.get();
  return nullptr;
}

int FakeType::GetElementSize() {
  FakeType* e = m_program->Type(m_element);
  // An element index of -1, the default, finds no type and gives size 0.
  return e ? e->m_size : 0;
}

ORecMmb* FakeType::FindMember(LPCSTR name, int) {
  for (auto& m : m_members)
    if (m->name == name) return m.get();
  return nullptr;
}

int FakeType::GetMemberNames(CStringArray& names, int, int) {
  names.RemoveAll();
  for (auto& m : m_members) names.Add(m->name.c_str());
  return static_cast<int>(names.GetSize());
}

OTyp* FakeType::Member::GetType() { return program->Type(type); }

int FakeFunction::GetLocalNames(CStringArray& names) {
  names.RemoveAll();
  for (FakeSymbol* s : locals) names.Add(s->name.c_str());
  return static_cast<int>(names.GetSize());
}

OSym* FakeFunction::FindLocal(LPCSTR name) {
  for (FakeSymbol* s : locals)
    if (s->name == name) return s;
  return nullptr;
}

int FakeSymbol::GetTypeSize() {
  FakeType* t = program->Type(type);
  return t ? t->m_size : 0;
}

OTyp* FakeSymbol::GetType() { return program->Type(type); }

OStm* FakeSource::NextStatementByLine(OStm* from) {
  std::vector<FakeStatement*> byLine;
  for (auto& s : statements) byLine.push_back(s.get());
  std::stable_sort(byLine.begin(), byLine.end(),
                   [](const FakeStatement* a, const FakeStatement* b) { return a->line < b->line; });
  // Writing i + 1 < size keeps an empty list from underflowing the unsigned size.
  for (std::size_t i = 0; i + 1 < byLine.size(); ++i)
    if (byLine[i] == from) return byLine[i + 1];
  return nullptr;
}

LPCSTR FakeSource::GetModuleName() { return module ? module->name.c_str() : ""; }
OMod* FakeSource::GetModule(int) { return module; }

OFun* FakeModule::FindFunction(LPCSTR name) {
  for (FakeFunction* f : functions)
    if (f->name == name) return f;
  return nullptr;
}

OSym* FakeModule::FindVariable(LPCSTR name) {
  for (FakeSymbol* s : variables)
    if (s->name == name) return s;
  return nullptr;
}

OSym* FakeModule::FindConstant(LPCSTR name) {
  for (FakeSymbol* s : constants)
    if (s->name == name) return s;
  return nullptr;
}

// The program's search disregards the module passed to it, so a type added to the program is
// visible from every module.
OTyp* FakeModule::FindType(LPCSTR name, int kind) { return program->FindType(name, this, kind); }

int FakeModule::GetVariableNames(CStringArray& names) {
  names.RemoveAll();
  for (FakeSymbol* s : variables) names.Add(s->name.c_str());
  return static_cast<int>(names.GetSize());
}

int FakeModule::GetFunctionNames(CStringArray& names, int) {
  names.RemoveAll();
  for (FakeFunction* f : functions) names.Add(f->name.c_str());
  return static_cast<int>(names.GetSize());
}

OSec* FakeModule::FindSectionByAddress(DWORD a) {
  for (FakeSection* s : sections)
    if (s->Contains(a)) return s;
  return nullptr;
}

OFun* FakeModule::FindFunctionByAddress(DWORD a) {
  for (FakeFunction* f : functions)
    if (f->ContainsAddress(a)) return f;
  return nullptr;
}

OTyp* FakeModule::GetType(int index) { return program->Type(index); }

// Fills the type map with the built-ins before a test adds its own types. Both pointer rows get
// element 1, which is void.
FakeProgram::FakeProgram() : Omf(0) {
  for (const BuiltinRow& r : kBuiltins) {
    auto t = std::make_unique<FakeType>(this, r.index, r.kind, r.size, r.name);
    if (r.kind == 'O' || r.kind == 'P') t->m_element = 1;
    m_types[r.index] = std::move(t);
  }
  m_loadStamp = NextLoadStamp();
}

FakeProgram::~FakeProgram() = default;

// Indexes are handed out upward from 0x1000, above the table's highest, 77, so a new type can't
// replace a built-in. The returned pointer stays valid as long as the program, because the map
// owns the object through a unique_ptr.
FakeType* FakeProgram::AddType(int kind, int size, const char* name, int element) {
  const int index = m_nextIndex++;
  auto t = std::make_unique<FakeType>(this, index, kind, size, name);
  t->m_element = element;
  // The raw pointer has to be taken before the move, which empties t.
  FakeType* raw = t.get();
  m_types[index] = std::move(t);
  return raw;
}

// Unknown indexes, including the -1 used for "none", give null; callers check for it.
FakeType* FakeProgram::Type(int index) {
  auto it = m_types.find(index);
  return it == m_types.end() ? nullptr : it->second.get();
}

// Also creates the module's single source, with source as both its name and its path. The end
// address is inclusive.
FakeModule* FakeProgram::AddModule(const char* name, DWORD start, DWORD end, const char* source) {
  auto m = std::make_unique<FakeModule>();
  m->program = this;
  m->name = name;
  m->start = start;
  m->end = end;
  auto s = std::make_unique<FakeSource>();
  s->name = source;
  s->module = m.get();
  m->source = s.get();
  m_sources.push_back(std::move(s));
  m_modules.push_back(std::move(m));
  return m_modules.back().get();
}

// The module must not be null. Address lookups treat end as the function's last byte.
FakeFunction* FakeProgram::AddFunction(FakeModule* module, const char* name, DWORD start, DWORD end) {
  auto f = std::make_unique<FakeFunction>();
  f->name = name;
  f->start = start;
  f->end = end;
  f->module = module;
  module->functions.push_back(f.get());
  m_functions.push_back(std::move(f));
  return m_functions.back().get();
}

FakeSymbol* FakeProgram::AddStatic(FakeModule* module, const char* name, int type, DWORD address, bool isPublic) {
  auto s = std::make_unique<FakeSymbol>();
  s->program = this;
  s->name = name;
  s->type = type;
  s->module = module;
  s->address = address;
  // Storage 3 is one of the two values FindSymbolByAddress accepts, so a static can be found by
  // its address.
  s->storage = 3;
  module->variables.push_back(s.get());
  // A symbol that isn't public can still be found through its module, but FindPublicSymbol and
  // GetPublicSymbolNames skip it.
  if (isPublic) m_publics.push_back(s.get());
  m_symbols.push_back(std::move(s));
  return m_symbols.back().get();
}

// The symbol starts with no address, register -1 and an empty life range. A test that needs a
// place for it sets those fields on the returned pointer.
FakeSymbol* FakeProgram::AddLocal(FakeFunction* function, const char* name, int storage, int type) {
  auto s = std::make_unique<FakeSymbol>();
  s->program = this;
  s->name = name;
  s->type = type;
  s->storage = storage;
  s->module = function->module;
  s->function = function;
  function->locals.push_back(s.get());
  m_symbols.push_back(std::move(s));
  return m_symbols.back().get();
}

FakeSymbol* FakeProgram::AddConstant(FakeModule* module, const char* name, int storage) {
  auto s = std::make_unique<FakeSymbol>();
  s->program = this;
  s->name = name;
  s->storage = storage;
  // 20 is the built-in "long". The value itself is left for the caller to set in text or constant.
  s->type = 20;
  s->module = module;
  module->constants.push_back(s.get());
  m_symbols.push_back(std::move(s));
  return m_symbols.back().get();
}

// Statements are kept in the order of the calls, which matters to the line search in FakeSource.
void FakeProgram::AddLine(FakeModule* module, int line, DWORD address) {
  auto s = std::make_unique<FakeStatement>();
  s->address = address;
  s->line = line;
  s->source = module->source;
  module->source->statements.push_back(std::move(s));
}

void FakeProgram::AddMember(FakeType* record, const char* name, int type, int offset) {
  auto m = std::make_unique<FakeType::Member>();
  m->program = this;
  m->name = name;
  m->type = type;
  m->offset = offset;
  record->m_members.push_back(std::move(m));
}

FakeSection* FakeProgram::AddSection(FakeModule* module, const char* name, int kind, DWORD start, DWORD size) {
  auto s = std::make_unique<FakeSection>();
  s->name = name;
  s->kind = kind;
  s->start = start;
  s->size = size;
  s->module = module;
  // Without a module the section belongs to the program alone, and searches through a module won't
  // find it.
  if (module) module->sections.push_back(s.get());
  m_sections.push_back(std::move(s));
  return m_sections.back().get();
}

int FakeProgram::GetPublicSymbolNames(CStringArray& names) {
  names.RemoveAll();
  for (FakeSymbol* s : m_publics) names.Add(s->name.c_str());
  return static_cast<int>(names.GetSize());
}

int FakeProgram::GetSectionNames(CStringArray& names) {
  names.RemoveAll();
  for (auto& s : m_sections) names.Add(s->name.c_str());
  return static_cast<int>(names.GetSize());
}

int FakeProgram::GetSourceNames(CStringArray& names) {
  names.RemoveAll();
  for (auto& s : m_sources) names.Add(s->name.c_str());
  return static_cast<int>(names.GetSize());
}

OSec* FakeProgram::FindSectionByAddress(DWORD address) {
  for (auto& s : m_sections)
    if (s->Contains(address)) return s.get();
  return nullptr;
}

OSec* FakeProgram::FindSectionByName(LPCSTR name) {
  for (auto& s : m_sections)
    if (s->name == name) return s.get();
  return nullptr;
}

OMod* FakeProgram::FindModuleByAddress(DWORD address) {
  for (auto& m : m_modules)
    if (m->ContainsAddress(address)) return m.get();
  return nullptr;
}

// Takes the source from the module that covers the address, so an address outside all modules
// gives null.
OSrc* FakeProgram::FindSourceByAddress(DWORD address) {
  OMod* m = FindModuleByAddress(address);
  return m ? m->GetSource(0) : nullptr;
}

OFun* FakeProgram::FindFunctionByAddress(DWORD address) {
  for (auto& f : m_functions)
    if (f->ContainsAddress(address)) return f.get();
  return nullptr;
}

OMod* FakeProgram::FindModuleByName(LPCSTR name) {
  for (auto& m : m_modules)
    if (m->name == name) return m.get();
  return nullptr;
}

// Searches the functions of all modules, not a separate global list.
OFun* FakeProgram::FindGlobalFunction(LPCSTR name) {
  for (auto& f : m_functions)
    if (f->name == name) return f.get();
  return nullptr;
}

// A function of the given module hides one of the same name elsewhere; the whole program is
// searched only if the module has none.
OFun* FakeProgram::FindFunctionInScope(LPCSTR name, OMod* module) {
  if (module)
    if (OFun* f = module->FindFunction(name)) return f;
  return FindGlobalFunction(name);
}

OSym* FakeProgram::FindPublicSymbol(LPCSTR name) {
  for (FakeSymbol* s : m_publics)
    if (s->name == name) return s;
  return nullptr;
}

// Searches from the inside out: locals of the function at the address, then variables of the
// module there, then publics. A local is found by name even where it isn't live. Outside all
// modules and functions only publics are left.
OSym* FakeProgram::FindSymbolInScope(LPCSTR name, DWORD address) {
  if (OFun* f = FindFunctionByAddress(address))
    if (OSym* s = f->FindLocal(name)) return s;
  if (OMod* m = FindModuleByAddress(address))
    if (OSym* s = m->FindVariable(name)) return s;
  return FindPublicSymbol(name);
}

// Covers locals, constants and statics alike, in the order they were added.
OSym* FakeProgram::FindSymbolInAllSymbols(LPCSTR name) {
  for (auto& s : m_symbols)
    if (s->name == name) return s.get();
  return nullptr;
}

OSym* FakeProgram::FindVariableInModules(LPCSTR name) {
  for (auto& m : m_modules)
    if (OSym* s = m->FindVariable(name)) return s;
  return nullptr;
}

OSym* FakeProgram::FindConstantInModules(LPCSTR name) {
  for (auto& m : m_modules)
    if (OSym* s = m->FindConstant(name)) return s;
  return nullptr;
}

OSym* FakeProgram::FindSymbolByAddress(DWORD address) {
  // Matches the symbol's first address only: an int at 0x200 isn't found by 0x201. The storage
  // test keeps locals and constants out.
  for (auto& s : m_symbols)
    if ((s->storage == 3 || s->storage == 8) && s->address == address) return s.get();
  return nullptr;
}

OSrc* FakeProgram::FindSourceByPath(LPCSTR path) {
  for (auto& s : m_sources)
    if (s->name == path) return s.get();
  return nullptr;
}

OTyp* FakeProgram::FindType(LPCSTR name, OMod*, int kind) {
  for (auto& [index, t] : m_types) {
    // Built-in types lie below 0x1000 and aren't found by name.
    if (t->m_name != name || index < 0x1000) continue;
    // Kind 191 accepts any kind, other values must match. 84 and 104 are the ASCII codes of 'T'
    // and 'h', so the numeric and letter forms ask for the same thing.
    if (kind == 191 || t->m_kind == kind || (kind == 84 && t->m_kind == 'T') || (kind == 104 && t->m_kind == 'h'))
      return t.get();
  }
  return nullptr;
}

// The opening bracket is part of the prefix, so "add" finds "add(int)" and "add(long)" but not
// "adder(int)". A null or empty module name accepts functions of all modules. The first array is
// left untouched.
int FakeProgram::GetOverloadSignatures(LPCSTR module, CStringArray&, LPCSTR name, CStringArray& s) {
  s.RemoveAll();
  const std::string prefix = std::string(name) + "(";
  for (auto& f : m_functions)
    if (f->name.rfind(prefix, 0) == 0 &&
        (!module || !*module || (f->module && std::string(f->module->GetName()) == module)))
      s.Add(f->name.c_str());
  return static_cast<int>(s.GetSize());
}

// Gives the count alone; the signatures go into a local list that is dropped.
int FakeProgram::GetOverloadFunctions(LPCSTR module, CStringArray& scopes, LPCSTR name) {
  CStringArray s;
  return GetOverloadSignatures(module, scopes, name, s);
}

OFun* FakeProgram::FindOverloadFunction(LPCSTR, LPCSTR signature) {
  for (auto& f : m_functions)
    if (f->name == signature) return f.get();
  return nullptr;
}

}  // namespace evaltest
