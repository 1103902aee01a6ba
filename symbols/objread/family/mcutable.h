// What the family parts of the reader share: the table-driven part of a
// processor description (built-in types and register names from constant
// tables), the description of the 8/16-bit families, and the closing
// reader class.
#pragma once

#include <cstddef>
#include <cstring>

#include "objread/ieee695.h"
#include "symbols/omf.h"

namespace objread {

struct FamilyBuiltin {
  int index;
  int size;
  int kind;
  const char* name;  // none: the entry carries only its size
};

class OMcuTable : public OMcu {
 public:
  // Entries of the overrides come before those of the builtins.
  OMcuTable(const FamilyBuiltin* builtins, std::size_t builtinCount, const char* const* registers,
            std::size_t registerCount, const FamilyBuiltin* overrides = nullptr, std::size_t overrideCount = 0)
      : m_builtins(builtins),
        m_builtinCount(builtinCount),
        m_overrides(overrides),
        m_overrideCount(overrideCount),
        m_registers(registers),
        m_registerCount(registerCount) {}
  // Entries not listed hold {0, -1, -1, none}; indexes of 256 and above
  // have none.
  int GetBuiltinSize(int index) override;
  LPCSTR GetRegisterName(int number) override;
  int GetBuiltinCount() override { return 256; }
  int GetBuiltinType(int entry, OMcuBuiltin& out) override;

 private:
  const FamilyBuiltin* Find(int index) const;
  const FamilyBuiltin* m_builtins;
  std::size_t m_builtinCount;
  const FamilyBuiltin* m_overrides;
  std::size_t m_overrideCount;
  const char* const* m_registers;
  std::size_t m_registerCount;
};

// The built-in types of the 8/16-bit families (Vorn and Kavel/C).
extern const FamilyBuiltin kSmallCoreBuiltins[];
extern const std::size_t kSmallCoreBuiltinCount;

// Placement and register texts shared by the 8/16-bit families: arguments
// 1 to 3 of at most 4 bytes go in registers, shown as "register".
int SmallCoreArgumentPlace(int argumentNumber, OTyp* type, int placementMode);
int SmallCoreRegisterArgument(int argumentNumber, CString& text);

// The processor description of an 8/16-bit family: the shared built-in
// types, placement and register texts, byte pushes, the family's
// registers and stack alignment.
class OMcuTSmallCore : public OMcuTable {
 public:
  template <std::size_t N>
  OMcuTSmallCore(const char* const (&registers)[N], int stackAlignment)
      : OMcuTable(kSmallCoreBuiltins, kSmallCoreBuiltinCount, registers, N), m_stackAlignment(stackAlignment) {}
  int GetPushUnit() override { return 1; }
  int GetArgumentPlace(int argumentNumber, OTyp* type, int placementMode) override {
    return SmallCoreArgumentPlace(argumentNumber, type, placementMode);
  }
  int FormatRegisterArgument(int argumentNumber, OTyp*, void*, CString& text) override {
    return SmallCoreRegisterArgument(argumentNumber, text);
  }
  int GetStackAlignment() override { return m_stackAlignment; }

 private:
  int m_stackAlignment;
};

// A family's reader: the core reader over the processor description Description,
// taking the version-key names of the family's compilers
// (Description::kVersionKeys) as version keys.
template <class Description>
class OmfIEEE695Family : public OmfIEEE695 {
 public:
  explicit OmfIEEE695Family(int posting) : OmfIEEE695(posting, new Description) {}
  int IsVersionKey(const char* name) override {
    if (!name) return 0;
    for (const char* key : Description::kVersionKeys)
      if (std::strcmp(name, key) == 0) return 1;
    return 0;
  }
};

}  // namespace objread
