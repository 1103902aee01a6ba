#include "symbols.h"

namespace qrtrans {

SymbolEntry* SymbolTable::lookupSymbol(const std::string& name) {
  auto it = symbolIndex_.find(name);
  return it == symbolIndex_.end() || it->second->kind == kSymDeleted ? nullptr : it->second;
}

SectionEntry* SymbolTable::lookupSection(const std::string& name) {
  auto it = sectionIndex_.find(name);
  return it == sectionIndex_.end() ? nullptr : it->second;
}

SymbolEntry* SymbolTable::createSymbol(const std::string& name, int kind) {
  symbols_.emplace_back();
  SymbolEntry* s = &symbols_.back();
  s->name = name;
  s->kind = name == "$" ? kSymLocation : kind;
  symbolIndex_[name] = s;
  return s;
}

SectionEntry* SymbolTable::createSection(const std::string& name, unsigned attributes) {
  sections_.emplace_back();
  SectionEntry* s = &sections_.back();
  s->name = name;
  s->number = static_cast<int>(sections_.size()) - 1;
  s->attributes = attributes;
  sectionIndex_[name] = s;
  return s;
}

std::size_t SymbolTable::symbolCount() const {
  std::size_t n = 0;
  for (const auto& s : symbols_)
    if (s.kind != kSymDeleted) ++n;
  return n;
}

}  // namespace qrtrans
