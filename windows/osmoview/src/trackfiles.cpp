#include "trackfiles.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "kernelcodes.h"
#include "objectlink.h"
#include "oleaut/bstr.h"
#include "osnames.h"
#include "rtosmessage.h"
#include "shell.h"
#include "win/clock.h"
#include "win/filesys.h"
#include "win/identity.h"
#include "win/registry.h"

namespace osmo {

std::string& TrackerFolder() {
  static std::string folder;
  return folder;
}

std::mt19937& TrackerRandom() {
  static std::mt19937 generator(static_cast<std::uint32_t>(GetTickCount()));
  return generator;
}

void SeedTrackerRandom(std::uint32_t seed) { TrackerRandom().seed(seed); }

DWORD ElfHash(const std::string& bytes) {
  DWORD h = 0;
  for (char c : bytes) {
    h = (h << 4) + static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(c)));
    const DWORD g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

DWORD ReverseElfHash(const std::string& bytes) { return ElfHash(std::string(bytes.rbegin(), bytes.rend())); }

bool LeavesTrackerFolder(const std::string& value) {
  // The default ".\DataDirectory" is reset to itself.
  return value.find('\\') != std::string::npos || value.find('/') != std::string::npos ||
         value.find("..") != std::string::npos || (value.size() >= 2 && value[1] == ':');
}

}  // namespace osmo

namespace {

std::string TkDate() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[96];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond, now.wMilliseconds);
  return text;
}

// A registry text value (empty when absent), at most limit bytes.
std::string TkRegistryText(HKEY root, const char* path, const char* name, std::size_t limit) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  char value[256] = {};
  DWORD size = sizeof value - 1, type = 0;
  std::string text;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS)
    text.assign(value, strnlen(value, sizeof value));
  RegCloseKey(key);
  return text.substr(0, limit);
}

std::string TkFileNameOnly(const std::string& path) {
  const std::size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string TkDecimal(long value) { return std::to_string(value); }

// A decimal number: 0 for empty, 0x7FFFFFFF with any other tail.
int TkNumber(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0' ? static_cast<int>(value) : 0x7FFFFFFF;
}

}  // namespace

// --- session ---

void CTrackSession::Build(const std::string& programPath, const std::string& profilePath,
                          const SYSTEMTIME& programTime) {
  char computer[64] = {};
  DWORD size = sizeof computer;
  std::string name = GetComputerNameA(computer, &size) ? std::string(computer, size) : std::string();
  const std::string texts[] = {
      name.substr(0, 16),
      TkRegistryText(HKEY_CURRENT_USER, "Software\\Microsoft\\MS Setup (ACME)\\User Info", "DefName", 81),
      TkRegistryText(HKEY_CURRENT_USER, "Software\\Microsoft\\MS Setup (ACME)\\User Info", "Company", 81),
      TkRegistryText(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters", "Domain", 81),
      programPath,
      profilePath,
  };
  for (int i = 0; i < 6; ++i) {
    words[2 * i] = osmo::ElfHash(texts[i]);
    words[2 * i + 1] = osmo::ReverseElfHash(texts[i]);
  }
  words[12] = (programTime.wMonth & 0xFu) | (static_cast<DWORD>(programTime.wYear) << 4);
  words[13] = (static_cast<DWORD>(programTime.wDay) << 27) | ((programTime.wHour & 0x1Fu) << 22) |
              ((programTime.wMinute & 0x3Fu) << 16) | ((programTime.wSecond & 0x3Fu) << 10);
  words[14] = words[15] = 0;
}

std::string CTrackSession::Text() const {
  std::string text;
  for (DWORD w : words) {
    char part[16];
    std::snprintf(part, sizeof part, "%08X", w);
    text += part;
  }
  return text;
}

void CTrackSession::Parse(const std::string& text) {
  for (int i = 0; i < 16; ++i) {
    DWORD value = 0;
    for (std::size_t k = 8 * static_cast<std::size_t>(i); k < 8u * (i + 1) && k < text.size(); ++k) {
      const char c = text[k];
      if (c >= '0' && c <= '9')
        value = value * 16 + static_cast<DWORD>(c - '0');
      else if (c >= 'A' && c <= 'F')
        value = value * 16 + static_cast<DWORD>(c - 'A' + 10);
      else
        break;
    }
    words[i] = value;
  }
}

// --- the common layout ---

CTrackFileBasic::CTrackFileBasic(const std::string& fileName)
    : fileName_(fileName), file_(fileName.c_str(), osmo::TrackerFolder().c_str()) {
  switch (osmo::Shell().env.kernelKind) {
    case osmo::kKernelVorn:
      signature = "Zelt:OsmoVorn:1.0";
      break;
    case osmo::kKernelQuor:
      signature = "Zelt:OsmoQuor:1.0";
      break;
    case osmo::kKernelQuori4:
      signature = "Zelt:OsmoQuorI4:1.0";
      break;
    default:
      signature = "Unknown";
  }
}

int CTrackFileBasic::LoadSection(const std::string& section) {
  sectionName = section;
  header.clear();
  body.clear();
  if (file_.Open() != 0) return -1;
  CString line;
  bool first = true, inBody = false;
  for (;;) {
    const int r = file_.ReadLine(line);
    if (r == 1) return 0;
    if (r != 0) return -2;
    const std::string text = static_cast<const char*>(line);
    if (first) {
      signature = text;
      first = false;
    } else if (!inBody && text == section) {
      inBody = true;
    } else if (!inBody) {
      header.push_back(text);
    } else if (!text.empty()) {
      body.push_back(text);
    }
  }
}

void CTrackFileBasic::GetValue(const std::string& key, std::string& value) const {
  for (const std::string& line : header)
    if (line.compare(0, key.size(), key) == 0) {
      value = line.size() > key.size() ? line.substr(key.size() + 1) : std::string();
      return;
    }
}

int CTrackFileBasic::GetIntValue(const std::string& key) const {
  std::string value;
  GetValue(key, value);
  return TkNumber(value);
}

void CTrackFileBasic::SetValue(const std::string& key, const std::string& value) {
  for (std::string& line : header)
    if (line.compare(0, key.size(), key) == 0) {
      line = key + "=" + value;
      return;
    }
  header.push_back(key + "=" + value);
}

int CTrackFileBasic::Save() {
  std::string text = signature + "\n";
  for (const std::string& line : header) text += line + "\n";
  text += sectionName + "\n";
  for (const std::string& line : body) {
    const std::size_t end = line.find_last_not_of(" \t\r\n");
    text += (end == std::string::npos ? std::string() : line.substr(0, end + 1)) + "\n";
  }
  return file_.WriteAll(text.c_str()) == 0 ? 0 : -3;
}

int CTrackFileBasic::WriteTracksSection(const CTrackObjectList& list) {
  const int rc = LoadSection("[Tracks]");
  if (rc == -2) return -2;
  if (rc == -1) {
    std::string session;
    list.GetValue("SessionCode", session);
    SetValue("SessionCode", session);
    SetValue("Date", TkDate());
    SetValue("Comment", "********");
    SetValue("TaskList", TkFileNameOnly(list.GetFileName()));
    SetValue("FootmarkNumber", "0");
  }
  return 0;
}

void CTrackFileBasic::NextListFileName(std::string& name) {
  std::string base;
  GetValue("ZxlBaseName", base);
  const int number = GetIntValue("LastListNumber");
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", number);
  name = base + digits + ".zxl";
  SetValue("LastListNumber", TkDecimal(number + 1));
}

void CTrackFileBasic::CreateDataDirectory() {
  std::string directory;
  GetValue("DataDirectory", directory);
  const std::string& folder = osmo::TrackerFolder();
  CreateDirectoryA((folder.empty() ? directory : folder + "\\" + directory).c_str(), nullptr);
}

// --- profile ---

namespace {
std::string TkProfileName(const std::string& program) {
  const std::string name = TkFileNameOnly(program);
  const std::size_t dot = name.find_last_of('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".zxp";
}
}  // namespace

CTrackDataProfile::CTrackDataProfile(const std::string& programFileName)
    : CTrackFileBasic(TkProfileName(programFileName)) {
  programFileName_ = TkFileNameOnly(programFileName);
}

int CTrackDataProfile::Load() {
  const int rc = LoadSection("[ZxlList]");
  if (rc == -2) return -2;
  if (rc == -1) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string letters;
    for (int i = 0; i < 4; ++i) letters += kLetters[osmo::TrackerRandom()() % 52];
    SetValue("Comment", "********");
    SetValue("ObjectFileName", programFileName_);
    SetValue("ZxlBaseName", letters);
    SetValue("DataDirectory", ".\\DataDirectory");
    SetValue("ZxhFileName", "reserved");
    SetValue("LastListNumber", "0");
    return -1;
  }
  if (!body.empty()) {
    const std::string& last = body.back();
    const std::string entry = last.substr(last.find('=') == std::string::npos ? last.size() : last.find('=') + 1);
    const std::size_t a = entry.find(',');
    listName = entry.substr(0, a);
    const std::string rest = a == std::string::npos ? std::string() : entry.substr(a + 1);
    const std::size_t b = rest.find(',');
    baseName = rest.substr(0, b);
    dataNumber = static_cast<DWORD>(TkNumber(b == std::string::npos ? std::string() : rest.substr(b + 1)));
  }
  // A folder that may lead out of the project goes back to the default.
  std::string directory;
  GetValue("DataDirectory", directory);
  if (osmo::LeavesTrackerFolder(directory)) SetValue("DataDirectory", ".\\DataDirectory");
  CreateDataDirectory();
  return 0;
}

int CTrackDataProfile::Save() {
  CreateDataDirectory();
  std::string lastList;
  if (!body.empty()) {
    const std::string& last = body.back();
    const std::size_t eq = last.find('=');
    const std::string entry = eq == std::string::npos ? last : last.substr(eq + 1);
    lastList = entry.substr(0, entry.find(','));
  }
  const std::string entry = listName + "," + baseName + "," + TkDecimal(static_cast<long>(dataNumber));
  if (listName != lastList || body.empty())
    body.push_back(TkDecimal(static_cast<long>(body.size())) + "=" + entry);
  else
    body.back() = TkDecimal(static_cast<long>(body.size() - 1)) + "=" + entry;
  return CTrackFileBasic::Save();
}

int CTrackDataProfile::GetObjectListFileName(std::string& name) {
  name.clear();
  std::string folder;
  GetValue("DataDirectory", folder);
  if (!listName.empty()) {
    if (baseName.empty()) {
      name = folder + "\\" + listName;
      return 0;
    }
    CTrackObjectList list(folder + "\\" + listName);
    if (list.Open(*this) == 0) {
      name = folder + "\\" + listName;
      return 0;
    }
  }
  NextListFileName(listName);
  baseName.clear();
  dataNumber = 0;
  const int rc = Save();
  name = folder + "\\" + listName;
  return rc;
}

int CTrackDataProfile::GetPreviousListFileName(std::string& name) const {
  if (body.size() < 2) return 0;
  const std::string& line = body[body.size() - 2];
  const std::size_t eq = line.find('=');
  const std::string entry = eq == std::string::npos ? line : line.substr(eq + 1);
  std::string folder;
  GetValue("DataDirectory", folder);
  name = folder + "\\" + entry.substr(0, entry.find(','));
  return 1;
}

int CTrackDataProfile::NextDataFileName(std::string& name) {
  if (baseName.empty()) return -5;
  std::string folder;
  GetValue("DataDirectory", folder);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(dataNumber));
  name = folder + "\\" + baseName + digits + ".zxk";
  ++dataNumber;
  return Save();
}

int CTrackDataProfile::SetBaseAndNextDataFileName(const std::string& base, std::string& name) {
  baseName = base;
  return NextDataFileName(name);
}

// --- object list ---

int CTrackObjectList::Open(CTrackDataProfile& profile) {
  const int rc = LoadSection("[Objects]");
  if (rc == -2) return -2;
  SYSTEMTIME program{};
  osmo::ObjectLink().GetProgramTimeStamp(program);
  if (rc == 0) {
    std::string code;
    GetValue("SessionCode", code);
    session.Parse(code);
    const DWORD w12 = session.words[12], w13 = session.words[13];
    const bool same = (w12 >> 4) == program.wYear && (w12 & 0xF) == (program.wMonth & 0xFu) &&
                      (w13 >> 27) == program.wDay && ((w13 >> 22) & 0x1F) == (program.wHour & 0x1Fu) &&
                      ((w13 >> 16) & 0x3F) == (program.wMinute & 0x3Fu) &&
                      ((w13 >> 10) & 0x3F) == (program.wSecond & 0x3Fu);
    return same ? 0 : -4;
  }
  std::string programPath = static_cast<const char*>(osmo::ObjectLink().GetProgramFileName());
  std::string profilePath;
  BSTR path = nullptr;
  pilothub::IManager* manager = osmo::Shell().manager;
  if (!manager || FAILED(manager->GetProfileFileName(&path))) {
    programPath.clear();
  } else {
    profilePath = zo::AnsiFromBstr(path);
  }
  SysFreeString(path);
  session.Build(programPath, profilePath, program);
  std::string objectFile;
  profile.GetValue("ObjectFileName", objectFile);
  SetValue("SessionCode", session.Text());
  SetValue("ObjectFileName", objectFile);
  SetValue("Date", TkDate());
  SetValue("Comment", "********");
  SetValue("Project", profile.GetFileName());
  std::string previous;
  if (profile.GetPreviousListFileName(previous) == 1) {
    CTrackObjectList old(previous);
    if (old.LoadSection("[Objects]") == 0) {
      body.insert(body.end(), old.body.begin(), old.body.end());
      return Save();
    }
  }
  return WriteObjectNames();
}

int CTrackObjectList::WriteObjectNames() {
  body.clear();
  COSObjTyp* types = osmo::ObjectTypes();
  for (int position = 0; types && position != -1;) {
    const LONG type = types->NextId(position);
    if (type == -1) break;
    const LONG kind = types->GetKindOfType(type);
    for (const COSNameType& table : osmo::NameManager().tables) {
      if (table.type != type) continue;
      for (DWORD id : table.ids) {
        std::string name;
        if (!table.GetName(id, name)) continue;
        char line[512];
        std::snprintf(line, sizeof line, "%d %d %d %s", 0, static_cast<int>(id), static_cast<int>(kind), name.c_str());
        body.push_back(line);
      }
      break;
    }
  }
  return Save();
}

int CTrackObjectList::ApplyNames() {
  CRtosMessage reporter;
  COSsrv*& kernel = osmo::Shell().kernel;
  COSObjTyp*& types = osmo::ObjectTypes();
  COSNameManager fresh(kernel, types, reporter);
  fresh.Refresh();
  osmo::NameManager().ClearNames();
  int result = 0;
  for (const std::string& line : body) {
    std::istringstream in(line);
    std::vector<std::string> parts;
    for (std::string part; in >> part;) parts.push_back(part);
    if (parts.size() != 4) continue;
    const DWORD id = static_cast<DWORD>(std::strtoul(parts[1].c_str(), nullptr, 10));
    const LONG type = types ? types->GetTypeOfKind(std::atol(parts[2].c_str())) : -1;
    std::string name;
    if (fresh.GetName(id, type, name) == 0)
      osmo::NameManager().AddName(id, type, parts[3]);
    else
      result = -6;
  }
  if (result != 0) return result;
  for (int position = 0; types && position != -1;) {
    const LONG type = types->NextId(position);
    if (type == -1) break;
    const auto count = [type](const COSNameManager& manager) {
      for (const COSNameType& t : manager.tables)
        if (t.type == type) return t.names.size();
      return std::size_t{0};
    };
    if (count(osmo::NameManager()) != count(fresh)) return -6;
  }
  return 0;
}

std::string CTrackObjectList::MakeBaseName() const {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@!#$%&'-^_`~";
  const auto digits = [](std::uint64_t value, int n) {
    std::string text(static_cast<std::size_t>(n), 'A');
    for (int i = n - 1; i >= 0; --i) {
      text[static_cast<std::size_t>(i)] = kAlphabet[value % 48];
      value /= 48;
    }
    return text;
  };
  static constexpr int kDaysBefore[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
  const DWORD w12 = session.words[12], w13 = session.words[13];
  const std::uint64_t yy = (w12 >> 4) % 100, month = w12 & 0xF;
  const std::uint64_t d = month >= 1 && month <= 12 ? kDaysBefore[month - 1] : 0;
  const std::uint64_t minutes = ((yy * 365 + d + (w13 >> 27)) * 24 + ((w13 >> 22) & 0x1F)) * 60 + ((w13 >> 16) & 0x3F);
  return digits(session.words[8], 6) + digits(session.words[10], 6) + digits(minutes, 4);
}

// --- data file ---

void CTrackDataFile::AddRecordLine(const std::string& text) {
  body.push_back(text);
  SetValue("FootmarkNumber", TkDecimal(GetIntValue("FootmarkNumber") + 1));
}

std::string CTrackDataFile::GetFullPath() const {
  const std::string& folder = osmo::TrackerFolder();
  return folder.empty() ? fileName_ : folder + "\\" + fileName_;
}
