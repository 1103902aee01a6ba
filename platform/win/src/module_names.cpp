#include "module_names.h"

#include "win/pathmap.h"

namespace zw::modname {

Parsed Parse(std::string_view name) {
  Parsed p;
  std::size_t cut = name.find_last_of("\\/");
  if (cut == std::string_view::npos && name.size() >= 2 && name[1] == ':') cut = 1;
  if (cut != std::string_view::npos) {
    p.hasFolder = true;
    p.folder = std::string(name.substr(0, cut + 1));
    name.remove_prefix(cut + 1);
  }
  p.file = std::string(name);
  if (!p.file.empty() && p.file.back() == '.')
    p.file.pop_back();  // "name." means a name without extension
  else if (p.file.find('.') == std::string::npos)
    p.file += ".DLL";
  if (EndsWithNoCase(p.file, ".dll")) {
    std::string stem = p.file.substr(0, p.file.size() - 4);
    p.candidates = {{stem + ".so", false}, {p.file, false}, {stem + ".res", true}};
  } else if (EndsWithNoCase(p.file, ".exe")) {
    p.candidates = {{p.file, false}, {p.file.substr(0, p.file.size() - 4), false}};
  } else {
    p.candidates = {{p.file, false}};
  }
  return p;
}

}  // namespace zw::modname
