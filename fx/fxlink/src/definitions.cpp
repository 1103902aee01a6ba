// The target program definitions: the ".def" files of a folder in load
// order, the definition object TetherMaker makes from them, and the
// definition queries of the debugger.
#include <cstdio>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "targetfunction.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "win/filesys.h"
#include "win/module.h"
#include "win/textfile.h"

namespace fxlink {

namespace {

using MakeDefinitionFn = CTargetProgramDefine* (*)(const void*);
using DeleteDefinitionFn = int (*)(CTargetProgramDefine*);

// (major, minor, build, time) of a is smaller than that of b.
bool OlderThan(const DefinitionFileRecord& a, const DefinitionFileRecord& b) {
  if (a.major != b.major) return a.major < b.major;
  if (a.minor != b.minor) return a.minor < b.minor;
  if (a.build != b.build) return a.build < b.build;
  return a.written < b.written;
}

LONG FieldNumber(const std::string& field) { return static_cast<LONG>(std::strtol(field.c_str(), nullptr, 10)); }

std::vector<std::string> NamesOf(const CStringArray& list) {
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) names.push_back(list.GetAt(i).GetString());
  return names;
}

}  // namespace

void ReadVersionLine(const std::string& line, DefinitionFileRecord& record) {
  std::string field;
  int count = 0;
  const std::size_t end = line.size() < 50 ? line.size() : 50;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = line[i];
    if (c == ',') {
      field.clear();
      count = 1;
    } else if (c == '.' || c == ';' || c == '\n') {
      if (count == 1)
        record.major = FieldNumber(field);
      else if (count == 2)
        record.minor = FieldNumber(field);
      else if (count == 3)
        record.build = FieldNumber(field);
      field.clear();
      ++count;
    } else {
      field += c;
    }
  }
  record.hasVersion = true;
}

std::vector<std::string> ScanDefinitionFiles(const std::string& folder, bool versionCheck) {
  std::vector<DefinitionFileRecord> sorted;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((folder + "\\*.def").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return {};
  bool unreadable = false;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    DefinitionFileRecord record;
    record.name = data.cFileName;
    record.written = (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                     data.ftLastWriteTime.dwLowDateTime;
    std::string text;
    if (!zw::ReadTextFile(folder + "\\" + record.name, text)) {
      unreadable = true;
      break;
    }
    // Lines are read in pieces of at most 79 characters, line end included.
    for (std::string& line : zw::SplitLines(text)) {
      line += '\n';
      for (std::size_t at = 0; at < line.size(); at += 79) {
        const std::string piece = line.substr(at, 79);
        if (piece.find("version") != std::string::npos) ReadVersionLine(piece, record);
      }
    }
    if (versionCheck && !record.hasVersion) continue;
    auto at = sorted.begin();
    while (at != sorted.end() && !OlderThan(*at, record)) ++at;
    sorted.insert(at, record);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  if (unreadable) return {};
  std::vector<std::string> paths;
  for (const DefinitionFileRecord& r : sorted) paths.push_back(folder + "\\" + r.name);
  return paths;
}

bool CTargetFunctionCommon::UsesVersionCheck(const std::string& folder) {
  const std::string list = ThePartners().ConfigString("ConfigFile", "FirmwareVersionCheck", "") + ",";
  std::size_t start = 0;
  for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    if (folder.find(list.substr(start, comma - start)) != std::string::npos) return true;
  return false;
}

void CTargetFunctionCommon::DeleteDefinition(CTargetProgramDefine*& definition) {
  if (!definition) return;
  auto remove =
      maker_ ? reinterpret_cast<DeleteDefinitionFn>(GetProcAddress(maker_, "DeleteTargetProgramDefine")) : nullptr;
  if (remove) remove(definition);
  definition = nullptr;
}

CTargetProgramDefine* CTargetFunctionCommon::BuildDefinition(const std::string& folder, bool protocol) {
  const std::vector<std::string> paths = ScanDefinitionFiles(folder, UsesVersionCheck(folder));
  HMODULE maker = Maker();
  auto make = maker ? reinterpret_cast<MakeDefinitionFn>(GetProcAddress(maker, "GetTargetProgramDefine")) : nullptr;
  if (!make) return nullptr;
  CTargetProgramDefine* definition = make("");
  if (!definition) return nullptr;
  definition->SetTetherProtocol(protocol ? 1 : 0);
  for (const std::string& path : paths) definition->OpenFirmwareDefine(0xFFFFFFFFu, 0xFFFFFFFFu, path.c_str(), 1);
  return definition;
}

HRESULT CTargetFunctionCommon::DoReloadTargetProgramDefine(BSTR folderText) {
  const std::string folder = fxc::TextOf(folderText);
  Maker();
  DeleteDefinition(definition_);
  fxc::Partners& p = ThePartners();
  bool protocol = true;
  if (auto* info = p.Get<CTetherInfo>(kTetherInfo); p.Target()) protocol = info && info->GetTargetType() == 2;
  definition_ = BuildDefinition(folder, protocol);
  if (definition_ && p.Target())
    if (auto* program = p.Get<CTetherProgram>(kTetherProgram)) program->SetProgramDefine(definition_);
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetConfigFileList(BSTR folderText, VARIANT* list) {
  const std::string folder = fxc::TextOf(folderText);
  const std::vector<std::string> paths = ScanDefinitionFiles(folder, UsesVersionCheck(folder));
  if (paths.empty() || !list) return S_FALSE;
  return fxc::GiveTexts(paths, list);
}

std::string CTargetFunctionCommon::DefinitionProcessor() {
  if (!maskProcessorName_.empty()) return maskProcessorName_;
  CString name, comment;
  if (definition_) definition_->GetProcessorName(name, comment);
  return name.GetString();
}

HRESULT CTargetFunctionCommon::DoSetMemoryMapFromDefine(VARIANT* map) {
  if (!definition_) return dbgfunc::kNotCarriedOut;
  CDWordArray starts, sizes;
  CStringArray attributes;
  LONG pod = -1;
  DoGetPodID(&pod);
  if (!definition_->GetDefaultMap(CString(DefinitionProcessor().c_str()), static_cast<unsigned>(pod), starts, sizes,
                                  attributes) ||
      starts.GetSize() == 0)
    return dbgfunc::kNotCarriedOut;
  std::vector<std::string> lines;
  for (INT_PTR i = 0; i < starts.GetSize(); ++i) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "0x%08lx, 0x%08lx,", static_cast<unsigned long>(starts.GetAt(i)),
                  static_cast<unsigned long>(i < sizes.GetSize() ? sizes.GetAt(i) : 0));
    lines.push_back(buffer + std::string(i < attributes.GetSize() ? attributes.GetAt(i).GetString() : ""));
  }
  if (!map) return dbgfunc::kNotCarriedOut;
  return fxc::GiveTexts(lines, map);
}

bool CTargetFunctionCommon::DefinitionProcessorList(std::vector<std::string>& names) {
  if (!definition_) return false;
  CStringArray list;
  if (!maskProcessorName_.empty()) {
    unsigned pod = 0;
    definition_->GetPodIDByProcessorNameMask(CString(maskProcessorName_.c_str()), pod);
    definition_->GetEnableProcessorNameMask(pod, list);
  } else {
    definition_->GetEnableProcessorName(list);
  }
  names = NamesOf(list);
  return true;
}

HRESULT CTargetFunctionCommon::DoGetEnableProcessorArray(VARIANT* result) {
  std::vector<std::string> names;
  DefinitionProcessorList(names);
  if (names.empty() && maskProcessorName_.empty()) {
    auto* info = ThePartners().Get<CTetherInfo>(kTetherInfo);
    if (!ThePartners().Target()) return S_FALSE;
    if (info) {
      CStringArray list;
      info->GetTargetProcessorNames(list);
      names = NamesOf(list);
    }
  }
  if (names.empty() || !result) return S_FALSE;
  return fxc::GiveTexts(names, result);
}

HRESULT CTargetFunctionCommon::DoGetProcessorArray(VARIANT list) {
  if (list.vt != (VT_BYREF | VT_ARRAY | VT_BSTR) || !list.pparray) return E_INVALIDARG;
  fxc::Partners& p = ThePartners();
  if (!p.Target()) return S_FALSE;
  const LONG type = InfoValue(0);
  std::vector<std::string> names;
  if (type == 3 || IsOcdType(type)) {
    if (!definition_) return S_FALSE;
    DefinitionProcessorList(names);
    if (names.empty()) return S_OK;
  } else if (type == 2) {
    if (auto* info = p.Get<CTetherInfo>(kTetherInfo)) {
      CStringArray found;
      info->GetTargetProcessorNames(found);
      names = NamesOf(found);
    }
  } else if (type == 1) {
    int flag = 0;
    p.Target()->ExtendedCommand("IsDBMQuorA", 0, nullptr, &flag);
    if (flag == 0) return S_OK;
    const std::string text = p.ConfigString("DBMQuorAProcessorName", "Processor", "");
    if (text.empty()) return S_OK;
    names = fxc::SplitText(text, ',');
  } else {
    return S_OK;
  }
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
  if (!array) return pilothub::kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
    BSTR b = fxc::NewBstr(names[static_cast<std::size_t>(i)]);
    const HRESULT hr = SafeArrayPutElement(array, &i, b);
    SysFreeString(b);
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      *list.pparray = nullptr;
      return hr;
    }
  }
  *list.pparray = array;
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetProcessorRomInfo(BSTR processor, SHORT* value, LONG* value3) {
  if (!definition_) return dbgfunc::kNotCarriedOut;
  SHORT kind = 0;
  ULONG detail = 0;
  if (!definition_->GetRomInfo(CString(fxc::TextOf(processor).c_str()), static_cast<short>(InfoValue(0)),
                               static_cast<short>(InfoValue(1)), kind, detail))
    return dbgfunc::kNotCarriedOut;
  if (value) *value = kind;
  if (value3) *value3 = static_cast<LONG>(detail);
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetBootProgramPath(BSTR* text) {
  BSTR name = nullptr;
  DoGetProcessorName(&name);
  const std::string processor = zo::TakeText(name);
  if (!definition_) return dbgfunc::kNotCarriedOut;
  CString file;
  if (!definition_->GetBootProgramName(CString(processor.c_str()), static_cast<short>(InfoValue(0)),
                                       static_cast<short>(InfoValue(1)), file))
    return dbgfunc::kNotCarriedOut;
  if (text) *text = fxc::NewBstr(ThePartners().FirmwareFolder() + "\\" + file.GetString());
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetTargetProgramDefineValue(BSTR key, BSTR* value) {
  if (!definition_ || processorName_.empty()) return dbgfunc::kNotCarriedOut;
  CString text;
  if (!definition_->GetProcessorInfo(CString(fxc::TextOf(key).c_str()), CString(processorName_.c_str()), text))
    return dbgfunc::kNotCarriedOut;
  if (value) *value = fxc::NewBstr(text.GetString());
  return S_OK;
}

}  // namespace fxlink
