// Command lines <-> argument vectors by the MSVC start-up rules.
#include "win/process.h"
#include "win/cmdquote.h"

namespace zw {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i == line.size()) return out;

  // The program name: quotes group, backslashes are plain.
  std::string word;
  bool quoted = false;
  for (; i < line.size() && (quoted || !isBlank(line[i])); ++i) {
    if (line[i] == '"')
      quoted = !quoted;
    else
      word += line[i];
  }
  out.push_back(std::move(word));

  for (;;) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) break;
    word.clear();
    quoted = false;
    while (i < line.size() && (quoted || !isBlank(line[i]))) {
      std::size_t slashes = 0;
      while (i < line.size() && line[i] == '\\') {
        ++slashes;
        ++i;
      }
      if (i < line.size() && line[i] == '"') {
        word.append(slashes / 2, '\\');
        if (slashes % 2) {
          word += '"';
          ++i;
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          word += '"';  // "" inside a group
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word.append(slashes, '\\');
        if (i < line.size() && (quoted || !isBlank(line[i]))) word += line[i++];
      }
    }
    out.push_back(std::move(word));
  }
  return out;
}

std::string QuoteCommandArgument(std::string_view word) {
  std::string out = "\"";
  std::size_t slashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  out += '"';
  return out;
}

std::string JoinCommandLine(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t n = 0; n < words.size(); ++n) {
    const std::string& w = words[n];
    if (n) out += ' ';
    bool plain = !w.empty() && w.find_first_of(" \t\"") == std::string::npos;
    if (plain) {
      out += w;
    } else if (n == 0) {
      out += '"' + w + '"';  // a program name holds no quotes
    } else {
      out += QuoteCommandArgument(w);
    }
  }
  return out;
}

}  // namespace zw
