#include "scribeconf/scribeconf.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/langid.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

constexpr const char kRegistryRoot[] = "Software\\Vantori\\Dararezidiziz\\Zelt\\";
constexpr const char kConfigTail[] = "..\\Config\\Addins\\textdesk\\";
constexpr DWORD kProfileValueSize = 1024;

char g_profilePath[kScribeConfPathSize];
std::string g_programFolder;  // test seam; empty = the program's folder

// Drive and folder of the program, ending with a backslash.
std::string ProgramFolder() {
  if (!g_programFolder.empty()) {
    std::string folder = g_programFolder;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder;
  }
  char path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return std::string();
  char drive[_MAX_DRIVE];
  char dir[MAX_PATH * 4];
  _splitpath(path, drive, dir, nullptr, nullptr);
  return std::string(drive) + dir;
}

// Copies text into a path buffer; a text that does not fit leaves "".
void CopyPath(char* buffer, const std::string& text) {
  if (text.size() >= static_cast<size_t>(kScribeConfPathSize)) {
    buffer[0] = '\0';
    return;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

void FillProfilePath() { ScribeConf_GetDllLangID(g_profilePath); }

// The profile path is fixed when the library is loaded.
const bool g_loaded = (FillProfilePath(), true);

CString ReadProfile(const char* section, const CString& key, const CString& defaultText) {
  if (g_profilePath[0] == '\0') return defaultText;
  std::vector<char> value(kProfileValueSize);
  GetPrivateProfileStringA(section, key, defaultText, value.data(), kProfileValueSize, g_profilePath);
  return CString(value.data());
}

std::string KeyPath(const CString& subkey, int mixed) {
  CString root;
  ScribeConf_GetRegKeyRoot(root, mixed);
  return std::string(static_cast<const char*>(root)) + static_cast<const char*>(subkey);
}

HKEY CreateKey(const CString& subkey, int mixed) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(subkey, mixed).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

// The C run-time's decimal conversion of one token.
int DecimalOf(const char* text) { return std::atoi(text); }

}  // namespace

namespace scribeconf {

const char* ProfilePath() {
  (void)g_loaded;
  return g_profilePath;
}

void SetProgramFolder(const char* folder) {
  g_programFolder = folder != nullptr ? folder : "";
  FillProfilePath();
}

void UnescapeProfileText(CString& text) {
  std::string in(static_cast<const char*>(text));
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c != '\\' && IsDBCSLeadByte(c) && i + 1 < in.size()) {
      // A double-byte character: its second byte may be 0x5C.
      out += in[i];
      out += in[i + 1];
      i += 2;
      continue;
    }
    if (c == '\\' && i + 1 < in.size() && in[i + 1] == 'n') {
      out += '\n';
      i += 2;
    } else if (c == '\\' && i + 1 < in.size() && in[i + 1] == '\\') {
      out += '\\';
      i += 2;
    } else {
      out += in[i];
      ++i;
    }
  }
  text = out.c_str();
}

}  // namespace scribeconf

extern "C" {

CString ScribeConf_GetProfileMessage(CString key, CString defaultText) {
  CString text = ReadProfile("MESSAGE", key, defaultText);
  scribeconf::UnescapeProfileText(text);
  return text;
}

void ScribeConf_GetConfigPath(char* buffer) {
  const std::string folder = ProgramFolder();
  CopyPath(buffer, folder.empty() ? std::string() : folder + kConfigTail);
}

DWORD ScribeConf_GetRegDWord(const CString& subkey, const CString& name, DWORD defaultValue, int mixed) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(subkey, mixed).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    ScribeConf_SetRegDWord(subkey, name, defaultValue, mixed);
    return defaultValue;
  }
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) {
    ScribeConf_SetRegDWord(subkey, name, defaultValue, mixed);
    return defaultValue;
  }
  return value;
}

void ScribeConf_SetRegString(const CString& subkey, const CString& name, const CString& value, int mixed) {
  HKEY key = CreateKey(subkey, mixed);
  if (!key) return;
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<const char*>(value)),
                 static_cast<DWORD>(value.GetLength() + 1));
  RegCloseKey(key);
}

CString ScribeConf_GetRegString(const CString& subkey, const CString& name, const CString& defaultValue, int mixed) {
  HKEY key = nullptr;
  bool read = false;
  CString result;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(subkey, mixed).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // The whole value, however long: a short buffer would take a long
    // value for a missing one and write the default over it.
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      std::vector<char> data(size + 1, '\0');
      if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS) {
        data[size] = '\0';
        result = data.data();
        read = true;
      }
    }
    RegCloseKey(key);
  }
  if (read) return result;
  if (!defaultValue.IsEmpty()) ScribeConf_SetRegString(subkey, name, defaultValue, mixed);
  return defaultValue;
}

void ScribeConf_SetRegDWord(const CString& subkey, const CString& name, DWORD value, int mixed) {
  HKEY key = CreateKey(subkey, mixed);
  if (!key) return;
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

CString ScribeConf_GetProfileString(CString key, CString defaultText) {
  CString text = ReadProfile("DozeRURA", key, defaultText);
  scribeconf::UnescapeProfileText(text);
  return text;
}

int ScribeConf_GetProfileInt(CString key, int defaultValue) {
  CString defaultText;
  defaultText.Format("%d", defaultValue);
  const CString text = ReadProfile("DozeRURA", key, defaultText);
  return DecimalOf(text);
}

long long ScribeConf_GetFileTimeDate(const CString& path) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(path, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  const unsigned long long ticks =
      (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  // 100 ns ticks since 1601 to seconds since 1970.
  constexpr long long kEpochTicks = 116444736000000000LL;
  return (static_cast<long long>(ticks) - kEpochTicks) / 10000000LL;
}

int ScribeConf_SkipSpaceIndex(const char* text, int index) {
  if (text == nullptr) return index;
  while (text[index] == ' ' || text[index] == '\t') ++index;
  return index;
}

int ScribeConf_GetDllLangID(char* buffer) {
  char folder[kScribeConfPathSize];
  ScribeConf_GetConfigPath(folder);
  const int language = PRIMARYLANGID(GetSystemDefaultLangID());
  if (folder[0] == '\0') {
    buffer[0] = '\0';
    return language;
  }
  std::string path = std::string(folder) + "TextDesk.INI";
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    path = std::string(folder) + (language == LANG_JAPANESE ? "TextDeskJpn.INI" : "TextDeskEng.INI");
  CopyPath(buffer, path);
  return language;
}

COLORREF ScribeConf_GetConvertColorRef(CString text) {
  int parts[3] = {0, 0, 0};
  const std::string s(static_cast<const char*>(text));
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    // Runs of commas count as one separator, as the token splitter does.
    pos = s.find_first_not_of(',', pos);
    if (pos == std::string::npos) break;
    size_t end = s.find(',', pos);
    if (end == std::string::npos) end = s.size();
    parts[i] = DecimalOf(s.substr(pos, end - pos).c_str());
    pos = end;
  }
  return RGB(parts[0] & 0xFF, parts[1] & 0xFF, parts[2] & 0xFF);
}

CString& ScribeConf_GetRegKeyRoot(CString& out, int mixed) {
  out = kRegistryRoot;
  out += mixed != 0 ? "MixWnd\\" : "TextDesk\\";
  return out;
}

}  // extern "C"
