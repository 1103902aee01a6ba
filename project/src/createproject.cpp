// Project creation from a family template.
#include "projhub/createproject.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kitbag/cpufamily.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "projhub/commands.h"
#include "projhub/memorymap.h"
#include "projhub/modelentries.h"
#include "projhub/pathhelpers.h"
#include "projhub/prjsvcprofile.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/templates.h"
#include "projinternal.h"
#include "ui/msgbox.h"
#include "win/env.h"
#include "win/textfile.h"
#include "win/text.h"

namespace projhub {

namespace {

constexpr DWORD kJapanese = 17;

// A null argument and one that VariantTOCString cannot convert both give an empty string, so
// LoadTemplate has no failure to handle here.
std::string CreateArgument(const tagVARIANT* argument) {
  std::string text;
  if (argument && !VariantTOCString(*argument, text)) text.clear();
  return text;
}

// The default is "", so callers cannot tell a missing key from an empty value. The API cuts a
// longer value to size - 1 characters and still ends it with a null.
std::string ReadCreateValue(const char* section, const char* key, const std::string& file, DWORD size = 1024) {
  std::vector<char> buffer(size, 0);
  GetPrivateProfileStringA(section, key, "", buffer.data(), size, file.c_str());
  return buffer.data();
}

void WriteCreateValue(const char* section, const char* key, const std::string& value, const std::string& file) {
  WritePrivateProfileStringA(section, key, value.c_str(), file.c_str());
}

// The skip flag as a fresh string in the fifth argument, whatever it held.
void StoreSkipFlag(tagVARIANT* argument, int skipped) {
  if (!argument) return;
  const std::string text = std::to_string(skipped);
  // A by-reference BSTR is the caller's own slot: the old string is freed first, then the slot
  // takes over the new one.
  if (argument->vt == (VT_BYREF | VT_BSTR) && argument->pbstrVal) {
    SysFreeString(*argument->pbstrVal);
    *argument->pbstrVal = zo::BstrFromAnsi(text);
    return;
  }
  // A by-reference VARIANT is followed to the caller's variable; in the remaining cases the
  // argument itself receives the string. VariantClear has to run before vt is overwritten, because
  // it uses the old type to release the old value.
  tagVARIANT* target = argument->vt == (VT_BYREF | VT_VARIANT) && argument->pvarVal ? argument->pvarVal : argument;
  VariantClear(target);
  target->vt = VT_BSTR;
  target->bstrVal = zo::BstrFromAnsi(text);
}

}  // namespace

// Names and values are parallel arrays, so they must grow together. Duplicates are kept;
// CopyTemplateFile replaces in order, so the first entry of a name takes its references in the
// text.
void CCreateTemplate::AddMacro(const std::string& name, const std::string& value) {
  m_macroNames.push_back(name);
  m_macroValues.push_back(value);
}

// A file in the family's own folder wins over one of the same name in "Default\". The fallback
// path is not tested here, so a file absent from both places only shows when CopyTemplateFile
// fails to read it.
std::string CCreateTemplate::TemplateSource(const std::string& name) const {
  const std::string own = m_templateFolder + name;
  if (IsExistingPath(own)) return own;
  return m_defaultFolder + name;
}

// Must run before CollectMacros and CreateFiles, which work from the paths and names set here. The
// fifth argument is read as text now and is overwritten with the skip flag at the end of the run.
BOOL CCreateTemplate::LoadTemplate(tagVARIANT* arguments[6]) {
  m_projectPath = CreateArgument(arguments[0]);
  m_projectName = CreateArgument(arguments[1]);
  m_family = CreateArgument(arguments[2]);
  m_choice = CreateArgument(arguments[3]);
  m_resultText = CreateArgument(arguments[4]);
  m_toolHome = CreateArgument(arguments[5]);
  m_templateFile = GetFamilyTemplatePath(m_family.c_str());
  const PathParts file = SplitPathParts(m_templateFile);
  m_templateFolder = file.drive + file.dir;
  m_defaultFolder = m_templateFolder + "Default\\";
  const PathParts project = SplitPathParts(m_projectPath);
  m_projectFolder = project.drive + project.dir;
  // The format goes into the shared project data, where CCreateProject::CollectMacros picks it up
  // for the memory maps. As a printf format the fallback turns 4096 into 0x00001000.
  std::string format = ReadCreateValue("SYSTEM", "HexFormat", m_templateFile);
  GetProjectData().m_hexFormat = format.empty() ? "0x%08X" : format;
  return TRUE;
}

// Order matters: CopyTemplateFile makes one pass over the list, so a template value may refer to a
// macro added later. A MACRO entry holding "$(TARGET_NAME)" is resolved when TARGET_NAME's turn
// comes.
BOOL CCreateTemplate::ReadMacroTable() {
  for (const std::string& key : ReadKeyNames("MACRO", m_templateFile.c_str()))
    AddMacro(key, ReadCreateValue("MACRO", key.c_str(), m_templateFile));
  StringArray folderKeys, folderValues;
  GetDefaultFolderKeys(folderKeys, folderValues);
  for (std::size_t i = 0; i < folderKeys.size(); ++i) AddMacro(folderKeys[i], folderValues[i]);
  char tmp[1024] = {};
  const DWORD tmpLength = GetEnvironmentVariableA("TMP", tmp, sizeof tmp);
  // GetEnvironmentVariableA returns the needed size, not the copied length, when the buffer is too
  // small. Such a value counts as empty; an unset TMP returns 0 and leaves the zeroed buffer, so
  // it is empty too.
  AddMacro("TMP", tmpLength < sizeof tmp ? std::string(tmp) : std::string());
  AddMacro("TARGET_NAME", m_projectName);
  AddMacro("TARGET_TOOL", m_toolHome);
  AddMacro("ADDLIBS", ReadCreateValue("AddLibrary", IsSupportCPP() ? "1" : "0", m_templateFile, 260));
  AddMacro("TARGET_HOME", m_projectFolder);
  return TRUE;
}

BOOL CCreateTemplate::CollectMacros() { return ReadMacroTable(); }

// Extends the common table with the macros that need the memory layout. BuildMemoryMacros gets
// both arrays directly and has to keep them the same length, as AddMacro does.
BOOL CCreateProject::CollectMacros() {
  ReadMacroTable();
  AddMacro("QRHOMELIB", DropBackslash(m_toolHome) + "\\lib\\");
  AddMacro("TARGET_HOME", m_projectFolder);
  BuildMemoryMacros(m_memoryLayout.c_str(), m_macroNames, m_macroValues, m_templateFile.c_str());
  // These two families get their own linker map writer, and the same flag tells the listing writer
  // which form to use. Case is ignored in the comparison.
  const bool quor = SameNoCase(m_family, "Quor") || SameNoCase(m_family, "QuorA");
  CProjectData& data = GetProjectData();
  std::string memory, listing;
  if (quor)
    WriteLinkerMemoryMapQuor(data.m_hexFormat.c_str(), m_memoryLayout.c_str(), memory, data.m_useHeap);
  else
    WriteLinkerMemoryMap(data.m_hexFormat.c_str(), m_memoryLayout.c_str(), memory, data.m_useHeap);
  AddMacro("TARGET_CHANGE_MEMORY", memory);
  WriteMemoryMapListing(data.m_hexFormat.c_str(), quor ? TRUE : FALSE, m_memoryLayout.c_str(), listing);
  AddMacro("TARGET_MEMORY", listing);
  std::string text = LoadResourceText(5018);
  zw::SafeTruncate(text, 1023);
  AddMacro("MAINPROGRAM", text);
  text = LoadResourceText(5019);
  zw::SafeTruncate(text, 1023);
  AddMacro("INSERTPROGRAM", text);
  return TRUE;
}

// Copies the listed files first, then the project profile, and only then edits that profile, since
// the later steps read back values in which the macros are already replaced. A failed copy returns
// at once and leaves the files written so far in place.
BOOL CCreateTemplate::CreateFiles(const char* section, int& skipped) {
  skipped = 0;
  CreateFolderTree(m_projectFolder.c_str());
  const bool japanese = PrjSvcProFile().m_nLanguage == kJapanese;
  // Only the file list depends on the language. The PROJECT entry further down is read from the
  // plain section in both cases.
  const std::string listSection = japanese ? std::string(section) : std::string(section) + "!English";
  for (int i = 0;; ++i) {
    const std::string entry =
        ReadCreateValue(listSection.c_str(), ("FILE" + std::to_string(i)).c_str(), m_templateFile);
    // Entries are numbered from FILE0 without gaps: with FILE0, FILE1 and FILE3 present, the loop
    // ends at FILE2 and FILE3 is not copied.
    if (entry.empty()) break;
    const StringArray parts = SplitNonEmpty(entry);
    if (parts.empty()) break;
    const std::string& sourceName = parts.front();
    // An entry with one name keeps that name in the project; a second name renames the copy.
    const std::string& destinationName = parts.size() > 1 ? parts[1] : parts.front();
    const std::string destination = m_projectFolder + destinationName;
    // ConfirmOverwrite deletes the old file when the user agrees, which CopyTemplateFile depends
    // on because it refuses an existing destination. A refusal is not an error: the file stays,
    // the flag is set and the loop goes on.
    if (IsExistingPath(destination) && !ConfirmOverwrite(destination, destinationName)) {
      skipped = 1;
      continue;
    }
    if (!CopyTemplateFile(TemplateSource(sourceName), destination)) return FALSE;
  }
  const std::string profileTemplate = ReadCreateValue(section, "PROJECT", m_templateFile);
  const std::string profile = m_projectFolder + m_projectName + ".ZBP";
  // No question is asked for the profile, so one that already exists ends the creation with
  // kErrorCreateExists.
  if (!CopyTemplateFile(TemplateSource(profileTemplate), profile)) return FALSE;
  // A space in the project name would split the output path on the link line, so the path is put
  // in quotes in the configuration sections.
  if (m_projectName.find(' ') != std::string::npos) {
    std::vector<char> names(8192, 0);
    const DWORD length = GetPrivateProfileSectionNamesA(names.data(), 8192, profile.c_str());
    // The API returns the section names one after another, each ended by a null, with an extra
    // null after the last. An empty name therefore ends the walk.
    for (DWORD at = 0; at < length && names[at];) {
      const std::string name(names.data() + at);
      at += static_cast<DWORD>(name.size()) + 1;
      if (!zw::StartsWithNoCase(name, "PROJECT!MACRO!")) continue;
      std::string link = ReadCreateValue(name.c_str(), "DefaultLink", profile, 32768);
      const int option = FindOutputOption(link.c_str());
      if (option < 0) continue;
      // Steps over the two characters of the option, to where the path begins.
      const std::size_t p = static_cast<std::size_t>(option) + 2;
      const std::size_t abs = link.find(".abs", p);
      if (abs == std::string::npos || abs <= p) continue;
      // The closing quote goes in first so that p stays valid. With p = 7 and ".abs" at 20, quotes
      // are inserted at 24 and then at 7; the other order would shift the end by one.
      link.insert(abs + 4, "\"");
      link.insert(p, "\"");
      WriteCreateValue(name.c_str(), "DefaultLink", link, profile);
    }
  }
  AddCpuOption(profile);
  AddMemoryModelOptions(profile);
  // The value of the first TARGET_CHIP entry is recorded as the project's CPU; without such a
  // macro TARGET_CPU is not touched.
  for (std::size_t i = 0; i < m_macroNames.size(); ++i) {
    if (m_macroNames[i] != "TARGET_CHIP") continue;
    WriteCreateValue("PROJECT", "TARGET_CPU", m_macroValues[i], profile);
    break;
  }
  FlushProfile(profile);
  return TRUE;
}

// Reads the whole template, replaces the macros in memory and writes the result in one go.
// Failures go through ReportError, so callers only pass the FALSE on.
BOOL CCreateTemplate::CopyTemplateFile(const std::string& source, const std::string& destination) {
  if (IsExistingPath(destination)) {
    ReportError(kErrorCreateExists, 5080, destination);
    return FALSE;
  }
  std::string text;
  if (source.empty() || !zw::ReadTextFile(source, text)) {
    ReportError(kErrorCreateFile, 5052, source);
    return FALSE;
  }
  for (std::size_t i = 0; i < m_macroNames.size(); ++i)
    ReplaceAll(text, "$(" + m_macroNames[i] + ")", m_macroValues[i]);
  // The match is exact, including the run of spaces, so a template that spaces this line
  // differently keeps its 0.
  if (GetProjectData().m_useHeap) ReplaceAll(text, "#define  __USE_HEAP     0", "#define  __USE_HEAP     1");
  // Written whole or not at all.
  if (!zw::WriteTextFile(destination, text, false)) {
    ReportError(kErrorCreateFile, 5052, destination);
    return FALSE;
  }
  return TRUE;
}

// TRUE means the user agreed, not that the file is gone: the result of the deletion is not looked
// at. If the file is still there, CopyTemplateFile reports it.
BOOL CCreateTemplate::ConfirmOverwrite(const std::string& path, const std::string& name) {
  const std::string text = FormatResourceText(5086, name);
  MessageBeep(MB_ICONWARNING);
  if (MessageBoxA(zui::QuestionOwner(), text.c_str(), nullptr, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return FALSE;
  ClearReadOnly(path.c_str());
  DeleteFileA(path.c_str());
  return TRUE;
}

// m_choice is looked up here and in AddMemoryModelOptions. The two tables share no entry, so at
// most one of them changes the profile, and an unknown choice changes nothing.
BOOL CCreateTemplate::AddCpuOption(const std::string& profile) {
  static const struct {
    const char* choice;
    const char* option;
  } kCpuOptions[] = {
      {"Vorn", " -Nb0"}, {"VornL", " -Nb1"}, {"VornL1", " -Nb1"}, {"VornH", " -Nb2"}, {"VornH1", " -Nb3"}};
  if (m_choice.empty()) return TRUE;
  for (const auto& row : kCpuOptions) {
    if (m_choice != row.choice) continue;
    for (const char* section : {"PROJECT!MACRO!Debug", "PROJECT!MACRO!Release"}) {
      // The template's own bank (its default) gives way to the chosen one.
      std::string options = ReadCreateValue(section, "DefaultCompile", profile);
      // Each hit is cut from its leading space up to the next space, so "-a -Nb1 -b" becomes "-a
      // -b". The search resumes at the same place because the text after the cut has moved there.
      for (std::size_t at = options.find(" -Nb"); at != std::string::npos; at = options.find(" -Nb", at)) {
        const std::size_t end = options.find(' ', at + 1);
        options.erase(at, end == std::string::npos ? std::string::npos : end - at);
      }
      WriteCreateValue(section, "DefaultCompile", options + row.option, profile);
    }
    break;
  }
  return TRUE;
}

// Compile options always get the model option once the choice matches; link and convert options
// change only when the family has a library or convert option for that model.
BOOL CCreateTemplate::AddMemoryModelOptions(const std::string& profile) {
  static const struct {
    const char* choice;
    const char* option;
  } kModelOptions[] = {{"64k", "-Nc1"}, {"96k", "-Nc2"}, {"128k", "-Nc3"}};
  if (m_choice.empty()) return TRUE;
  for (const auto& row : kModelOptions) {
    if (m_choice != row.choice) continue;
    const std::string option = row.option;
    const std::string library = KbgGetLibraryNameByOption(m_family.c_str(), row.option).str();
    const std::string convert = KbgGetConvertOptionByOption(m_family.c_str(), row.option).str();
    for (const char* section : {"PROJECT!MACRO!Debug", "PROJECT!MACRO!Release"}) {
      WriteCreateValue(section, "DefaultCompile", ReadCreateValue(section, "DefaultCompile", profile) + " " + option,
                       profile);
      if (!library.empty())
        WriteCreateValue(section, "DefaultLink",
                         ReadCreateValue(section, "DefaultLink", profile) + " " + option + " " + library, profile);
      if (!convert.empty()) {
        WriteCreateValue(section, "DefaultConvert", ReadCreateValue(section, "DefaultConvert", profile) + " " + convert,
                         profile);
        WriteCreateValue(section, "ProjectConvert", ReadCreateValue(section, "ProjectConvert", profile) + " " + convert,
                         profile);
      }
    }
    break;
  }
  return TRUE;
}

// The error is stored in the shared project data before m_showMessages is tested, so a silent run
// still leaves its code and text for the caller.
void CCreateTemplate::ReportError(DWORD code, UINT messageId, const std::string& argument) {
  CProjectData& data = GetProjectData();
  const std::string text = FormatResourceText(messageId, argument);
  data.m_lastErrorCode = code;
  data.m_lastErrorTextId = messageId;
  data.m_lastErrorText = text;
  if (!m_showMessages) return;
  MessageBeep(MB_ICONWARNING);
  MessageBoxA(zui::QuestionOwner(), text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

BOOL RunCreateProject(tagVARIANT* arguments[6]) {
  GetProjectData().ClearLastError();
  // Shared state that outlives a run: CollectMacros hands it to the map writers and
  // CopyTemplateFile tests it, so a value left from an earlier project would reach this one.
  GetProjectData().m_useHeap = FALSE;
  CCreateProject creator(1);
  creator.LoadTemplate(arguments);
  creator.CollectMacros();
  int skipped = 0;
  const BOOL ok = creator.CreateProjectFiles(skipped);
  // Written on failure as well, and only now, because LoadTemplate has read the same argument.
  StoreSkipFlag(arguments[4], skipped);
  return ok;
}

BOOL RunCreateBlankProject(tagVARIANT* arguments[6], int kind) {
  GetProjectData().ClearLastError();
  int skipped = 0;
  BOOL ok = FALSE;
  if (kind == 1) {
    CCreateLibrary creator(1);
    creator.LoadTemplate(arguments);
    creator.CollectMacros();
    ok = creator.CreateLibraryFiles(skipped);
  } else {
    GetProjectData().m_useHeap = FALSE;
    CCreateBrankProject creator(1);
    creator.LoadTemplate(arguments);
    creator.CollectMacros();
    ok = creator.CreateBlankFiles(skipped);
  }
  StoreSkipFlag(arguments[4], skipped);
  return ok;
}

// Kind 0 creates a full project, 1 a library, and every other value a blank project.
BOOL ModelCreateProject(int kind, tagVARIANT* arguments[6], int) {
  if (kind == 0) return RunCreateProject(arguments);
  return RunCreateBlankProject(arguments, kind);
}

}  // namespace projhub
