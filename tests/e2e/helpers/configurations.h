// The configurations the program suites build their programs in: "Plain",
// the suite's own options alone, and "Debug", with the compile options of
// the shipped Vorn project template's Debug configuration in front
// (debug information), so that a fault of the debug information cannot
// pass the suites.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

inline constexpr const char* kConfigurations[] = {"Plain", "Debug"};

// The words of DefaultCompile in a configuration's section of the shipped
// project template (none when the section or the key is missing).
inline std::vector<std::string> TemplateCompileOptions(const std::string& configuration) {
  std::ifstream in(std::string(ZELT_SOURCE_DIR) + "/dist/Config/Builder/Template/Vorn/project.zbp");
  const std::string section = "[PROJECT!MACRO!" + configuration + "]", key = "DefaultCompile=";
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') inside = line == section;
    if (!inside || line.rfind(key, 0) != 0) continue;
    std::istringstream words(line.substr(key.size()));
    std::vector<std::string> options;
    for (std::string w; words >> w;) options.push_back(w);
    return options;
  }
  return {};
}

// The options a configuration adds to a suite's compile options: those of
// the shipped Debug or Release configuration, none for "Plain".
inline std::vector<std::string> ConfigurationOptions(const std::string& configuration) {
  return configuration == "Debug" || configuration == "Release" ? TemplateCompileOptions(configuration)
                                                                : std::vector<std::string>();
}

}  // namespace e2e
