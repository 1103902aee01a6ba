// The register window's outside texts: the debugger server's register
// text, a stored "RegisterWindowProperty%d" and the processor definition's
// bit-field tooltip entries.  The input's first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../windows/cpustateview/src/regtext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: {
      const auto regs = cpustateview::ParseRegisterText(text);
      cpustateview::TableText(regs);
      cpustateview::ScriptText(regs, static_cast<int>(size) - 2);
      for (const auto& reg : regs)
        for (int format = 0; format < 3; ++format)
          cpustateview::NormaliseValue(reg.second, static_cast<int>(reg.first.size()), format);
      break;
    }
    case 1: {
      cpustateview::RegisterWindowProperty p;
      cpustateview::ParseProperty(text, p);
      cpustateview::RegisterWindowProperty again;
      cpustateview::ParseProperty(cpustateview::FormatProperty(p), again);
      break;
    }
    default: {
      // Each line is one ToolTip entry; the count and line length come from the input.
      std::string tip;
      cpustateview::BuildToolTip(
          "R", static_cast<std::uint32_t>(size * 2654435761u),
          [&](const std::string&, const char* key, long fallback) -> long {
            if (std::string(key) == "ToolTipCnt") return static_cast<long>(data[0] % 9);
            if (std::string(key) == "ToolTipLFCount") return static_cast<long>(data[0] % 5) - 2;
            return fallback;
          },
          [&](const std::string&, const std::string& key) {
            const int k = std::stoi(key.substr(7));
            std::size_t from = 0;
            for (int line = 1; line < k && from != std::string::npos; ++line) {
              from = text.find('\n', from);
              if (from != std::string::npos) ++from;
            }
            if (from == std::string::npos) return std::string();
            const std::size_t end = text.find('\n', from);
            return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
          },
          tip);
      break;
    }
  }
  return 0;
}
