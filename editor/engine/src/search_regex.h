// Regular-expression matching of the text search: ECMAScript syntax
// (std::wregex), case-sensitive, single-line, one wide character per
// character of the active code page so that character counts and byte
// offsets convert exactly.
#pragma once

#include <regex>
#include <string>
#include <string_view>
#include <vector>

class WideLine {
 public:
  explicit WideLine(std::string_view bytes);
  const std::wstring& Text() const { return text_; }
  int Chars() const { return static_cast<int>(text_.size()); }
  // Byte offset of character index i (i may be Chars()).
  size_t Offset(int i) const { return offsets_[static_cast<size_t>(i)]; }
  // Bytes of `count` characters from character index i, stopping at the end.
  int Bytes(int i, int count) const;
  // Index of the character that starts at or after a byte offset.
  int CharIndex(size_t byteOffset) const;

 private:
  std::wstring text_;
  std::vector<size_t> offsets_;
};

struct RegexHit {
  bool found;
  size_t offset;  // bytes, in the line
  size_t length;  // bytes; an empty match counts as one character
};

class LineRegex {
 public:
  // false when the pattern is not a valid expression.
  bool Compile(const char* pattern);
  // The first match in characters [from, to) of a line; text before from
  // stays visible to anchors and word boundaries, and a range that stops
  // before the line's end does not match '$' there.
  bool Search(const WideLine& line, int from, int to, bool prevAvailable, bool notAtEnd, int& start, int& length) const;
  // The first (or, with last, the last) match that lies in bytes [from, to)
  // of the line text and starts before startLimit.
  RegexHit SearchLine(std::string_view line, size_t from, size_t to, size_t startLimit, bool last) const;

 private:
  bool SearchHere(const WideLine& line, int from, int to, bool prevAvailable, bool notAtEnd, int& start,
                  int& length) const;

  std::wregex regex_;
  int patternChars_ = 0;
};
