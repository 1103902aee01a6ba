// The trace window's group and PD texts on arbitrary input: the first byte
// picks the reader (group text, group list, recording areas, compare
// patterns, a profile pattern value, an area size), the rest is the text.
// Lists hold at most their limits, what is written reads back the same,
// sizes are powers of two from 8 to 0x800000, and the listings and script
// lines of any module text can be made.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "addrgroup.h"
#include "pdmodel.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0: {
      histview::TraceAddressGroup g;
      if (histview::ParseGroupText(text, g) == 0) {
        histview::TraceAddressGroup back;
        Check(histview::ParseGroupText(histview::FormatGroup(g), back) == 0);
        Check(back.address == g.address && back.flags == g.flags);
      }
      break;
    }
    case 1: {
      const histview::AddressGroups groups = histview::ParseGroupList(text);
      Check(groups.size() <= 64);
      const histview::AddressGroups back = histview::ParseGroupList(histview::FormatGroupList(groups));
      Check(back.size() == groups.size());
      for (std::size_t i = 0; i < groups.size(); ++i)
        Check(back[i].address == groups[i].address && back[i].flags == groups[i].flags);
      break;
    }
    case 2: {
      const histview::PdAreas areas = histview::ParseAreas(text);
      Check(areas.size() <= 32);
      std::size_t safe = 0;
      for (const histview::PdArea& a : areas)
        if (a.size != 0) safe += histview::IsAreaTextSafe(a.text) ? 1 : 0;
      (void)safe;
      histview::PdListingOf(true, text, std::string());
      histview::PdScriptLinesOf(true, text, std::string());
      break;
    }
    case 3: {
      const histview::PdPatterns patterns = histview::ParsePatterns(text);
      Check(patterns.size() <= 32);
      const histview::PdPatterns back = histview::ParsePatterns(histview::FormatPatterns(patterns));
      Check(back.size() == patterns.size());
      for (std::size_t i = 0; i < patterns.size(); ++i)
        Check(back[i].value == patterns[i].value && back[i].code == patterns[i].code);
      const std::size_t half = text.size() / 2;
      histview::PdListingOf(false, text.substr(0, half), text.substr(half));
      histview::PdScriptLinesOf(false, text.substr(0, half), text.substr(half));
      break;
    }
    case 4:
      histview::ParseProfilePattern(text);
      break;
    default: {
      const DWORD s = histview::AreaSizeOfText(text);
      Check(s >= 8 && s <= 0x800000 && (s & (s - 1)) == 0);
      break;
    }
  }
  return 0;
}
