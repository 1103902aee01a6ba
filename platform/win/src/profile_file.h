// INI files: the parsed view that reads use (cached per file) and the
// line-preserving edits that writes make.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win/base.h"

namespace zw::prof {

// Blanks that are stripped around names and values.
std::string_view Strip(std::string_view s);

struct Entry {
  std::string name;
  std::string value;  // stripped, quotes kept
  bool hasEquals = false;
};

struct Section {
  std::string name;
  std::vector<Entry> entries;                          // every entry line, in order
  std::unordered_map<std::string, std::size_t> first;  // folded key -> first entry
};

struct Doc {
  bool exists = false;
  std::vector<Section> sections;                       // one per name, in order of first header
  std::unordered_map<std::string, std::size_t> index;  // folded name -> section

  const Section* section(std::string_view name) const;
  // The value of a key with its quotes stripped; null when missing.
  const Entry* entry(std::string_view section, std::string_view key) const;
};

std::shared_ptr<const Doc> Parse(std::string_view bytes, bool exists);

// The current content of a file.  Null on a read error (last error set).
std::shared_ptr<const Doc> Load(const std::string& nativePath);

// A file as lines for editing; every byte not edited is kept.
struct Line {
  std::string text;
  std::string eol;  // "\r\n", "\n" or "" (last line without one)
};
struct Lines {
  std::string bom;
  std::vector<Line> lines;
  std::string newEol = "\r\n";  // for new lines: the file's own style
};

// Edits a file under its lock.  fn answers whether it changed the lines.
// With create false a missing file is left missing (fn is not called).
// FALSE with the last error set on failure.
BOOL Edit(const std::string& nativePath, bool create, const std::function<bool(Lines&)>& fn);

// Line kinds for edits.
enum class Kind { Blank, Comment, Header, Entry };
Kind Classify(std::string_view text, std::string_view* name);

}  // namespace zw::prof
