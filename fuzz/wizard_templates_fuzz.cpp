// The New dialog's template folder on arbitrary bytes: the first line names
// family folders, separated by '|'; the rest is the INI every one of them
// holds ("<family>\<family>.INI").  The families are listed (sorted without
// case, each with its INI) and named, the DKavelSA1 rule is asked, and the
// first line also goes through the folder rules a typed folder and the
// program's path meet.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzzworld.h"
#include "win/text.h"
#include "wizardkit/wizardkit.h"

namespace {

std::vector<std::string> FolderNames(const std::string& line) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= line.size() && names.size() < 8) {
    std::size_t end = line.find('|', start);
    if (end == std::string::npos) end = line.size();
    const std::string name = line.substr(start, end - start);
    // One folder level of the world's own: no separator, no NUL, not "." or "..".
    if (!name.empty() && name.size() < 64 && name != "." && name != ".." &&
        name.find_first_of(std::string("/\\\0", 3)) == std::string::npos)
      names.push_back(name);
    start = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const fuzz::World& w = fuzz::world();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = text.find('\n');
  const std::string first = text.substr(0, eol);
  const std::string ini = eol == std::string::npos ? std::string() : text.substr(eol + 1);

  const std::filesystem::path root = std::filesystem::path(w.dir) / "Template";
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  std::filesystem::create_directories(root, ec);
  for (const std::string& name : FolderNames(first)) {
    std::filesystem::create_directories(root / name, ec);
    fuzz::PutFile((root / name / (name + ".INI")).string(), ini.data(), ini.size());
  }
  const std::string folder = w.windowsDir + "Template\\";
  const std::vector<std::string> families = wizardkit::FamilyList(folder);
  for (std::size_t i = 0; i < families.size(); ++i) {
    if (families[i].find('.') != std::string::npos) __builtin_trap();
    if (i > 0 && _stricmp(families[i - 1].c_str(), families[i].c_str()) > 0) __builtin_trap();
    if (!wizardkit::FileExists(folder + families[i] + "\\" + families[i] + ".INI")) __builtin_trap();
    wizardkit::FamilyDisplayName(folder, families[i]);
  }
  wizardkit::IsDKavelSA1Only(families);

  // The folder a person types, and a program path.
  const std::string normal = wizardkit::NormaliseFolder(first);
  if (wizardkit::NormaliseFolder(normal) != normal) __builtin_trap();
  if (!normal.empty() && normal.back() != '\\') __builtin_trap();
  const std::string templates = wizardkit::TemplateFolderFor(first);
  if (templates.size() < 24 || templates.compare(templates.size() - 24, 24, "Config\\Builder\\Template\\") != 0)
    __builtin_trap();
  const std::string trimmed = wizardkit::Trim(first);
  if (wizardkit::Trim(trimmed) != trimmed) __builtin_trap();
  return 0;
}
