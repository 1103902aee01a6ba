// Absolute modules written byte by byte for the reader's tests.  The
// encodings are spelled out here on purpose (not taken from the
// toolchain's writers), so that a fault shared by writer and reader shows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace loadtest {

// Bytes as listed.
inline std::string B(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// A number: one byte below 0x80, else 0x8n and n bytes, high first.
inline std::string N(std::uint32_t v) {
  if (v < 0x80) return B({static_cast<int>(v)});
  std::string bytes;
  while (v) {
    bytes.insert(bytes.begin(), static_cast<char>(v & 0xFF));
    v >>= 8;
  }
  return std::string(1, static_cast<char>(0x80 + bytes.size())) + bytes;
}

// A name below 128 characters: its length, then the characters.
inline std::string S(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

// Letters of the variables and attributes: 'A' is 0xC1.
inline int L(char c) { return 0xC0 + (c - 'A' + 1); }

inline std::string NN(std::uint32_t index, const std::string& name) { return B({0xF0}) + N(index) + S(name); }
inline std::string ATN(std::uint32_t symbol, std::uint32_t type, int attribute) {
  return B({0xF1, 0xCE}) + N(symbol) + N(type) + B({attribute});
}
inline std::string ASN(std::uint32_t index, std::uint32_t value) { return B({0xE2, 0xCE}) + N(index) + N(value); }
inline std::string BB(int type, const std::string& rest) { return B({0xF8, type, 0x00}) + rest; }
inline std::string BE() { return B({0xF9}); }
inline std::string BEat(std::uint32_t value) { return B({0xF9}) + N(value); }
inline std::string LD(const std::string& bytes) {
  return B({0xED}) + N(static_cast<std::uint32_t>(bytes.size())) + bytes;
}

// The parts of a module after the header; empty parts get a pointer of 0
// (the reader gives them the next part's offset).
struct ModuleParts {
  std::string processor = "DVorn";
  std::string name = "test";
  std::string ad = B({0xEC, 0x08, 0x03, 0xCC});
  std::string extension, environment, sections, externals, debug, data, trailer;
  bool zeroEmptyPointers = true;
};

// MB, AD, eight ASW in the long form, then the parts and ME.
inline std::string Module(const ModuleParts& p) {
  const std::string mb = B({0xE0}) + S(p.processor) + S(p.name);
  const std::string* parts[] = {&p.extension, &p.environment, &p.sections, &p.externals, &p.debug, &p.data, &p.trailer};
  std::uint32_t offset = static_cast<std::uint32_t>(mb.size() + p.ad.size() + 8 * 8);
  std::string pointers;
  std::string body;
  for (int k = 0; k < 8; ++k) {
    std::uint32_t value = offset;
    if (k < 7 && parts[k]->empty() && p.zeroEmptyPointers) value = 0;
    pointers += B({0xE2, 0xD7, k, 0x84, static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xFF),
                   static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF)});
    if (k < 7) {
      body += *parts[k];
      offset += static_cast<std::uint32_t>(parts[k]->size());
    }
  }
  return mb + p.ad + pointers + body + B({0xE1});
}

// n bytes counting up from first.
inline std::string Bytes(int n, int first) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((first + i) & 0xFF));
  return s;
}

// The module of the acceptance list: one code section, one public, a
// module with a function, a source with three lines and the load data.
inline ModuleParts MinParts() {
  ModuleParts p;
  p.extension = NN(20, "ver") + ATN(20, 0, 37) + B({4, 2}) + ATN(20, 0, 38) + B({1}) + ATN(20, 0, 39) + B({1});
  p.environment = NN(21, "env") + ATN(21, 0, 50) + N(2024) + N(1) + N(15) + N(12) + N(34) + N(56) + ATN(21, 0, 51) +
                  S("qrbind -ga") + ATN(21, 0, 52) + B({0}) + ATN(21, 0, 53) + B({2}) + ATN(21, 0, 54) +
                  B({0x82, 0x01, 0x9D, 0x02, 0x00, 0xCC});
  p.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(0x100) +
               B({0xE2, 0xCC, 0x01}) + N(0x1000);
  p.externals =
      B({0xE8, 0x01}) + S("_main") + B({0xF1, 0xC9, 0x01, 0x00, 0x07, 0x00}) + B({0xE2, 0xC9, 0x01}) + N(0x1000);
  p.debug = BB(1, S("main")) + BE() +                                                                    //
            BB(3, S("main")) +                                                                           //
            BB(4, S("_main") + N(0) + N(0) + N(0x1000)) + NN(1, "i") + ATN(1, 0, 1) + N(2) +             //
            BEat(0x100F) + BE() +                                                                        //
            BB(5, S("main.c")) +                                                                         //
            ATN(0, 0, 7) + N(1) + N(0) + ASN(0, 0x1000) + ATN(0, 0, 7) + N(2) + N(0) + ASN(0, 0x1004) +  //
            ATN(0, 0, 7) + N(3) + N(0) + ASN(0, 0x1008) + BE() +                                         //
            BB(10, S("main") + S("qrasm") + N(0) + S("1.0")) +                                           //
            BB(11, S("CODE") + B({1}) + N(1) + N(0x1000)) + BEat(0xB3) + BE();
  p.data = B({0xE5, 0x01, 0xE2, 0xD0, 0x01}) + N(0x1000) + LD(Bytes(127, 0)) + LD(Bytes(46, 127)) + B({0xF7, 0x03}) +
           LD(B({0xAA, 0xBB}));
  p.trailer = B({0xE2, 0xC7, 0xBE, 0x82, 0x10, 0x00, 0xBF});
  return p;
}

}  // namespace loadtest
