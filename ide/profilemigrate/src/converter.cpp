#include "converter.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "profilemigrate/service.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"

namespace profilemigrate {

namespace {

constexpr const char* kAbsent = "\x01\x02\x03";

struct Flags {
  bool zdx = false, eightBit = false, usb = false;
  bool plain() const { return !zdx && !eightBit && !usb; }
};

bool MatchSignature(const std::string& value, Flags& flags) {
  static const struct {
    const char* signature;
    bool zdx, eightBit, usb;
  } kSignatures[] = {
      {"Orbel:ZDP:2", false, false, false},   {"Orbel:ZDX:2", true, false, false},
      {"PyxoQuor:ZDX:2", true, false, false}, {"PyxoKv:PKV:2", false, true, false},
      {"PyxoUsbKv:UKV:1", false, true, true},
  };
  for (const auto& s : kSignatures)
    if (zw::StartsWithNoCase(value, s.signature)) {
      flags = Flags{s.zdx, s.eightBit, s.usb};
      return true;
    }
  return false;
}

bool Target(const Profile& from, const Profile& to, const Flags& flags) {
  std::string type;
  if (!from.Get("Target", "Type", type)) return false;
  static const struct {
    const char* old;
    const char* type;
    const char* targetType;
  } kTypes[] = {
      {"dbm", "Debug Monitor", "Debug Monitor(UDE spec)"},
      {"mirra", "Realtime Emulator", "Mirra(Ferro1/Ferro2/Ferro3)"},
      {"sim", "Simulator", "Simulator"},
      {"Brix-PROBE", "Brix-PROBE", "Brix-PROBE"},
  };
  std::string newType, targetType;
  for (const auto& t : kTypes)
    if (zw::EqualNoCase(type, t.old)) {
      newType = t.type;
      targetType = t.targetType;
      break;
    }
  if (flags.usb && !newType.empty()) newType += "(Light)";
  bool ok = to.Put("Target", "Type", newType);
  std::string processor;
  if (zw::EqualNoCase(type, "sim")) {
    if (!from.Get("Target", "Processor", processor)) return false;
    if (zw::StartsWithNoCase(processor, "QuorDG")) ok = to.Put("Target", "Processor", processor.substr(0, 7)) && ok;
  }
  for (const char* key : {"Processor", "Model", "Pod"}) {
    std::string value;
    if (from.Get("Target", key, value) && value.find("unknown") != std::string::npos)
      ok = to.Put("Target", key, "") && ok;
  }
  if (flags.eightBit) {
    if (!from.Get("Target", "Processor", processor)) return false;
    const bool kept = zw::EqualNoCase(processor, "KavelD5") ||
                      (!flags.usb && (zw::EqualNoCase(processor, "KavelD6") || zw::EqualNoCase(processor, "KavelD4")));
    if (!kept) ok = to.Put("Target", "Processor", "OTHERS") && ok;
  }
  if (flags.usb) {
    ok = to.Put("Target", "Model", "MirraKavelCLight") && ok;
    to.DeleteKey("Target", "Pod");
  } else {
    ok = to.Put("Connection", "TargetType", targetType) && ok;
  }
  return ok;
}

bool Convert(const Profile& from, const Profile& to, const Flags& flags, const std::string& signature,
             EventFactory factory) {
  bool ok = true;
  // 1. Window layouts of the old release.
  for (const char* section : {"RestoredWindows", "ReopenDocParams", "RestoredDocuments"}) to.DeleteSection(section);
  // 2. The signature.
  ok = to.Put("Version", "Signature", "Orbel:ZDP:3.0") && ok;
  ok = to.Put("Version", "OldSignature", signature) && ok;
  // 3. The USB pod's connection.
  if (flags.usb) {
    ok = to.Put("Connection", "ConnectType", 3) && ok;
    ok = to.Put("Connection", "TargetType", "Mirra(Kavel/C Light)") && ok;
  }
  // 4. The target.
  ok = Target(from, to, flags) && ok;
  // 5. The program.
  ok = to.Put("Program", "LoadFileSyncBuilder", 0) && ok;
  to.DeleteKey("Program", "WorkSpace");
  to.DeleteKey("Program", "ScriptFile");
  ok = to.Put("Program", "LoadItem", from.Decimal("Program", "LoadItem", 2) + 1) && ok;
  // 6. The trace.
  to.DeleteKey("TraceProperty", "stat");
  to.DeleteKey("TraceProperty", "item");
  // 7. The timer's clock.
  const LONG clock = from.Decimal("TimerProperty", "clock", 0);
  ok = to.Put("TimerProperty", "clock", clock == 1 ? 7 : clock == 2 ? 5 : 6) && ok;
  // 8. The performance entries.
  const LONG base = from.Decimal("Performance", "ClockBase", 100);
  ok = to.Put("Performance", "ClockBase", base == 100 ? 4 : 0) && ok;
  LONG entries = from.Decimal("Performance", "MaxNum", 0);
  if (entries < 0) entries = 0;
  for (LONG i = 0; i < entries; ++i)
    for (const char* key : {"pno", "pfm", "inAdrdsp", "outAdrdsp", "dat", "runtim", "rngl", "rngh"})
      to.DeleteKey("PerfEntry" + std::to_string(i), key);
  ok = to.Put("Performance", "MaxNum", entries) && ok;
  // 9. The break map.
  const LONG trap = from.Decimal("BreakMap", "TrapMemFlag", 1);
  to.DeleteKey("BreakMap", "TrapMemFlag");
  ok = to.Put("BreakMap", "AutoFlag", trap) && ok;
  // 10. Breakpoints, events, watch items.
  LONG breakpoints = 0;
  ok = ConvertBreakpoints(from, to, flags.eightBit, factory, breakpoints) && ok;
  ok = ConvertEvents(from, to, flags.eightBit, factory, breakpoints) && ok;
  ok = ConvertWatchItems(from, to) && ok;
  // 11. The 8-bit debugger's sections.
  if (flags.eightBit) {
    const LONG cycle = from.Decimal("EmulatorStatusBar", "RefCycle", 1);
    ok = to.Put("EmulatorStatus", "RefreshCycle", cycle == 0 ? 200 : cycle == 2 ? 1000 : 500) && ok;
    to.DeleteSection("EmulatorStatusBar");
    ok = to.Put("SettingsKavel", "RomCorrection", from.Decimal("RomCorrection", "Enable", 0)) && ok;
    to.DeleteSection("RomCorrection");
    ok = to.Put("Execution", "TargetResetDisable", from.Decimal("PodOption", "Disable", 0) & 1) && ok;
  }
  return ok;
}

}  // namespace

LONG ReadDecimal(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = value * 10 + static_cast<unsigned long>(text[i] - '0');
  const auto result = static_cast<LONG>(static_cast<DWORD>(value));
  return negative ? -result : result;
}

LONG ReadPrefixed(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == '0') {
    base = 8;
  }
  DWORD value = 0;
  for (; i < text.size(); ++i) {
    const int c = std::tolower(static_cast<unsigned char>(text[i]));
    int digit = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
    if (digit >= static_cast<int>(base)) break;
    value = value * base + static_cast<DWORD>(digit);
  }
  if (negative) value = static_cast<DWORD>(0u - value);
  return static_cast<LONG>(value);
}

int Condition(LONG c1, LONG c2) {
  static const int kMap[8] = {0, 1, 2, 6, 4, 5, 3, -1};
  const int m1 = kMap[c1 & 7], m2 = kMap[c2 & 7];
  if (m1 < 0 || m2 < 0) return 0;
  int a = m1;
  if (m2 == 0) a = a == 4 ? 3 : a == 6 ? 5 : a;
  const int key = a + 8 * m2;
  static const int kKeys[] = {0, 1, 2, 3, 5, 43, 38, 51, 30, 44, 37};
  for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i)
    if (kKeys[i] == key) return i;
  return 0;
}

bool Profile::Get(const std::string& section, const char* key, std::string& value) const {
  std::vector<char> text(65536, '\0');
  GetPrivateProfileStringA(section.c_str(), key, kAbsent, text.data(), static_cast<DWORD>(text.size()), file_.c_str());
  if (std::strcmp(text.data(), kAbsent) == 0) return false;
  value = text.data();
  return true;
}

std::string Profile::Text(const std::string& section, const char* key) const {
  std::string value;
  Get(section, key, value);
  return value;
}

LONG Profile::Decimal(const std::string& section, const char* key, LONG absent) const {
  std::string value;
  return Get(section, key, value) ? ReadDecimal(value) : absent;
}

LONG Profile::Prefixed(const std::string& section, const char* key, LONG absent) const {
  std::string value;
  return Get(section, key, value) ? ReadPrefixed(value) : absent;
}

bool Profile::Put(const std::string& section, const char* key, const std::string& value) const {
  return WritePrivateProfileStringA(section.c_str(), key, value.c_str(), file_.c_str()) != FALSE;
}

bool Profile::Put(const std::string& section, const char* key, LONG value) const {
  return Put(section, key, std::to_string(value));
}

bool Profile::DeleteKey(const std::string& section, const char* key) const {
  return WritePrivateProfileStringA(section.c_str(), key, nullptr, file_.c_str()) != FALSE;
}

bool Profile::DeleteSection(const std::string& section) const {
  return WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file_.c_str()) != FALSE;
}

pilothub::IEventInfo* CreatePilotHubEvent() {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID("PilotHub.EventInfo", &clsid))) return nullptr;
  pilothub::IEventInfo* event = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IEventInfo,
                              reinterpret_cast<void**>(&event))))
    return nullptr;
  return event;
}

HRESULT ConvertProfile(const std::string& oldPath, LONG convertType, std::string& result, EventFactory factory) {
  const size_t dot = oldPath.rfind('.');
  const size_t slash = oldPath.find_last_of('\\');
  const std::string base =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? oldPath.substr(0, dot) : oldPath;
  const std::string newPath = base + ".zdp", work = base + ".tmp", backup = base + ".bak";
  const Profile from(oldPath);
  std::string signature;
  Flags flags;
  if (!from.Get("Version", "Signature", signature) || !MatchSignature(signature, flags)) return kConvertFailed;
  if (!CopyFileA(oldPath.c_str(), work.c_str(), FALSE)) return kConvertFailed;
  const Profile to(work);
  if (!Convert(from, to, flags, signature, factory)) return kConvertFailed;
  if (flags.plain()) {
    DeleteFileA(backup.c_str());
    if (!MoveFileA(oldPath.c_str(), backup.c_str())) return kConvertFailed;
  }
  if (convertType & 0xFFFF) {
    result = work;
    return S_OK;
  }
  if (!MoveFileA(work.c_str(), newPath.c_str())) {
    if (flags.plain()) MoveFileA(backup.c_str(), oldPath.c_str());
    return kConvertFailed;
  }
  result = newPath;
  return S_OK;
}

}  // namespace profilemigrate
