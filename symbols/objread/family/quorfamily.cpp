#include "quorfamily.h"

#include <cstring>

namespace objread {

namespace {
const FamilyBuiltin kQuorBuiltins[] = {
    {0, 1, 191, "label"},
    {1, 0, 214, "void"},
    {2, 1, 194, "signed char"},
    {3, 1, 195, "unsigned char"},
    {5, 2, 201, "unsigned short int"},
    {7, 4, 205, "unsigned long"},
    {8, 8, 229, "signed long long"},
    {9, 8, 230, "unsigned long long"},
    {10, 4, 198, "float"},
    {11, 8, 196, "double"},
    {12, 8, 203, "long double"},
    {15, 1, 202, "instruction address"},
    {16, 4, 176, "int"},
    {18, 4, 177, "unsigned int"},
    {19, 1, 178, "char"},
    {20, 4, 179, "long"},
    {22, 2, 180, "unsigned short"},
    {23, 2, 181, "short int"},
    {26, 4, 231, "bool"},
    {27, 2, 232, "wchar_t"},
    {64, 1, 182, "signed 8-bit"},
    {65, 2, 183, "signed 16-bit"},
    {66, 3, 184, "signed 24-bit"},
    {67, 4, 185, "signed 32-bit"},
    {68, 1, 225, "unsigned 8-bit"},
    {69, 2, 226, "unsigned 16-bit"},
    {70, 3, 227, "unsigned 24-bit"},
    {71, 4, 228, "unsigned 32-bit"},
    {72, 4, 78, nullptr},
    {73, 4, 79, nullptr},
    {74, 4, 80, nullptr},
    {75, 4, 168, "signed"},
    {76, 4, 169, "unsigned"},
    {77, 0, 164, nullptr},
    {79, 0, 173, nullptr},
};

constexpr const char* kQuorRegisters[] = {
    "r0",  "r1",  "r2",  "r3",  "r4",  "r5",  "r6",  "r7",  "r8",  "r9",  "r10",
    "r11", "r12", "r13", "r14", "r15", "r16", "r17", "r18", "r19", "r20", "r21",
    "r22", "r23", "r24", "r25", "r26", "r27", "r28", "r29", "r30", "r31",
};

constexpr const char* kQuorArgumentRegisters[] = {"R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11"};
}  // namespace

OMcuTQuor::OMcuTQuor()
    : OMcuTable(kQuorBuiltins, sizeof kQuorBuiltins / sizeof kQuorBuiltins[0], kQuorRegisters,
                sizeof kQuorRegisters / sizeof kQuorRegisters[0]) {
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

int OmfIEEE695TQuor::IsVersionKey(const char* name) {
  return name && (std::strcmp(name, "_CQuor_VERSION") == 0 || std::strcmp(name, "_CPPQuor_VERSION") == 0);
}

}  // namespace objread
