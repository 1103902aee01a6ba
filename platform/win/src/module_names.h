// Windows library names -> the files that may stand behind them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zw::modname {

struct Candidate {
  std::string file;   // file name to look for
  bool data = false;  // a ".res" resource module
};

struct Parsed {
  bool hasFolder = false;
  std::string folder;  // as given, with its trailing separator ("" without folder)
  std::string file;    // file name as given, ".DLL" added when it had no extension
  std::vector<Candidate> candidates;
};

// "Name.DLL" -> Name.so, Name.DLL, Name.res; "name.exe" -> name.exe, name;
// anything else -> itself.
Parsed Parse(std::string_view name);

// The native file LoadLibrary would load for name (searching like it when
// there is no folder); "" when none.  *data tells a ".res" module.
std::string LocateModuleFile(const std::string& name, const void* caller, bool* data);

}  // namespace zw::modname
