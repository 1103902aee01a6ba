// Modules, sources, statements and sections.
#include <cstring>

#include "objread/model.h"
#include "objread/program.h"
#include "objread/types.h"

namespace objread {

namespace {
const char* Text(const char* s) { return s ? s : ""; }

template <class T>
void DeleteDetached(T*& table) {
  if (!table) return;
  table->Detach();
  delete table;
  table = nullptr;
}
}  // namespace

// ---- OIMod ----

OIMod::~OIMod() {
  DeleteDetached(m_constants);
  delete m_untyped;
  delete m_typed;
  delete m_functions;
  delete m_types;
  delete m_sections;
}

LPCSTR OIMod::GetName() { return m_name.Get(); }
DWORD OIMod::GetToolVersion() { return static_cast<DWORD>(m_toolVersion); }
LPCSTR OIMod::GetSourcePath() { return m_mainSource ? m_mainSource->m_path.Get() : nullptr; }
OSrc* OIMod::GetSource(int) { return m_mainSource; }
int OIMod::ContainsAddress(DWORD address) { return FindSectionByAddress(address) != nullptr; }

OFun* OIMod::FindFunction(LPCSTR name) {
  if (!m_functions) return nullptr;
  return WithAliases(name, this, [&](const char* n) { return m_functions->FindByName(n); });
}

OSym* OIMod::FindVariable(LPCSTR name) {
  return WithAliases(name, this, [&](const char* n) -> OISym* {
    if (m_typed)
      if (OISym* s = m_typed->FindByName(n)) return s;
    return m_untyped ? m_untyped->FindByName(n) : nullptr;
  });
}

OSym* OIMod::FindConstant(LPCSTR name) { return m_constants ? m_constants->Find(name) : nullptr; }

OTyp* OIMod::FindType(LPCSTR name, int) {
  if (m_types)
    if (OITyp* t = m_types->FindByName(name)) return t;
  return FindTypeProgramWide(name, nullptr);
}

OSec* OIMod::FindSectionByAddress(DWORD address) { return m_sections ? m_sections->FindByAddress(address) : nullptr; }

OFun* OIMod::FindFunctionByAddress(DWORD address) {
  return m_functions ? m_functions->FindByAddress(address) : nullptr;
}

OITyp* OIMod::TypeByIndex(int index) const {
  if (index < 256) return Roots().globalTypes ? Roots().globalTypes->FindByIndex(index) : nullptr;
  return m_types ? m_types->FindByIndex(index) : nullptr;
}

OTyp* OIMod::GetType(int index) { return TypeByIndex(index); }

OSec* OIMod::GetSectionByIndex(int index) { return m_sections ? m_sections->FindByIndex(index) : nullptr; }

int OIMod::GetVariableNames(CStringArray& names) {
  names.RemoveAll();
  return m_typed ? m_typed->Names(names) : 0;
}

int OIMod::GetStaticNames(CStringArray& names) {
  names.RemoveAll();
  return m_untyped ? m_untyped->Names(names) : 0;
}

int OIMod::GetMappedStaticNames(CStringArray& names) {
  names.RemoveAll();
  if (!m_untyped || m_untyped->GetCount() == 0) return 0;
  OIMSec* sections = Roots().sections;
  for (std::int32_t i = 0; i < m_untyped->GetCount(); ++i) {
    OISym* s = m_untyped->GetAt(i);
    if (!s->HasAddress() || !sections) continue;
    OISec* sec = sections->FindByAddress(static_cast<DWORD>(s->m_location));
    if (sec && (sec->m_kind == 1 || sec->m_kind == 2)) names.Add(Text(s->Name()));
  }
  return 1;
}

int OIMod::GetConstantNames(CStringArray& names) {
  names.RemoveAll();
  return m_constants ? m_constants->Names(names) : 0;
}

int OIMod::GetAllVariableNames(CStringArray& names) {
  names.RemoveAll();
  if (m_typed) m_typed->Names(names);
  if (m_untyped) m_untyped->Names(names);
  return names.GetSize() > 0;
}

int OIMod::GetFunctionNames(CStringArray& names, int plain) {
  names.RemoveAll();
  return m_functions ? m_functions->Names(names, plain, 0) : 0;
}

int OIMod::GetFunctionNamesFiltered(CStringArray& names, int plain) {
  names.RemoveAll();
  return m_functions ? m_functions->Names(names, plain, 3) : 0;
}

int OIMod::GetFunctionList(CStringArray& names) {
  names.RemoveAll();
  if (m_functions)
    for (std::int32_t i = 0; i < m_functions->GetCount(); ++i) m_functions->GetAt(i)->NestedList(names);
  return names.GetSize() > 0;
}

int OIMod::GetSectionIndexes(CDWordArray& indexes) {
  indexes.RemoveAll();
  return m_sections ? m_sections->Indexes(indexes) : 0;
}

void OIMod::AddSection(OISec* section) {
  if (!section) return;
  if (!m_sections) m_sections = new OIMSec;
  m_sections->Add(section);
  section->m_module = this;
}

void OIMod::AddType(OITyp* type) {
  if (!type) return;
  if (!m_types) m_types = new OIMTyp;
  m_types->Add(type);
  type->m_module = this;
}

void OIMod::AddFunction(OIFun* function) {
  if (!function) return;
  if (!m_functions) m_functions = new OIMFun;
  m_functions->Add(function);
  function->m_module = this;
  function->TakeProcedureType();
}

void OIMod::AddSymbol(OISym* symbol) {
  if (!symbol) return;
  OIMSym*& table = symbol->m_kind == 16 || symbol->m_kind == 17 ? m_constants
                   : symbol->m_typeIndex != 0                   ? m_typed
                                                                : m_untyped;
  if (!table) table = new OIMSym;
  table->Add(symbol);
  symbol->m_module = this;
}

void OIMod::Relocate(DWORD from, DWORD length, std::int32_t delta) {
  if (m_sections) {
    for (std::int32_t i = 0; i < m_sections->GetCount(); ++i) m_sections->GetAt(i)->Relocate(from, length, delta);
    m_sections->Sort(kSortReset | kSortByAddress);
  }
  if (m_functions) {
    m_functions->Relocate(from, length, delta);
    m_functions->Sort(kSortReset | kSortByAddress);
  }
  for (OIMSym* table : {m_typed, m_untyped}) {
    if (!table) continue;
    for (std::int32_t i = 0; i < table->GetCount(); ++i) table->GetAt(i)->Relocate(from, length, delta);
    table->Sort(kSortReset | kSortByAddress);
  }
}

void OIMod::Finish(int) {
  if (m_sections) m_sections->Finish(kSortByAddress);
  if (m_types) m_types->Finish(kSortByIndex);
  if (m_functions) m_functions->Finish(0);
  if (m_typed) m_typed->Finish(kSortByAddress);
  if (m_untyped) m_untyped->Finish(kSortByAddress);
  if (m_constants) m_constants->Finish(0);
}

// ---- OISrc ----

namespace {
const char* PathTail(const char* path) {
  if (!path) return nullptr;
  if (const char* slash = std::strrchr(path, '/')) return slash + 1;
  const CString text(path);
  const int back = text.ReverseFind('\\');
  return back >= 0 ? path + back + 1 : path;
}
}  // namespace

OISrc::OISrc(const char* path) : m_path(path), m_fileName(PathTail(path)) {}

OISrc::~OISrc() {
  DeleteDetached(m_byLine);
  delete m_byAddress;
}

LPCSTR OISrc::GetName() { return m_path.Get(); }
LPCSTR OISrc::GetPath() { return m_fileName.Get(); }
LPCSTR OISrc::GetModuleName() { return m_module ? m_module->Name() : nullptr; }
OMod* OISrc::GetModule(int) { return m_module; }
int OISrc::GetSourceType() { return m_kind; }
int OISrc::GetLanguage() { return m_language; }

OIStm* OISrc::LastStatementAtOrBelow(DWORD address) const {
  if (!m_byAddress) return nullptr;
  const std::int32_t at = m_byAddress->LastAtOrBelowAddress(address);
  return at >= 0 ? m_byAddress->GetAt(at) : nullptr;
}

bool OISrc::PassesGuard(DWORD address, bool codeOnly) const {
  if (!Roots().statementGuard) return true;
  if (!m_module || !m_module->m_sections) return false;
  OISec* sec = m_module->m_sections->FindByAddress(address);
  return sec && (!codeOnly || sec->m_kind == 1 || sec->m_kind == 2);
}

OStm* OISrc::FindStatementByAddress(DWORD address, int atOrAfter, int) {
  if (!PassesGuard(address, true)) return nullptr;
  if (!m_byAddress || m_byAddress->m_sort != kSortByAddress) return nullptr;
  if (atOrAfter) return m_byAddress->GetAt(m_byAddress->LowerBoundAddress(address));
  return LastStatementAtOrBelow(address);
}

OStm* OISrc::FindStatementAtAddress(DWORD address, int) {
  if (!PassesGuard(address, false)) return nullptr;
  OIStm* s = LastStatementAtOrBelow(address);
  return s && s->m_address == address ? s : nullptr;
}

OStm* OISrc::FindStatementByLine(int line, int n, int nearest) {
  if (!m_byLine) return nullptr;
  if (m_byLine->m_sort != kSortByLine) {
    for (std::int32_t i = 0; i < m_byLine->GetCount(); ++i)
      if (m_byLine->GetAt(i)->m_line == line) return m_byLine->GetAt(i);
    return nullptr;
  }
  const std::int32_t p = m_byLine->LowerBoundLine(line);
  const std::int32_t count = m_byLine->GetCount();
  if (!nearest) {
    const std::int32_t at = n > 0 ? p + n : p;
    OIStm* first = m_byLine->GetAt(p);
    OIStm* cand = m_byLine->GetAt(at);
    return first && cand && first->m_line == line && cand->m_line == line ? cand : nullptr;
  }
  if (n < 0) n = 0;
  if (p + n >= count) return m_byLine->GetAt(count - 1);
  if (n == 0) return m_byLine->GetAt(p);
  OIStm* first = m_byLine->GetAt(p);
  OIStm* cand = m_byLine->GetAt(p + n);
  return first && cand && cand->m_line == first->m_line ? cand : nullptr;
}

int OISrc::CountStatementsAtLine(int line) {
  if (!m_byLine || m_byLine->m_sort != kSortByLine) return 0;
  int n = 0;
  for (std::int32_t i = m_byLine->LowerBoundLine(line); i < m_byLine->GetCount() && m_byLine->GetAt(i)->m_line == line;
       ++i)
    ++n;
  return n;
}

namespace {
// Position of s itself in a table sorted on key, or -1.
template <class Key>
std::int32_t PositionOf(const OIMStm* table, const OIStm* s, std::int32_t lower, Key key) {
  if (lower < 0) return -1;
  for (std::int32_t i = lower; i < table->GetCount(); ++i) {
    const OIStm* t = table->GetAt(i);
    if (key(t) != key(s)) return -1;
    if (t == s) return i;
  }
  return -1;
}

OIStm* Neighbour(OIMStm* table, OStm* statement, bool byLine, int step) {
  if (!table || table->GetCount() == 0) return nullptr;
  if (!statement) return step > 0 ? table->GetAt(0) : table->GetAt(table->GetCount() - 1);
  auto* s = static_cast<OIStm*>(statement);
  std::int32_t at;
  if (byLine)
    at = PositionOf(table, s, table->LowerBoundLine(s->m_line), [](const OIStm* t) { return DWORD(t->m_line); });
  else
    at = PositionOf(table, s, table->LowerBoundAddress(s->m_address), [](const OIStm* t) { return t->m_address; });
  return at < 0 ? nullptr : table->GetAt(at + step);
}
}  // namespace

OStm* OISrc::NextStatementByAddress(OStm* statement) { return Neighbour(m_byAddress, statement, false, 1); }
OStm* OISrc::PrevStatementByAddress(OStm* statement) { return Neighbour(m_byAddress, statement, false, -1); }
OStm* OISrc::NextStatementByLine(OStm* statement) { return Neighbour(m_byLine, statement, true, 1); }
OStm* OISrc::PrevStatementByLine(OStm* statement) { return Neighbour(m_byLine, statement, true, -1); }

namespace {
// Appends the module's constants whose alias chain ends in a name that
// `accept` takes.
template <class Accept>
void AppendAliasedConstants(OIMod* module, CStringArray& names, Accept accept) {
  if (!module || !module->m_constants) return;
  for (std::int32_t i = 0; i < module->m_constants->GetCount(); ++i) {
    OISym* c = module->m_constants->GetAt(i);
    const char* end = AliasChainEnd(c->Name(), module);
    if (end && accept(end)) names.Add(Text(c->Name()));
  }
}

// The symbol an alias chain ends in: the module's own, else the program
// table's.
OISym* AliasTarget(OIMod* module, OIMSym* programTable, const char* name) {
  if (module->m_typed)
    if (OISym* s = module->m_typed->FindByName(name)) return s;
  if (module->m_untyped)
    if (OISym* s = module->m_untyped->FindByName(name)) return s;
  return programTable ? programTable->FindByName(name) : nullptr;
}
}  // namespace

int OISrc::GetFunctionNames(CStringArray& names, int plain) {
  names.RemoveAll();
  if (Roots().globalFunctions) Roots().globalFunctions->Names(names, plain, 8);
  if (m_module && m_module->m_functions) m_module->m_functions->Names(names, plain, 3);
  AppendAliasedConstants(m_module, names, [&](const char* end) {
    return m_module->m_functions && m_module->m_functions->FindByName(end);
  });
  return names.GetSize() > 0;
}

int OISrc::GetVisibleVariableNames(CStringArray& names) {
  names.RemoveAll();
  if (Roots().globalVariables) Roots().globalVariables->Names(names);
  if (!m_module) return names.GetSize() > 0;
  if (m_module->m_typed) m_module->m_typed->Names(names);
  if (OIMFun* funs = m_module->m_functions)
    for (std::int32_t i = 0; i < funs->GetCount(); ++i) funs->GetAt(i)->AllLocalNames(names);
  if (OIMTyp* types = m_module->m_types)
    for (std::int32_t i = 0; i < types->GetCount(); ++i)
      if (OITyph* rec = types->GetAt(i)->Record()) rec->AppendMemberNames(names, 0, 0, 0);
  AppendAliasedConstants(m_module, names, [&](const char* end) {
    const OISym* s = AliasTarget(m_module, Roots().globalVariables, end);
    return s && s->m_typeIndex != 0;
  });
  return names.GetSize() > 0;
}

int OISrc::GetVisibleUntypedNames(CStringArray& names) {
  names.RemoveAll();
  if (Roots().staticVariables) Roots().staticVariables->Names(names);
  if (!m_module) return names.GetSize() > 0;
  if (m_module->m_untyped) m_module->m_untyped->Names(names);
  if (m_language == 2 && m_module->m_typed) m_module->m_typed->Names(names);
  AppendAliasedConstants(m_module, names, [&](const char* end) {
    const OISym* s = AliasTarget(m_module, Roots().staticVariables, end);
    return s && s->m_typeIndex == 0;
  });
  return names.GetSize() > 0;
}

int OISrc::GetAllFunctionNames(CStringArray& names) {
  names.RemoveAll();
  if (Roots().localFunctions) Roots().localFunctions->Names(names, 1, 71);
  return names.GetSize() > 0;
}

void OISrc::AddStatement(OIStm* statement) {
  if (!statement) return;
  if (!m_byAddress) m_byAddress = new OIMStm;
  m_byAddress->Add(statement);
  statement->m_source = this;
}

void OISrc::BuildLineTable() {
  DeleteDetached(m_byLine);
  if (!m_byAddress) return;
  m_byLine = new OIMStm;
  for (std::int32_t i = 0; i < m_byAddress->GetCount(); ++i) m_byLine->Add(m_byAddress->GetAt(i));
  m_byLine->Sort(kSortByLine);
  m_byLine->Trim();
  m_byLine->m_finished = 1;
}

void OISrc::Relocate(DWORD from, DWORD length, std::int32_t delta) {
  if (!m_byAddress) return;
  for (std::int32_t i = 0; i < m_byAddress->GetCount(); ++i) {
    OIStm* s = m_byAddress->GetAt(i);
    if (s->m_address >= from && std::uint64_t{s->m_address} < std::uint64_t{from} + length)
      s->m_address += static_cast<DWORD>(delta);
  }
  m_byAddress->Sort(kSortReset | kSortByAddress);
  if (m_byLine) {
    m_byLine->m_sort = kSortNone;
    m_byLine->Sort(kSortByLine);
  }
}

void OISrc::Finish(int) {
  if (!m_byAddress) return;
  if (!m_byAddress->m_finished) {
    m_byAddress->Sort(kSortByAddress);
    m_byAddress->Trim();
    m_byAddress->m_finished = 1;
  }
  if (!m_byLine) BuildLineTable();
}

OSrc* OIStm::GetSource() { return m_source; }

// ---- OISec ----

OISec::~OISec() {
  if (m_areas) {
    for (INT_PTR i = 0; i < m_areas->GetSize(); ++i) delete m_areas->GetAt(i);
    delete m_areas;
  }
}

OMod* OISec::GetModule() { return m_module; }

int OISec::WriteMemory(DWORD address, int length, const BYTE* bytes) {
  if (m_module || length <= 0 || !bytes) return 0;
  if (address < m_start ||
      std::uint64_t{address} + static_cast<std::uint32_t>(length) > std::uint64_t{m_start} + m_size)
    return 0;
  if (!m_areas) m_areas = new CSymStoreAreaPtrArray;
  for (INT_PTR i = 0; i < m_areas->GetSize(); ++i) {
    CSymStoreArea* area = m_areas->GetAt(i);
    if (area && area->m_inUse && area->End() == address) return area->WriteData(address, length, bytes);
  }
  auto* area = new CSymStoreArea;
  m_areas->Add(area);
  return area->WriteData(address, length, bytes);
}

void OISec::SortAreas() {
  if (!m_areas) return;
  const auto n = static_cast<std::int32_t>(m_areas->GetSize());
  for (std::int32_t gap = n / 2; gap > 0; gap /= 2)
    for (std::int32_t i = 0; i + gap < n; ++i)
      for (std::int32_t j = i; j >= 0; j -= gap) {
        CSymStoreArea* a = m_areas->GetAt(j);
        CSymStoreArea* b = m_areas->GetAt(j + gap);
        if (!a || !b || a->m_start <= b->m_start) break;
        m_areas->SetAt(j, b);
        m_areas->SetAt(j + gap, a);
      }
  m_areas->FreeExtra();
}

void OISec::Relocate(DWORD from, DWORD length, std::int32_t delta) {
  if (delta == 0 || length == 0) return;
  if (!(m_start >= from && std::uint64_t{m_start} < std::uint64_t{from} + length)) return;
  if (m_areas)
    for (INT_PTR i = 0; i < m_areas->GetSize(); ++i)
      if (CSymStoreArea* area = m_areas->GetAt(i)) area->Relocate(from, static_cast<int>(length), delta);
  m_start += static_cast<DWORD>(delta);
}

}  // namespace objread
