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
    const OISym* s = m_untyped->SlotAt(i);
    if (!OIMSym::SlotAddressed(s) || !sections) continue;
    OISec* sec = sections->FindByAddress(OIMSym::SlotAddress(s));
    if (sec && (sec->m_kind == 1 || sec->m_kind == 2)) names.Add(Text(OIMSym::SlotName(s)));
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

void OIMod::AddFunction(OIFun* function, bool namedAsMissed) {
  if (!function) return;
  if (!m_functions) m_functions = new OIMFun;
  if (namedAsMissed)
    m_functions->AddMissed(function);
  else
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
  symbol->SetModule(this);
}

void OIMod::AddLabel(std::uint32_t nameId, int typeIndex, DWORD address) {
  OIMSym*& table = typeIndex != 0 ? m_typed : m_untyped;
  if (!table) table = new OIMSym;
  table->AddHashed(Roots().labels->Add(nameId, this, address, typeIndex), 0);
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
  m_procedures.clear();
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

OISrc::~OISrc() { delete m_statements; }

LPCSTR OISrc::GetName() { return m_path.Get(); }
LPCSTR OISrc::GetPath() { return m_fileName.Get(); }
LPCSTR OISrc::GetModuleName() { return m_module ? m_module->Name() : nullptr; }
OMod* OISrc::GetModule(int) { return m_module; }
int OISrc::GetSourceType() { return m_kind; }
int OISrc::GetLanguage() { return m_language; }

const StatementRecord* OISrc::LastStatementAtOrBelow(DWORD address) const {
  if (!m_statements) return nullptr;
  const std::int32_t at = m_statements->LastAtOrBelowAddress(address);
  return at >= 0 ? &m_statements->At(at) : nullptr;
}

bool OISrc::PassesGuard(DWORD address, bool codeOnly) const {
  if (!Roots().statementGuard) return true;
  if (!m_module || !m_module->m_sections) return false;
  OISec* sec = m_module->m_sections->FindByAddress(address);
  return sec && (!codeOnly || sec->m_kind == 1 || sec->m_kind == 2);
}

OStm* OISrc::FindStatementByAddress(DWORD address, int atOrAfter, int) {
  if (!PassesGuard(address, true)) return nullptr;
  if (!m_statements || m_statements->m_sort != kSortByAddress) return nullptr;
  if (atOrAfter) return m_statements->Get(m_statements->LowerBoundAddress(address), this);
  return m_statements->Get(m_statements->LastAtOrBelowAddress(address), this);
}

OStm* OISrc::FindStatementAtAddress(DWORD address, int) {
  if (!PassesGuard(address, false) || !m_statements) return nullptr;
  const std::int32_t at = m_statements->LastAtOrBelowAddress(address);
  return at >= 0 && m_statements->At(at).address == address ? m_statements->Get(at, this) : nullptr;
}

namespace {
// The statement of a place in the line order; null past the ends.
OIStm* ByLine(StatementTable& table, OISrc* source, std::int32_t place) {
  if (place < 0 || place >= static_cast<std::int32_t>(table.m_byLine.size())) return nullptr;
  return table.Get(table.m_byLine[static_cast<size_t>(place)], source);
}
int LineAt(const StatementTable& table, std::int32_t place) {
  return table.At(table.m_byLine[static_cast<size_t>(place)]).line;
}
}  // namespace

OStm* OISrc::FindStatementByLine(int line, int n, int nearest) {
  if (!m_statements || !m_statements->HasLines()) return nullptr;
  StatementTable& t = *m_statements;
  const auto count = static_cast<std::int32_t>(t.m_byLine.size());
  if (t.m_lineSort != kSortByLine) {
    for (std::int32_t i = 0; i < count; ++i)
      if (LineAt(t, i) == line) return ByLine(t, this, i);
    return nullptr;
  }
  const std::int32_t p = t.LowerBoundLine(line);
  auto lineOf = [&](std::int32_t place) { return place >= 0 && place < count ? LineAt(t, place) : 0; };
  if (!nearest) {
    const std::int32_t at = n > 0 ? p + n : p;
    const bool both = p >= 0 && p < count && at >= 0 && at < count;
    return both && lineOf(p) == line && lineOf(at) == line ? ByLine(t, this, at) : nullptr;
  }
  if (n < 0) n = 0;
  if (p + n >= count) return ByLine(t, this, count - 1);
  if (n == 0) return ByLine(t, this, p);
  const bool both = p >= 0 && p < count && p + n >= 0;
  return both && lineOf(p + n) == lineOf(p) ? ByLine(t, this, p + n) : nullptr;
}

int OISrc::CountStatementsAtLine(int line) {
  if (!m_statements || !m_statements->HasLines() || m_statements->m_lineSort != kSortByLine) return 0;
  const StatementTable& t = *m_statements;
  int n = 0;
  for (std::int32_t i = t.LowerBoundLine(line);
       i < static_cast<std::int32_t>(t.m_byLine.size()) && LineAt(t, i) == line; ++i)
    ++n;
  return n;
}

namespace {
OIStm* Neighbour(StatementTable* table, OISrc* source, OStm* statement, bool byLine, int step) {
  if (!table || (byLine && !table->HasLines())) return nullptr;
  const std::int32_t count = byLine ? static_cast<std::int32_t>(table->m_byLine.size()) : table->GetCount();
  if (count == 0) return nullptr;
  auto at = [&](std::int32_t place) {
    if (place < 0 || place >= count) return static_cast<OIStm*>(nullptr);
    return byLine ? ByLine(*table, source, place) : table->Get(place, source);
  };
  if (!statement) return step > 0 ? at(0) : at(count - 1);
  auto* s = static_cast<OIStm*>(statement);
  // s's own place among the statements of its key.
  std::int32_t place = -1;
  if (byLine) {
    const std::int32_t lower = table->LowerBoundLine(s->m_line);
    for (std::int32_t i = lower; lower >= 0 && i < count && LineAt(*table, i) == s->m_line; ++i)
      if (table->Is(table->m_byLine[static_cast<size_t>(i)], s)) {
        place = i;
        break;
      }
  } else {
    const std::int32_t lower = table->LowerBoundAddress(s->m_address);
    for (std::int32_t i = lower; lower >= 0 && i < count && table->At(i).address == s->m_address; ++i)
      if (table->Is(i, s)) {
        place = i;
        break;
      }
  }
  return place < 0 ? nullptr : at(place + step);
}
}  // namespace

OStm* OISrc::NextStatementByAddress(OStm* statement) { return Neighbour(m_statements, this, statement, false, 1); }
OStm* OISrc::PrevStatementByAddress(OStm* statement) { return Neighbour(m_statements, this, statement, false, -1); }
OStm* OISrc::NextStatementByLine(OStm* statement) { return Neighbour(m_statements, this, statement, true, 1); }
OStm* OISrc::PrevStatementByLine(OStm* statement) { return Neighbour(m_statements, this, statement, true, -1); }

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
  AddStatement(StatementRecord{statement->m_address, statement->m_line, statement->m_length, statement->m_column});
  delete statement;
}

void OISrc::AddStatement(const StatementRecord& record) {
  if (!m_statements) m_statements = new StatementTable;
  m_statements->Add(record);
}

void OISrc::BuildLineTable() {
  if (m_statements) m_statements->DueLines();
}

void OISrc::Relocate(DWORD from, DWORD length, std::int32_t delta) {
  if (!m_statements) return;
  StatementTable& t = *m_statements;
  const bool lines = t.HasLines();  // made from the order before the move
  for (std::int32_t i = 0; i < t.GetCount(); ++i) {
    StatementRecord& s = t.At(i);
    if (s.address >= from && std::uint64_t{s.address} < std::uint64_t{from} + length)
      s.address += static_cast<DWORD>(delta);
  }
  t.Renew();
  t.Sort(kSortReset | kSortByAddress);
  if (lines) {
    t.m_lineSort = kSortNone;
    t.SortLines();
  }
}

void OISrc::Finish(int) {
  if (!m_statements) return;
  if (!m_statements->m_finished) {
    m_statements->Sort(kSortByAddress);
    m_statements->Trim();
    m_statements->m_finished = 1;
  }
  if (!m_statements->LinesDueOrMade()) BuildLineTable();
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
