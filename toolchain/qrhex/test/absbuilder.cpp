#include "absbuilder.h"

#include "toolchain/ieee695.h"

namespace qrhex_test {
using namespace tc::ieee;

std::string ramp(std::size_t count, std::uint8_t first) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char>(first + i));
  return s;
}

std::string AbsModule::build() const {
  std::string m;
  putByte(m, kMB);
  putName(m, processor);
  putName(m, "prog");
  std::size_t pointers[6];
  for (unsigned i = 0; i < 6; ++i) {
    putByte(m, kAS);
    putByte(m, kASW);
    putNumber(m, i);
    pointers[i] = m.size();
    putLongNumber(m, 0);
  }
  std::uint32_t at[6];
  at[0] = static_cast<std::uint32_t>(m.size());
  m += std::string("\xF1\xCE\x20\x00\x26", 5);
  putByte(m, format);
  at[1] = static_cast<std::uint32_t>(m.size());
  m += std::string("\xF1\xCE\x21\x00\x33\x00", 6);
  if (status) {
    m += std::string("\xF1\xCE\x21\x00\x34", 5);
    putByte(m, *status);
  }
  at[2] = static_cast<std::uint32_t>(m.size());
  for (std::size_t i = 0; i < sections.size(); ++i) {
    std::uint32_t index = static_cast<std::uint32_t>(i + 1);
    putByte(m, kST);
    putNumber(m, index);
    putByte(m, letter('A'));
    putByte(m, letter('S'));
    putName(m, sections[i].name);
    putByte(m, kAS);
    putByte(m, kASS);
    putNumber(m, index);
    putNumber(m, sections[i].size);
    putByte(m, kAS);
    putByte(m, kASL);
    putNumber(m, index);
    putNumber(m, sections[i].address);
  }
  at[3] = at[4] = static_cast<std::uint32_t>(m.size());
  at[5] = at[3];
  std::uint32_t current = 0;
  for (const LoadBlock& b : loads) {
    if (b.section != current) {
      putByte(m, kSB);
      putNumber(m, b.section);
      current = b.section;
    }
    putByte(m, kAS);
    putByte(m, kASP);
    putNumber(m, b.section);
    putNumber(m, b.address);
    for (std::size_t i = 0; i < b.bytes.size(); i += 100) {
      std::string piece = b.bytes.substr(i, 100);
      putByte(m, kLD);
      putNumber(m, static_cast<std::uint32_t>(piece.size()));
      m += piece;
    }
  }
  if (start) {
    putByte(m, kAS);
    putByte(m, kASG);
    putByte(m, 0xBE);
    putNumber(m, *start);
    putByte(m, 0xBF);
  }
  if (terminate) putByte(m, kME);
  for (unsigned i = 0; i < 6; ++i) patchLongNumber(m, pointers[i], at[i]);
  return m;
}

}  // namespace qrhex_test
