// SymStore's built-in C types and the type queries that fall back to them.
#include <atomic>
#include <vector>

#include "symstore/evalview.h"
#include "symstore/module.h"

namespace symstore {
namespace {

struct BuiltinRow {
  std::int32_t index;
  std::int32_t kind;
  const char* name;
  std::int32_t size;
};

const BuiltinRow kBuiltinRows[] = {
    {0, 191, "label", 1},
    {1, 214, "void", 0},
    {2, 194, "signed char", 1},
    {3, 195, "unsigned char", 1},
    {5, 201, "unsigned short int", 2},
    {7, 205, "unsigned long", 4},
    {10, 198, "float", 4},
    {11, 196, "double", 8},
    {12, 203, "long double", 10},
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
    {75, 168, "signed", 4},
    {76, 169, "unsigned", 4},
    {26, 231, "bool", 4},
    {27, 232, "wchar_t", 2},
    {8, 229, "signed long long", 8},
    {9, 230, "unsigned long long", 8},
};

std::vector<OITyp*>& Builtins() {
  static std::vector<OITyp*> types;
  return types;
}

std::atomic<std::int32_t>& PointerCounter() {
  static std::atomic<std::int32_t> counter{0x7FFFFFFF};
  return counter;
}

OITyp* AsBuiltin(OTyp* type) { return static_cast<OITyp*>(type); }

}  // namespace

OITyp::OITyp(std::int32_t index, std::int32_t kind, const char* name, std::int32_t size)
    : m_index(index), m_kind(kind), m_name(name ? name : ""), m_size(size) {}

OITyp::~OITyp() {
  delete m_pointerTo;
  if (m_kind == 79 || m_kind == 80) delete m_pointerData;
}

OTyp* OITyp::GetPointerType() {
  if (!m_pointerTo) {
    auto* p = new OITyp(PointerCounter().fetch_sub(1), 80, "", 4);
    p->m_pointerData = new OITypP(m_index, p);
    m_pointerTo = p;
  }
  return m_pointerTo;
}

void CreateBuiltinTypes() {
  FreeBuiltinTypes();
  for (const BuiltinRow& r : kBuiltinRows) Builtins().push_back(new OITyp(r.index, r.kind, r.name, r.size));
}

void FreeBuiltinTypes() {
  for (OITyp* t : Builtins()) delete t;
  Builtins().clear();
}

bool IsBuiltinTypeObject(const OTyp* type) {
  for (OITyp* t : Builtins())
    for (OITyp* p = t; p; p = p->m_pointerTo)
      if (p == type) return true;
  return false;
}

int BuiltinTypeCount() { return static_cast<int>(Builtins().size()); }

OITyp* FindBuiltinType(std::int32_t index) {
  for (OITyp* t : Builtins())
    for (OITyp* p = t; p; p = p->m_pointerTo)
      if (p->m_index == index) return p;
  return nullptr;
}

int IsLive() { return IsReaderLoaded(); }

int TypeIndex(OTyp* type) {
  if (!type) return 0;
  return IsLive() ? type->GetIndex() : AsBuiltin(type)->m_index;
}

int TypeBaseIndex(OTyp* type) {
  if (!type) return 0;
  return IsLive() ? type->GetBaseTypeIndex() : AsBuiltin(type)->m_index;
}

int TypeKind(OTyp* type) {
  if (!type) return 191;
  return IsLive() ? type->GetKind() : AsBuiltin(type)->m_kind;
}

int TypeText(OTyp* type, CString& text) {
  text.Empty();
  if (!type) return 0;
  if (IsLive()) return type->GetTypeText(text);
  text = AsBuiltin(type)->m_name;
  return text.GetLength();
}

OTyp* TypeReal(OTyp* type) {
  if (!type) return nullptr;
  return IsLive() ? type->GetRealType() : type;
}

int TypeSize(OTyp* type) {
  if (!type) return 0;
  if (!IsLive()) return AsBuiltin(type)->m_size;
  OTyp* real = type->GetRealType();
  return real ? real->GetSize() : 0;
}

OTyp* TypePointerTo(OTyp* type) {
  if (!type) return nullptr;
  return type->GetPointerType();
}

int TypePointerElement(OTyp* type) {
  if (!type) return -1;
  if (!IsLive()) {
    OITypP* data = AsBuiltin(type)->m_pointerData;
    return data ? data->m_element : -1;
  }
  OTyp* real = type->GetRealType();
  OTypP* data = real ? real->AsTypeP() : nullptr;
  return data ? data->GetElementTypeIndex() : -1;
}

OTyp* GetTypeByIndex(int index, OMod* module) {
  if (!IsLive()) return FindBuiltinType(index);
  return CurrentReader()->GetType(index, module);
}

}  // namespace symstore
