// Keyword index and keyword files, the shared keyword table, the comment
// delimiter setters and the colour text conversions.
#include "engine/keyword.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/decor.h"
#include "engine/editstyle.h"
#include "engine/secedit.h"
#include "engine/startup.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/text.h"

namespace {

constexpr DWORD kValueBuffer = 2048;
constexpr size_t kClassChars = 255;
constexpr size_t kColorField = 7;
constexpr size_t kColorName = 127;
constexpr size_t kDelimiter = 15;
constexpr size_t kHashedBytes = 259;

const char kDefaultSection[] = "Default";
const char kKeywordsKey[] = "Keywords";
const char kColorsSection[] = "Colors";

CString g_programFolderOverride;

std::string ProfileString(const std::string& section, const char* key, const char* def, const std::string& file,
                          size_t maxChars = kValueBuffer - 1) {
  std::vector<char> buffer(kValueBuffer, '\0');
  GetPrivateProfileStringA(section.c_str(), key, def, buffer.data(), kValueBuffer, file.c_str());
  std::string value(buffer.data());
  if (value.size() > maxChars) zw::SafeTruncate(value, maxChars);
  return value;
}

// All key names of a section, however many there are.
std::vector<std::string> KeyNames(const std::string& section, const std::string& file) {
  std::vector<char> buffer(39321);
  for (;;) {
    const DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(),
                                             static_cast<DWORD>(buffer.size()), file.c_str());
    if (n + 2 < buffer.size()) {
      std::vector<std::string> names;
      for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1) names.emplace_back(p);
      return names;
    }
    buffer.assign(buffer.size() * 2, '\0');
  }
}

void CopyDelimiter(char* target, const char* text) {
  std::string value = text != nullptr ? text : "";
  if (value.size() > kDelimiter) zw::SafeTruncate(value, kDelimiter);
  std::memcpy(target, value.c_str(), value.size() + 1);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

bool IsFile(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int UsedSlots(const KeywordEntry* table) {
  int used = 0;
  for (int i = 0; i < kKeywordSlots; ++i)
    if (table[i].m_word[0] != '\0') ++used;
  return used;
}

// The table keeps one slot free: words past its capacity are left out.
BOOL AddWordsToTable(SECEdit& edit, KeywordEntry* table, const char* list, COLORREF color, int attr1, int attr2) {
  int used = UsedSlots(table);
  BOOL all = TRUE;
  for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1) {
    const size_t length = std::strlen(p);
    if (length > static_cast<size_t>(kMaxKeywordLength) || used >= kMaxKeywords) {
      all = FALSE;
      continue;
    }
    KeywordEntry entry{};
    std::memcpy(entry.m_word, p, length + 1);
    if (!edit.m_caseSensitive) _mbsupr(entry.m_word);
    entry.m_length = static_cast<LONG>(length);
    entry.m_color = color == KEYWORD_COLOR_FROM_FILE ? edit.GetKeywordColor(entry.m_word) : color;
    entry.m_attr1 = attr1;
    entry.m_attr2 = attr2;
    int slot = KeywordHash(entry.m_word);
    while (table[slot].m_word[0] != '\0') slot = (slot + 1) & (kKeywordSlots - 1);
    table[slot] = entry;
    ++used;
  }
  return all;
}

}  // namespace

CString KeywordProgramFolder() {
  if (!g_programFolderOverride.IsEmpty()) return g_programFolderOverride;
  char path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return CString();
  const char* slash = std::strrchr(path, '\\');
  if (slash == nullptr) return CString();
  return CString(path, static_cast<int>(slash - path));
}

void SetKeywordProgramFolder(const CString& folder) { g_programFolderOverride = folder; }

int KeywordHash(const char* word) {
  std::uint32_t h = 0;
  for (size_t i = 0; i < kHashedBytes && word[i] != '\0'; ++i)
    h = h * 33u + static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(word[i])));
  return static_cast<int>(h & (kKeywordSlots - 1));
}

// ------------------------------------------------------------ colour texts

COLORREF EditStyle::ParseColor(const char* text) {
  int fields[3] = {0, 0, 0};
  const char* p = text != nullptr ? text : "";
  for (int i = 0; i < 3 && *p != '\0'; ++i) {
    const size_t length = std::strcspn(p, ",");
    char field[kColorField + 1];
    const size_t kept = length < kColorField ? length : kColorField;
    std::memcpy(field, p, kept);
    field[kept] = '\0';
    fields[i] = std::atoi(field) & 0xFF;
    p += length;
    if (*p == ',') ++p;
  }
  return RGB(fields[0], fields[1], fields[2]);
}

void EditStyle::FormatColor(COLORREF color, char* buffer) {
  if (buffer == nullptr) return;
  const std::string text = zw::Format("%d,%d,%d", GetRValue(color), GetGValue(color), GetBValue(color));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

BOOL SECEdit::IsWordChar(int c) {
  const int byte = c & 0xFF;
  return (byte < 0x80 && std::isalnum(byte)) || m_wordChars[byte] != 0;
}

// -------------------------------------------------------- keyword settings

BOOL SECEdit::ReadKeywordFile(const CString& file) {
  std::free(m_pSearchWork);
  m_pSearchWork = nullptr;
  m_pKeywordTable = nullptr;
  m_pKeywordText = nullptr;
  m_keywordSection = kKeywordsKey;

  const std::string folder = KeywordProgramFolder().str();
  std::string name = file.str();
  if (name.empty()) {
    const std::string index =
        folder.empty() || m_extKeysFile.IsEmpty() ? std::string() : folder + "\\" + m_extKeysFile.str();
    if (!index.empty()) {
      name = ProfileString(m_fileType.str(), kKeywordsKey, "", index);
      if (name.empty()) name = ProfileString(kDefaultSection, kKeywordsKey, "", index);
    }
  }
  if (IsFile(name)) {
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
    m_keywordFile = n > 0 && n < sizeof full ? std::string(full) : name;
  } else {
    m_keywordFile = folder + "\\" + name;
  }

  const std::string& section = m_profileSection.str();
  const std::string& keywordFile = m_keywordFile.str();
  m_pStyle->ReadKeywordColors(m_profileSection, m_keywordFile);
  CopyDelimiter(m_commentStart1, ProfileString(section, "Comment Start 1", "", keywordFile).c_str());
  CopyDelimiter(m_commentStart2, ProfileString(section, "Comment Start 2", "", keywordFile).c_str());
  CopyDelimiter(m_commentEnd1, ProfileString(section, "Comment End 1", "", keywordFile).c_str());
  CopyDelimiter(m_commentEnd2, ProfileString(section, "Comment End 2", "", keywordFile).c_str());
  m_autoIndent = static_cast<BOOL>(GetPrivateProfileIntA(section.c_str(), "Autoindent", 1, keywordFile.c_str()));
  m_caseSensitive = GetPrivateProfileIntA(section.c_str(), "Case", 0, keywordFile.c_str()) != 0;

  if (!section.empty()) {
    struct Class {
      const char* key;
      LONG* table;
    } classes[] = {
        {"Extra word chars", m_wordChars}, {"Terminator chars", m_terminatorChars}, {"Start chars", m_startChars}};
    for (const Class& c : classes) {
      std::memset(c.table, 0, sizeof(LONG) * 256);
      const std::string chars = ProfileString(section, c.key, "", keywordFile, kClassChars);
      for (const char ch : chars) c.table[static_cast<unsigned char>(ch)] = static_cast<unsigned char>(ch);
    }
  }

  const BOOL loaded = LoadKeywordTable();
  m_chroma = TRUE;
  return loaded;
}

BOOL SECEdit::LoadKeywordTable() {
  m_pKeywordTable = nullptr;
  m_pKeywordText = nullptr;
  CMapStringToPtr* texts = ScribeKeywordTextCache();
  CMapStringToPtr* tables = ScribeKeywordTableCache();
  const std::string& keywordFile = m_keywordFile.str();

  HANDLE file = IsFile(keywordFile) ? CreateFileA(keywordFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                    : INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE || texts == nullptr || tables == nullptr) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    m_chroma = FALSE;
    return FALSE;
  }
  const DWORD size = GetFileSize(file, nullptr);
  m_keywordTextLength = static_cast<LONG>(size);
  void* cachedText = nullptr;
  if (!texts->Lookup(m_keywordFile, cachedText)) {
    char* text = new char[static_cast<size_t>(size) + 32]();
    DWORD read = 0;
    if (size > 0 && (!::ReadFile(file, text, size, &read, nullptr) || read != size)) {
      delete[] text;
      CloseHandle(file);
      m_chroma = FALSE;
      return FALSE;
    }
    texts->SetAt(m_keywordFile, text);
    cachedText = text;
  }
  m_pKeywordText = static_cast<char*>(cachedText);
  CloseHandle(file);

  void* cachedTable = nullptr;
  if (tables->Lookup(m_keywordFile, cachedTable)) {
    m_pKeywordTable = static_cast<KeywordEntry*>(cachedTable);
    return TRUE;
  }

  std::vector<std::string> words = KeyNames(m_keywordSection.str(), keywordFile);
  if (words.empty()) words = KeyNames(BaseName(keywordFile), keywordFile);
  if (words.empty()) {
    m_chroma = FALSE;
    return FALSE;
  }
  auto* table = new KeywordEntry[kKeywordSlots]();
  m_pKeywordTable = table;
  tables->SetAt(m_keywordFile, table);
  std::string list;
  for (const std::string& w : words) list.append(w).push_back('\0');
  list.push_back('\0');
  AddWordsToTable(*this, table, list.c_str(), KEYWORD_COLOR_FROM_FILE, 0, 0);
  return TRUE;
}

BOOL SECEdit::AddKeywords(const char* list, COLORREF color, int attr1, int attr2) {
  if (color == KEYWORD_COLOR_FROM_FILE || m_pKeywordTable == nullptr || list == nullptr) return FALSE;
  return AddWordsToTable(*this, m_pKeywordTable, list, color, attr1, attr2);
}

void EditStyle::ReadKeywordColors(const CString& profileSection, const CString& keywordFileName) {
  const std::string& section = profileSection.str();
  const std::string& keywordFile = keywordFileName.str();
  m_commentColor = ParseColor(ProfileString(section, "Comment", "0,128,0", keywordFile).c_str());
  m_tokenColor = ParseColor(ProfileString(section, "Keyword", "0,0,255", keywordFile).c_str());
  m_textColor = ParseColor(ProfileString(section, "Default Text", "0,0,0", keywordFile).c_str());
  m_backColor = ParseColor(ProfileString(section, "Background", "255,255,255", keywordFile).c_str());
  // Without a window the text colour of a device context is black.
  m_stringColor = ParseColor(ProfileString(section, "SQuote", "0,0,0", keywordFile).c_str());
}

COLORREF EditStyle::KeywordColor(const CString& keywordFile, const char* keyword) const {
  const COLORREF fallback = m_tokenColor;
  if (keyword == nullptr) return fallback;
  // A keyword listed without a colour name ("word" or "word=") takes colour "1".
  const std::string& file = keywordFile.str();
  const std::string stored = ProfileString(kKeywordsKey, keyword, "1", file, kColorName);
  const std::string colorName = stored.empty() ? std::string(1, '1') : stored;
  const std::string colorText = ProfileString(kColorsSection, colorName.c_str(), "", file, kColorName);
  if (colorText.empty()) return fallback;
  return ParseColor(colorText.c_str());
}

// ------------------------------------------------------ comment delimiters

BOOL SECEdit::SetCommentPair1(const char* start, const char* end) {
  CopyDelimiter(m_commentStart1, start);
  CopyDelimiter(m_commentEnd1, end);
  m_commentColoring = m_commentStart1[0] || m_commentEnd1[0] || m_commentStart2[0] || m_commentEnd2[0];
  return TRUE;
}

BOOL SECEdit::SetCommentPair2(const char* start, const char* end) {
  CopyDelimiter(m_commentStart2, start);
  CopyDelimiter(m_commentEnd2, end);
  m_commentColoring = m_commentStart1[0] || m_commentEnd1[0] || m_commentStart2[0] || m_commentEnd2[0];
  return TRUE;
}

int SECEdit::AddExtraCommentType(const char* start, const char* end) {
  if (start == nullptr || *start == '\0') return -1;
  if (std::strcmp(start, m_commentStart1) == 0 || std::strcmp(start, m_commentStart2) == 0) return -1;
  for (INT_PTR i = 0; i < m_extraCommentTypes.GetSize(); ++i) {
    const OEExtraCommentType* t = m_extraCommentTypes[i];
    if (t != nullptr && t->m_start == start) return -1;
  }
  const INT_PTR index = m_extraCommentTypes.Add(new OEExtraCommentType{start, end != nullptr ? end : ""});
  return static_cast<int>(index) + 3;
}

int SECEdit::GetKeywordFileString(const char* section, const char* key, const char* def, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  if (m_pKeywordText == nullptr) {
    lstrcpynA(buffer, def != nullptr ? def : "", size);
    return 0;
  }
  buffer[0] = '\0';
  if (section == nullptr || key == nullptr) return 0;
  const std::string header = zw::Format("[%s]", section);
  const std::string keyText = zw::Format("%s=", key);
  const char* text = m_pKeywordText;
  const char* at = std::strstr(text, header.c_str());
  if (at == nullptr) return 0;
  for (at = std::strstr(at + header.size(), keyText.c_str()); at != nullptr;
       at = std::strstr(at + 1, keyText.c_str())) {
    if (at == text || at[-1] == '\n' || at[-1] == '\r') break;
  }
  if (at == nullptr) return 0;
  const char* value = at + keyText.size();
  const size_t length = std::strcspn(value, "\r\n");
  const size_t kept = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  std::memcpy(buffer, value, kept);
  buffer[kept] = '\0';
  return static_cast<int>(kept);
}
