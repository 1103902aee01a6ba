// The font and colour table of the hosted views, kept per user under
// HKCU "Software\Vantori\Dararezidiziz\Zelt\SpacePane".
#include <cstdlib>
#include <cstring>

#include "spacepane.h"
#include "win/registry.h"

namespace spacepane {

namespace {

constexpr const char* kSpacePaneKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\SpacePane";

HKEY OpenSpaceKey(const char* sub, bool create) {
  const std::string path = std::string(kSpacePaneKey) + "\\" + sub;
  HKEY key = nullptr;
  const LONG rc =
      create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
             : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

// A string value of up to 260 bytes; false when absent.
bool ReadString(HKEY key, const char* name, std::string& text) {
  char buffer[260] = {};
  DWORD size = sizeof buffer - 1, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  text.assign(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

void WriteString(HKEY key, const char* name, const std::string& text) {
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
}

LONG LowByte(const std::string& text) { return std::atol(text.c_str()) & 0xFF; }

}  // namespace

std::string ColorToText(LONG color) {
  if (color == kAutomatic) return "Auto";
  return std::to_string(GetRValue(color)) + "," + std::to_string(GetGValue(color)) + "," +
         std::to_string(GetBValue(color));
}

LONG ColorFromText(const std::string& text) {
  if (text == "Auto") return kAutomatic;
  const size_t first = text.find(',');
  const size_t second = first == std::string::npos ? std::string::npos : text.find(',', first + 1);
  const LONG red = LowByte(text.substr(0, first));
  const LONG green = first == std::string::npos ? 0 : LowByte(text.substr(first + 1, second - first - 1));
  const LONG blue = second == std::string::npos ? 0 : LowByte(text.substr(second + 1));
  return static_cast<LONG>(RGB(red, green, blue));
}

CFontColorData::CFontColorData() { Reset(); }

CFontColorData& CFontColorData::Get() {
  static CFontColorData data;
  return data;
}

void CFontColorData::Reset() {
  LOGFONTA font{};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  defaultFace = font.lfFaceName;
  defaultSize = -font.lfHeight;
  face = defaultFace;
  size = defaultSize;
  minSize = 6;
  maxSize = 72;
  items.clear();
  if (HKEY key = OpenSpaceKey("font", false)) {
    std::string name;
    if (ReadString(key, "Name", name)) face = name;
    DWORD value = 0, bytes = sizeof value, type = 0;
    if (RegQueryValueExA(key, "Size", nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) == ERROR_SUCCESS &&
        type == REG_DWORD)
      size = static_cast<LONG>(value);
    RegCloseKey(key);
  }
}

ColorEntry* CFontColorData::Find(const std::string& name) {
  for (ColorEntry& item : items)
    if (item.name == name) return &item;
  return nullptr;
}

ColorEntry* CFontColorData::At(LONG index) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
  return &items[static_cast<size_t>(index)];
}

HRESULT CFontColorData::Add(const std::string& name, LONG fore, LONG back, LONG autoFore, LONG autoBack) {
  if (Find(name)) return S_FALSE;
  ColorEntry item;
  item.name = name;
  item.fore = item.defaultFore = fore;
  item.back = item.defaultBack = back;
  item.autoFore = autoFore;
  item.autoBack = autoBack;
  LoadItem(item);
  items.push_back(item);
  return S_OK;
}

void CFontColorData::LoadItem(ColorEntry& item) const {
  struct Stored {
    const char* key;
    LONG ColorEntry::*field;
  };
  const Stored stored[] = {{"ForeColor", &ColorEntry::fore},
                           {"BackColor", &ColorEntry::back},
                           {"DefaultForeColor", &ColorEntry::defaultFore},
                           {"DefaultBackColor", &ColorEntry::defaultBack},
                           {"AutoForeColor", &ColorEntry::autoFore},
                           {"AutoBackColor", &ColorEntry::autoBack}};
  for (const Stored& s : stored) {
    HKEY key = OpenSpaceKey(s.key, false);
    if (!key) continue;
    std::string text;
    if (ReadString(key, item.name.c_str(), text) && !text.empty()) item.*s.field = ColorFromText(text);
    RegCloseKey(key);
  }
}

bool CFontColorData::ColorsInForce(const std::string& name, LONG& fore, LONG& back) {
  const ColorEntry* item = Find(name);
  if (!item) return false;
  fore = item->fore == kAutomatic ? item->autoFore : item->fore;
  back = item->back == kAutomatic ? item->autoBack : item->back;
  return true;
}

void CFontColorData::Store() const {
  if (HKEY key = OpenSpaceKey("font", true)) {
    WriteString(key, "Name", face);
    const DWORD value = static_cast<DWORD>(size);
    RegSetValueExA(key, "Size", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  if (HKEY key = OpenSpaceKey("ForeColor", true)) {
    for (const ColorEntry& item : items) WriteString(key, item.name.c_str(), ColorToText(item.fore));
    RegCloseKey(key);
  }
  if (HKEY key = OpenSpaceKey("BackColor", true)) {
    for (const ColorEntry& item : items) WriteString(key, item.name.c_str(), ColorToText(item.back));
    RegCloseKey(key);
  }
}

}  // namespace spacepane
