#include "mcutable.h"

namespace objread {

const FamilyBuiltin kSmallCoreBuiltins[] = {
    {0, 1, 191, "label"},
    {1, 0, 214, "void"},
    {2, 1, 194, "signed char"},
    {3, 1, 195, "unsigned char"},
    {5, 2, 201, "unsigned short int"},
    {7, 4, 205, "unsigned long"},
    {10, 4, 198, "float"},
    {11, 8, 196, "double"},
    {12, 10, 203, "long double"},
    {15, 1, 202, "instruction address"},
    {16, 2, 176, "int"},
    {18, 2, 177, "unsigned int"},
    {19, 1, 178, "char"},
    {20, 4, 179, "long"},
    {22, 2, 180, "unsigned short"},
    {23, 2, 181, "short int"},
    {64, 1, 182, "signed 8-bit"},
    {65, 2, 183, "signed 16-bit"},
    {66, 3, 184, "signed 24-bit"},
    {67, 4, 185, "signed 32-bit"},
    {68, 1, 225, "unsigned 8-bit"},
    {69, 2, 226, "unsigned 16-bit"},
    {70, 3, 227, "unsigned 24-bit"},
    {71, 4, 228, "unsigned 32-bit"},
    {72, 2, 78, nullptr},
    {73, 2, 79, nullptr},
    {74, 4, 80, nullptr},
    {75, 4, 168, "signed"},
    {76, 4, 169, "unsigned"},
    {77, 0, 164, nullptr},
    {79, 0, 173, nullptr},
};
const std::size_t kSmallCoreBuiltinCount = sizeof kSmallCoreBuiltins / sizeof kSmallCoreBuiltins[0];

const FamilyBuiltin* OMcuTable::Find(int index) const {
  for (std::size_t i = 0; i < m_overrideCount; ++i)
    if (m_overrides[i].index == index) return &m_overrides[i];
  for (std::size_t i = 0; i < m_builtinCount; ++i)
    if (m_builtins[i].index == index) return &m_builtins[i];
  return nullptr;
}

int OMcuTable::GetBuiltinSize(int index) {
  const FamilyBuiltin* e = index >= 0 && index < 256 ? Find(index) : nullptr;
  return e ? e->size : 0;
}

LPCSTR OMcuTable::GetRegisterName(int number) {
  return number >= 0 && static_cast<std::size_t>(number) < m_registerCount ? m_registers[number] : nullptr;
}

int OMcuTable::GetBuiltinType(int entry, OMcuBuiltin& out) {
  if (entry < 0 || entry >= 256) return 0;
  const FamilyBuiltin* e = Find(entry);
  if (!e) {
    out = OMcuBuiltin{0, -1, -1, nullptr};
    return 0;
  }
  out = OMcuBuiltin{e->size, e->index, e->kind, e->name};
  return e->name != nullptr;
}

int SmallCoreArgumentPlace(int argumentNumber, OTyp* type, int placementMode) {
  if (placementMode == 256) return type && type->GetSize() <= 4 && argumentNumber <= 3 ? 2 : 1;
  if (placementMode == 0x8000) return 1;
  return 0;
}

int SmallCoreRegisterArgument(int argumentNumber, CString& text) {
  if (argumentNumber > 3) return 0;
  text = "register";
  return 1;
}

}  // namespace objread
