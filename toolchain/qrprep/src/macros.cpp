#include "macros.h"

#include <cstdio>

#include "lexer.h"

namespace qrprep {

std::string ParamMarker(int index) {
  char text[16];
  std::snprintf(text, sizeof text, "@@%04d", index);
  return text;
}

Macro* MacroTable::find(std::string_view name) {
  auto it = table_.find(NameKey(name));
  return it == table_.end() ? nullptr : &it->second;
}

Macro& MacroTable::entry(std::string_view name) {
  std::string key = NameKey(name);
  auto it = table_.find(key);
  if (it == table_.end()) {
    it = table_.emplace(key, Macro{}).first;
    it->second.name = key;
  }
  return it->second;
}

bool MacroTable::define(std::string_view name, MacroKind kind, int params, const std::string& body, int depth) {
  Macro& m = entry(name);
  if (m.kind == MacroKind::Undefined) {
    m.kind = kind;
    m.params = params;
    m.body = body;
    m.depth = depth;
    return true;
  }
  return m.kind == kind && m.params == params && m.body == body;
}

void MacroTable::undefine(std::string_view name, int depth) {
  Macro& m = entry(name);
  m.kind = MacroKind::Undefined;
  m.params = 0;
  m.body.clear();
  m.depth = depth;
}

void MacroTable::clearBusy() {
  for (auto& [key, m] : table_) m.busy = false;
}

}  // namespace qrprep
