// Reading the keyword index, the keyword files and the user types, and the
// source document's language set-up on the edit buffer.
#include "textdesk/sourcelang.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "oleaut/ccomvariant.h"
#include "scribeconf/scribeconf.h"
#include "textdesk/dbglink.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourcepath.h"
#include "textdesk/textdoc.h"
#include "dbgcall.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace textdesk {
namespace {

// Sits in the configuration folder. Its sections are file extensions, plus Default, and the
// Keywords key of a section names a keyword file in that same folder.
constexpr const char* kKeywordIndex = "VuzuDidIver.INI";
constexpr const char* kParameters = "Parameters";
// ProgramFolder cuts this tail off the configuration path, so "C:\Desk\..\Config\Addins\textdesk\"
// gives "C:\Desk\". The last backslash belongs to the tail, and a configuration path without it
// does not match.
constexpr const char* kConfigTail = "..\\Config\\Addins\\textdesk\\";

// The size counts characters without the terminator, so the buffer is one larger and a longer
// value is cut to size characters. A missing file, section or key gives an empty string, which
// callers take as "not set".
CString ReadText(const char* section, const char* key, DWORD size, const CString& file) {
  std::string value(size + 1, '\0');
  const DWORD n = GetPrivateProfileStringA(section, key, "", value.data(), size + 1, file);
  value.resize(n);
  return CString(value.c_str());
}

// The key names of a section, read into a buffer of the given size.
std::vector<std::string> KeyNames(const char* section, DWORD size, const CString& file) {
  // With a null key the API returns every key name of the section, each ended by a zero, and one
  // more zero after the last. The two extra bytes leave room for that ending even when size is 0,
  // so a file that cannot be read gives an empty list.
  std::vector<char> list(static_cast<std::size_t>(size) + 2, '\0');
  GetPrivateProfileStringA(section, nullptr, "", list.data(), size + 2, file);
  std::vector<std::string> keys;
  // An empty name marks the end of the list. For "if\0else\0\0" the position goes from 0 to 3 to
  // 8, where the closing zero stops the loop.
  for (std::size_t at = 0; at < list.size() && list[at] != '\0';) {
    std::string key(list.data() + at);
    at += key.size() + 1;
    keys.push_back(std::move(key));
  }
  return keys;
}

// Gives 0 for a file whose attributes cannot be read. LoadLanguageSettings uses the result as the
// buffer size for KeyNames, since the key names of one section cannot take more room than the file
// holding them.
DWORD FileSize(const CString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
  return data.nFileSizeLow;
}

CString ConfigFolder() {
  char folder[kScribeConfPathSize] = {};
  ScribeConf_GetConfigPath(folder);
  return CString(folder);
}

}  // namespace

// Turns a comma-separated list of decimal codes into the characters themselves: "34,39" becomes a
// double quote followed by a single quote. The first piece that comes to zero ends the list,
// whether it is a written 0, an empty piece or text that is not a number, so "60,61,0,62" gives
// "<=".
CString DecodeCharacterCodes(const CString& list) {
  std::string out;
  const std::string text(static_cast<const char*>(list));
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    // The last piece has no comma after it. Taking the text's end instead puts the next position
    // at size + 1, which ends the loop.
    if (comma == std::string::npos) comma = text.size();
    const std::string piece = text.substr(at, comma - at);
    // The mask keeps the low byte, so 256 counts as zero and ends the list too.
    const auto byte = static_cast<char>(std::atoi(piece.c_str()) & 0xFF);
    if (byte == '\0') break;
    out.push_back(byte);
    at = comma + 1;
  }
  return CString(out.c_str());
}

// The result ends in a separator, so callers append a file name directly. It is empty when neither
// the configuration path nor the module path yields a folder.
CString ProgramFolder() {
  // The configuration folder lies at a fixed place below the program's.
  const std::string config(static_cast<const char*>(ConfigFolder()));
  if (zw::EndsWithNoCase(config, kConfigTail))
    return CString(config.substr(0, config.size() - strlen(kConfigTail)).c_str());
  char path[MAX_PATH * 4] = {};
  // The null instance asks for the path of the running executable. A result as long as the buffer
  // means the path was cut, and it is then dropped rather than used in part.
  const DWORD n = GetModuleFileNameA(HINSTANCE(), path, sizeof path);
  std::string program(path, n < sizeof path ? n : 0);
  const std::size_t slash = program.find_last_of("\\/");
  return CString(slash == std::string::npos ? "" : program.substr(0, slash + 1).c_str());
}

void LoadUserTypesFrom(LanguageSettings& record, const CString& path) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, HANDLE());
  // The user types are cleared only after the file has been read, so a file that cannot be opened
  // leaves the record's present list as it was.
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  record.userTypes.clear();
  std::size_t at = 0;
  // Lines may end in "\n" or "\r\n", and the last one needs no line end. Empty lines are skipped,
  // so no empty word gets into the keyword group.
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) record.userTypes.emplace_back(line.c_str());
    at = end + 1;
  }
}

void LoadUserTypes(LanguageSettings& record) { LoadUserTypesFrom(record, ProgramFolder() + "USERTYPE.DAT"); }

// Finds the keyword file through the index and fills the record from it. When no usable file is
// found only keywordFile has changed, and the other fields keep what they held before the call.
void LoadLanguageSettings(LanguageSettings& record, const CString& extension) {
  const CString folder = ConfigFolder();
  const CString index = folder + kKeywordIndex;
  CString name = ReadText(extension, "Keywords", 2047, index);
  if (name.IsEmpty()) name = ReadText("Default", "Keywords", 2047, index);
  record.keywordFile = folder + name;
  const CString& file = record.keywordFile;
  // An empty name has to be tested apart, because keywordFile is then just the folder. The
  // directory test catches a name that leads to a folder.
  if (name.IsEmpty() || GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES ||
      (GetFileAttributesA(file) & FILE_ATTRIBUTE_DIRECTORY))
    return;
  record.commentStart1 = ReadText(kParameters, "Comment Start 1", 2047, file);
  record.commentStart2 = ReadText(kParameters, "Comment Start 2", 2047, file);
  record.commentEnd1 = ReadText(kParameters, "Comment End 1", 2047, file);
  record.commentEnd2 = ReadText(kParameters, "Comment End 2", 2047, file);
  record.extraWordChars = ReadText(kParameters, "Extra word chars", 2047, file);
  // Quotes are stored as character codes, unlike the comment marks above. The profile API strips a
  // pair of quotation marks around a value, so a literal quote could be lost.
  record.quote1 = DecodeCharacterCodes(ReadText(kParameters, "Quote 1", 511, file));
  record.quote2 = DecodeCharacterCodes(ReadText(kParameters, "Quote 2", 511, file));
  record.keywords.clear();
  record.operators.clear();
  const DWORD size = FileSize(file);
  // Here the key name is itself the keyword and its value is not read. Names are cut to 259
  // characters.
  for (std::string& keyword : KeyNames("Keywords", size, file)) {
    if (keyword.size() > 259) keyword.resize(259);
    record.keywords.emplace_back(keyword.c_str());
  }
  // For operators the key name only leads to the entry, and the operator is spelled by the codes
  // in its value. Entries that decode to nothing are left out.
  for (const std::string& key : KeyNames("Operator", size, file)) {
    const CString op = DecodeCharacterCodes(ReadText("Operator", key.c_str(), 511, file));
    if (!op.IsEmpty()) record.operators.push_back(op);
  }
  LoadUserTypes(record);
  record.tabRegKey = ReadText(kParameters, "TabRegKey", 511, file);
}

}  // namespace textdesk

// ------------------------------------------------------- source document

namespace {

void ToArray(const std::vector<CString>& words, CStringArray& out) {
  out.RemoveAll();
  for (const CString& w : words) out.Add(w);
}

CString ExtensionOf(const CString& path) {
  CString base, extension;
  textdesk::SplitExtension(path, base, extension);
  return extension;
}

}  // namespace

// Rebuilds the keyword groups from nothing, then loads the settings for the path's extension and
// hands them to the edit buffer. Highlighting stays off until all the groups exist. The groups
// must be made before any word list is set, because KeywordGroupOf finds them through the two
// arrays filled here.
void CSourceDocument::SetupLanguage(const CString& path) {
  m_edit.RemoveKeywordGroups(-1);
  m_edit.m_keywordGroupsOn = FALSE;
  m_aKeywordEntries.clear();
  m_aKeywordGroups.clear();
  for (int entry : textdesk::kKeywordGroupEntries) {
    m_aKeywordEntries.push_back(entry);
    // The two arrays run in step, with the same index for a colour entry and its group. Groups
    // start without colours of their own, and ApplyKeywordColours supplies them.
    m_aKeywordGroups.push_back(m_edit.AddKeywordGroup(CLR_INVALID, CLR_INVALID, 0, 0));
  }
  m_edit.m_keywordGroupsOn = TRUE;
  textdesk::LoadLanguageSettings(m_language, ExtensionOf(path));
  m_strTabRegKey = m_language.tabRegKey;
  ApplyTabSettings(this, FALSE);
  m_edit.SetCommentPair1(m_language.commentStart1, m_language.commentEnd1);
  m_edit.SetCommentPair2(m_language.commentStart2, m_language.commentEnd2);
  const std::string extra(static_cast<const char*>(m_language.extraWordChars));
  for (std::size_t i = 0; i < extra.size() && i < 255; ++i)
    m_edit.m_wordChars[static_cast<unsigned char>(extra[i])] = 1;
  m_edit.SetQuote1(m_language.quote1);
  m_edit.SetQuote2(m_language.quote2);
  const std::pair<int, const std::vector<CString>*> lists[] = {
      {4, &m_language.keywords}, {8, &m_language.operators}, {9, &m_language.userTypes}};
  for (const auto& [entry, words] : lists) {
    // An entry with both colours automatic gets no words, so its group stays empty.
    if (IsColourAutomatic(entry)) continue;
    CStringArray array;
    ToArray(*words, array);
    m_edit.SetKeywordGroupWords(KeywordGroupOf(entry), array);
  }
}

void CSourceDocument::ApplyObjectFileKeywords() {
  // The old names go before the source object is looked up, so a document that has lost its source
  // does not keep highlighting them.
  for (int entry : {10, 11, 13}) {
    const int group = KeywordGroupOf(entry);
    if (group >= 0) m_edit.DeleteKeywordGroup(group);
  }
  auto source = GetSourceObject();
  if (!source) return;
  // A failed call leaves the list empty, and the group then gets an empty word list instead of an
  // error.
  auto namesOf = [&source](const char* member, CStringArray& out) {
    CComVariant list;
    std::vector<CString> names;
    if (SUCCEEDED(
            textdesk::dbgcall::Call(source.Get(), member, {textdesk::dbgcall::Ref(static_cast<VARIANT*>(&list))})))
      textdesk::VariantToStringArray(list, names);
    ToArray(names, out);
  };
  // The object-file manager names the source's variables "visible" and its
  // labels "untyped".
  auto fill = [&](int entry, const char* member) {
    if (IsColourAutomatic(entry)) return;
    CStringArray names;
    namesOf(member, names);
    m_edit.SetKeywordGroupWords(KeywordGroupOf(entry), names);
  };
  // C sources get function names in entry 10 and variables in entry 11. Any other source gets its
  // labels in entry 13.
  if (IsCSource()) {
    fill(10, "GetFunctionNames");
    fill(11, "GetVisibleVariableNames");
  } else {
    fill(13, "GetVisibleUntypedNames");
  }
}

BOOL CSourceDocument::IsCSource() {
  CString name;
  GetSourceName(name);
  return textdesk::IsCSource(name, m_strFilePath);
}

BOOL CSourceDocument::IsAsmSource() { return textdesk::IsAsmSource(m_strFilePath); }

// The profile arrays hold system colour indexes, not colours. They are looked up on every call, so
// a change of the system colours shows at the next one. An entry outside the table throws.
void CSourceDocument::GetSystemColourPair(int entry, COLORREF& fore, COLORREF& back) {
  if (entry < 0 || entry >= kEditorColorCount) AfxThrowInvalidArgException();
  DozeRuraProFile& profile = TheProFile();
  // Until the colours are loaded the table's own pairs hold: the gutter's
  // is the scroll bar's colour, every other the window's.
  const bool loaded = entry < profile.m_aAutoForeColor.GetSize() && entry < profile.m_aAutoBackColor.GetSize();
  const int foreIndex = loaded       ? static_cast<int>(profile.m_aAutoForeColor[entry])
                        : entry == 3 ? COLOR_SCROLLBAR
                                     : COLOR_WINDOWTEXT;
  const int backIndex = loaded       ? static_cast<int>(profile.m_aAutoBackColor[entry])
                        : entry == 3 ? COLOR_SCROLLBAR
                                     : COLOR_WINDOW;
  fore = GetSysColor(foreIndex);
  back = GetSysColor(backIndex);
}

// True only when both colours are CLR_INVALID, so one fixed colour is enough to make the entry
// count as coloured. Entries beyond the loaded arrays are judged by the profile's defaults.
BOOL CSourceDocument::IsColourAutomatic(int entry) {
  DozeRuraProFile& profile = TheProFile();
  const COLORREF fore = entry >= 0 && entry < profile.m_aForeColor.GetSize() ? profile.m_aForeColor[entry]
                                                                             : profile.GetDefaultForeColor(entry);
  const COLORREF back = entry >= 0 && entry < profile.m_aBackColor.GetSize() ? profile.m_aBackColor[entry]
                                                                             : profile.GetDefaultBackColor(entry);
  return fore == CLR_INVALID && back == CLR_INVALID;
}

// Gives -1 for an entry without a group, which is the answer for every entry while the arrays are
// empty.
int CSourceDocument::KeywordGroupOf(int entry) const {
  for (std::size_t i = 0; i < m_aKeywordEntries.size() && i < m_aKeywordGroups.size(); ++i)
    if (m_aKeywordEntries[i] == entry) return m_aKeywordGroups[i];
  return -1;
}

// Needs the groups made by SetupLanguage and changes only their colours, leaving the word lists
// alone.
void CSourceDocument::ApplyKeywordColours() {
  for (std::size_t i = 0; i < m_aKeywordEntries.size() && i < m_aKeywordGroups.size(); ++i) {
    COLORREF fore = 0, back = 0;
    GetColourPair(m_aKeywordEntries[i], fore, back);
    m_edit.SetKeywordGroupColors(m_aKeywordGroups[i], fore, back, 0, 0);
  }
}
