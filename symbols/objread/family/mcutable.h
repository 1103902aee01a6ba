// The table-driven part of a family's processor description: built-in
// types and register names from constant tables.
#pragma once

#include <cstddef>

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

}  // namespace objread
