#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "optionlist.h"

namespace settings {
namespace {

std::string TrimmedCopy(const std::string& text) {
  size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  size_t last = text.size();
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

std::vector<std::string> SortedWords(const char* text) {
  std::istringstream in(text ? text : "");
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  std::sort(words.begin(), words.end());
  return words;
}

bool IsNumberedLetter(const std::string& letter) {
  return letter == "h" || letter == "p" || letter == "w" || letter == "x";
}

}  // namespace

BOOL CProjectData::ParseNumber(int& number, const char* text) const {
  const char* p = text ? text : "";
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  if (negative) value = -value;
  number = static_cast<int>(std::clamp<long long>(value, -0x7fffffffLL - 1, 0x7fffffffLL));
  return TRUE;
}

// Two option strings hold the same options when their blank-separated
// words are equal as multisets.
BOOL CProjectData::IsSameOptionSet(const char* first, const char* second) const {
  if (std::strcmp(first ? first : "", second ? second : "") == 0) return TRUE;
  return SortedWords(first) == SortedWords(second) ? TRUE : FALSE;
}

int CProjectData::SplitLetterToken(const std::string& token, std::vector<std::string>& pieces,
                                   const char* const* letters) const {
  pieces.clear();
  const std::string prefix = letters && letters[0] ? letters[0] : "-l";
  std::string work = token;
  std::vector<std::string> plain;
  std::vector<std::string> numbered;
  std::string filePart;
  for (size_t li = 1; letters && letters[li] && work.size() >= 3; ++li) {
    const std::string letter = letters[li];
    size_t pos = work.find(letter, 2);
    while (pos != std::string::npos && work.size() >= 3) {
      if (letter == "f ") {
        if (pos + letter.size() >= work.size()) break;
        filePart = work.substr(pos);
        work.erase(pos);
      } else if (IsNumberedLetter(letter)) {
        size_t end = pos + 1;
        while (end < work.size() && work[end] >= '0' && work[end] <= '9') ++end;
        if (end > pos + 1) {
          numbered.push_back(work.substr(pos, end - pos));
          work.erase(pos, end - pos);
        } else {
          work.erase(pos, 1);
          if (letter != "h") plain.push_back(letter);
        }
      } else {
        work.erase(pos, letter.size());
        plain.push_back(letter);
      }
      pos = work.find(letter, 2);
    }
  }
  work = TrimmedCopy(work);
  if (work.size() >= 3) return 0;
  for (const std::string& letter : plain) pieces.push_back(prefix + letter + " ");
  for (const std::string& item : numbered) pieces.push_back(prefix + item + " ");
  if (!filePart.empty()) pieces.push_back(prefix + filePart);
  return static_cast<int>(pieces.size());
}

void CProjectData::SplitLetterOptions(int mode, CString& text, const char* const* letters) const {
  const std::string prefix = letters && letters[0] ? letters[0] : "-l";
  std::string s = " " + text.str() + " ";
  const std::string key = " " + prefix;
  std::string gathered;
  size_t firstRemoved = std::string::npos;
  size_t firstCounted = std::string::npos;
  int sum = 0;
  size_t p = s.find(key);
  while (p != std::string::npos) {
    const size_t start = p + 1;
    size_t end = s.find(' ', p + 2);
    if (end != std::string::npos && end >= start + prefix.size() + 1 && s[end - 1] == 'f') {
      size_t more = end + 1;
      while (more < s.size() && s[more] == ' ') ++more;
      s.erase(end + 1, more - end - 1);
      end = s.find(' ', end + 1);
    }
    size_t last = end == std::string::npos ? s.size() - 1 : end - 1;
    const std::string probe = s.substr(start, last + 1 - start);
    if (probe.find("f \"") != std::string::npos) {
      const size_t opening = s.find("f \"", start);
      const size_t closing = s.find('"', opening + 3);
      if (closing != std::string::npos && closing > last) last = closing;
    }
    const std::string token = s.substr(start, last + 1 - start);
    std::vector<std::string> pieces;
    const int count = SplitLetterToken(token, pieces, letters);
    if (count > 0 && firstCounted == std::string::npos) firstCounted = start;
    sum += count;
    if (count >= 2) {
      for (const std::string& piece : pieces) {
        if (!gathered.empty() && gathered.back() != ' ') gathered += ' ';
        gathered += piece;
      }
      // The token goes with the blank after it.
      const size_t removed = token.size() + (start + token.size() < s.size() && s[start + token.size()] == ' ');
      s.erase(start, removed);
      if (firstRemoved == std::string::npos) firstRemoved = start;
      p = s.find(key, p);
    } else {
      p = s.find(key, p + 2);
    }
  }
  const std::string plainOption = " " + prefix + " ";
  const std::string listOption = " " + prefix + "s ";
  auto lacksPlain = [&] { return s.find(plainOption) == std::string::npos && s.find(listOption) == std::string::npos; };
  if (!gathered.empty()) {
    std::string insert = TrimmedCopy(gathered) + " ";
    if (firstRemoved >= s.size() - 1) {
      if (s.empty() || s.back() != ' ') s += ' ';
      s += insert;
    } else {
      s.insert(firstRemoved, insert);
    }
    if (mode == 0 && lacksPlain()) s.insert(std::min(firstRemoved, s.size()), prefix + " ");
  } else if (mode == 0 && sum > 0 && lacksPlain()) {
    s.insert(firstCounted, prefix + " ");
  }
  text = TrimmedCopy(s);
}

}  // namespace settings
