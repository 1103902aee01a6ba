// Workspace, project and layout files on arbitrary bytes: the project
// section's folders resolved against the file and made relative again,
// the profile kinds split, and the layout tree read node by node from
// its root.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "fuzzworld.h"
#include "zelthost/layoutprofile.h"
#include "zelthost/tempfile.h"
#include "zelthost/wspath.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size() && out.size() < 64) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void WalkLayout(zhost::CMySECPTNStrategyProfile& strategy, const std::string& path, int depth,
                std::set<std::string>& seen) {
  if (depth > 8 || seen.size() > 256 || !seen.insert(path).second) return;
  std::vector<std::string> children, keys, values;
  strategy.ReadNode(path, children, keys, values);
  for (const std::string& child : children)
    if (!child.empty())
      WalkLayout(strategy, path + zhost::CMySECPTNStrategyProfile::kPathSeparator + child, depth + 1, seen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World& w = fuzz::world();
  const std::string native = w.dir + "/f.zws";
  std::FILE* f = std::fopen(native.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::string file = w.windowsDir + "f.zws";

  std::string keys;
  zhost::GetProfileStringGrow("PROJECT", nullptr, "", keys, file.c_str());
  for (const std::string& key : Lines(keys)) {
    std::string folder;
    zhost::GetProfileStringGrow("PROJECT", key.c_str(), "", folder, file.c_str());
    std::string project = zhost::ResolvePath(file, folder + "\\" + key + ".zpr");
    zhost::RelativeFolder(file, project);
    zhost::MakeRelativePath(folder, project);
    zhost::FolderOf(project);
  }
  std::string types, token;
  zhost::GetProfileStringGrow("PROFILE", "TYPE", "", types, file.c_str());
  for (int i = 0; i < 64 && zhost::ExtractToken(types, i, ',', token); ++i) {
  }

  zhost::CMySECPTNStrategyProfile strategy(file.c_str());
  strategy.Load();
  std::set<std::string> seen;
  WalkLayout(strategy, "WorkState_v1_1", 0, seen);
  return 0;
}
