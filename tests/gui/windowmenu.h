// The Window menu's list of the MDI windows, as a shown menu gives it.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace gui {

// The entries of the shown menus that begin with a number ("1 C:\w\a.c"),
// as a person reads them.
inline std::vector<std::string> NumberedMenuEntries(const Tree& t) {
  std::vector<std::string> entries;
  for (const Item& i : t.items) {
    const std::string text = Plain(i.text);
    if (i.kind == "menu" && !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) entries.push_back(text);
  }
  return entries;
}

// The title of an entry: what follows its number and a blank; empty when
// the entry is a bare number.
inline std::string EntryTitle(const std::string& entry) {
  const std::size_t blank = entry.find(' ');
  return blank == std::string::npos ? std::string() : entry.substr(blank + 1);
}

// The item of a shown menu whose text holds the part ("CurrentPC",
// "Readme.txt"), as an entry of the Window menu names its window.
inline std::optional<Item> MenuEntryHolding(const Tree& t, const std::string& part) {
  for (const Item& i : t.items)
    if (i.kind == "menu" && i.text.find(part) != std::string::npos) return i;
  return std::nullopt;
}

}  // namespace gui
