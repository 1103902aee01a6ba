// The flash writing after a program load.
#include "flashfunction.h"
#include "addin/scriptargs.h"
#include "fxcommon/flashareas.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"

namespace fxrom {

// Rebuilds the list of flash areas from the map in any case. Writing follows only when the first
// argument is a non-empty text, the loaded file.
HRESULT CMemoryFunctionFlash::FlashAfterLoad(const VARIANT& v1, const VARIANT&) {
  ClearFlashAreaList();
  // Null when the common memory object keeps no such list; the areas are still collected for
  // writing.
  auto* list = dynamic_cast<fxc::FlashAreaList*>(m_pCommonMemory);
  ULONG internalArea = 0;
  bool hasInternal = false;
  std::vector<ULONG> externalAreas;
  for (const MapArea& area : ReadMap()) {
    const std::string kind = MappedKind(area.attribute);
    // Tested before "ifrom", which it contains. Such an area is listed but never chosen for
    // writing here.
    if (kind.find("ifromc") != std::string::npos) {
      if (list) list->AppendFlashArea(area.entry);
    } else if (kind.find("ifrom") != std::string::npos) {
      if (list) list->AppendFlashArea(area.entry);
      if (area.enable) {
        // The last enabled area wins. The separate flag is needed because 0 could also be an
        // entry.
        internalArea = area.entry;
        hasInternal = true;
      }
    } else if (kind.find("ufrom") != std::string::npos) {
      if (list) list->AppendFlashArea(area.entry);
      if (area.enable) externalAreas.push_back(area.entry);
    }
  }
  if (v1.vt != VT_BSTR) return S_OK;
  m_LoadedFile = fxc::TextOf(v1.bstrVal);
  if (m_LoadedFile.empty()) return S_OK;
  // Compares first when asked and writes when the flash differs; a
  // failure ends the sequence.
  HRESULT last = S_OK;
  auto compareThenWrite = [&](const VARIANT& areaArgument, const VARIANT& device, bool compareFirst) {
    if (compareFirst) {
      last = CompareFlash(nullptr, areaArgument, device);
      // S_OK means the flash already matches, so nothing is written. Any other success leads to
      // the write.
      if (FAILED(last) || last == S_OK) return;
    }
    last = WriteFlash(nullptr, areaArgument, device);
  };
  if (hasInternal && ThePartners().ProfileInt("Program", "LoadFlashWrite", 0)) {
    compareThenWrite(CComVariant(static_cast<LONG>(internalArea)), CComVariant(),
                     ThePartners().ProfileInt("Program", "LoadFlashCompare", 1) != 0);
    if (FAILED(last)) return last;
  }
  if (ThePartners().ProfileInt("ExternalFlashROM", "Use", 0)) {
    for (ULONG entry : externalAreas) {
      std::string name;
      LONG parameter = 0, write = 0, compare = 0, erase = 0;
      ReadExternalAreaSetting(BuildExternalAreaKey(entry), name, parameter, write, compare, erase);
      // An area without a device name, parameter or write setting is passed over and does not end
      // the loop.
      if (name.empty() || parameter == 0 || !write) continue;
      CComVariant device = zaddin::VariantArray({CComVariant(name), CComVariant(parameter)});
      if (device.vt == VT_EMPTY) return pilothub::kNoMemory;
      compareThenWrite(CComVariant(static_cast<LONG>(entry)), device, compare != 0);
      if (FAILED(last)) return last;
    }
  }
  return last;
}

}  // namespace fxrom
