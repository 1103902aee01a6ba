// One project of the open workspace (COneProjectData): its build profile,
// the working copy its settings are read from and written to, its
// configurations, sources and link projects.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

class COneProjectData {
 public:
  COneProjectData() = default;
  COneProjectData(std::string key, std::string output) : m_projectFile(std::move(key)), m_output(std::move(output)) {}
  virtual ~COneProjectData() = default;
  COneProjectData(const COneProjectData&) = delete;
  COneProjectData& operator=(const COneProjectData&) = delete;

  std::string m_projectFile;  // full path of the build-profile file (.zbp): the project's key
  std::string m_name;         // the project's name as the workspace lists it
  std::string m_workingCopy;  // the working copy the settings live in
  std::string m_output;       // PROJECT/OUTPUT
};

}  // namespace projhub
