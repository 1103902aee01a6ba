// The listing file: listed source lines and messages, folding to the
// width, page headers and the macro definition list.
#pragma once

#include "toolchain/notice.h"

#include <string>
#include <string_view>

#include "macros.h"
#include "messages.h"
#include "outfile.h"

namespace qrprep {

// The second banner line, also the first line of a listing.
using tc::kNoticeLine;

struct ListingLayout {
  int pageLength = 0;  // 0: only the first page header
  int width = 0;       // 0: no folding
};

class Listing : public ListingSink {
 public:
  // titleBase is the source's base name; dateText the run's date and time.
  Listing(AtomicOutput& out, ListingLayout layout, std::string titleBase, std::string dateText);

  // "<file> <line>: " and the line as read, tabs expanded.
  void sourceLine(const std::string& prefix, std::string_view text);
  void message(const std::string& prefix, const std::string& text) override;
  // The macro definition list; entries defined in include files only with
  // withIncludes.
  void macroList(const MacroTable& macros, bool withIncludes);
  // The closing 0x1A.
  void finish();

 private:
  void header();
  void line(const std::string& text);
  void folded(const std::string& prefix, std::string_view text);

  AtomicOutput& out_;
  ListingLayout layout_;
  std::string titleBase_;
  std::string dateText_;
  int page_ = 0;
  int linesOnPage_ = 0;
  bool macroHeading_ = false;
};

// Width used for the page header when no width was set.
constexpr int kDefaultListingWidth = 80;

}  // namespace qrprep
