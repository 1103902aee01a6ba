// A project's build profile and its CPU family's template on arbitrary
// text (cut at the first NUL): the project is loaded into an empty
// workspace and its makefile written, for every configuration.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzzworld.h"
#include "kitbag/program.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"

namespace {

void putFile(const std::string& native, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  if (std::FILE* f = std::fopen(native.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

void clearWorkspace(projhub::CProjectData& data) {
  data.m_projects.clear();
  data.m_keyMap.clear();
  data.m_workingCopyMap.clear();
  data.m_otherProjects.clear();
  data.m_activeProjectKey.clear();
  data.m_pFileView = nullptr;
  data.ClearLastError();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  fuzz::World& w = fuzz::world();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find('\0');
  putFile(w.dir + "/proj/p.zbp", bytes.substr(0, cut));
  putFile(w.dir + "/Zelt/Config/Builder/Template/Vorn.ini",
          cut == std::string::npos ? std::string() : bytes.substr(cut + 1));
  putFile(w.dir + "/tmp/Zelt/.keep", "");

  KbgSetProgramPath((w.windowsDir + "Zelt\\bin\\zelt.exe").c_str());
  projhub::CPUTools().Load();
  projhub::CProjectData& workspace = projhub::GetProjectData();
  clearWorkspace(workspace);
  workspace.m_tempAtStart = w.windowsDir + "tmp";
  workspace.m_tmpAtStart.clear();
  workspace.m_workspacePath = w.windowsDir + "demo.zws";
  workspace.m_workspaceFolder = w.windowsDir;

  auto project = std::make_unique<projhub::COneProjectData>((w.windowsDir + "proj\\p.zbp").c_str(), "p");
  project->LoadSources();
  projhub::COneProjectData* p = workspace.AddProject(std::move(project));
  if (p) workspace.CreateMakefile("", p->m_projectFile.c_str(), projhub::MakeLinked, nullptr, 1);
  clearWorkspace(workspace);
  KbgSetProgramPath("");
  return 0;
}
