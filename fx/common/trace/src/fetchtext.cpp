#include "fxtrace/fetchtext.h"

#include <cstdio>
#include <cstdlib>

namespace fxtrace {

namespace {

std::uint8_t ByteOf(std::uint32_t value, int index) { return std::uint8_t(value >> (8 * index)); }

// Gathers bytes forward from frame f while the fetches continue the
// instruction; `add` appends what a matching frame gives.
template <class Add, class Ends>
void FetchForward(const FetchFrames& frames, std::uint32_t a, long f, CodeBytes& code, Add add, Ends ends) {
  long scanned = 0;
  for (; f < frames.Last() && code.bytes.size() < kMaxCodeBytes; ++f) {
    ++scanned;
    if (frames.IsValidFetch(f) && frames.Address(f) == a + std::uint32_t(code.bytes.size())) add(f);
    if (code.bytes.size() >= kMaxCodeBytes) break;
    if (scanned > kFetchScanLimit && frames.IsExecuted(f) && ends(f)) break;
  }
  if (code.bytes.size() > kMaxCodeBytes) code.bytes.resize(kMaxCodeBytes);
}

bool InWindow(const FetchFrames& frames, long b) { return b >= frames.First() && b < frames.Last(); }

}  // namespace

CodeBytes CollectFetch16(const FetchFrames& frames, std::uint32_t a, long b) {
  CodeBytes code;
  if (!InWindow(frames, b)) return code;
  auto matches = [&](long n) {
    if (!frames.IsValidFetch(n)) return false;
    return frames.Dbus0(n) ? ((a ^ frames.Address(n)) & 0xFFFFFE) == 0 : frames.Address(n) == a;
  };
  long n = b;
  while (n >= frames.First() && !matches(n)) --n;
  if (n < frames.First()) return code;
  code.failed = false;
  long f = n;
  if (frames.Dbus0(n) && (a & 1)) {
    code.bytes.push_back(ByteOf(frames.Data(n), 1));
    f = n + 1;
  }
  FetchForward(
      frames, a, f, code,
      [&](long at) {
        const std::uint32_t d = frames.Data(at);
        code.bytes.push_back(ByteOf(d, 0));
        if (frames.Dbus0(at)) code.bytes.push_back(ByteOf(d, 1));
      },
      [&](long at) { return frames.Data(at) != a; });
  return code;
}

CodeBytes CollectFetch32(const FetchFrames& frames, std::uint32_t a, long b) {
  CodeBytes code;
  if (!InWindow(frames, b)) return code;
  auto matches = [&](long n) {
    if (!frames.IsValidFetch(n)) return false;
    const std::uint32_t x = a ^ frames.Address(n);
    if (frames.Dbus1(n)) return (x & 0xFFFFFC) == 0;
    if (frames.Dbus0(n)) return (x & 0xFFFFFE) == 0;
    return x == 0;
  };
  long start = -1;
  long ahead = b;
  for (long n = b, i = 1; n >= frames.First(); --n, ++i) {
    if (matches(n)) {
      start = n;
      break;
    }
    if (i % 8 == 0 && ahead + 1 < frames.Last()) {
      ++ahead;
      if (matches(ahead)) {
        start = ahead;
        break;
      }
    }
  }
  if (start < 0) return code;
  code.failed = false;
  const std::uint32_t d = frames.Data(start);
  const std::uint32_t offset = a & 3;
  long f = start;
  if (frames.Dbus1(start)) {
    for (std::uint32_t k = offset; offset != 0 && k < 4; ++k) code.bytes.push_back(ByteOf(d, int(k)));
  } else if (frames.Dbus0(start)) {
    static const int kFirst[4][3] = {{0, 0, 0}, {1, 1, -1}, {2, 2, 3}, {1, 3, -1}};
    for (int k = 1; k <= kFirst[offset][0]; ++k) code.bytes.push_back(ByteOf(d, kFirst[offset][k]));
  }
  if (!code.bytes.empty() && !(frames.Dbus0(start) && !frames.Dbus1(start) && offset == 1)) f = start + 1;
  FetchForward(
      frames, a, f, code,
      [&](long at) {
        const std::uint32_t v = frames.Data(at);
        const std::uint32_t address = frames.Address(at);
        if (frames.Dbus1(at)) {
          for (int k = 0; k < 4; ++k) code.bytes.push_back(ByteOf(v, k));
        } else if (frames.Dbus0(at)) {
          const int low = (address & 2) ? 2 : 0;
          code.bytes.push_back(ByteOf(v, low));
          code.bytes.push_back(ByteOf(v, low + 1));
        } else {
          code.bytes.push_back(ByteOf(v, int(address & 3)));
        }
      },
      [&](long at) { return frames.PcValue(at) != a; });
  return code;
}

std::string InstructionLine(const std::string& addressText, const std::vector<std::uint8_t>& bytes, std::size_t shown,
                            bool showCode, const std::string* mnemonic) {
  std::string line = "\t" + addressText;
  if (showCode) {
    line += "  ";
    for (std::size_t i = 0; i < kMaxCodeBytes; ++i) {
      if (i) line += ' ';
      if (i < shown && i < bytes.size()) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02x", bytes[i]);
        line += cell;
      } else {
        line += "  ";
      }
    }
  }
  line += "    ";
  if (!mnemonic) return line + "???";
  for (char c : *mnemonic) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
  return line;
}

std::string WithoutCodeBytes(const std::string& line) {
  const std::size_t at = line.find("  ");
  if (at == std::string::npos) return line;
  constexpr std::size_t kField = 2 + kMaxCodeBytes * 2 + (kMaxCodeBytes - 1);
  std::string rest = at + kField < line.size() ? line.substr(at + kField) : std::string();
  const std::size_t text = rest.find_first_not_of(' ');
  return line.substr(0, at) + "  " + (text == std::string::npos ? std::string() : rest.substr(text));
}

std::uint32_t LeadingAddress(const std::string& line) { return std::uint32_t(std::strtoul(line.c_str(), nullptr, 16)); }

}  // namespace fxtrace
