#include "kavelcfamily.h"

namespace objread {

namespace {
constexpr const char* kKavelCRegisters[] = {"W",  "A",  "B",  "C",  "D",  "E",  "H", "L",
                                            "WA", "BC", "DE", "HL", "IX", "IY", "SP"};
}  // namespace

OMcuTKavelC::OMcuTKavelC() : OMcuTSmallCore(kKavelCRegisters, 1) {}

}  // namespace objread
