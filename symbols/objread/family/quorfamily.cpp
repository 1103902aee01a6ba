#include "quorfamily.h"

#include <cstring>

namespace objread {

namespace {
// Where the Quor types differ from those of the 8/16-bit families: 64-bit
// and C++ types, 4-byte int and pointers, 8-byte long double.
const FamilyBuiltin kQuorBuiltins[] = {
    {8, 8, 229, "signed long long"},
    {9, 8, 230, "unsigned long long"},
    {12, 8, 203, "long double"},
    {16, 4, 176, "int"},
    {18, 4, 177, "unsigned int"},
    {26, 4, 231, "bool"},
    {27, 2, 232, "wchar_t"},
    {72, 4, 78, nullptr},
    {73, 4, 79, nullptr},
};

constexpr const char* kQuorRegisters[] = {
    "r0",  "r1",  "r2",  "r3",  "r4",  "r5",  "r6",  "r7",  "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15",
    "r16", "r17", "r18", "r19", "r20", "r21", "r22", "r23", "r24", "r25", "r26", "r27", "r28", "r29", "r30", "r31",
};

constexpr const char* kQuorArgumentRegisters[] = {"R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11"};
}  // namespace

OMcuTQuor::OMcuTQuor()
    : OMcuTable(kSmallCoreBuiltins, kSmallCoreBuiltinCount, kQuorRegisters,
                sizeof kQuorRegisters / sizeof kQuorRegisters[0], kQuorBuiltins,
                sizeof kQuorBuiltins / sizeof kQuorBuiltins[0]) {
  m_instructionSetFlag = 1;
}

int OMcuTQuor::GetArgumentPlace(int argumentNumber, OTyp* type, int placementMode) {
  if (placementMode == 256) return type && type->GetSize() <= 8 && argumentNumber <= 8 ? 2 : 1;
  if (placementMode == 0x8000) return 1;
  return 0;
}

int OMcuTQuor::FormatRegisterArgument(int argumentNumber, OTyp*, void*, CString& text) {
  if (argumentNumber < 1 || argumentNumber > 8) return 0;
  text = kQuorArgumentRegisters[argumentNumber - 1];
  return 1;
}

}  // namespace objread
