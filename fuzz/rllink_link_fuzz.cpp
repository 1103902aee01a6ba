// The log viewer link's readers on arbitrary bytes: the message decoder
// (every decoded message encodes back to its bytes), the start line parser
// and the ring walker (every record it visits lies inside the image).
#include <cstdlib>
#include <string>

#include "rllink/rllink.h"

namespace {

std::vector<std::uint8_t> Reencode(const rllink::Message& m) {
  switch (m.command) {
    case rllink::kRegVar:
      return rllink::EncodeRegVar(m.variable);
    case rllink::kSetMapInfo:
      return rllink::EncodeSetMapInfo(m.map);
    case rllink::kClsMapInfo:
      return rllink::EncodeClsMapInfo(m.value);
    case rllink::kEndian:
      return rllink::EncodeEndian(m.value);
    case rllink::kDelVar:
      return rllink::EncodeDelVar(m.variable.id);
    default:
      return rllink::Encode(static_cast<rllink::Command>(m.command));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* p = data + 1;
  const std::size_t n = size - 1;
  switch (data[0] % 3) {
    case 0: {
      std::size_t at = 0;
      while (at < n) {
        rllink::Message m;
        std::size_t used = 0;
        if (rllink::Decode(p + at, n - at, m, used) != rllink::DecodeResult::kMessage) break;
        if (used == 0 || used > n - at) std::abort();
        if (Reencode(m) != std::vector<std::uint8_t>(p + at, p + at + used)) std::abort();
        at += used;
      }
      break;
    }
    case 1: {
      const std::string line(reinterpret_cast<const char*>(p), n);
      if (auto h = rllink::ParseCommandLine(line)) {
        if (auto again = rllink::FormatCommandLine("x", *h)) {
          auto back = rllink::ParseCommandLine(*again);
          if (!back || back->commandRead != h->commandRead || back->dataLog != h->dataLog) std::abort();
        }
      }
      break;
    }
    default: {
      if (n < 2) break;
      const std::size_t part = p[0] % 32, record = 1 + p[1] % 24;
      rllink::WalkRing(p, n, part, record, (data[0] & 4) != 0, [&](const std::uint8_t* r) {
        if (r < p || r + record > p + n) std::abort();
      });
      break;
    }
  }
  return 0;
}
