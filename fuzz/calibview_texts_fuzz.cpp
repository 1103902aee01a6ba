// The tuning window's outside texts: a stored "TuningColumnWidth", the
// address history's entries, message texts with arbitrary context texts,
// and a stream value file as the script object's SetStream reads it.  The
// input's first byte picks the reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../windows/calibview/src/dialogs.h"
#include "../windows/calibview/src/settings.h"
#include "fuzzworld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      std::array<int, calibview::kColumnCount> widths = calibview::kDefaultWidths;
      calibview::ParseColumnWidths(text, widths);
      std::array<int, calibview::kColumnCount> again = calibview::kDefaultWidths;
      calibview::ParseColumnWidths(calibview::FormatColumnWidths(widths), again);
      if (again != widths) __builtin_trap();
      break;
    }
    case 1: {
      // One history entry per line; the capacity comes from the input.
      std::vector<std::string> history;
      const std::size_t capacity = data[0] % 17;
      std::size_t from = 0;
      while (from <= text.size()) {
        const std::size_t end = text.find('\n', from);
        calibview::PushHistory(history, text.substr(from, end == std::string::npos ? std::string::npos : end - from),
                               capacity);
        if (history.size() > capacity) __builtin_trap();
        if (end == std::string::npos) break;
        from = end + 1;
      }
      break;
    }
    case 2: {
      // The message text up to the first NUL, the context after it.
      const std::size_t cut = text.find('\0');
      const std::string message = text.substr(0, cut);
      const std::string context = cut == std::string::npos ? std::string() : text.substr(cut + 1);
      calibview::ComposeMessage(message, context);
      calibview::SettingFields f;
      f.name = context;
      f.value = message;
      calibview::ComposeMessage(message, calibview::SettingReplacement(message, f, [&] { return context; }));
      calibview::IntervalOnOk(context);
      calibview::IntervalOfText(context);
      break;
    }
    default: {
      const std::string path = fuzz::world().dir + "/values.csv";
      {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
      }
      std::string values;
      calibview::ReadValueFile(path, values);
      break;
    }
  }
  return 0;
}
