// The family templates of the installation:
// "<install>\config\builder\template\<family>\" with BLANKPRJ.ZEP, LIBRARY.ZEP and "<family>.ini".
// A family name loses every "/" before it names a folder.
#pragma once

#include <string>

namespace projhub {

// The installation folder: the host program's path without its last 12
// characters ("bin\zelt.exe").
std::string GetInstallFolder();
// LIBRARY.ZEP with the library flag, else BLANKPRJ.ZEP.
std::string GetTemplateProjectPath(int library, const char* family);
// "<family>.ini" in the family's folder.
std::string GetFamilyTemplatePath(const char* family);
// "PROJECT!MACRO!<configuration>" for Debug and Release (any case, kept
// as given), "PROJECT!MACRO!Debug" for any other.
std::string GetTemplateMacroSection(const char* configuration);
// DefaultCompile, DefaultLink and DefaultConvert of the configuration's
// template section; empty when absent; at most 259 characters.
int GetTemplateDefaultCompile(int library, const char* family, const char* configuration, std::string& text);
int GetTemplateDefaultLink(int library, const char* family, const char* configuration, std::string& text);
int GetTemplateDefaultConvert(int library, const char* family, const char* configuration, std::string& text);
// [AddLibrary] "1" of the family file when the Quor family's compiler
// also compiles C++, else "0".
int GetTemplateAddLibrary(const char* family, std::string& text);

}  // namespace projhub
