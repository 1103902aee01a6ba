#include "keywords.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qrexpand {

namespace {

constexpr std::uint16_t W(unsigned number, unsigned kind) { return static_cast<std::uint16_t>(number << 8 | kind); }

// Sorted by byte value: the lookup is a binary search.
const Keyword kTable[] = {
    {"!=", W(0x26, 0xD4)},      {"%", W(0x10, 0xD8)},      {"&", W(0x04, 0xD3)},      {"(", W(0x01, 0xD0)},
    {")", W(0x16, 0xDA)},       {"*", W(0x0E, 0xD8)},      {"+", W(0x0C, 0xD7)},      {"-", W(0x0D, 0xD7)},
    {"/", W(0x0F, 0xD8)},       {"<", W(0x24, 0xD5)},      {"<<", W(0x11, 0xD6)},     {"<=", W(0x25, 0xD5)},
    {"==", W(0x21, 0xD4)},      {">", W(0x22, 0xD5)},      {">=", W(0x23, 0xD5)},     {">>", W(0x12, 0xD6)},
    {"^", W(0x03, 0xD2)},       {"assign", W(0x06, 0xB1)}, {"define", W(0x01, 0xB0)}, {"ej", W(0x17, 0xC0)},
    {"eject", W(0x17, 0xC0)},   {"else", W(0x21, 0xB3)},   {"eqs", W(0x11, 0xB2)},    {"eval", W(0x0D, 0xB2)},
    {"exit", W(0x08, 0xB1)},    {"fi", W(0x22, 0xB3)},     {"ge", W(0x11, 0xC0)},     {"gen", W(0x11, 0xC0)},
    {"genonly", W(0x12, 0xC0)}, {"ges", W(0x13, 0xB2)},    {"go", W(0x12, 0xC0)},     {"gts", W(0x12, 0xB2)},
    {"ic", W(0x18, 0xC0)},      {"if", W(0x03, 0xB0)},     {"in", W(0x0E, 0xB2)},     {"include", W(0x18, 0xC0)},
    {"len", W(0x0C, 0xB2)},     {"les", W(0x15, 0xB2)},    {"li", W(0x13, 0xC0)},     {"list", W(0x13, 0xC0)},
    {"local", W(0x23, 0xB3)},   {"lts", W(0x14, 0xB2)},    {"maclib", W(0x0A, 0xB1)}, {"nes", W(0x16, 0xB2)},
    {"noli", W(0x14, 0xC0)},    {"nolist", W(0x14, 0xC0)}, {"out", W(0x0B, 0xB1)},    {"repeat", W(0x04, 0xB0)},
    {"set", W(0x07, 0xB1)},     {"substr", W(0x0F, 0xB2)}, {"then", W(0x20, 0xB3)},   {"title", W(0x15, 0xC0)},
    {"trigger", W(0x09, 0xB1)}, {"tt", W(0x15, 0xC0)},     {"while", W(0x02, 0xB0)},  {"|", W(0x02, 0xD1)},
    {"~", W(0x05, 0xD9)},
};

}  // namespace

const Keyword* FindKeyword(std::string_view word) {
  if (word.empty() || word.size() > 7) return nullptr;
  std::string key(word);
  const Keyword* end = kTable + sizeof kTable / sizeof kTable[0];
  const Keyword* it = std::lower_bound(
      kTable, end, key, [](const Keyword& k, const std::string& w) { return std::strcmp(k.spelling, w.c_str()) < 0; });
  if (it != end && key == it->spelling) return it;
  return nullptr;
}

const Keyword* KeywordTable(int* count) {
  *count = static_cast<int>(sizeof kTable / sizeof kTable[0]);
  return kTable;
}

}  // namespace qrexpand
