/*
 * Splits text at each separator and keeps empty pieces: "a,,b" gives "a", "" and "b", and empty
 * text gives one empty piece.
 */
#include "dbgwin/split.h"

namespace dbgwin {

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return pieces;
}

}  // namespace dbgwin
