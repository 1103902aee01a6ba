#include "win/process.h"

namespace zw {

std::vector<std::string> SplitQuotedWords(std::string_view text, bool removeQuotes) {
  std::vector<std::string> out;
  AppendQuotedWords(text, removeQuotes, out);
  return out;
}

void AppendQuotedWords(std::string_view text, bool removeQuotes, std::vector<std::string>& out) {
  std::string cur;
  bool quoted = false, any = false;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      any = true;
      if (!removeQuotes) cur += c;
      ++i;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) out.push_back(std::move(cur));
      cur.clear();
      any = false;
      ++i;
    } else {
      // The characters up to the next quote (or blank outside quotes) at once.
      std::size_t j = i + 1;
      while (j < n && text[j] != '"' && (quoted || (text[j] != ' ' && text[j] != '\t'))) ++j;
      cur.append(text.data() + i, j - i);
      any = true;
      i = j;
    }
  }
  if (any) out.push_back(std::move(cur));
}

}  // namespace zw
