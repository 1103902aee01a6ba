// The command-language scanner: word mode for input files, options and
// input blocks, token mode for MEMORY and SECTIONS blocks and expressions.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "qrbind/cmdlang.h"

namespace qrbind {

class LinkRun;

enum class Tok : std::uint16_t {
  End = 0,
  // Operators carry the codes of their expression nodes.
  Not = 50,
  Assign = 51,
  Eq = 53,
  Ne = 54,
  Plus = 55,
  Minus = 56,
  Mul = 57,
  Div = 58,
  Mod = 59,
  Shr = 60,
  Shl = 61,
  Ge = 62,
  Le = 63,
  Gt = 64,
  Lt = 65,
  AndAnd = 66,
  OrOr = 67,
  Tilde = 68,
  And = 69,
  Or = 70,
  PlusAssign = 100,
  Name,
  File,
  Option,
  Number,
  Kind,
  Dot,  // the location counter
  Memory,
  Sections,
  Dsect,
  Noload,
  Copy,
  Overlay,
  Org,     // ORG, ORIGIN
  Length,  // LEN, LENGTH
  Addr,
  Align,
  Next,
  Sizeof,
  LBrace,
  RBrace,
  LParen,
  RParen,
  Comma,
  Colon,
  Semicolon,
  Bad,  // an unrecognised character and what follows it up to a blank
};

struct Token {
  Tok type = Tok::End;
  std::string text;         // names, words, kind keywords
  std::uint32_t value = 0;  // numbers; kind codes
};

// A MEMORY entry of the plain form, read at once: the texts point into the
// scanner's block and hold until it reads on.
struct MemoryEntryText {
  std::string_view name;
  std::uint16_t kindCode = 0;  // 0: a named area
  bool hasAttributes = false;
  std::string_view attributes;  // the names of the list, joined
  std::string joined;           // holds them when there are several
  bool negative = false;
  std::uint32_t origin = 0, length = 0;
  std::string_view originText, lengthText;
};

class CommandScanner {
 public:
  static constexpr std::size_t kWordMax = 1026;
  static constexpr std::size_t kNameMax = 1024;

  CommandScanner(LinkRun& run, std::FILE* f, const std::string& name);

  Token next();
  // Inside a MEMORY block, with no token looked ahead: the next entry when
  // it stands on one line of the block and the token scanner would read
  // it without a message, leaving the scanner where that scanner would.
  // False with nothing of the entry read otherwise (blanks and comments
  // before it may be gone).
  bool memoryEntry(MemoryEntryText& e);

  // Raw characters up to and including the next line feed (comments
  // skipped); the end of the file stops it.
  void skipLine();
  // Raw characters up to the next "}", which the next token then is.
  void skipToBrace();

  // A SECTIONS block: braces count from here; the one that brings the
  // count back ends the block.
  void startSections();
  void endSections();
  bool inSections() const { return inSections_; }

  // Word mode, kind state and the SECTIONS braces are the run's; the rest
  // starts afresh with each file.
  bool& wordMode;
  bool assignment = false;  // token mode until the next ";"
  KindState& kind;
  bool fillValue = false;    // the next number is a fill value
  std::string lastKindText;  // the last area-kind keyword, as written

 private:
  int fileByte();
  bool fill();
  int nextRaw() { return fill() ? block_[at_++] : -1; }
  int peekRaw() { return fill() ? block_[at_] : -1; }
  template <class Keep>
  bool takeRun(std::string* w, std::size_t room, Keep keep);
  int get();           // outside comments: checked and counted
  int getInComment();  // any byte
  int nextByte(bool checked);
  bool followedBy(int second);  // takes the next byte only when it is second
  bool skippedComment(int c);   // c and the next byte open a comment: skipped
  void skipTo(int stop, bool keepStop);
  void unget(int c);
  void skipComment();  // after "/*"
  void line(int delta);
  Token word(int c);
  Token quotedWord();
  Token classify(std::string w);
  Token name(int c);
  Token number(int c);
  Token op(int c);
  [[noreturn]] void badCharacter();

  LinkRun& run_;
  std::FILE* f_;
  std::string name_;
  // The text is what the file holds when reading starts: lines that the
  // run appends to it (a -e file that is the command file itself) are not
  // read back.
  std::uint64_t left_ = UINT64_MAX;
  static constexpr std::size_t kBlockSize = 64 * 1024;
  std::unique_ptr<unsigned char[]> block_{new unsigned char[kBlockSize]};
  std::size_t at_ = 0, end_ = 0;
  bool ended_ = false;
  int pushed_ = 0;  // 0: none
  std::uint32_t line_ = 1;
  std::uint32_t position_ = 0;
  bool haveSaved_ = false;
  Token saved_;
  bool& inSections_;
  int& braces_;
};

// Case-insensitive keyword lookup: the keyword's token, or Tok::Name.
Tok keywordToken(std::string_view word);
// By first letter (A to Z): bit n is set when a keyword or an area-kind
// keyword of n letters starts with it.
extern const std::array<std::uint32_t, 26> kWordLengthsByLetter;
// False when the word is neither a keyword nor an area-kind keyword (by
// its first letter and length).
inline bool mayBeKeywordOrKind(std::string_view word) {
  if (word.empty() || word.size() >= 32) return false;
  const unsigned letter = (static_cast<unsigned char>(word[0]) & ~0x20u) - 'A';  // either case
  return letter < 26 && ((kWordLengthsByLetter[letter] >> word.size()) & 1u) != 0;
}
// The code of an area-kind keyword (CODE.L ...), or 0.
std::uint16_t areaKindCode(std::string_view word);

}  // namespace qrbind
