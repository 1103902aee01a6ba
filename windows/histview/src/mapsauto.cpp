// "Trace.AddressMaps": address groups set, cleared, listed and saved by
// scripts through the emulator module's named calls.

#include "addin.h"
#include "addrgroup.h"
#include "addrgrouppage.h"
#include "oleaut/bstr.h"
#include "pilothub/results.h"
#include "scripting.h"
#include "win/text.h"

namespace histview {
namespace {

const ScriptSource kMaps{CLSID_AddressMaps, "AddressMaps"};
using pilothub::kNotCarriedOut;

// Both numbers move with n: 1 gives 0x4111A032 and 17550.
HRESULT BadArgument(UINT n) { return ScriptReport(kMaps, 0x4111A031u + n, 17549 + n); }

struct KindName {
  const char* name;
  DWORD value;
};
// Set matches these names without case. No value is 0, so Set can use 0 for an unknown name.
// ExportAddressMaps turns the same values back into names, so the two must change together.
constexpr KindName kKinds[] = {{"Code", 1}, {"Data", 2}, {"All", 3}, {"", 4}};

HRESULT MapsSaveTo(BSTR file, bool script) {
  std::string path;
  if (!(script ? ResolveScriptPath(file, path) : ResolveTextPath(file, path))) return ScriptBadArgument(kMaps);
  if (!CheckExtension(path, script ? "zis" : "txt")) return E_FAIL;
  std::string text;
  // The script export returns no result to test. A failed GroupStatus is reported, still leaves an
  // empty text file and ends in E_FAIL, or in the file error when that write fails too.
  if (script) {
    CAddressMapsAuto::ExportAddressMaps(text);
  } else if (!GroupStatus(text)) {
    ScriptFailureReport(kMaps, kNotCarriedOut);
    if (!WriteScriptText(path, std::string())) return ScriptFileFailed(kMaps);
    return E_FAIL;
  }
  if (!WriteScriptText(path, text)) return ScriptFileFailed(kMaps);
  return S_OK;
}

}  // namespace

HRESULT CAddressMapsAuto::Delete(VARIANT index) {
  DWORD number = 0;
  if (!ScriptNumber(index, number) || !ClearGroup(static_cast<WORD>(number))) return BadArgument(1);
  return S_OK;
}

HRESULT CAddressMapsAuto::DeleteAll() { return ClearAllGroups() ? S_OK : ScriptFailureReport(kMaps, kNotCarriedOut); }

HRESULT CAddressMapsAuto::SaveText(BSTR file) { return MapsSaveTo(file, false); }
HRESULT CAddressMapsAuto::SaveScript(BSTR file) { return MapsSaveTo(file, true); }

HRESULT CAddressMapsAuto::Set(VARIANT address, BSTR kind, VARIANT index) {
  DWORD value = 0;
  if (!ScriptNumber(address, value)) return BadArgument(0);
  SHORT slot = -1;
  if (!ScriptIndex(index, slot)) return BadArgument(1);
  const std::string name = zo::AnsiFromBstr(kind);
  DWORD flags = 0;
  for (const KindName& k : kKinds)
    if (zw::EqualNoCase(name, k.name)) flags = k.value;
  if (flags == 0) return BadArgument(1);
  if (slot < -1 || slot > 63) return BadArgument(1);
  TraceAddressGroup group;
  // The slot is -1 to 63 here; -1 is sign-extended, so number becomes 0xFFFFFFFF.
  group.number = static_cast<DWORD>(static_cast<LONG>(slot));
  group.flags = flags;
  group.address = value;
  return WriteGroup(slot, group) ? S_OK : ScriptFailureReport(kMaps, kNotCarriedOut);
}

HRESULT CAddressMapsAuto::SetAuto() { return UseAutoGroups() ? S_OK : ScriptFailureReport(kMaps, kNotCarriedOut); }

HRESULT CAddressMapsAuto::ShowStatus() {
  std::string text;
  if (!GroupStatus(text)) return ScriptFailureReport(kMaps, kNotCarriedOut);
  ScriptOutputText(text);
  return S_OK;
}

// Writes the groups as calls of this object, which SaveScript stores. DeleteAll comes first so
// that groups present when the script runs do not mix with the written ones.
void CAddressMapsAuto::ExportAddressMaps(std::string& text) {
  text = "Trace.AddressMaps.DeleteAll\n";
  bool automatic = false;
  // In automatic mode SetAuto stands for the whole setup and no group is listed; a failed query
  // goes on to the groups.
  if (IsAutoGroupMode(automatic) && automatic) {
    text += "Trace.AddressMaps.SetAuto\n";
    return;
  }
  for (WORD n = 0; n < kMaxGroups; ++n) {
    TraceAddressGroup group;
    // A group that cannot be read or has zero flags gets no line.
    if (!ReadGroup(n, group) || group.flags == 0) continue;
    text += "Trace.AddressMaps.Set \"" + FormatTraceAddress(group.address) + "\"";
    // Flags 2 complete the line with "Data" after the quoted address.
    switch (group.flags) {
      case 1:
        text += ", \"Code\"\n";
        break;
      case 2:
        text += ", \"Data\"\n";
        break;
      case 3:
        text += ", \"All\"\n";
        break;
      default:
        text += ", \"\"\n";
        break;
    }
  }
}

}  // namespace histview
