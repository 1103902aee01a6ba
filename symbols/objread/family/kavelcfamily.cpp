#include "kavelcfamily.h"

#include <cstring>

namespace objread {

namespace {
constexpr const char* kKavelCRegisters[] = {"W",  "A",  "B",  "C",  "D",  "E",  "H", "L",
                                            "WA", "BC", "DE", "HL", "IX", "IY", "SP"};
}  // namespace

OMcuTKavelC::OMcuTKavelC()
    : OMcuTable(kSmallCoreBuiltins, kSmallCoreBuiltinCount, kKavelCRegisters,
                sizeof kKavelCRegisters / sizeof kKavelCRegisters[0]) {}

int OMcuTKavelC::GetArgumentPlace(int argumentNumber, OTyp* type, int placementMode) {
  return SmallCoreArgumentPlace(argumentNumber, type, placementMode);
}

int OMcuTKavelC::FormatRegisterArgument(int argumentNumber, OTyp*, void*, CString& text) {
  return SmallCoreRegisterArgument(argumentNumber, text);
}

int OmfIEEE695TKavelC::IsVersionKey(const char* name) { return name && std::strcmp(name, "_CKavelC_VERSION") == 0; }

}  // namespace objread
