// The settings of one debugger profile and the ".zdp" text form they are
// read from and written to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pilothub {

// Sections and entries in the order of their creation; names are compared
// exactly.  A new table holds one empty section ".", which takes the
// entries that come before the first header of a file.
class ProfileSettings {
 public:
  // The longest line (without its end) a file may hold, and the largest
  // entry line a write may produce.
  static constexpr std::size_t kLineLimit = 524288;

  ProfileSettings();

  // Reads the text form; false on a line longer than the limit (the table
  // then holds what came before it).
  bool Read(std::string_view bytes);
  // The text form: CR LF line ends, sections without entries left out;
  // false when an entry line exceeds the limit.
  bool Write(std::string& bytes) const;

  const std::string* Find(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // False when there is no such section.
  bool DeleteSection(std::string_view section);
  // Every section of other but "." with its entries.
  void CopySectionsFrom(const ProfileSettings& other);

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  Section& Select(std::string_view name);
  static void Put(Section& section, std::string_view key, std::string_view value);

  std::vector<Section> sections_;
};

// An integer setting's text as the C library's base detection reads it,
// taken as unsigned 32 bits ("-1" and "0xffffffff" both give -1; text
// without digits gives 0).
long ParseSettingInt(const std::string& text);

}  // namespace pilothub
