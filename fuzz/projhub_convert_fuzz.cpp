// Older workspace and project files on arbitrary bytes: each form is
// opened by type without a host, so the conversion reads the file's
// project list, counts, links and signature to the end and copies what it
// names inside the fuzzing folder.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "projhub/projectdata.h"

namespace {

void Open(projhub::CProjectData& model, const std::string& file) {
  VARIANT path;
  VariantInit(&path);
  path.vt = VT_BSTR;
  path.bstrVal = zo::BstrFromAnsi(file);
  model.OpenFileByType(path);
  VariantClear(&path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World& w = fuzz::world();
  projhub::CProjectData& model = projhub::GetProjectData();
  model.m_pWorkspace = nullptr;
  for (const char* name : {"f.ziw", "f.zep"}) {
    std::remove((w.dir + "/f.zws").c_str());
    std::remove((w.dir + "/f.zpr").c_str());
    std::remove((w.dir + "/f.zbp").c_str());
    std::FILE* f = std::fopen((w.dir + "/" + name).c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Open(model, w.windowsDir + name);
  }
  model.DeleteAllProjects();
  return 0;
}
