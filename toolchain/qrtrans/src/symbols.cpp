#include "symbols.h"

#include <algorithm>

namespace qrtrans {

SymbolEntry* SymbolTable::lookupSymbol(const std::string& name) {
  auto it = symbolIndex_.find(name);
  return it == symbolIndex_.end() || it->second->kind == kSymDeleted ? nullptr : it->second;
}

SectionEntry* SymbolTable::lookupSection(const std::string& name) {
  auto it = sectionIndex_.find(name);
  return it == sectionIndex_.end() ? nullptr : it->second;
}

SymbolEntry* SymbolTable::newSymbol(const std::string& name, int kind) {
  symbols_.emplace_back();
  SymbolEntry* s = &symbols_.back();
  s->name = name;
  s->kind = name == "$" ? kSymLocation : kind;
  s->order = symbols_.size();
  return s;
}

SymbolEntry* SymbolTable::createSymbol(const std::string& name, int kind) {
  SymbolEntry* s = newSymbol(name, kind);
  symbolIndex_[name] = s;
  return s;
}

SymbolEntry* SymbolTable::symbolNamed(const std::string& name, int kind) {
  auto [it, fresh] = symbolIndex_.try_emplace(name, nullptr);
  if (!fresh && it->second->kind != kSymDeleted) return it->second;
  try {
    it->second = newSymbol(name, kind);
  } catch (...) {
    if (fresh) symbolIndex_.erase(it);
    throw;
  }
  return it->second;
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

unsigned symbolHash(const std::string& name) {
  unsigned h = 0;
  for (char c : name) h = h * 4 + static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c)));
  return h % 1000;
}

const std::vector<SymbolEntry*>& SymbolTable::chainOrder() {
  if (chain_.size() == symbols_.size()) return chain_;
  std::vector<std::pair<unsigned, SymbolEntry*>> keyed;
  keyed.reserve(symbols_.size());
  for (auto& s : symbols_) keyed.emplace_back(symbolHash(s.name), &s);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first < y.first : x.second->order > y.second->order;
  });
  chain_.clear();
  chain_.reserve(keyed.size());
  for (auto& k : keyed) chain_.push_back(k.second);
  return chain_;
}

std::size_t SymbolTable::symbolCount() const {
  std::size_t n = 0;
  for (const auto& s : symbols_)
    if (s.kind != kSymDeleted) ++n;
  return n;
}

}  // namespace qrtrans
