/*
 * Splits, parses and trims short texts; the functions share no state and hand results back by
 * value or through a reference.
 */
#include "textfields.h"

#include <cstdlib>

namespace histview {

std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(separator, at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    // For the last piece this passes the end, which stops the loop: in "a;" the separator at 1
    // makes at 2, the size, so no empty piece follows.
    at = end + 1;
  }
  return out;
}

bool ReadWholeNumber(const std::string& text, unsigned int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  // "08" fails here: the 0 selects octal and strtoul stops at the 8. value is then left as it was.
  if (!end || *end != '\0') return false;
  value = static_cast<unsigned int>(v);
  return true;
}

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace histview
