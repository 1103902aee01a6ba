// The command-coded project changes (put_ProjectData) and the key writer
// with the update marks a changed value implies.

#include <cstring>
#include <string>
#include <vector>

#include "hostcalls.h"
#include "oleaut/variant.h"
#include "projhub/lcfmemory.h"
#include "projinternal.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projhub/textutils.h"
#include "win/profile.h"
#include "win/textfile.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"
#include "treehelpers.h"
#include "projhub/buildrules.h"
#include "projhub/sccstatus.h"
#include "projhub/treenodetable.h"
#include "win/text.h"

namespace projhub {

namespace {

bool KeyIs(const std::string& key, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (zw::EqualNoCase(key, name)) return true;
  return false;
}

bool KeyStartsWith(const std::string& key, std::initializer_list<const char*> prefixes) {
  for (const char* prefix : prefixes)
    if (zw::StartsWithNoCase(key, prefix)) return true;
  return false;
}

void WriteChangeValue(const std::string& section, const char* key, const char* value, const std::string& file) {
  WritePrivateProfileStringA(section.c_str(), key, value, file.c_str());
}

}  // namespace

BOOL CProjectData::WriteProjectSetting(COneProjectData& p, const std::string& section, const std::string& key,
                                       const std::string& value) {
  const std::string& file = p.GetProjectFilePath();
  FlushProfile(file);
  std::string current;
  const bool present =
      ReadProfileStringEx(section.c_str(), key.c_str(), current, file.c_str()) != 0 || !current.empty();
  if (present && current == value) return TRUE;
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  WriteChangeValue(section, key.c_str(), (quoted ? "\"" + value + "\"" : value).c_str(), file);
  if (KeyIs(key,
            {"ProjectLink", "OUTPUT", "ProjectCBuildComment", "ProjectCBuildCommand", "ProjectCBuildOutput",
             "ProjectCBuildDependency", "ProjectBeforeLinkTitle", "ProjectBeforeLinkCommand", "ProjectBeforeBuildTitle",
             "ProjectBeforeBuildCommand", "ProjectAfterBuildTitle", "ProjectAfterBuildCommand"}))
    WriteChangeValue(section, "UPDATE", "1", file);
  if (KeyIs(key, {"ProjectConvert"})) WriteChangeValue(section, "UPDATECONVERT", "1", file);
  // The numbered keys of these lists count too, in any letter case.
  if (KeyStartsWith(key, {"ProjectCBuildOutput", "ProjectBeforeLinkCommand", "ProjectBeforeBuildCommand",
                          "ProjectAfterBuildCommand", "ProjectCBuildCommand"}))
    WriteChangeValue(section, "UPDATE", "1", file);
  if (KeyIs(key, {"COMPILE", "CBuildComment", "CBuildCommand", "CBuildOutput", "CBuildDependency"}))
    WriteChangeValue(section, "UPDATE", "1", file);
  FlushProfile(file);

  const std::string macro = "PROJECT!MACRO!";
  const std::size_t at = section.find(macro);
  if (KeyIs(key, {"ProjectCompile", "BlankCompileOption"}) && at != std::string::npos) {
    const std::string configuration = section.substr(at + macro.size());
    for (const auto& source : p.m_sources) source->SetUpdateFlag(configuration.c_str(), TRUE);
    p.MarkMacroUpdate(configuration.c_str());
    p.DropConfigurationCache(configuration.c_str());
    p.LoadConfigurationCache(configuration.c_str());
  }
  if (KeyIs(key, {"TEMP"}) && at != std::string::npos) {
    const std::string configuration = section.substr(at + macro.size());
    for (const auto& source : p.m_sources) {
      std::string own;
      source->GetTempDir(configuration.c_str(), own);
      if (source->GetKind() >= CC && source->GetKind() <= MPP && source->IsBuilt(configuration.c_str()) &&
          !source->IsCustomBuild(configuration.c_str()) && own.empty())
        source->SetUpdateFlag(configuration.c_str(), TRUE);
    }
    p.DropConfigurationCache(configuration.c_str());
    p.LoadConfigurationCache(configuration.c_str());
  }
  const std::size_t bang = section.find('!');
  if (at == std::string::npos && bang != std::string::npos) {
    const std::string configuration = section.substr(0, bang);
    COneSourceFile* source = p.FindSourceByWrittenName(section.substr(bang + 1).c_str());
    if (source) {
      const char* cfg = configuration.c_str();
      if (KeyIs(key, {"TEMP"})) {
        source->ReloadTempDir(cfg);
        if (source->GetKind() >= CC && source->GetKind() <= MPP && source->IsBuilt(cfg) && !source->IsCustomBuild(cfg))
          source->SetUpdateFlag(cfg, TRUE);
      } else if (KeyIs(key, {"NoBuild"})) {
        source->ReloadNoBuild(cfg);
        if (source->IsCustomBuild(cfg) || source->GetKind() != SOURCE_NONE) p.MarkMacroUpdate(cfg);
      } else if (KeyIs(key, {"CustomBuild"})) {
        source->ReloadCustomBuild(cfg);
      } else if (KeyIs(key, {"COMPILE"})) {
        source->ReloadCompileOption(cfg);
      } else if (KeyIs(key, {"BlankCompileOption"})) {
        WriteChangeValue(section, "UPDATE", "1", p.GetProjectFilePath());
        FlushProfile(p.GetProjectFilePath());
        source->ReloadCompileOption(cfg);
      } else if (KeyStartsWith(key, {"CBuildOutput", "CBuildCommand"}) && source->IsBuilt(cfg) &&
                 source->IsCustomBuild(cfg)) {
        source->SetUpdateFlag(cfg, TRUE);
        p.MarkMacroUpdate(cfg);
      }
      source->UpdateOwnOptionFlag(nullptr, nullptr);
    }
  }
  return TRUE;
}

BOOL RenameFolderSection(const std::string& file, const std::string& from, const std::string& to) {
  FlushProfile(file);
  std::vector<std::string> lines;
  if (!zw::ReadTextLines(file, lines)) return FALSE;
  const std::string oldHeader = "[" + from + "]";
  for (std::string& line : lines) {
    std::string upper = line.substr(0, 6);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "FOLDER" && line.size() >= 7) {
      StringArray items;
      StringToArray(line.substr(7).c_str(), items);
      std::string joined;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) joined += ";";
        joined += items[i] == from ? to : items[i];
      }
      line = line.substr(0, 7) + joined;
    } else if (line.compare(0, oldHeader.size(), oldHeader) == 0) {
      line = "[" + to + "]" + line.substr(oldHeader.size());
    }
  }
  if (!zw::WriteTextLines(file, lines, "\r\n")) return FALSE;
  FlushProfile(file);
  return TRUE;
}

BOOL ModelSetProjectKey(const std::string& project, const std::string& section, const std::string& key,
                        const std::string& value) {
  CProjectData& data = GetProjectData();
  data.ClearLastError();
  COneProjectData* p = data.OpenProject(project.c_str());
  if (!p) return FALSE;
  return data.WriteProjectSetting(*p, section, key, value);
}

namespace {

BOOL PutProjectDataCode(int code, const std::string& project, const tagVARIANT& argument, const std::string& value) {
  CProjectData& data = GetProjectData();
  data.ClearLastError();
  if (!data.IsWorkspaceOpen()) {
    data.SetLastError(kErrorNoWorkspace, 5031);
    return FALSE;
  }
  COneProjectData* p = nullptr;
  if (!NamedProject(data, project, p)) return FALSE;
  std::string arg;
  VariantTOCString(argument, arg);
  const auto requireProject = [&]() {
    if (p) return true;
    data.SetLastError(kErrorBadArgument, 5050);
    return false;
  };
  switch (code) {
    case 0:
    case 5: {
      std::string key;
      if (!data.GetProjectFileByName(value.c_str(), key)) {
        data.SetLastError(kErrorNoProject, 5036);
        return FALSE;
      }
      data.OpenActiveProject();
      return TRUE;
    }
    case 1:
      if (zw::EqualNoCase(value, data.m_activeConfiguration)) return TRUE;
      data.m_activeConfiguration = value;
      for (const auto& each : data.m_projects) each->RemoveFunctionNodes();
      for (const auto& each : data.m_projects) {
        for (const std::string& configuration : each->m_configurations)
          each->DropConfigurationCache(configuration.c_str());
        each->LoadConfigurationCache(value.c_str());
        each->m_makefileInvalid = 1;
      }
      if (COneProjectData* active = FindProject(data.m_activeProjectName.c_str()))
        active->PrepareConfiguration(value.c_str());
      data.RefreshFileImages(value.c_str());
      return TRUE;
    case 9:
      if (!requireProject()) return FALSE;
      WriteFolderFilter(value.c_str(), p->GetProjectFilePath().c_str(), arg.c_str());
      return TRUE;
    case 11:
      if (!requireProject()) return FALSE;
      RenameFolderSection(p->GetProjectFilePath(), arg, value);
      return TRUE;
    case 19:
      if (p && p->HasConfiguration(arg.c_str()) && p->FindSource(value.c_str())) {
        p->SelectLinkerCommandFile(arg.c_str(), p->FindSource(value.c_str())->GetFullPath().c_str());
        p->MarkMacroUpdate(arg.c_str());
      }
      return TRUE;
    case 22:
      if (!zw::EqualNoCase(value, data.m_activeProjectName)) data.m_activeProjectName = value;
      return TRUE;
    case 61:
      data.m_workspaceFolder = value;
      return TRUE;
    case 15: {
      if (!p) return TRUE;
      std::string lcf;
      p->GetLinkerCommandFile(ConfigurationOrFirst(*p, arg).c_str(), lcf);
      StringArray names;
      std::vector<DWORD> starts, lengths;
      if (!lcf.empty() && ParseLcfMemoryList(value, names, starts, lengths))
        WriteLcfMemoryRanges(lcf, names, starts, lengths, p->IsQuorFamily());
      return TRUE;
    }
    case 108:
      if (p) HostWriteProjectString(data.m_pWorkspace, "PROJECT", "LCFOPEN", value, p->GetZpaPath());
      return TRUE;
    case 20:
      for (const auto& each : data.m_projects)
        for (const std::string& configuration : each->m_configurations)
          for (const auto& source : each->m_sources)
            if (source->IsLcf()) source->SetLcfUsed(configuration.c_str(), FALSE);
      data.ActivateFirstLinkerCommandFiles();
      return TRUE;
    case 21:
      if (!requireProject()) return FALSE;
      data.ChangeProjectCPU(*p, value);
      return TRUE;
    case 127:
      if (p) p->DeleteIntermediateFiles(ConfigurationOrFirst(*p, arg).c_str());
      return TRUE;
    case 1009:
    case 1010:
      if (!requireProject()) return FALSE;
      data.ExpandProjectFolders(*p, value, code == 1009);
      return TRUE;
    case 1011:
    case 1012:
      if (!requireProject()) return FALSE;
      data.ExpandProjectNode(*p, code == 1011);
      return TRUE;
    case 1013:
      if (!arg.empty()) {
        for (const auto& each : data.m_projects)
          if (COneSourceFile* source = each->FindSourceFile(arg.c_str())) source->m_functionStamp.clear();
      }
      for (const auto& each : data.m_projects) {
        if (p && each.get() != p) continue;
        const BOOL changed = each->BuildFunctionTree(0);
        if (std::atoi(value.c_str()) == 0 || changed) each->RefreshFunctionNodes();
      }
      return TRUE;
    case 1014:
    case 1015: {
      if (!FunctionItemsOn()) return TRUE;
      // 1014 carries the list text, 1015 the name of a file holding it.
      std::string list = value;
      if (code == 1015 && !zw::ReadWholeFile(zw::ToNative(value), list)) return TRUE;
      for (const auto& each : data.m_projects)
        if (each->StoreFunctionList(arg.c_str(), list)) each->RefreshFunctionNodes();
      return TRUE;
    }
    case 1017:
      if (p) {
        COneSourceFile* source = p->FindSource(arg.c_str());
        std::string active;
        if (source && p->GetActiveConfiguration(active)) source->ReloadSettings(active.c_str());
      }
      return TRUE;
    case 60:
      if (!requireProject()) return FALSE;
      p->m_keptFolder = value;
      return TRUE;
    case 57:
      data.RefreshFileView();
      return TRUE;
    case 1018:
      data.RefreshFileImages(data.m_activeConfiguration.c_str());
      return TRUE;
    default:
      data.SetLastError(kErrorBadArgument, 5050);
      return FALSE;
  }
}

}  // namespace

BOOL ModelPutProjectData(int code, const std::string& project, const tagVARIANT& argument, const std::string& value) {
  const BOOL changed = PutProjectDataCode(code, project, argument, value);
  // Changed project data: the source-control statuses are asked again.
  if (changed) UpdateAllSccStatus(GetProjectData().m_pSccProvider);
  return changed;
}

}  // namespace projhub
