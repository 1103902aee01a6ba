#include "projhub/templates.h"

#include <algorithm>

#include "kitbag/cpufamily.h"
#include "projhub/projutil.h"
#include "projinternal.h"
#include "kitbag/program.h"

namespace projhub {

namespace {

std::string FamilyFolder(const char* family) {
  std::string folder = Str(family);
  folder.erase(std::remove(folder.begin(), folder.end(), '/'), folder.end());
  return folder;
}

std::string TemplateFolder(const char* family) {
  return GetInstallFolder() + "\\config\\builder\\template\\" + FamilyFolder(family);
}

int ReadTemplateValue(int library, const char* family, const char* configuration, const char* key, std::string& text) {
  ReadProfileString(GetTemplateMacroSection(configuration).c_str(), key, "", text,
                    GetTemplateProjectPath(library, family).c_str());
  zw::SafeTruncate(text, 259);
  return 1;
}

}  // namespace

std::string GetInstallFolder() {
  std::string path = KbgGetProgramPath();
  path.resize(path.size() > 12 ? path.size() - 12 : 0);
  // The folder without its separator, as "%s\config..." adds one.
  return DropBackslash(path);
}

std::string GetTemplateProjectPath(int library, const char* family) {
  return TemplateFolder(family) + (library ? "\\LIBRARY.ZEP" : "\\BLANKPRJ.ZEP");
}

std::string GetFamilyTemplatePath(const char* family) {
  return TemplateFolder(family) + "\\" + FamilyFolder(family) + ".ini";
}

std::string GetTemplateMacroSection(const char* configuration) {
  const std::string name = Str(configuration);
  if (SameNoCase(name, "Debug") || SameNoCase(name, "Release")) return "PROJECT!MACRO!" + name;
  return "PROJECT!MACRO!Debug";
}

int GetTemplateDefaultCompile(int library, const char* family, const char* configuration, std::string& text) {
  return ReadTemplateValue(library, family, configuration, "DefaultCompile", text);
}

int GetTemplateDefaultLink(int library, const char* family, const char* configuration, std::string& text) {
  return ReadTemplateValue(library, family, configuration, "DefaultLink", text);
}

int GetTemplateDefaultConvert(int library, const char* family, const char* configuration, std::string& text) {
  return ReadTemplateValue(library, family, configuration, "DefaultConvert", text);
}

int GetTemplateAddLibrary(const char* family, std::string& text) {
  ReadProfileString("AddLibrary", IsSupportCPP() == 1 ? "1" : "0", "", text, GetFamilyTemplatePath(family).c_str());
  zw::SafeTruncate(text, 259);
  return 1;
}

}  // namespace projhub
