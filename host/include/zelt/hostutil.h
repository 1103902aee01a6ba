// Small helpers used all over the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/base.h"
#include "win/text.h"

namespace zelt {

// Texts compared as _stricmp compares them.
using zw::EqualNoCase;
// Without leading and trailing blanks, tabs and line ends.
std::string Trim(std::string_view text);
// The pieces of the text between the separators, empty ones kept (one
// empty piece for an empty text).
std::vector<std::string> SplitAt(std::string_view text, char separator);

// A path split with the run-time's splitter rules; every piece of an
// empty path is empty.
class CSplitpath {
 public:
  CSplitpath() = default;
  explicit CSplitpath(std::string_view path) { SetPath(path); }
  void SetPath(std::string_view path);
  const std::string& GetDrive() const { return drive_; }
  std::string GetDriveFolder() const { return drive_ + folder_; }
  const std::string& GetName() const { return name_; }
  // Without the leading dot.
  std::string GetExtension() const { return ext_.empty() ? std::string() : ext_.substr(1); }
  std::string GetFileName() const { return name_ + ext_; }
  std::string GetPathWithoutExtension() const { return drive_ + folder_ + name_; }

 private:
  std::string drive_, folder_, name_, ext_;
};

// Replaces text by the part after its last line feed: TRUE; FALSE (text
// unchanged) when it has none.
BOOL TextAfterLastLineFeed(std::string& text);
// TRUE when the focused window's class is "Edit".
BOOL IsEditFocused();
// TRUE when the focused window is an "Edit" of one line or a combo box's
// edit part.
BOOL IsSingleLineEditFocused();

}  // namespace zelt
