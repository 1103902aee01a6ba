#include "vornfamily.h"

#include <cstring>

namespace objread {

namespace {
constexpr const char* kVornRegisters[] = {
    "W",   "A",   "QW",   "QA",   "B",    "C",    "QB",  "QC",  "D",    "E",    "QD",  "QE",  "H",    "L",
    "QH",  "QL",  "IXH",  "IXL",  "QIXH", "QIXL", "IYH", "IYL", "QIYH", "QIYL", "IZH", "IZL", "QIZH", "QIZL",
    "SPH", "SPL", "QSPH", "QSPL", "WA",   "QWA",  "BC",  "QBC", "DE",   "QDE",  "HL",  "QHL", "IX",   "QIX",
    "IY",  "QIY", "IZ",   "QIZ",  "SP",   "QSP",  "XWA", "XBC", "XDE",  "XHL",  "XIX", "XIY", "XIZ",  "XSP",
};
}  // namespace

OMcuTVorn::OMcuTVorn()
    : OMcuTable(kSmallCoreBuiltins, kSmallCoreBuiltinCount, kVornRegisters,
                sizeof kVornRegisters / sizeof kVornRegisters[0]) {}

int OMcuTVorn::GetArgumentPlace(int argumentNumber, OTyp* type, int placementMode) {
  return SmallCoreArgumentPlace(argumentNumber, type, placementMode);
}

int OMcuTVorn::FormatRegisterArgument(int argumentNumber, OTyp*, void*, CString& text) {
  return SmallCoreRegisterArgument(argumentNumber, text);
}

int OmfIEEE695TVorn::IsVersionKey(const char* name) { return name && std::strcmp(name, "_CVorn_VERSION") == 0; }

}  // namespace objread
