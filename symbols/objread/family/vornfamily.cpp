#include "vornfamily.h"

namespace objread {

namespace {
constexpr const char* kVornRegisters[] = {
    "W",   "A",   "QW",   "QA",   "B",    "C",    "QB",  "QC",  "D",    "E",    "QD",  "QE",  "H",    "L",
    "QH",  "QL",  "IXH",  "IXL",  "QIXH", "QIXL", "IYH", "IYL", "QIYH", "QIYL", "IZH", "IZL", "QIZH", "QIZL",
    "SPH", "SPL", "QSPH", "QSPL", "WA",   "QWA",  "BC",  "QBC", "DE",   "QDE",  "HL",  "QHL", "IX",   "QIX",
    "IY",  "QIY", "IZ",   "QIZ",  "SP",   "QSP",  "XWA", "XBC", "XDE",  "XHL",  "XIX", "XIY", "XIZ",  "XSP",
};
}  // namespace

OMcuTVorn::OMcuTVorn() : OMcuTSmallCore(kVornRegisters, 2) {}

}  // namespace objread
