// Reading a text a line at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace zw {

// The lines of a text, each without its "\n" or "\r\n"; a last line
// without a line end counts, an empty text has none.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // The next line into line; false after the last.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace zw
