// What the command line sets for one run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "listing.h"

namespace qrprep {

struct IncludeDir {
  std::string folder;
  bool user = false;  // -I: "<folder>\<name>"; others "<folder>\include\<name>"
};

constexpr std::size_t kMaxIncludeDirs = 50;

struct Settings {
  bool banner = true;
  std::string source;  // as given
  std::optional<std::string> gnName;
  std::optional<std::string> output;
  std::optional<std::string> errorFile;
  bool listing = false;
  std::optional<std::string> listingFile;
  std::optional<int> pageLength;
  std::optional<int> width;
  bool listNoMacros = false;  // "s"
  bool listIncludes = false;  // "y"
  bool doubleByte = false;    // -J
  std::vector<IncludeDir> userDirs;
  std::vector<IncludeDir> otherDirs;

  std::size_t dirCount() const { return userDirs.size() + otherDirs.size(); }
  ListingLayout layout() const { return {pageLength.value_or(0), width.value_or(0)}; }
};

}  // namespace qrprep
