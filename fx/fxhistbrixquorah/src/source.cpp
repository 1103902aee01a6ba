// The source lines of the trace records: the object-file manager's source
// object of the record's address and the file the source service finds.
#include <cstdio>

#include "fxcommon/recordsource.h"
#include "pilothub/results.h"
#include "tracefunction.h"

namespace fxhistah {

namespace {
constexpr HRESULT kahNoSource = pilothub::kNotCarriedOut;
}  // namespace

bool CTraceFunctionBrixQuorah::SourceLineOf(LONG index, std::string& path, LONG& line) {
  if (CheckRecordIndex(index) != 0) return false;
  std::uint32_t address = std::uint32_t(RecordAddress(index)) & ~1u;
  if (traceMemoryMode == 1) {
    // The built-in listing's own addresses, while it lists the PC.
    if (!PcTraced() || index < 0 || std::size_t(index) >= listingPcs.size()) return false;
    address = listingPcs[std::size_t(index)];
  }
  return fxc::FindSourceOfAddress(ThePartners(), address, path, line);
}

HRESULT CTraceFunctionBrixQuorah::GetRecordString(LONG index, BSTR* file, LONG* line) {
  return fxc::Shielded([&]() -> HRESULT {
    if (file) *file = nullptr;
    std::string path;
    LONG found = 0;
    if (!SourceLineOf(index, path, found)) return kahNoSource;
    if (file) *file = fxc::NewBstr(path);
    if (line) *line = found;
    return 0;
  });
}

HRESULT CTraceFunctionBrixQuorah::HasRecordSource(LONG index) {
  return fxc::Shielded([&]() -> HRESULT {
    if (traceMemoryMode == 1)
      return index >= 0 && std::size_t(index) < listingSourceTexts.size() &&
                     !listingSourceTexts[std::size_t(index)].empty()
                 ? 0
                 : 1;
    std::string path, text;
    LONG line = 0;
    return SourceLineOf(index, path, line) && fxc::SourceLineText(path, 1, text) ? 0 : 1;
  });
}

HRESULT CTraceFunctionBrixQuorah::GetRecordSourceText(LONG index, BSTR* text) {
  return fxc::Shielded([&]() -> HRESULT {
    if (text) *text = nullptr;
    if (HRESULT answer = 0; ListingRecordText(index, text, &answer, 2)) return answer;
    std::string path, line;
    LONG number = 0;
    if (!SourceLineOf(index, path, number)) return kahNoSource;
    if (!fxc::SourceLineText(path, number, line)) return pilothub::kFileNotOpened;
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "%5d:  ", int(number));
    // A line past the file's end, or an empty one, has no text.
    if (line == "(not find)" || line == prefix) return 0;
    if (text) *text = fxc::NewBstr(line);
    return 0;
  });
}

std::string CTraceFunctionBrixQuorah::SourceLineText(std::uint32_t address) {
  std::string path, text;
  LONG line = 0;
  if (!fxc::FindSourceOfAddress(ThePartners(), address & ~1u, path, line)) return {};
  if (!fxc::SourceLineText(path, line, text)) return {};
  return text;
}

}  // namespace fxhistah
