// The keyword tables: 32 plain keywords, and the family's extended
// keywords written with two leading underscores.
#include "charclass.h"
#include "front.h"
#include "lexer.h"

namespace qrparse {

namespace {

struct KeywordDef {
  const char* name;
  int token;
  std::uint16_t value;
};

constexpr KeywordDef kPlain[] = {
    {"auto", STORAGE, 8},        {"break", BREAK, 0},       {"case", CASE, 0},          {"char", TYPESPEC, 2},
    {"const", QUALIFIER, 1},     {"continue", CONTINUE, 0}, {"default", DEFAULT, 0},    {"do", DO, 0},
    {"double", TYPESPEC, 64},    {"else", ELSE, 0},         {"enum", ENUM, 0},          {"extern", STORAGE, 2},
    {"float", TYPESPEC, 32},     {"for", FOR, 0},           {"goto", GOTO, 0},          {"if", IF, 0},
    {"int", TYPESPEC, 8},        {"long", TYPESPEC, 16},    {"register", STORAGE, 16},  {"return", RETURN, 0},
    {"short", TYPESPEC, 4},      {"signed", TYPESPEC, 128}, {"sizeof", SIZEOF, 0},      {"static", STORAGE, 4},
    {"struct", STRUCTUNION, 1},  {"switch", SWITCH, 0},     {"typedef", STORAGE, 1},    {"union", STRUCTUNION, 2},
    {"unsigned", TYPESPEC, 256}, {"void", TYPESPEC, 1},     {"volatile", QUALIFIER, 2}, {"while", WHILE, 0},
};

constexpr std::uint16_t kNo = Lexer::kNotSupported;

constexpr KeywordDef kExtended[] = {
    {"asm", ASM, 1},
    {"ASM", ASM, 2},
    {"inline", STORAGE, 32},
    {"io", IOKW, 64},
    {"adecl", FUNCATTR, 1},
    {"cdecl", FUNCATTR, 2},
    {"interrupt", FUNCATTR, 3},
    {"eit", FUNCATTR, kNo},
    {"ring", FUNCATTR, kNo},
    {"fortran", FUNCATTR, kNo},
    {"pascal", FUNCATTR, kNo},
    {"tiny", MEMSIZE, 1},
    {"near", MEMSIZE, 2},
    {"far", MEMSIZE, 3},
    {"compact", MEMSIZE, 4},
    {"bank", MEMSIZE, kNo},
    {"local", MEMSIZE, kNo},
    {"near_pic", MEMSIZE, 13},
    {"far_pic", MEMSIZE, 14},
    {"near_pid", MEMSIZE, 13},
    {"far_pid", MEMSIZE, 14},
    {"regbank", REGBANK, 4},
    {"bsec", SECTIONKW, kNo},
    {"lsec", SECTIONKW, kNo},
    {"W", REGNAME, 0x300},
    {"A", REGNAME, 0x301},
    {"B", REGNAME, 0x302},
    {"C", REGNAME, 0x303},
    {"D", REGNAME, 0x304},
    {"E", REGNAME, 0x305},
    {"H", REGNAME, 0x306},
    {"L", REGNAME, 0x307},
    {"WA", REGNAME, 0x708},
    {"BC", REGNAME, 0x709},
    {"DE", REGNAME, 0x70A},
    {"HL", REGNAME, 0x70B},
    {"IX", REGNAME, 0x70C},
    {"IY", REGNAME, 0x70D},
    {"IZ", REGNAME, 0x70E},
    {"SP", REGNAME, 0x70F},
    {"XWA", REGNAME, 0x910},
    {"XBC", REGNAME, 0x911},
    {"XDE", REGNAME, 0x912},
    {"XHL", REGNAME, 0x913},
    {"XIX", REGNAME, 0x914},
    {"XIY", REGNAME, 0x915},
    {"XIZ", REGNAME, 0x916},
    {"XSP", REGNAME, 0x917},
    {"SF", REGNAME, 0x1700},
    {"ZF", REGNAME, 0x1701},
    {"VF", REGNAME, 0x1702},
    {"CF", REGNAME, 0x1703},
    {"DMAS0", REGNAME, 0x2900},
    {"DMAS1", REGNAME, 0x2901},
    {"DMAS2", REGNAME, 0x2902},
    {"DMAS3", REGNAME, 0x2903},
    {"DMAD0", REGNAME, 0x2904},
    {"DMAD1", REGNAME, 0x2905},
    {"DMAD2", REGNAME, 0x2906},
    {"DMAD3", REGNAME, 0x2907},
    {"XNSP", REGNAME, 0x2908},
    {"DMAC0", REGNAME, 0x2709},
    {"DMAC1", REGNAME, 0x270A},
    {"DMAC2", REGNAME, 0x270B},
    {"DMAC3", REGNAME, 0x270C},
    {"NSP", REGNAME, 0x270D},
    {"DMAM0", REGNAME, 0x230E},
    {"DMAM1", REGNAME, 0x230F},
    {"DMAM2", REGNAME, 0x2310},
    {"DMAM3", REGNAME, 0x2311},
    {"INTNEST", REGNAME, 0x2312},
    {"DMAS4", REGNAME, 0x2913},
    {"DMAS5", REGNAME, 0x2914},
    {"DMAS6", REGNAME, 0x2915},
    {"DMAS7", REGNAME, 0x2916},
    {"DMAD4", REGNAME, 0x2917},
    {"DMAD5", REGNAME, 0x2918},
    {"DMAD6", REGNAME, 0x2919},
    {"DMAD7", REGNAME, 0x291A},
    {"DMAC4", REGNAME, 0x271B},
    {"DMAC5", REGNAME, 0x271C},
    {"DMAC6", REGNAME, 0x271D},
    {"DMAC7", REGNAME, 0x271E},
    {"DMAM4", REGNAME, 0x231F},
    {"DMAM5", REGNAME, 0x2320},
    {"DMAM6", REGNAME, 0x2321},
    {"DMAM7", REGNAME, 0x2322},
};
static_assert(sizeof kPlain / sizeof kPlain[0] == 32);
static_assert(sizeof kExtended / sizeof kExtended[0] == 87);

}  // namespace

void Lexer::addKeyword(KeywordTable& table, const std::string& name, std::uint16_t hash, int token,
                       std::uint16_t value) {
  table[hash & 7].push_back({name, static_cast<std::uint8_t>(hash), token, value});
}

const Lexer::Keyword* Lexer::lookup(const KeywordTable& table, const std::string& name, std::uint16_t hash) const {
  for (const Keyword& k : table[hash & 7])
    if (k.hashByte == static_cast<std::uint8_t>(hash) && k.name == name) return &k;
  return nullptr;
}

void Lexer::InitKeywords() {
  for (KeywordTable* t : {&plain_, &extended_})
    for (auto& chain : *t) chain.clear();
  for (const KeywordDef& k : kPlain) addKeyword(plain_, k.name, HashName(k.name), k.token, k.value);
  for (const KeywordDef& k : kExtended)
    addKeyword(extended_, k.name, HashName(std::string("__") + k.name), k.token, k.value);
}

// The checks of an extended keyword: error 408 for what the target or the
// options do not support (the keyword is still returned).
bool Lexer::checkExtended(const Keyword& k) {
  const Settings& s = f_.settings;
  unsigned v = k.value;
  bool unsupported = v == kNotSupported;
  if (k.token == REGNAME) {
    if (s.memoryModel == 2 && v >= 0x901 && v <= 0x913) unsupported = true;
    if (s.regBank != 3 && v >= 0x2000 && v <= 0x2FFF && (v & 0xFF) >= 0x13) unsupported = true;
    if (s.regBank == 0 && k.name == "INTNEST") unsupported = true;
    if (s.regBank != 0 && (k.name == "NSP" || k.name == "XNSP")) unsupported = true;
  }
  if (unsupported) f_.reporter.report(408, k.name.c_str());
  return !unsupported;
}

}  // namespace qrparse
