// Functions, symbols, register records and life ranges.
#include <cstring>

#include "objread/decode.h"
#include "objread/exports.h"
#include "objread/program.h"
#include "objread/types.h"

namespace objread {

namespace {
bool InWindow(DWORD address, DWORD from, DWORD length) {
  return address >= from && std::uint64_t{address} < std::uint64_t{from} + length;
}

// Room for one more record in a pool block of records: twice the room,
// `first` at first.
template <class Block>
void GrowBlock(Block*& block, std::uint32_t first = 4) {
  const std::uint32_t room = block && block->room ? 2 * block->room : first;
  auto* grown = static_cast<Block*>(PoolAlloc(Block::BytesFor(room)));
  if (block) {
    std::memcpy(static_cast<void*>(grown), block, Block::BytesFor(block->count));
    PoolFree(block, Block::BytesFor(block->room));
  } else {
    std::memset(static_cast<void*>(grown), 0, Block::BytesFor(0));
  }
  grown->room = room;
  block = grown;
}

template <class Block>
void FreeBlock(Block* block) {
  if (block) PoolFree(block, Block::BytesFor(block->room));
}

// The block with no room past its records.
template <class Block>
void FitBlock(Block*& block) {
  if (!block || block->count == block->room) return;
  const std::uint32_t count = block->count;
  block = static_cast<Block*>(PoolShrink(block, Block::BytesFor(block->room), Block::BytesFor(count)));
  block->room = count;
}
template <class Table, class Block>
void FitBlockHeld(OIFun::Held<Table, Block>& slot) {
  Block* block = slot.Block();
  if (!block) return;
  FitBlock(block);
  slot.SetBlock(block);
}
}  // namespace

std::int32_t MemberAccess(DWORD flags) {
  switch ((flags >> 8) & 3) {
    case 0:
      return 0;
    case 1:
      return 256;
    case 2:
      return 512;
    default:
      return -1;
  }
}

void PrefetchFunction(const OIFun* function, bool whole) {
  const char* record = reinterpret_cast<const char*>(function);
  __builtin_prefetch(record);
  if (!whole) return;
  for (std::size_t at = 64; at < sizeof(OIFun); at += 64) __builtin_prefetch(record + at);
}

// ---- OIFun ----

OIFun::OIFun(const char* name, const char* linkName, int typeIndex, int attribute, DWORD memberFlags,
             std::int32_t extra)
    : m_typeIndex(typeIndex), m_attribute(attribute), m_name(name) {
  // The link name is most often the name: one text for both.
  if (name && linkName && (name == linkName || std::strcmp(name, linkName) == 0))
    m_linkName.Share(m_name);
  else
    m_linkName.Set(linkName);
  if (EncodedNames() && linkName && *linkName) {
    // Without a '.' the typing form is the link name itself.
    if (std::strchr(linkName, '.'))
      m_typingName.Set(TypingForm(linkName));
    else
      m_typingName.Share(m_linkName);
    DecodeNameInto(linkName, m_decodedName);
  }
  const DWORD kind = memberFlags & 0x3F;
  m_memberKind = static_cast<std::int16_t>(kind >= 17 && kind <= 20 ? kind : 16);
  m_access = static_cast<std::int16_t>(MemberAccess(memberFlags));
  m_static = static_cast<std::int16_t>((memberFlags >> 6) & 1);
  m_extra = m_memberKind == 19 || m_memberKind == 20 ? extra : -1;
}

OIFun::~OIFun() {
  delete m_endsHeld.Table();
  delete m_deltasHeld.Table();
  delete m_nested;
  delete m_localsHeld.Table();
  FreeBlock(m_localsHeld.Block());
  FreeBlock(m_deltasHeld.Block());
  FreeBlock(m_endsHeld.Block());
}

OITypx* OIFun::ProcedureType() const {
  OITyp* type = LookupType(m_typeIndex, m_module);
  return type ? type->Procedure() : nullptr;
}

void OIFun::TakeProcedureType() {
  if (OITypx* proc = ProcedureType()) {
    m_pushMask = proc->m_pushMask;
    int registers = 0;
    for (DWORD mask = m_pushMask; mask; mask &= mask - 1) ++registers;
    m_pushedBytes = registers * (Roots().mcu ? Roots().mcu->GetPushUnit() : 1);
  } else {
    m_pushMask = 0;
    m_pushedBytes = 0;
  }
}

int OIFun::GetReturnTypeIndex() {
  if (m_returnTypeIndex) return m_returnTypeIndex;
  OITypx* proc = ProcedureType();
  if (!proc) return 0;
  m_returnTypeIndex = proc->m_return;
  return m_returnTypeIndex;
}

LPCSTR OIFun::GetNameOfKind(int kind) {
  const char* form;
  switch (kind) {
    case 1:
      return m_name.Get();
    case 2:
      form = m_linkName.Get();
      break;
    case 4:
      form = m_typingName.Get();
      break;
    case 8:
      form = m_decodedName.Get();
      break;
    default:
      return nullptr;
  }
  return form ? form : m_name.Get();
}

DWORD OIFun::GetProcedureAttributes() {
  OITypx* proc = ProcedureType();
  return proc ? proc->m_attributes : 1;
}

int OIFun::GetPrototypeText(CString& text) {
  text.Empty();
  if (m_attribute == 70 || m_attribute == 71) {
    text = "unknown";
    return 1;
  }
  const int ret = GetReturnTypeIndex();
  if (!ret || !TypeText(ret, m_module, text) || text.IsEmpty()) return 0;
  ModelRoots& roots = Roots();
  if (roots.header && roots.header->picSupport && roots.sections)
    if (OISec* pic = roots.sections->FindByName("pic_section"); pic && pic->Contains(m_start)) text += " __pic";
  if (roots.mcu && roots.mcu->m_instructionSetFlag && roots.sections)
    if (OISec* sec = roots.sections->FindByAddress(m_start)) {
      if (sec->m_kind == 1)
        text += " __isa16";
      else if (sec->m_kind == 2)
        text += " __isa32";
    }
  return 1;
}

OMod* OIFun::GetModule() { return m_module; }

OIFun* OIFun::Outermost() {
  OIFun* f = this;
  for (int i = 0; f->m_parent && i < 10000; ++i) f = f->m_parent;
  return f;
}

OFun* OIFun::GetParentFunction(int outermost) {
  if (outermost) return Outermost();
  return m_parent ? m_parent : this;
}

OTyp* OIFun::GetReturnType() {
  const int index = GetReturnTypeIndex();
  return index ? LookupType(index, m_module) : nullptr;
}

int OIFun::ContainsAddress(DWORD address) { return Contains(address); }

OFun* OIFun::FindNestedFunction(LPCSTR name) {
  if (!m_nested) return nullptr;
  return WithAliases(name, m_module, [&](const char* n) { return m_nested->FindByName(n); });
}

OSym* OIFun::FindLocal(LPCSTR name) {
  for (OIFun* f = this; f; f = f->m_parent) {
    OIMSym* locals = f->Locals();
    if (!locals) continue;
    if (OISym* s = WithAliases(name, m_module, [&](const char* n) { return locals->FindByName(n); })) return s;
  }
  return nullptr;
}

int OIFun::GetStackDeltaAt(DWORD address) {
  if (!m_spFrame || !Contains(address)) return -1;
  const OIMDlt* deltas = Deltas();
  if (!deltas) return -1;
  const auto offset = static_cast<std::int64_t>(address - m_start);
  int delta = -1;
  for (std::int32_t i = 0; i < deltas->GetCount(); ++i)
    if (deltas->GetAt(i)->m_offset <= offset) delta = deltas->GetAt(i)->m_delta;
  return delta;
}

int OIFun::GetLocalNames(CStringArray& names) {
  names.RemoveAll();
  OIMSym* locals = Locals();
  return locals ? locals->Names(names) : 0;
}

int OIFun::GetNestedFunctionNames(CStringArray& names) {
  names.RemoveAll();
  if (!m_nested) return 0;
  m_nested->Names(names, 1, 70);
  return m_nested->GetCount() > 0;
}

int OIFun::GetNestedFunctionNames2(CStringArray& names) {
  names.RemoveAll();
  if (!m_nested) return 0;
  m_nested->Names(names, 1, 71);
  return m_nested->GetCount() > 0;
}

int OIFun::NestedList(CStringArray& names) const {
  const INT_PTR before = names.GetSize();
  if (m_nested) {
    for (std::int32_t i = 0; i < m_nested->GetCount(); ++i) m_nested->GetAt(i)->NestedList(names);
    m_nested->Names(names, 1, 71);
  }
  return names.GetSize() > before;
}

void OIFun::AllLocalNames(CStringArray& names) const {
  if (OIMSym* locals = Locals()) locals->Names(names);
  if (m_nested)
    for (std::int32_t i = 0; i < m_nested->GetCount(); ++i) m_nested->GetAt(i)->AllLocalNames(names);
}

namespace {
// The value of a typed value at a target address, through SymStore's
// exports.
int ValueText(OITyp* type, int format, CString& text, DWORD address) {
  text.Empty();
  OITyp* real = type->RealType();
  if (!real) return 0;
  const int size = real->GetSize();
  if (real->m_kind == 'Z') {
    text = "'ARRAY'";
    return 1;
  }
  if (real->m_kind == 'h') {
    text = "'RECORD'";
    return 1;
  }
  if (real->m_kind == 196 || real->m_kind == 198 || real->m_kind == 203) {
    double value = 0;
    if (!CmLoadFloat(address, size, &value) || !SIformatFloat(value, real, nullptr, format, &text)) return 0;
  } else {
    std::int32_t value = 0;
    if (!CmLoadInteger(address, size, &value) || !SIformatInteger(value, real, nullptr, format, &text)) return 0;
  }
  return !text.IsEmpty();
}
}  // namespace

int OIFun::GetArgumentList(int, DWORD argumentAddress, int types, int values, int format, CString& text) {
  text.Empty();
  if (m_attribute == 70 || m_attribute == 71) return 1;
  OITypx* proc = ProcedureType();
  if (!proc || proc->GetArgumentCount() <= 0) {
    if (types) text = "void";
    return 1;
  }
  CDWordArray indexes;
  if (!proc->GetArgumentTypeIndexes(indexes)) return 0;
  OMcu* mcu = Roots().mcu;
  int alignment = mcu ? mcu->GetStackAlignment() : 1;
  if (alignment <= 0) alignment = 1;
  const DWORD attributes = GetProcedureAttributes();
  const int mode = (attributes & 0x100) ? 256 : ((attributes & 0x80) ? 128 : 0x8000);
  CString result;
  const auto count = static_cast<int>(indexes.GetSize());
  for (int i = 0; i < count; ++i) {
    const int t = static_cast<int>(indexes.GetAt(i));
    OITyp* type = LookupType(t, m_module);
    OITyp* real = type ? type->RealType() : nullptr;
    if (!real) return 0;
    CString typeText, valueText;
    bool wantValue = values != 0;
    if (types) {
      auto* p = (real->m_kind == 'O' || real->m_kind == 'P') ? dynamic_cast<OITypP*>(real->m_record) : nullptr;
      if (i > 1 && i == count - 1 && p && p->m_element == 1) {
        typeText = "...";
        wantValue = false;
      } else if (!TypeText(t, m_module, typeText)) {
        return 0;
      }
    }
    if (wantValue) {
      if (!mcu) return 0;
      const int place = mcu->GetArgumentPlace(i + 1, real, mode);
      if (place == 1) {
        if (!ValueText(real, format, valueText, argumentAddress)) return 0;
        const auto s = static_cast<DWORD>(real->GetSize());
        argumentAddress += s + ((s + argumentAddress) % static_cast<DWORD>(alignment));
      } else if (place == 2) {
        if (!mcu->FormatRegisterArgument(i + 1, real, nullptr, valueText)) return 0;
      } else {
        return 0;
      }
    }
    CString piece = typeText + " " + valueText;
    piece.Trim();
    if (i) result += ", ";
    result += piece;
  }
  text = result;
  return 1;
}

OTyp* OIFun::GetClassType() { return m_class ? m_class->m_owner : nullptr; }

void OIFun::AddLocal(OISym* symbol) {
  if (!symbol) return;
  if (!Locals()) m_localsHeld.SetTable(new OIMSym);
  m_localsHeld.Table()->Add(symbol);
  symbol->SetFunction(this);
}

bool OIFun::TakesFrameRecords() const { return !m_localsHeld.Table() && Roots().frameNames && Roots().holdsRecords; }

void OIFun::AddFrameLocal(const char* name, int typeIndex, std::int32_t offset) {
  if (!TakesFrameRecords()) {
    AddLocal(new OISym(name, 1, typeIndex, offset));
    return;
  }
  AddFrameRecord(Roots().frameNames->Id(name), typeIndex, offset);
}

namespace {
// Locals the records answer by name as the locals' table would: its name
// index takes them in their order and rehashes only past ten in one list,
// so the last of a name is the one found.  More records than these are
// made symbols before a look-up (kept short, as each look-up reads them
// all).
constexpr std::uint32_t kLocalsAnswered = 10;
constexpr std::uint32_t kRecordsAnswered = 64;
}  // namespace

std::int32_t OIFun::LastLocalRecord(std::uint32_t nameId) const {
  if (!m_localsHeld.Block()) return -1;
  const FrameBlock& block = *m_localsHeld.Block();
  if (block.locals > kLocalsAnswered || block.count > kRecordsAnswered) return -2;
  std::int32_t found = -1;
  for (std::uint32_t i = 0, local = 0; i < block.count; ++i) {
    const LocalRecord& r = block.items[i];
    if (!r.IsLocal()) continue;
    if (r.Low() == nameId) found = static_cast<std::int32_t>(local);
    ++local;
  }
  return found;
}

bool OIFun::AddRegisterRecord(std::uint32_t nameId, int typeIndex, int registerIndex) {
  std::int32_t local = LastLocalRecord(nameId);
  if (local == -2) return false;
  if (local < 0) {
    local = static_cast<std::int32_t>(m_localsHeld.Block() ? m_localsHeld.Block()->locals : 0);
    AppendRecord(LocalRecord{kRegisterLocalRecord | nameId, static_cast<std::uint32_t>(typeIndex), 0});
    ++m_localsHeld.Block()->locals;
  } else {
    // The local's own record: a frame variable takes no register.
    std::uint32_t i = 0;
    for (std::int32_t seen = -1; i < m_localsHeld.Block()->count; ++i)
      if (m_localsHeld.Block()->items[i].IsLocal() && ++seen == local) break;
    if (m_localsHeld.Block()->items[i].Sort() != kRegisterLocalRecord) return true;
  }
  AppendRecord(
      LocalRecord{kRegisterRecord | static_cast<std::uint32_t>(local), static_cast<std::uint32_t>(registerIndex), 0});
  return true;
}

int OIFun::AddLifeRecord(std::uint32_t nameId, DWORD start) {
  const FrameBlock* block = m_localsHeld.Block();
  if (!block) return 0;
  if (block->locals > kLocalsAnswered || block->count > kRecordsAnswered) return -2;
  // Back from the last record to the last local of the name, with the
  // locals whose register records came after (a register record follows
  // its local's).
  static_assert(kLocalsAnswered < 32);
  std::uint32_t registered = 0;  // bit k: local k has a register record
  std::uint32_t local = block->locals;
  for (std::uint32_t i = block->count; i-- > 0;) {
    const LocalRecord& r = block->items[i];
    if (r.Sort() == kRegisterRecord) {
      registered |= 1u << r.Low();
      continue;
    }
    if (!r.IsLocal()) continue;
    --local;
    if (r.Low() != nameId) continue;
    if (!(registered >> local & 1)) return -1;
    AppendRecord(LocalRecord{kLifeRecord | local, start, kNoAddress});
    m_holdsLives = true;
    return 1;
  }
  return 0;
}

void OIFun::AddLocalRegister(const char* name, int typeIndex, int registerIndex) {
  if (TakesFrameRecords() && AddRegisterRecord(Roots().frameNames->Id(name), typeIndex, registerIndex)) return;
  OIMSym* locals = Locals();
  OISym* s = locals ? locals->Find(name) : nullptr;
  if (!s) {
    s = new OISym(name, 2, typeIndex);
    AddLocal(s);
  }
  if (s->IsRegisterKind()) s->AddRegister(new OIReg(registerIndex));
}

int OIFun::AddLocalLife(const char* name, DWORD start) {
  if (TakesFrameRecords()) {
    const std::uint32_t id = Roots().frameNames->Find(name);
    if (id == FrameNames::kNoId) return 0;  // no local has the name
    const int added = AddLifeRecord(id, start);
    if (added != -2) return added;
  }
  OIMSym* locals = Locals();
  OISym* s = locals ? locals->Find(name) : nullptr;
  if (!s) return 0;
  if (!s->IsRegisterKind() || !s->m_registers || s->m_registers->GetCount() == 0) return -1;
  s->m_registers->GetAt(0)->AddLife(new OILif(start, kNoAddress));
  if (OIFun* f = s->Function()) f->m_holdsLives = true;
  return 1;
}

// Eight at first: a compiled function's locals most often fill them.
void OIFun::GrowFrameRecords() {
  FrameBlock* block = m_localsHeld.Block();
  GrowBlock(block, 8);
  m_localsHeld.SetBlock(block);
}

void OIFun::FitRecords() {
  FitBlockHeld(m_localsHeld);
  FitBlockHeld(m_deltasHeld);
  FitBlockHeld(m_endsHeld);
}

OIMSym* OIFun::Locals() const {
  FrameBlock* records = m_localsHeld.Block();
  if (!records) return m_localsHeld.Table();
  auto* self = const_cast<OIFun*>(this);
  const FrameNames& names = *Roots().frameNames;
  auto* table = new OIMSym;
  self->m_localsHeld.SetTable(table);
  // The symbols by their position among the locals, in a buffer kept for
  // the next function.
  thread_local std::vector<OISym*> made;
  made.clear();
  for (std::uint32_t i = 0; i < records->count; ++i) {
    const LocalRecord& r = records->items[i];
    if (r.IsLocal()) {
      const std::uint32_t id = r.Low();
      const bool frame = r.Sort() == kFrameRecord;
      auto* s =
          new OISym(names.texts[id], frame ? 1 : 2, static_cast<int>(r.a), frame ? static_cast<std::int32_t>(r.b) : 0);
      if (*s->Name()) s->m_nameHash = names.hashes[id];  // HashName of it, worked out once
      table->Add(s);
      s->SetFunction(self);
      made.push_back(s);
    } else if (r.Sort() == kRegisterRecord) {
      made[r.Low()]->AddRegister(new OIReg(static_cast<int>(r.a)));
    } else {
      made[r.Low()]->m_registers->GetAt(0)->AddLife(new OILif(r.a, r.b));
    }
  }
  FreeBlock(records);
  if (m_localsFinished) table->Finish(0);
  return table;
}

FrameNames::~FrameNames() {
  for (char* text : texts) FreeText(text);
}

std::uint64_t FrameNames::WordOf(const char* name, std::size_t length) {
  std::uint64_t word = 0;
  if (length <= 8) std::memcpy(&word, name, length);
  return word;
}

std::size_t FrameNames::KeyOf(const char* name, std::size_t length, std::uint64_t word) {
  if (length > 8) return TextKey(name, length);
  return static_cast<std::size_t>(((word ^ length) * 0x9E3779B97F4A7C15u) >> 32);
}

std::size_t FrameNames::SlotOf(const char* name, std::size_t length, std::uint64_t word) const {
  const std::size_t mask = m_slots.size() - 1;
  std::size_t at = KeyOf(name, length, word) & mask;
  for (; m_slots[at] != 0; at = (at + 1) & mask) {
    const std::uint32_t id = m_slots[at] - 1;
    if (m_lengths[id] == length && (length <= 8 ? m_words[id] == word : std::memcmp(texts[id], name, length) == 0))
      break;
  }
  return at;
}

std::uint32_t FrameNames::Find(const char* name) const {
  if (!name) name = "";
  if (m_slots.empty()) return kNoId;
  const std::size_t length = std::strlen(name);
  const std::uint32_t slot = m_slots[SlotOf(name, length, WordOf(name, length))];
  return slot != 0 ? slot - 1 : kNoId;
}

std::uint32_t FrameNames::Id(const char* name) {
  if (!name) name = "";
  return Id(name, std::strlen(name));
}

std::uint32_t FrameNames::Id(const char* name, std::size_t length) { return Id(name, length, WordOf(name, length)); }

std::uint32_t FrameNames::Id(const char* name, std::size_t length, std::uint64_t word) {
  if (m_slots.empty()) m_slots.assign(64, 0);
  const std::size_t at = SlotOf(name, length, word);
  if (m_slots[at] != 0) return m_slots[at] - 1;
  return Add(name, length, word, at);
}

std::uint32_t FrameNames::Add(const char* name, std::size_t length, std::uint64_t word, std::size_t at) {
  char* text = AllocTextBytes(static_cast<int>(length + 1));
  std::memcpy(text, name, length);
  text[length] = '\0';
  const auto id = static_cast<std::uint32_t>(texts.size());
  texts.push_back(text);
  hashes.push_back(*text ? HashName(text) : 0);
  m_lengths.push_back(static_cast<std::uint32_t>(length));
  m_words.push_back(word);
  m_slots[at] = id + 1;
  if (2 * texts.size() > m_slots.size()) {  // at most half full
    std::vector<std::uint32_t> slots(2 * m_slots.size(), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t k = 0; k < texts.size(); ++k) {
      std::size_t free = KeyOf(texts[k], m_lengths[k], m_words[k]) & mask;
      while (slots[free] != 0) free = (free + 1) & mask;
      slots[free] = k + 1;
    }
    m_slots = std::move(slots);
  }
  return id;
}

void OIFun::AddNestedFunction(OIFun* function) {
  if (!function) return;
  if (!m_nested) m_nested = new OIMFun;
  m_nested->Add(function);
  function->m_parent = this;
  function->m_module = Outermost()->m_module;
  function->TakeProcedureType();
}

void OIFun::AddStackDelta(std::int32_t offset, std::int32_t delta) {
  if (!m_parent) m_spFrame = 1;
  if (!m_deltasHeld.Table() && !m_localsFinished && Roots().holdsRecords) {
    PairBlock* pairs = m_deltasHeld.Block();
    if (!pairs || pairs->count == pairs->room) GrowBlock(pairs);
    pairs->items[pairs->count++] = Pair{offset, delta};
    m_deltasHeld.SetBlock(pairs);
    return;
  }
  // Into a table asked for already, or one of a finished function.
  if (!Deltas()) m_deltasHeld.SetTable(new OIMDlt);
  auto* record = new OIDlt(offset, delta);
  m_deltasHeld.Table()->Add(record);
  record->m_function = this;
}

void OIFun::AddRegisterEnd(std::int32_t registerIndex, DWORD end) {
  if (!m_endsHeld.Table() && !m_localsFinished && Roots().holdsRecords) {
    PairBlock* pairs = m_endsHeld.Block();
    if (!pairs || pairs->count == pairs->room) GrowBlock(pairs);
    pairs->items[pairs->count++] = Pair{registerIndex, static_cast<std::int32_t>(end)};
    m_endsHeld.SetBlock(pairs);
    return;
  }
  if (!RegisterEnds()) m_endsHeld.SetTable(new OIMDed);
  auto* record = new OIDed(registerIndex, end);
  m_endsHeld.Table()->Add(record);
  record->m_function = this;
}

namespace {
// The table of records made of a function's pairs, in their order; `finish`
// gives it the state its function's Finish left (when it ran).
template <class Table, class Record, class Finish>
Table* TableOfPairs(OIFun::Held<Table, OIFun::PairBlock>& slot, OIFun* owner, Finish finish) {
  OIFun::PairBlock* held = slot.Block();
  if (!held) return slot.Table();
  auto* table = new Table;
  slot.SetTable(table);
  for (std::uint32_t i = 0; i < held->count; ++i) {
    auto* record = new Record(held->items[i].first, static_cast<DWORD>(held->items[i].second));
    table->Add(record);
    record->m_function = owner;
  }
  FreeBlock(held);
  finish(*table);
  return table;
}
}  // namespace

OIMDlt* OIFun::Deltas() {
  return TableOfPairs<OIMDlt, OIDlt>(m_deltasHeld, this, [this](OIMDlt& table) {
    if (!m_localsFinished) return;
    table.m_sort = kSortByOffset;  // the pairs were sorted
    table.Trim();
    table.m_finished = 1;
  });
}

OIMDed* OIFun::RegisterEnds() {
  return TableOfPairs<OIMDed, OIDed>(m_endsHeld, this, [this](OIMDed& table) {
    if (!m_localsFinished) return;
    table.Trim();
    table.m_finished = 1;
  });
}

std::int32_t OIFun::RegisterEndCount() const {
  if (m_endsHeld.Block()) return static_cast<std::int32_t>(m_endsHeld.Block()->count);
  return m_endsHeld.Table() ? m_endsHeld.Table()->GetCount() : 0;
}

void OIFun::RegisterEndAt(std::int32_t i, std::int32_t& registerIndex, DWORD& end) const {
  if (m_endsHeld.Block()) {
    registerIndex = m_endsHeld.Block()->items[i].first;
    end = static_cast<DWORD>(m_endsHeld.Block()->items[i].second);
    return;
  }
  const OIDed* e = m_endsHeld.Table()->GetAt(i);
  registerIndex = e->m_index;
  end = e->m_end;
}

void OIFun::Relocate(DWORD from, DWORD length, std::int32_t delta) {
  if (!InWindow(m_start, from, length)) return;
  Locals();  // life ranges held as records move with the symbols
  if (m_nested) {
    m_nested->Relocate(from, length, delta);
    m_nested->Sort(kSortReset | kSortByAddress);
  }
  if (OIMSym* locals = m_localsHeld.Table())
    for (std::int32_t i = 0; i < locals->GetCount(); ++i) locals->GetAt(i)->Relocate(from, length, delta);
  m_start += static_cast<DWORD>(delta);
}

void OIFun::Finish(int) {
  if (m_localsHeld.Table()) m_localsHeld.Table()->Finish(0);
  m_localsFinished = true;
  if (m_nested) m_nested->Finish(0);
  if (m_deltasHeld.Block()) {
    PairBlock& pairs = *m_deltasHeld.Block();
    ShellSortItems(
        pairs.items, static_cast<std::int32_t>(pairs.count),
        [](const Pair& a, const Pair& b) { return a.first < b.first; },
        [&pairs](std::int32_t a, std::int32_t b) { std::swap(pairs.items[a], pairs.items[b]); });
  } else if (m_deltasHeld.Table() && !m_deltasHeld.Table()->m_finished) {
    m_deltasHeld.Table()->Sort(kSortByOffset);
    m_deltasHeld.Table()->Trim();
    m_deltasHeld.Table()->m_finished = 1;
  }
  if (m_endsHeld.Table() && !m_endsHeld.Table()->m_finished) {
    m_endsHeld.Table()->Trim();
    m_endsHeld.Table()->m_finished = 1;
  }
}

// ---- OISym ----

OISym::OISym(const char* name, int kind, int typeIndex, std::int32_t location, const char* valueText,
             const char* secondName)
    : m_name(name), m_kind(kind), m_typeIndex(typeIndex), m_location(location) {
  if (kind == 16) {
    m_extra.Set(valueText);
    return;
  }
  // The second name is most often the name: one text for both.
  if (secondName && (secondName == name || std::strcmp(secondName, name ? name : "") == 0) && name)
    m_extra.Share(m_name);
  else
    m_extra.Set(secondName);
}

OISym::OISym(std::string_view name, int kind, int typeIndex, std::int32_t location)
    : m_kind(kind), m_typeIndex(typeIndex), m_location(location) {
  m_name.Set(name.data(), name.size());
  m_extra.Share(m_name);
}

OISym::~OISym() { delete m_registers; }

OIMod* OISym::Module() const {
  const OIFun* function = Function();
  return function ? function->m_module : reinterpret_cast<OIMod*>(m_owner);
}

int OISym::GetTypeSize() {
  if (!Module()) return Roots().mcu ? Roots().mcu->GetBuiltinSize(0) : 0;
  return TypeSize(m_typeIndex, Module());
}

int OISym::GetTypeText(CString& text) {
  if (TypeText(m_typeIndex, Module(), text)) return 1;
  text.Empty();
  return 0;
}

OMod* OISym::GetModule() { return Module(); }

OFun* OISym::GetFunction(int outermost) {
  if (!Function()) return nullptr;
  return outermost ? Function()->Outermost() : Function();
}

OTyp* OISym::GetType() { return LookupType(m_typeIndex, Module()); }

int OISym::IsLiveAt(DWORD address) {
  switch (m_kind) {
    case 1:
      return Function() && Function()->Contains(address) && Function()->GetStackDeltaAt(address) >= 0;
    case 2:
      return Function() && Function()->Contains(address) && m_registers && m_registers->FindLiveAt(address);
    case 3:
      return Module() && Module()->FindSectionByAddress(address) != nullptr;
    case 8:
      return 1;
    default:
      return 0;
  }
}

DWORD OISym::GetAddress() { return HasAddress() ? static_cast<DWORD>(m_location) : kNoAddress; }

DWORD OISym::GetFrameOffset() { return m_kind == 1 || m_kind == 10 ? static_cast<DWORD>(m_location) : kNoAddress; }

DWORD OISym::GetLocationAt(DWORD address) {
  if (!IsRegisterKind() || !m_registers) return kNoAddress;
  OIReg* reg = m_registers->FindLiveAt(address);
  return reg ? static_cast<DWORD>(reg->m_index) : kNoAddress;
}

int OISym::GetRegisterIndexes(CDWordArray& indexes) {
  indexes.RemoveAll();
  if (!IsRegisterKind() || !m_registers) return 0;
  for (std::int32_t i = 0; i < m_registers->GetCount(); ++i)
    indexes.Add(static_cast<DWORD>(m_registers->GetAt(i)->m_index));
  return indexes.GetSize() > 0;
}

LPCSTR OISym::GetValueText() { return ValueText(); }

int OISym::GetConstantValue() { return m_kind == 17 ? m_location : 0; }

int OISym::GetLifeRanges(int registerIndex, CDWordArray& starts, CDWordArray& ends) {
  starts.RemoveAll();
  ends.RemoveAll();
  if (registerIndex < 0 || !IsRegisterKind() || !m_registers) return -1;
  OIReg* reg = m_registers->FindByIndex(registerIndex);
  if (!reg) return -1;
  for (std::int32_t i = 0; reg->m_lives && i < reg->m_lives->GetCount(); ++i) {
    starts.Add(reg->m_lives->GetAt(i)->m_start);
    ends.Add(reg->m_lives->GetAt(i)->m_end);
  }
  return static_cast<int>(starts.GetSize());
}

void OISym::AddRegister(OIReg* reg) {
  if (!reg || !IsRegisterKind()) return;
  if (!m_registers) m_registers = new OIMReg;
  m_registers->Add(reg);
  reg->m_symbol = this;
}

void OISym::Relocate(DWORD from, DWORD length, std::int32_t delta) {
  if (IsRegisterKind() && m_registers) {
    for (std::int32_t r = 0; r < m_registers->GetCount(); ++r) {
      OIMLif* lives = m_registers->GetAt(r)->m_lives;
      for (std::int32_t i = 0; lives && i < lives->GetCount(); ++i) {
        OILif* life = lives->GetAt(i);
        if (!InWindow(life->m_start, from, length)) continue;
        life->m_start += static_cast<DWORD>(delta);
        life->m_end += static_cast<DWORD>(delta);
      }
    }
  } else if ((HasAddress() || m_kind == 19) && InWindow(static_cast<DWORD>(m_location), from, length)) {
    m_location = static_cast<std::int32_t>(static_cast<DWORD>(m_location) + static_cast<DWORD>(delta));
  }
}

void OISym::Finish(int) {
  if (!m_registers || m_registers->m_finished) return;
  for (std::int32_t i = 0; i < m_registers->GetCount(); ++i)
    if (OIMLif* lives = m_registers->GetAt(i)->m_lives) {
      lives->Trim();
      lives->m_finished = 1;
    }
  m_registers->Trim();
  m_registers->m_finished = 1;
}

// ---- OIReg ----

OIReg::~OIReg() { delete m_lives; }

void OIReg::AddLife(OILif* life) {
  if (!life) return;
  if (!m_lives) m_lives = new OIMLif;
  m_lives->Add(life);
  life->m_register = this;
}

}  // namespace objread
