// The source profile: tag styles, context menu, disabled extensions and
// event texts from the editor's profile file.
#include "textdesk/sourceprofile.h"

#include <string>
#include <vector>

#include "dbgcall.h"
#include "internal.h"
#include "oleaut/bstr.h"
#include "textdesk/dbglink.h"
#include "win/filesys.h"
#include "win/profile.h"

namespace {

constexpr const char* kSourceService = "SourceService";
constexpr const char* kDisabledSection = "DisableDebuggerCommandFileExtention";
constexpr DWORD kKeyListSize = 1024;

CString ReadText(const char* section, const char* key, const char* fallback, DWORD size, const char* file) {
  std::vector<char> value(size + 1);
  GetPrivateProfileStringA(section, key, fallback, value.data(), size + 1, file);
  return CString(value.data());
}

CString IndexedKey(const char* stem, int index) {
  CString key;
  key.Format("%s%02d", stem, index);
  return key;
}

// The CPU of the active project, from the file view service.
CString ActiveCpuName() {
  IDispatch* view = textdesk::Partners().fileView.Get();
  if (!view) return CString();
  BSTR name = nullptr;
  CString out;
  if (SUCCEEDED(textdesk::dbgcall::Call(view, "GetCPUName", {textdesk::dbgcall::Ref(&name)})))
    out = CString(zo::AnsiFromBstr(name).c_str());
  SysFreeString(name);
  return out;
}

// The key names of a section, at most kKeyListSize characters in all.
std::vector<std::string> SectionKeys(const CString& section, const char* file) {
  std::vector<char> list(kKeyListSize, '\0');
  GetPrivateProfileStringA(section, nullptr, "", list.data(), kKeyListSize, file);
  std::vector<std::string> keys;
  for (std::size_t at = 0; at < list.size() && list[at] != '\0' && list[at] != '\n';) {
    std::string key(list.data() + at);
    at += key.size() + 1;
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace

int textdesk::ProfileEntryCount(const char* section, const char* key, const char* file) {
  constexpr int kMostEntries = 1024;
  const int n = static_cast<int>(GetPrivateProfileIntA(section, key, 0, file));
  return n < 0 ? 0 : (n > kMostEntries ? kMostEntries : n);
}

SourceProFile::SourceProFile() {
  LoadTagTable();
  LoadPopupMenu();
}

void SourceProFile::LoadTagTable() {
  const char* file = m_szProfilePath;
  m_aTagNumber.RemoveAll();
  m_aTagBitmapIndex.RemoveAll();
  m_aTagBitmapColumn.RemoveAll();
  m_aTagBitmapLayer.RemoveAll();
  m_aTagInvertLine.RemoveAll();
  m_aTagUnderline.RemoveAll();
  m_aTagToolHint.RemoveAll();
  m_nTagCount = textdesk::ProfileEntryCount(kSourceService, "TagCount", file);
  auto readInt = [file](const char* stem, int i) {
    return static_cast<DWORD>(GetPrivateProfileIntA(kSourceService, IndexedKey(stem, i), -1, file));
  };
  for (int i = 0; i < m_nTagCount; ++i) {
    m_aTagNumber.Add(readInt("TagNumber______", i));
    m_aTagBitmapIndex.Add(readInt("TagBitmapIndex_", i));
    m_aTagBitmapColumn.Add(readInt("TagBitmapcolumn", i));
    m_aTagBitmapLayer.Add(readInt("TagBitmapLayer_", i));
    m_aTagInvertLine.Add(readInt("TagInvertLine__", i));
    m_aTagUnderline.Add(readInt("TagUnderline___", i));
    m_aTagToolHint.Add(ReadText(kSourceService, IndexedKey("TagToolHint____", i), "", 255, file));
  }
}

void SourceProFile::LoadPopupMenu() {
  const char* file = m_szProfilePath;
  m_aPopupStyle.RemoveAll();
  m_aPopupString.RemoveAll();
  m_aPopupCommand.RemoveAll();
  m_aPopupAddin.RemoveAll();
  m_aPopupEnable.RemoveAll();
  m_aPopupSubNum.RemoveAll();
  m_nPopupMenuCount = textdesk::ProfileEntryCount(kSourceService, "PopupMenuCount", file);
  auto readInt = [file](const char* stem, int i, int fallback) {
    return static_cast<DWORD>(GetPrivateProfileIntA(kSourceService, IndexedKey(stem, i), fallback, file));
  };
  for (int i = 0; i < m_nPopupMenuCount; ++i) {
    m_aPopupStyle.Add(readInt("PopupMenuStyle__", i, -1));
    m_aPopupString.Add(ReadText(kSourceService, IndexedKey("PopupMenuString_", i), "", 255, file));
    m_aPopupCommand.Add(readInt("PopupMenuCommand", i, -1));
    m_aPopupAddin.Add(ReadText(kSourceService, IndexedKey("PopupMenuAddin__", i), "", 255, file));
    m_aPopupEnable.Add(readInt("PopupMenuEnable_", i, 255));
    m_aPopupSubNum.Add(readInt("PopupMenuSubNum_", i, 0));
  }
}

void SourceProFile::ReadDisabledExtensions() {
  const char* file = m_szProfilePath;
  CString section;
  section.Format("%s.%s", kDisabledSection, static_cast<const char*>(ActiveCpuName()));
  std::vector<std::string> keys = SectionKeys(section, file);
  if (keys.empty()) {
    section = kDisabledSection;
    keys = SectionKeys(section, file);
  }
  m_aDisabledExtension.RemoveAll();
  m_aPartnerExtension.RemoveAll();
  for (const std::string& key : keys) {
    m_aDisabledExtension.Add(CString(key.c_str()));
    // A key without a value gets a partner that no extension equals.
    CString partner = ReadText(section, key.c_str(), " ", 259, file);
    if (partner.IsEmpty()) partner = " ";
    m_aPartnerExtension.Add(partner);
  }
}

BOOL SourceProFile::IsDisabledExtension(const CString& path) const {
  const std::string p(static_cast<const char*>(path));
  const auto dot = p.find_last_of('.');
  if (dot == std::string::npos) return FALSE;
  const CString extension(p.substr(dot + 1).c_str());
  for (int i = 0; i < m_aDisabledExtension.GetSize(); ++i)
    if (extension.CompareNoCase(m_aDisabledExtension[i]) == 0) return TRUE;
  return FALSE;
}

BOOL SourceProFile::IsGeneratedFromProjectFile(const CString& path) const {
  CString base, extension;
  textdesk::SplitExtension(path, base, extension);
  for (int i = 0; i < m_aPartnerExtension.GetSize(); ++i) {
    if (m_aPartnerExtension[i].CompareNoCase(extension) != 0) continue;
    if (m_aDisabledExtension[i].CompareNoCase(m_aPartnerExtension[i]) == 0) return TRUE;
    CString candidate = base + "." + m_aDisabledExtension[i];
    textdesk::FindInProject(candidate);
    if (textdesk::IsExcludedFromBuild(candidate)) return TRUE;
  }
  return FALSE;
}

BOOL SourceProFile::FindCounterpart(const CString& path, CString& found) const {
  CString known = path;
  if (textdesk::FindInProject(known)) {
    found = known;
    return TRUE;
  }
  CString base, extension;
  textdesk::SplitExtension(path, base, extension);
  for (int i = 0; i < m_aPartnerExtension.GetSize(); ++i) {
    if (m_aPartnerExtension[i].CompareNoCase(extension) != 0) continue;
    CString candidate = base + "." + m_aDisabledExtension[i];
    if (!textdesk::FindInProject(candidate)) continue;
    CString foundBase, foundExtension;
    textdesk::SplitExtension(candidate, foundBase, foundExtension);
    found = foundBase + "." + extension;
    if (GetFileAttributesA(found) != INVALID_FILE_ATTRIBUTES) return TRUE;
    found.Empty();
  }
  found.Empty();
  return FALSE;
}

void SourceProFile::GetEventTriggerText(int trigger, CString& text) const {
  CString key;
  key.Format("%d", static_cast<int>(static_cast<short>(trigger)));
  text = ReadText("EventTrigger", key, "", 254, m_szProfilePath);
}

void SourceProFile::GetEventStateText(BOOL noConnection, BOOL unassigned, CString& text) const {
  const char* key = unassigned ? (noConnection ? "3" : "2") : (noConnection ? "1" : "0");
  text = ReadText("EventDisable", key, "", 254, m_szProfilePath);
}

SourceProFile& TheSourceProFile() {
  if (auto* source = dynamic_cast<SourceProFile*>(&TheProFile())) return *source;
  auto* made = new SourceProFile();
  SetProFile(made);
  return *made;
}
