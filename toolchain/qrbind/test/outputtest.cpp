#include "outputtest.h"

#include <cstdio>
#include <stdexcept>

#include "toolchain/ieee695.h"

namespace qrbind_test {

std::string hexBytes(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

std::string showHex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

std::size_t findHex(const std::string& haystack, const std::string& hex, std::size_t from) {
  return haystack.find(hexBytes(hex), from);
}

std::string dataModule(const DataModuleSpec& spec) {
  RelBuilder b(spec.processor, spec.name, true, spec.orderL);
  b.adExtension().environment().part(2);
  std::uint32_t index = 1;
  for (const DataSection& s : spec.sections) {
    b.st(index, s.letters, s.name);
    if (s.alignment) b.sa(index, s.alignment);
    b.ass(index, static_cast<std::uint32_t>(s.bytes.size()));
    ++index;
  }
  b.part(3);
  std::uint32_t p = 32;
  for (const auto& [name, offset] : spec.publics) {
    b.ni(p, name).byte(0xF1).byte(0xC9).number(p).byte(3).byte(0x13).number(0).asiSection(p, 1, offset);
    ++p;
  }
  std::uint32_t x = 1;
  for (const std::string& n : spec.externals) {
    b.nx(x, n).byte(0xF1).byte(0xD8).number(x).number(15).byte(0x80);
    ++x;
  }
  if (spec.debug) {
    b.part(4);
    spec.debug(b);
  }
  b.part(5);
  index = 1;
  for (const DataSection& s : spec.sections) {
    b.sb(index).byte(0xE2).byte(0xD0).number(index);
    if (s.letters.find('A') != std::string::npos)
      b.number(0);
    else
      b.byte(0xD2).number(index).number(0).byte(0xA5);
    if (!s.loadRecords.empty()) {
      for (char c : s.loadRecords) b.byte(static_cast<std::uint8_t>(c));
    } else if (!s.bytes.empty()) {
      b.ld(s.bytes);
    }
    ++index;
  }
  if (!spec.start.empty()) b.asgExpression(spec.start);
  return b.me().finish();
}

std::vector<std::uint32_t> partPointers(const std::string& m) {
  std::vector<std::uint32_t> out(8, 0);
  std::size_t at = findHex(m, "E2 D7 00 84");
  if (at == std::string::npos) return out;
  for (int n = 0; n < 8; ++n) {
    const std::size_t v = at + 8 * n + 4;
    if (v + 4 > m.size()) break;
    out[n] = (std::uint32_t(std::uint8_t(m[v])) << 24) | (std::uint32_t(std::uint8_t(m[v + 1])) << 16) |
             (std::uint32_t(std::uint8_t(m[v + 2])) << 8) | std::uint8_t(m[v + 3]);
  }
  return out;
}

namespace {
std::uint32_t takeNumber(const std::string& m, std::size_t& at) {
  const std::uint8_t b = static_cast<std::uint8_t>(m.at(at++));
  if (b < 0x80) return b;
  std::uint32_t v = 0;
  for (unsigned i = b - 0x80u; i > 0; --i) v = (v << 8) | static_cast<std::uint8_t>(m.at(at++));
  return v;
}
}  // namespace

std::map<std::uint32_t, std::uint8_t> loadImage(const std::string& m) {
  std::map<std::uint32_t, std::uint8_t> image;
  const std::vector<std::uint32_t> ptr = partPointers(m);
  std::size_t at = ptr[5];
  const std::size_t end = ptr[6];
  if (at == 0) return image;
  std::uint32_t address = 0, repeat = 1;
  while (at < end) {
    const std::uint8_t code = static_cast<std::uint8_t>(m.at(at++));
    if (code == 0xE5) {
      takeNumber(m, at);
    } else if (code == 0xE2 && static_cast<std::uint8_t>(m.at(at)) == 0xD0) {
      ++at;
      takeNumber(m, at);
      address = takeNumber(m, at);
    } else if (code == 0xF7) {
      repeat = takeNumber(m, at);
    } else if (code == 0xED) {
      const std::uint32_t n = takeNumber(m, at);
      for (std::uint32_t r = 0; r < repeat; ++r)
        for (std::uint32_t i = 0; i < n; ++i) image[address++] = static_cast<std::uint8_t>(m.at(at + i));
      at += n;
      repeat = 1;
    } else {
      throw std::runtime_error("unexpected record in the data part: " + std::to_string(code));
    }
  }
  return image;
}

void OutputTest::SetUp() {
  LinkerTest::SetUp();
  sandbox().setEnv("SOURCE_DATE_EPOCH", "1059458845");
  sandbox().setEnv("TZ", "UTC");
}

std::string OutputTest::read(const std::string& rel) { return sandbox().readFile(rel); }
bool OutputTest::exists(const std::string& rel) { return sandbox().exists(rel); }

}  // namespace qrbind_test
