#include "langtool.h"

#include "internal.h"
#include "kitbag/convert.h"
#include "prjsvc.h"
#include "win/filesys.h"
#include "win/kobject.h"

namespace treedesk {

namespace {

struct LangRow {
  const char* tool;
  const char* program;
  const char* extensions;
};

// "mac" and "app": their own processor first, the macro preprocessor second.
// C sources go to the compiler driver, assembler sources to the assembler.
constexpr LangRow kLangRows[] = {
    {"CC", "qrdrive*.exe", "c;cpp;cxx;cc"}, {"AS", "qrtrans*.exe", "asm;eas"}, {"MAC", "qrexpand*.exe", "mac"},
    {"APP", "qrprep*.exe", "app"},          {"CCL", "ccl*.exe", "src;cl"},     {"MPP", "qrmpp*.exe", "mpp"},
    {"MAC", "qrmpp*.exe", "mac"},           {"APP", "qrmpp*.exe", "app"},      {"LINK", "qrbind*.exe", "rel;lcf;lib"},
};

// The first file matching folder\bin\program, lower case without ".exe".
bool FindToolProgram(const std::string& folder, const std::string& program, std::string& name) {
  if (folder.empty()) return false;
  const std::string pattern = folder + "\\bin\\" + program;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  name = LowerText(found.cFileName);
  const size_t exe = name.find(".exe");
  if (exe != std::string::npos) name.erase(exe, 4);
  return true;
}

}  // namespace

void CLangTool::Fill() {
  for (const LangRow& row : kLangRows) {
    auto item = std::make_unique<CLangItem>();
    item->toolName = row.tool;
    item->program = row.program;
    StringToArray(row.extensions, item->extensions);
    items_.push_back(std::move(item));
  }
}

int CLangTool::FindByExtension(const std::string& extension, std::vector<const CLangItem*>& items) const {
  items.clear();
  for (const auto& item : items_)
    if (SearchArrayByString(extension.c_str(), item->extensions) >= 0) items.push_back(item.get());
  return static_cast<int>(items.size());
}

CLangTool& LangTools() {
  static CLangTool table;
  return table;
}

int FindToolForFile(CPrjSvc& front, const std::string& project, const std::string& path, std::string& tool) {
  tool.clear();
  std::string first, second;
  front.GetProjectData(1002, project, "", first);
  front.GetProjectData(1001, project, "", second);
  std::vector<const CLangItem*> items;
  LangTools().FindByExtension(ExtensionOf(path), items);
  for (const CLangItem* item : items)
    if (FindToolProgram(first, item->program, tool) || FindToolProgram(second, item->program, tool)) break;
  return 1;
}

}  // namespace treedesk
