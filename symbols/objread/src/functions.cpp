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
  m_memberKind = kind >= 17 && kind <= 20 ? static_cast<std::int32_t>(kind) : 16;
  m_access = MemberAccess(memberFlags);
  m_static = (memberFlags >> 6) & 1;
  m_extra = m_memberKind == 19 || m_memberKind == 20 ? extra : -1;
}

OIFun::~OIFun() {
  delete m_registerEnds;
  delete m_deltas;
  delete m_nested;
  delete m_locals;
  if (m_frameLocals) PoolFree(m_frameLocals, FrameBlock::BytesFor(m_frameLocals->room));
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
  if (!m_spFrame || !Contains(address) || !m_deltas) return -1;
  const auto offset = static_cast<std::int64_t>(address - m_start);
  int delta = -1;
  for (std::int32_t i = 0; i < m_deltas->GetCount(); ++i)
    if (m_deltas->GetAt(i)->m_offset <= offset) delta = m_deltas->GetAt(i)->m_delta;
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
  if (!Locals()) m_locals = new OIMSym;
  m_locals->Add(symbol);
  symbol->m_function = this;
  symbol->m_module = m_module;
}

bool OIFun::TakesFrameRecords() const { return !m_locals && Roots().frameNames; }

void OIFun::AddFrameLocal(const char* name, int typeIndex, std::int32_t offset) {
  if (!TakesFrameRecords()) {
    AddLocal(new OISym(name, 1, typeIndex, offset));
    return;
  }
  AddFrameRecord(Roots().frameNames->Id(name), typeIndex, offset);
}

void OIFun::GrowFrameRecords() {
  const std::uint32_t room = m_frameLocals ? 2 * m_frameLocals->room : 4;
  auto* block = static_cast<FrameBlock*>(PoolAlloc(FrameBlock::BytesFor(room)));
  block->count = 0;
  block->room = room;
  if (m_frameLocals) {
    std::memcpy(block->items, m_frameLocals->items, m_frameLocals->count * sizeof(FrameLocal));
    block->count = m_frameLocals->count;
    PoolFree(m_frameLocals, FrameBlock::BytesFor(m_frameLocals->room));
  }
  m_frameLocals = block;
}

OIMSym* OIFun::Locals() const {
  if (!m_frameLocals) return m_locals;
  auto* self = const_cast<OIFun*>(this);
  FrameBlock* records = self->m_frameLocals;
  self->m_frameLocals = nullptr;
  const FrameNames& names = *Roots().frameNames;
  auto* table = new OIMSym;
  self->m_locals = table;
  for (std::uint32_t i = 0; i < records->count; ++i) {
    const FrameLocal& r = records->items[i];
    auto* s = new OISym(names.texts[r.name], 1, r.typeIndex, r.offset);
    if (*s->Name()) s->m_nameHash = names.hashes[r.name];  // HashName of it, worked out once
    table->Add(s);
    s->m_function = self;
    s->m_module = m_module;
  }
  PoolFree(records, FrameBlock::BytesFor(records->room));
  if (m_localsFinished) table->Finish(0);
  return table;
}

FrameNames::~FrameNames() {
  for (char* text : texts) FreeText(text);
}

std::uint32_t FrameNames::Id(const char* name) {
  if (!name) name = "";
  return Id(name, std::strlen(name));
}

std::uint32_t FrameNames::Id(const char* name, std::size_t length) {
  const std::uint32_t key = TextKey(name, length);
  if (m_slots.empty()) m_slots.assign(64, 0);
  std::size_t mask = m_slots.size() - 1;
  std::size_t at = key & mask;
  for (; m_slots[at] != 0; at = (at + 1) & mask) {
    const std::uint32_t id = m_slots[at] - 1;
    if (m_lengths[id] == length && std::memcmp(texts[id], name, length) == 0) return id;
  }
  char* text = AllocTextBytes(static_cast<int>(length + 1));
  std::memcpy(text, name, length);
  text[length] = '\0';
  const auto id = static_cast<std::uint32_t>(texts.size());
  texts.push_back(text);
  hashes.push_back(*text ? HashName(text) : 0);
  m_lengths.push_back(static_cast<std::uint32_t>(length));
  m_slots[at] = id + 1;
  if (2 * texts.size() > m_slots.size()) {  // at most half full
    std::vector<std::uint32_t> slots(2 * m_slots.size(), 0);
    mask = slots.size() - 1;
    for (std::uint32_t k = 0; k < texts.size(); ++k) {
      std::size_t free = TextKey(texts[k], m_lengths[k]) & mask;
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

void OIFun::AddStackDelta(OIDlt* delta) {
  if (!delta) return;
  if (!m_deltas) m_deltas = new OIMDlt;
  m_deltas->Add(delta);
  delta->m_function = this;
  if (!m_parent) m_spFrame = 1;
}

void OIFun::AddRegisterEnd(OIDed* end) {
  if (!end) return;
  if (!m_registerEnds) m_registerEnds = new OIMDed;
  m_registerEnds->Add(end);
  end->m_function = this;
}

void OIFun::Relocate(DWORD from, DWORD length, std::int32_t delta) {
  if (!InWindow(m_start, from, length)) return;
  if (m_nested) {
    m_nested->Relocate(from, length, delta);
    m_nested->Sort(kSortReset | kSortByAddress);
  }
  if (m_locals)
    for (std::int32_t i = 0; i < m_locals->GetCount(); ++i) m_locals->GetAt(i)->Relocate(from, length, delta);
  m_start += static_cast<DWORD>(delta);
}

void OIFun::Finish(int) {
  if (m_locals) m_locals->Finish(0);
  m_localsFinished = true;
  if (m_nested) m_nested->Finish(0);
  if (m_deltas && !m_deltas->m_finished) {
    m_deltas->Sort(kSortByOffset);
    m_deltas->Trim();
    m_deltas->m_finished = 1;
  }
  if (m_registerEnds && !m_registerEnds->m_finished) {
    m_registerEnds->Trim();
    m_registerEnds->m_finished = 1;
  }
}

// ---- OISym ----

OISym::OISym(const char* name, int kind, int typeIndex, std::int32_t location, const char* valueText,
             const char* secondName)
    : m_name(name),
      m_kind(kind),
      m_typeIndex(typeIndex),
      m_location(location),
      m_valueText(valueText),
      m_secondName(secondName) {}

OISym::~OISym() { delete m_registers; }

int OISym::GetTypeSize() {
  if (!m_module) return Roots().mcu ? Roots().mcu->GetBuiltinSize(0) : 0;
  return TypeSize(m_typeIndex, m_module);
}

int OISym::GetTypeText(CString& text) {
  if (TypeText(m_typeIndex, m_module, text)) return 1;
  text.Empty();
  return 0;
}

OMod* OISym::GetModule() { return m_module; }

OFun* OISym::GetFunction(int outermost) {
  if (!m_function) return nullptr;
  return outermost ? m_function->Outermost() : m_function;
}

OTyp* OISym::GetType() { return LookupType(m_typeIndex, m_module); }

int OISym::IsLiveAt(DWORD address) {
  switch (m_kind) {
    case 1:
      return m_function && m_function->Contains(address) && m_function->GetStackDeltaAt(address) >= 0;
    case 2:
      return m_function && m_function->Contains(address) && m_registers && m_registers->FindLiveAt(address);
    case 3:
      return m_module && m_module->FindSectionByAddress(address) != nullptr;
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

LPCSTR OISym::GetValueText() { return m_kind == 16 ? m_valueText.Get() : nullptr; }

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
