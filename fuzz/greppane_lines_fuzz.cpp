// Find in files' line reader and matcher on arbitrary bytes.  The first
// byte chooses whole word, match case and regular expression; the text up
// to the first line feed is the find text, the rest the file.  The lines
// must not depend on how the file arrives in pieces, and never hold a line
// end or a NUL.
#include <cstdint>
#include <string>
#include <vector>

#include "search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::uint8_t flags = data[0];
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = rest.find('\n');
  const std::string find = split == std::string::npos ? rest : rest.substr(0, split);
  const std::string file = split == std::string::npos ? std::string() : rest.substr(split + 1);

  const std::vector<std::string> whole = greppane::ReadLinesInPieces(file, file.size() + 1);
  if (greppane::ReadLinesInPieces(file, 1 + (flags >> 4)) != whole) __builtin_trap();
  for (const std::string& line : whole)
    if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) __builtin_trap();

  const greppane::LineMatcher matcher(find, flags & 1, (flags >> 1) & 1, (flags >> 2) & 1);
  for (const std::string& line : whole) matcher.Matches(line);
  return 0;
}
