#include "optiontable.h"

namespace settings {
namespace {

// Columns: group, option, kind, choices, blank, default, max count,
// separator, keep-blank, CPU kinds.
OptionRow gDefaultTable[] = {
    {1, "", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {-1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0},
};

OptionRow gConverterTable[] = {
    {1, "-F", 2, "h16,h20,s16,s24,s32", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {4, "-cc", 1, nullptr, 1, nullptr, -1, ";", 0, kCpuAll},
    {5, "-cf", 1, nullptr, 1, nullptr, -1, ";", 0, kCpuAll},
    {8, "-ra", 6, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {8, "-P", 6, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {10, "", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {-1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0},
};

OptionRow gKavelCompiler[] = {
    {2, "-w", 5, "0,1,2,3", 0, "0", 1, nullptr, 0, kCpuAll},
    {4, "-O", 5, "0,1,2,3", 0, "0", 1, nullptr, 0, kCpuAll},
    {5, "-g", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {9, "-J", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {10, "-Xub", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {11, "-Xuc", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {12, "-Xw", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {13, "-A", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x18},
    {20, "-X", 2, "c,r", 0, nullptr, 1, nullptr, 0, 0x18},
    {22, "-Xs", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {27, "-ZT", 2, "near,far", 0, nullptr, 1, nullptr, 0, 0x18},
    {40, "-ZD", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {41, "-ZA", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {42, "-ZC", 2, "near", 0, nullptr, 1, nullptr, 0, 0x18},
    {43, "-Zt", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {44, "-Zd", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {45, "-Za", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {46, "-Zc", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {47, "-Zi", 6, nullptr, 0, nullptr, 1, nullptr, 0, 0x1b},
    {48, "-Zx", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {49, "-XF", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {50, "-l", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {51, "-P", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {52, "-lx", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {54, "-D", 1, nullptr, 0, nullptr, 255, ",", 0, kCpuAll},
    {55, "-U", 1, nullptr, 0, nullptr, 255, ",", 0, kCpuAll},
    {56, "-u", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {57, "-I", 7, nullptr, 1, nullptr, -1, ";", 0, kCpuAll},
    {61, "-XS", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x1b},
    {105, "-lf", 1, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {106, "-Nb", 5, "0,1,2,3", 0, nullptr, 1, nullptr, 0, 0x1},
    {107, "-Nc0", 5, nullptr, 0, nullptr, 1, nullptr, 0, 0x8},
    {108, "-Nc", 5, "1,2,3", 0, nullptr, 1, nullptr, 0, 0x10},
    {110, "-XE", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x19},
    {111, "-Xec", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {112, "-Xns", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x19},
    {120, "-f", 6, nullptr, 1, nullptr, -1, nullptr, 1, kCpuAll},
    {999, "", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {-1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0},
};

OptionRow gKavelLinker[] = {
    {1, "-H", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {3, "-o", 1, nullptr, 0, nullptr, 1, ";", 0, kCpuAll},
    {5, "-la", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {8, "-w", 5, "0,1", 0, "0", 1, nullptr, 0, kCpuAll},
    {9, "-F", 4, "0000-ffff", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {10, "-u", 1, nullptr, 0, nullptr, -1, ",", 0, kCpuAll},
    {11, "-L", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {13, "-T", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {17, "-ga", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {18, "-e", 1, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {19, "-lf", 1, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {20, "-gm", 1, nullptr, 1, nullptr, -1, nullptr, 0, 0x3},
    {21, "-Nc0", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x8},
    {22, "-Nc", 5, "1,2,3", 0, nullptr, 1, nullptr, 0, 0x10},
    {25, "-f", 6, nullptr, 1, nullptr, -1, nullptr, 1, kCpuAll},
    {30, "-", 1, nullptr, 0, nullptr, -1, nullptr, 0, kCpuAll},
    {40, "", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {-1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0},
};

OptionRow gQuorCompiler[] = {
    {2, "-w", 5, "0,1,2,3", 0, "0", 1, nullptr, 0, kCpuAll},
    {4, "-O", 5, "0,1,2,3", 0, "0", 1, nullptr, 0, kCpuAll},
    {5, "-g", 5, ",0,1", 0, "", 1, nullptr, 0, kCpuAll},
    {7, "-Nr", 5, "16,32", 0, nullptr, 1, nullptr, 0, 0x6},
    {8, "-R", 2, "be,le", 0, nullptr, 1, nullptr, 0, 0x6},
    {9, "-J", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {10, "-Xub", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {11, "-Xuc", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {12, "-Xw", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {16, "-Rei", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x2},
    {17, "-Rmi", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x2},
    {18, "-cpp", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x2},
    {19, "-zn", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x2},
    {21, "-Xp", 5, "1,2,4", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {22, "-Xs", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {23, "-gn", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x6},
    {24, "-Ros", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x2},
    {40, "-ZD", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {41, "-ZA", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {42, "-ZC", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, 0x6},
    {43, "-Zt", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {44, "-Zd", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {45, "-Za", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {46, "-Zc", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {47, "-Zi", 6, nullptr, 0, nullptr, 1, nullptr, 0, 0x1b},
    {48, "-Zx", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {49, "-XF", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {50, "-l", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {51, "-P", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {52, "-lx", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {53, "-C", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {54, "-D", 1, nullptr, 0, nullptr, 255, ",", 0, kCpuAll},
    {55, "-U", 1, nullptr, 0, nullptr, 255, ",", 0, kCpuAll},
    {56, "-u", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {57, "-I", 7, nullptr, 1, nullptr, -1, ";", 0, kCpuAll},
    {58, "-qrmpp=", 2, "on,off", 0, nullptr, 1, nullptr, 0, 0x4},
    {60, "-Os", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x4},
    {61, "-XS", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x1b},
    {62, "-loop_unroll", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x6},
    {63, "-loop_rotation", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x2},
    {64, "-pc_relative", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x2},
    {65, "-XMGO", 5, "1,2", 0, nullptr, 1, nullptr, 0, 0x2},
    {65, "-XFGO", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x4},
    {66, "-Oa", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x6},
    // The compile page's switches of their own: without rows a stored one
    // would read as off and a click would add it twice.
    {67, "-isa16_lib", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x6},
    {68, "-put_rom", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x6},
    {69, "-use_div", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x6},
    {70, "-Om", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x6},
    {105, "-lf", 1, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {106, "-Nb", 5, "0,1,2,3", 0, nullptr, 1, nullptr, 0, 0x1},
    {111, "-Xec", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {113, "-FPU", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x4},
    {114, "-FPUe", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x4},
    {120, "-f", 6, nullptr, 1, nullptr, -1, nullptr, 1, kCpuAll},
    {999, "", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {-1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0},
};

OptionRow gQuorLinker[] = {
    {1, "-H", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {3, "-o", 1, nullptr, 0, nullptr, 1, ";", 0, kCpuAll},
    {5, "-la", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {6, "-Mm", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x19},
    {7, "-k", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x1b},
    {8, "-w", 5, "0,1", 0, "0", 1, nullptr, 0, kCpuAll},
    {8, "-FPU", 0, nullptr, 0, nullptr, -1, nullptr, 0, 0x4},
    {9, "-F", 4, "0000-ffff", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {10, "-u", 1, nullptr, 0, nullptr, -1, ",", 0, kCpuAll},
    {11, "-L", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {13, "-T", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {16, "-R", 2, "be,le", 0, nullptr, 1, nullptr, 0, 0x6},
    {17, "-ga", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {18, "-e", 1, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {19, "-lf", 1, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {20, "-gm", 1, nullptr, 1, nullptr, -1, nullptr, 0, 0x3},
    {23, "-FPUe", 0, nullptr, 0, nullptr, -1, nullptr, 0, 0x4},
    // A switch of the link page; the "-" row would otherwise take it apart.
    {24, "-ims", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x6},
    {25, "-f", 6, nullptr, 1, nullptr, -1, nullptr, 1, kCpuAll},
    {30, "-", 1, nullptr, 0, nullptr, -1, nullptr, 0, kCpuAll},
    {40, "", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {-1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0},
};

OptionRow gVornCompiler[] = {
    {2, "-w", 5, "0,1,2,3", 0, "0", 1, nullptr, 0, kCpuAll},
    {4, "-O", 5, "0,1,2,3", 0, "0", 1, nullptr, 0, kCpuAll},
    {5, "-g", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {1, "-H", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x1},
    {9, "-J", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {10, "-Xub", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {11, "-Xuc", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {12, "-Xw", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {13, "-A", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x1},
    {15, "-X", 2, "c,r", 0, nullptr, 1, nullptr, 0, 0x1},
    {20, "-Xp1", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {21, "-Xp2", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {22, "-Xs", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {23, "-XD1", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {24, "-XD2", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {25, "-XA1", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {26, "-XA2", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {27, "-XC1", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {28, "-XC2", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x3},
    {38, "-ZT", 2, "near,far", 0, nullptr, 1, nullptr, 0, 0x1},
    {40, "-ZD", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {41, "-ZA", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {42, "-ZC", 2, "near,far", 0, nullptr, 1, nullptr, 0, 0x1},
    {43, "-Zt", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {44, "-Zd", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {45, "-Za", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {46, "-Zc", 6, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {47, "-Zi", 6, nullptr, 0, nullptr, 1, nullptr, 0, 0x1b},
    {48, "-Zx", 2, "tiny,near,far", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {49, "-XF", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {50, "-l", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {51, "-P", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {52, "-lx", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {54, "-D", 1, nullptr, 0, nullptr, 255, ",", 0, kCpuAll},
    {55, "-U", 1, nullptr, 0, nullptr, 255, ",", 0, kCpuAll},
    {56, "-u", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {57, "-I", 7, nullptr, 1, nullptr, -1, ";", 0, kCpuAll},
    {61, "-XS", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x1b},
    {105, "-lf", 1, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {106, "-Nb", 5, "0,1,2,3", 0, nullptr, 1, nullptr, 0, 0x1},
    {110, "-XE", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x19},
    {111, "-Xec", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {112, "-Xns", 0, nullptr, 0, nullptr, 1, nullptr, 0, 0x19},
    {120, "-f", 6, nullptr, 1, nullptr, -1, nullptr, 1, kCpuAll},
    {999, "", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {-1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0},
};

OptionRow gVornLinker[] = {
    {1, "-H", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {3, "-o", 1, nullptr, 0, nullptr, 1, ";", 0, kCpuAll},
    {5, "-la", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {8, "-w", 5, "0,1", 0, "0", 1, nullptr, 0, kCpuAll},
    {9, "-F", 4, "0000-ffff", 0, nullptr, 1, nullptr, 0, kCpuAll},
    {10, "-u", 1, nullptr, 0, nullptr, -1, ",", 0, kCpuAll},
    {11, "-L", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {17, "-ga", 0, nullptr, 0, nullptr, 1, nullptr, 0, kCpuAll},
    {18, "-e", 1, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {19, "-lf", 1, nullptr, 1, nullptr, -1, nullptr, 0, kCpuAll},
    {20, "-gm", 1, nullptr, 1, nullptr, -1, nullptr, 0, 0x3},
    {25, "-f", 6, nullptr, 1, nullptr, -1, nullptr, 1, kCpuAll},
    {30, "-", 1, nullptr, 0, nullptr, -1, nullptr, 0, kCpuAll},
    {40, "", 1, nullptr, 0, nullptr, -1, ";", 0, kCpuAll},
    {-1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0},
};

}  // namespace

const char* const kCompilerLetters[] = {"-l", "f ", "h", "n", "p", "s", "w", "x", "y", "z", nullptr};
const char* const kLinkerLetters[] = {"-l", "f ", "a", "g", "i", "l", "m", "p", "x", nullptr};

OptionRow* DefaultOptionTable() { return gDefaultTable; }
OptionRow* ConverterOptionTable() { return gConverterTable; }
OptionRow* KavelCompilerTable() { return gKavelCompiler; }
OptionRow* KavelLinkerTable() { return gKavelLinker; }
OptionRow* QuorCompilerTable() { return gQuorCompiler; }
OptionRow* QuorLinkerTable() { return gQuorLinker; }
OptionRow* VornCompilerTable() { return gVornCompiler; }
OptionRow* VornLinkerTable() { return gVornLinker; }

int OptionTableRows(const OptionRow* table) {
  int n = 0;
  while (table && table[n].group != -1) ++n;
  return n;
}

}  // namespace settings
