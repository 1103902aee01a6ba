#include "toolchain/passargs.h"

#include <cstring>

namespace tc {

namespace {
std::string folder(const char* entry) {
  if (!entry || std::strcmp(entry, " ") == 0) return {};
  return entry;
}
std::string blankIfEmpty(const std::string& s) { return s.empty() ? std::string(" ") : s; }
}  // namespace

std::optional<std::vector<std::string>> CommandFileWords(std::string_view text, bool keepEmpty, std::size_t maxWord) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  auto endWord = [&] {
    if (inWord && (keepEmpty || !word.empty())) words.push_back(word);
    word.clear();
    inWord = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      word += '"';
      inWord = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')) {
      endWord();
    } else {
      word += c;
      inWord = true;
    }
    if (word.size() > maxWord) return std::nullopt;
  }
  endWord();
  return words;
}

PassArgs ReadPassArgs(int argc, const char* const* argv, const char* const* envp) {
  PassArgs out;
  if (argc >= 2 && argv[1] && std::strcmp(argv[1], "-z@") == 0) {
    out.fromEnvironment = true;
    std::size_t n = 0;
    while (envp && envp[n]) ++n;
    if (n > 4) out.familyHome = folder(envp[4]);
    if (n > 5) out.home = folder(envp[5]);
    if (n > 6) out.tmp = folder(envp[6]);
    for (std::size_t i = 7; i < n; ++i) out.args.emplace_back(envp[i]);
    return out;
  }
  for (int i = 1; i < argc; ++i) out.args.emplace_back(argv[i] ? argv[i] : "");
  return out;
}

std::vector<std::string> MakePassBlock(const std::string& familyHome, const std::string& home, const std::string& tmp,
                                       const std::vector<std::string>& args) {
  std::vector<std::string> block = {
      " ", " ", " ", " ", blankIfEmpty(familyHome), blankIfEmpty(home), blankIfEmpty(tmp)};
  for (const auto& a : args) block.push_back(a.empty() ? std::string(" ") : a);
  return block;
}

}  // namespace tc
