// The assemble window's outside texts: typed rows and addresses, code
// strings, save names, script arguments and the stored history.  The
// input's first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../windows/instrview/src/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      const std::string row = instrview::NormaliseText(text);
      instrview::TextCell(row);
      instrview::ScriptLine(true, static_cast<std::uint32_t>(size), row, data[0] & 1);
      instrview::ListingLine("0x00001000:   ", row, instrview::FormatCode(instrview::ParseCode(text)), true);
      break;
    }
    case 1: {
      std::uint32_t value = 0;
      instrview::ReadCNumber(text, true, value);
      instrview::ReadCNumber(text, false, value);
      instrview::ParseIsaText(text);
      break;
    }
    case 2: {
      std::string path = text;
      instrview::CompleteSaveName(path, data[0] & 1);
      instrview::CodeLength(text);
      break;
    }
    default: {
      // Each line is one stored "History%d" value.
      std::vector<std::string> values;
      std::size_t from = 0;
      while (from <= text.size()) {
        const std::size_t end = text.find('\n', from);
        values.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
      }
      auto history = instrview::TrimHistory(values, data[0] % 23);
      for (const std::string& v : values) instrview::PushHistory(history, v, data[0] % 23);
      break;
    }
  }
  return 0;
}
