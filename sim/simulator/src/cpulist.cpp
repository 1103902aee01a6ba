#include "cpulist.h"

#include <cstdio>
#include <cstring>

#include "issengine/issengine.h"
#include "win/crtpath.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/module.h"
#include "win/text.h"
#include "win/version.h"

namespace simfront {
namespace {

// The core's list of a family; empty when it has none.
std::vector<std::string> CoreList(int family) {
  std::vector<std::string> names;
  char* list = nullptr;
  if (::getCpuList(family, &list) == 0 && list) {
    for (const char* p = list; *p; p += std::strlen(p) + 1) names.emplace_back(p);
  }
  if (list) freeIssMemory(list);
  return names;
}

bool FileExists(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  // A library "Name.dll" is installed here as Name.so.
  if (path.size() > 4 && zw::EndsWithNoCase(path, ".dll"))
    return GetFileAttributesA((path.substr(0, path.size() - 4) + ".so").c_str()) != INVALID_FILE_ATTRIBUTES;
  return false;
}

void InsertByName(std::vector<std::string>& names, const char* name) {
  auto it = names.begin();
  while (it != names.end() && _stricmp(it->c_str(), name) <= 0) ++it;
  names.insert(it, name);
}

void SelfAnchor() {}

}  // namespace

bool LegacyEnginePresent(const std::string& programPath, const char* engineFile) {
  char drive[8] = {}, dir[1024] = {}, name[256] = {}, ext[64] = {};
  _splitpath_s(programPath.c_str(), drive, sizeof drive, dir, sizeof dir, name, sizeof name, ext, sizeof ext);
  char path[2048];
  std::snprintf(path, sizeof path, "%s%s..\\System\\Lib\\%s", drive, dir, engineFile);
  if (FileExists(path)) return true;
  std::snprintf(path, sizeof path, "%s%s%s", drive, dir, engineFile);
  return FileExists(path);
}

std::vector<std::string> ProcessorList(int family, const std::string& programPath) {
  std::vector<std::string> names = CoreList(family);
  if (family == 0 && LegacyEnginePresent(programPath, "SimulatorVorn.dll"))
    for (const char* n : {"VornD9", "VornD8", "VornD7", "VornD6"}) InsertByName(names, n);
  if (family == 1 && LegacyEnginePresent(programPath, "SimulatorQuor.dll"))
    for (const char* n : {"QuorDG0", "QuorDG1", "QuorDG2", "QuorDH2"}) InsertByName(names, n);
  return names;
}

int FamilyOfProcessor(const char* name) {
  for (int family = 0; family <= 4; ++family)
    for (const std::string& n : CoreList(family))
      if (n == name) return family;
  return -1;
}

std::string ProgramPath() {
  char path[2048] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

std::string SimulatorVersionText() {
  std::string text;
  const std::string file = zw::ModuleFileName(zw::ModuleFromAddress(reinterpret_cast<const void*>(&SelfAnchor)));
  DWORD handle = 0;
  DWORD size = file.empty() ? 0 : GetFileVersionInfoSizeA(file.c_str(), &handle);
  std::vector<unsigned char> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (size && GetFileVersionInfoA(file.c_str(), handle, size, block.data()) &&
      VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    char drive[8] = {}, dir[1024] = {}, name[256] = {}, ext[64] = {};
    _splitpath_s(file.c_str(), drive, sizeof drive, dir, sizeof dir, name, sizeof name, ext, sizeof ext);
    char line[512];
    std::snprintf(line, sizeof line, "%s %d.%d.%d.%d", name, static_cast<int>(fixed->dwFileVersionMS >> 16),
                  static_cast<int>(fixed->dwFileVersionMS & 0xFFFF), static_cast<int>(fixed->dwFileVersionLS >> 16),
                  static_cast<int>(fixed->dwFileVersionLS & 0xFFFF));
    text = line;
  }
  text += "\n";
  for (char* (*source)() : {&getCoreVierion, &getCpuVierion}) {
    if (char* t = source()) {
      text += t;
      text += "\n";
      freeIssMemory(t);
    }
  }
  return text;
}

}  // namespace simfront
