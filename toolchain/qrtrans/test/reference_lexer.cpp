/*
 * Splits one source line into tokens, folding case only to recognise reserved words. Each call of
 * next skips blanks, reads one character and lets it choose between a name, number, string,
 * include name, shift operator or single character. State carried between tokens steers this:
 * position_ decides when the parentheses are scanned, and reserved words set modes that change how
 * later tokens are read. The operand scan overwrites parentheses in the line itself with square
 * brackets, and restoreLine puts them back from the recorded indices.
 */
#include "reference_lexer.h"

#include <algorithm>
#include <cstring>

#include "assembler.h"
#include "toolchain/names.h"

namespace qrtrans_reference {

namespace {

// Hashes the upper-cased characters, so that every spelling of a word starts probing at the same
// slot. identifier builds the same value step by step and must stay in agreement with this.
std::uint32_t keywordHash(std::string_view name) {
  std::uint32_t h = kKeywordHashStart;
  for (char c : name) h = keywordHashStep(h, static_cast<unsigned char>(tc::upper_char(c)));
  return h;
}

}  // namespace

// Fills the table by linear probing. A search for an unknown word ends only at an empty slot, so
// kSlots must exceed the number of distinct names. Names in the table must be upper case, because
// find folds only the characters it is given.
KeywordIndex::KeywordIndex() {
  for (std::size_t i = 0; i < kKeywordCount; ++i) {
    const Keyword& k = kKeywordTable[i];
    const std::string_view name(k.name);
    // Stored at the keyword's table index in eight bits, which holds lengths up to 255.
    lengths_[i] = static_cast<std::uint8_t>(name.size());
    for (std::size_t slot = keywordHash(name) % kSlots;; slot = (slot + 1) % kSlots) {
      if (!slots_[slot]) {
        slots_[slot] = &k;
        break;
      }
      if (name == slots_[slot]->name) {
        slots_[slot] = &k;  // the later entry
        break;
      }
    }
  }
}

const Keyword* KeywordIndex::find(std::string_view name) const { return find(name, keywordHash(name)); }

// The hash must be keywordHash of this same name; with any other value the probe starts in the
// wrong place and can miss an existing word.
const Keyword* KeywordIndex::find(std::string_view name, std::uint32_t hash) const {
  for (std::size_t slot = hash % kSlots;; slot = (slot + 1) % kSlots) {
    const Keyword* k = slots_[slot];
    if (!k) return nullptr;
    if (nameLength(k) == name.size()) {
      std::size_t i = 0;
      while (i < name.size() && tc::upper_char(name[i]) == k->name[i]) ++i;
      if (i == name.size()) return k;
    }
  }
}

namespace {

// Character classes, one table lookup a character.
constexpr std::uint8_t kNameStart = 0x01, kNameChar = 0x02, kPlainStart = 0x04, kOperator = 0x08, kRefused = 0x10,
                       kScanStop = 0x20;

struct CharClasses {
  std::uint8_t bits[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      bool digit = c >= '0' && c <= '9';
      std::uint8_t b = 0;
      if (letter || c == '$' || c == '.' || c == ':' || c == '_') b |= kNameStart;
      if (letter || digit || c == '\'' || c == '.' || c == '_') b |= kNameChar;
      if (letter || c == '.' || c == '_') b |= kPlainStart;
      if (c == '%' || c == '&' || c == '*' || c == '+' || c == '-' || c == '/' || c == '^' || c == '|' || c == '~')
        b |= kOperator;
      // Bytes that only -J admits.
      if (c <= 0x08 || (c >= 0x0E && c <= 0x1F) || c >= 0x80) b |= kRefused;
      // What the operand scan looks at.
      if (c == '\\' || c == '"' || c == '\'' || c == '(' || c == ')' || c == ',' || c == ';') b |= kScanStop;
      bits[c] = b;
    }
  }
};
constexpr CharClasses kClasses;

// The cast turns -1 into 255, a real table entry, which is why the predicates below test for a
// negative value first.
inline std::uint8_t classOf(int c) { return kClasses.bits[static_cast<unsigned char>(c)]; }
bool nameStart(int c) { return c >= 0 && (classOf(c) & kNameStart); }
bool nameChar(int c) { return c >= 0 && (classOf(c) & kNameChar); }
bool plainNameStart(int c) { return c >= 0 && (classOf(c) & kPlainStart); }
// Takes token codes as well as characters: without the upper bound a code such as 256 + '*' would
// be cut to '*' and pass as an operator.
bool isOperatorChar(int c) { return c >= 0 && c < 256 && (classOf(c) & kOperator); }

constexpr std::size_t kMaxName = 1024;
constexpr std::size_t kMaxString = 10050;
constexpr std::size_t kMaxIncludeName = 260;

}  // namespace

Lexer::Lexer(Assembler& a, const KeywordIndex& keywords, std::string line)
    : a_(a), keywords_(keywords), own_(std::move(line)), line_(own_.data(), own_.size()) {}

// Works directly in the caller's string, which must stay alive and keep its buffer while the lexer
// is used. Brackets placed by the scan show up there until restoreLine runs.
Lexer::Lexer(Assembler& a, const KeywordIndex& keywords, std::string* line)
    : a_(a), keywords_(keywords), line_(line->data(), line->size()) {}

Lexer::Lexer(Assembler& a, const KeywordIndex& keywords, std::span<char> line)
    : a_(a), keywords_(keywords), line_(line) {}

// Indices are stored in pairs, opening then closing. Clearing both stores afterwards makes a
// second call do nothing.
void Lexer::restoreLine() {
  for (std::size_t i = 0; i < placedCount_; i += 2) {
    line_[placed_[i]] = '(';
    line_[placed_[i + 1]] = ')';
  }
  for (std::size_t i = 0; i < placedMore_.size(); i += 2) {
    line_[placedMore_[i]] = '(';
    line_[placedMore_[i + 1]] = ')';
  }
  placedCount_ = 0;
  placedMore_.clear();
}

// Searches from the character just read to the end of the line, so at least one character must
// have been read.
inline bool Lexer::holds(char c) const {
  return std::memchr(line_.data() + pos_ - 1, c, line_.size() - (pos_ - 1)) != nullptr;
}

// Advances past the end as well, so that one unget undoes one get whether it gave a character or
// -1. A refused byte is only noted in refused_ and is still returned.
inline int Lexer::get() {
  if (pos_ >= line_.size()) {
    ++pos_;
    return -1;
  }
  int c = static_cast<unsigned char>(line_[pos_++]);
  if ((classOf(c) & kRefused) && !a_.settings.eightBit) refused_ = true;
  return c;
}

// Runs in two roles. At the start of a line it checks that parentheses balance and hold no comma,
// reporting 205. Before the operands it reports nothing and turns the parentheses around a whole
// operand into brackets: in "A,(XHL+5)" the second operand becomes "[XHL+5]", while "(1+2)*3"
// stays as it is.
void Lexer::scanOperands(bool beforeOperands) {
  if (a_.lineErrorFlag) return;
  int depth = 0;
  char quote = 0;  // the quote of the string or character constant the scan is in
  std::size_t operandStart = pos_;
  auto finishOperand = [&](std::size_t end) {
    if (!beforeOperands) return;
    std::size_t b = operandStart, e = end;
    while (b < e && (line_[b] == ' ' || line_[b] == '\t')) ++b;
    while (e > b && (line_[e - 1] == ' ' || line_[e - 1] == '\t')) --e;
    if (e - b < 2 || line_[b] != '(' || line_[e - 1] != ')') return;
    // The group must close at the last character.
    int d = 0;
    bool str = false, chr = false;
    // For "(1)+(2)" the depth falls to 0 at the third character, before the last one, so the outer
    // characters are no pair and the operand is left alone.
    for (std::size_t i = b; i < e; ++i) {
      char c = line_[i];
      if (str) {
        if (c == '"') str = false;
        continue;
      }
      if (chr) {
        if (c == '\'') chr = false;
        continue;
      }
      if (c == '"')
        str = true;
      else if (c == '\'' && !(i > b && nameChar(static_cast<unsigned char>(line_[i - 1])) && line_[i - 1] != '\''))
        chr = true;
      else if (c == '(')
        ++d;
      else if (c == ')' && --d == 0 && i != e - 1)
        return;
    }
    line_[b] = '[';
    line_[e - 1] = ']';
    // The first kPlacedPairs pairs go into the fixed array and further ones into the vector;
    // restoreLine reads both.
    if (placedCount_ < 2 * kPlacedPairs) {
      placed_[placedCount_++] = b;
      placed_[placedCount_++] = e - 1;
    } else {
      placedMore_.push_back(b);
      placedMore_.push_back(e - 1);
    }
  };
  std::size_t i = pos_;
  const std::size_t n = line_.size();
  const char* text = line_.data();
  for (; i < n; ++i) {
    while (i < n && !(classOf(text[i]) & kScanStop)) ++i;
    if (i == n) break;
    char c = text[i];
    if (quote) {
      // An escaped character is stepped over, so that \" does not end the string.
      if (c == '\\' && !a_.settings.noEscapes && i + 1 < line_.size())
        ++i;
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == ';') break;
    if (c == '"') {
      quote = '"';
    } else if (c == '\'') {
      // A quote right after a name belongs to a primed register (XWA').
      bool primed = i > 0 && nameChar(static_cast<unsigned char>(line_[i - 1])) && line_[i - 1] != '\'';
      // The quote counts as a name character itself, hence the extra test above: a quote right
      // after another quote opens a constant.
      if (!primed) quote = '\'';
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) {
        if (!beforeOperands) a_.reportError(205);
        return;
      }
      --depth;
    } else if (c == ',') {
      if (depth > 0) {
        if (!beforeOperands) a_.reportError(205);
        return;
      }
      // Writes only to characters before i, so the scan never meets its own brackets.
      finishOperand(i);
      operandStart = i + 1;
    }
  }
  if (depth > 0) {
    if (!beforeOperands && !a_.lineErrorFlag) a_.reportError(205);
    return;
  }
  // The last operand has no comma after it; it ends at the comment or the end of the line.
  finishOperand(i);
}

Token Lexer::next() {
  Token t;
  next(t);
  return t;
}

// Sets only the fields its kind of token uses; the others keep what the caller left in t.
void Lexer::next(Token& t) {
  // Blanks are never refused bytes: they are stepped over without get.
  const char* text = line_.data();
  const std::size_t n = line_.size();
  while (pos_ < n &&
         (text[pos_] == ' ' || text[pos_] == '\t' || text[pos_] == '\f' || text[pos_] == '\v' || text[pos_] == '\r'))
    ++pos_;
  int c = get();
  if (c < 0 || c == '\n') {
    t.code = kTokLineEnd;
    return;
  }
  // After the end statement only a comment passes silently. Anything else gives warning 507,
  // unless the line already has a warning, and the rest is skipped.
  if (afterEnd) {
    if (c != ';' && !a_.lineWarningFlag) a_.reportWarning(507);
    pos_ = line_.size();
    t.code = kTokLineEnd;
    return;
  }
  if (c == ';') {
    pos_ = line_.size();
    t.code = kTokLineEnd;
    return;
  }
  // The scans find nothing on a line without parentheses: only they can
  // be unbalanced or start an operand to bracket.
  if ((position_ == 0 && (scanEveryLine || holds('(') || holds(')'))) ||
      (position_ == 2 && (scanEveryLine || holds('(')))) {
    // Steps back so that the scan includes c, then reads it again because the scan may have
    // changed it: the '(' of "(XIX),A" is now '['.
    unget();
    scanOperands(position_ == 2);
    c = get();
  }
  bool first = position_ == 0;
  // Only a mnemonic puts the operands' scan before the token after it.
  position_ = position_ == 1 ? 3 : position_ + 1;

  if (includeMode_) {
    includeMode_ = false;
    t = includeName(c);
  } else if (nameStart(c)) {
    identifier(c, t);
    if (t.code == kTokMnemonic)
      position_ = 2;  // first, or after a label
    else if (first && t.code >= 256 && t.code != kTokIdentifier && t.code != kTokModuleName)
      position_ = 3;
  } else if ((c >= '0' && c <= '9') || c == '\'') {
    // The cursor starts after c, which is passed separately; its position is the number of further
    // characters used.
    CharCursor in(line().substr(pos_));
    t.literal = scanNumber(a_, in, c, floatPrecisionContext);
    pos_ += in.position();
    t.code = t.literal.token;
  } else if (c == '"') {
    t = string();
  } else if (c == '<' && pos_ < line_.size() && line_[pos_] == '<') {
    ++pos_;
    t.code = kTokShl;
  } else if (c == '>' && pos_ < line_.size() && line_[pos_] == '>') {
    ++pos_;
    t.code = kTokShr;
  } else {
    t.code = c;
  }

  bool isOperator = (t.code < 256 && isOperatorChar(t.code)) || t.code == kTokShl || t.code == kTokShr;
  // Counts signs that directly follow an operator: the '-' in "1<<-2" adds one.
  if (operatorLast_ && (t.code == '+' || t.code == '-')) ++operatorRun_;
  operatorLast_ = isOperator;
}

void Lexer::identifier(int first, Token& t) {
  // The name is the run's first kMaxName characters.
  const std::size_t start = pos_ - 1;
  const std::size_t n = line_.size();
  const char* text = line_.data();
  std::size_t end = pos_;
  // The reserved-word hash of the name, made as it is read.
  std::uint32_t hash = keywordHashStep(kKeywordHashStart, static_cast<unsigned char>(tc::upper_char(text[start])));
  while (end < n && ((classOf(text[end]) & kNameChar) || (moduleMode_ && text[end] == '-'))) {
    // The hash stops at kMaxName like the name does, while the loop still consumes the rest of the
    // run.
    if (end - start < kMaxName) hash = keywordHashStep(hash, static_cast<unsigned char>(tc::upper_char(text[end])));
    ++end;
  }
  // The character that ends the name was read too.
  if (end < n && (classOf(text[end]) & kRefused) && !a_.settings.eightBit) refused_ = true;
  pos_ = end;
  const std::size_t length = std::min(end - start, kMaxName);
  const std::string_view name = line().substr(start, length);
  if (name == "$") {
    t.code = kTokIdentifier;
    t.text = name;
    return;
  }
  // Tested before the reserved words, so a module may bear the name of one.
  if (moduleMode_ && plainNameStart(first)) {
    moduleMode_ = false;
    t.code = kTokModuleName;
    t.text = name;
    return;
  }
  const Keyword* k = keywords_.find(name, hash);
  // Any name looked up here ends the previous precision. Numbers and commas do not, so a list of
  // constants keeps it throughout.
  floatPrecisionContext = 0;
  if (k && !(conditionsAsNames_ && k->token == kTokCondition)) {
    t.code = k->token;
    t.value = k->value;
    t.size = k->size;
    // A value of 0 gives 32, 1 and 2 give 64, and larger ones 80.
    if (k->token == kTokFim) floatPrecisionContext = k->value == 0 ? 32 : k->value <= 2 ? 64 : 80;
    if (k->token == kTokFdatas) floatPrecisionContext = 32;
    if (k->token == kTokFdatad) floatPrecisionContext = 64;
    if (k->token == kTokFdatax) floatPrecisionContext = 80;
    if (k->token == kTokSymbolT) conditionsAsNames_ = true;
    if (k->token == kTokDebugString) noEscapeMode_ = true;
    if (k->token == kTokInclude) includeMode_ = true;
    if (k->token == kTokModule) moduleMode_ = true;
    return;
  }
  if (plainNameStart(first)) {
    t.code = kTokIdentifier;
    t.text = name;
    return;
  }
  // ':' or '$' first: that character alone, the rest read again.
  pos_ -= name.size() - 1;
  t.code = first;
}

// Appends to out and consumes the closing character. At the end of the line, or at a zero byte, it
// reports 209 and leaves what was read so far in out.
void Lexer::readDelimited(int close, bool escapes, std::size_t max, std::string& out) {
  for (;;) {
    int c = get();
    if (c < 0 || c == '\n' || c == 0) {
      if (c < 0) unget();
      a_.reportError(209);
      return;
    }
    if (c == close) return;
    if (c == '\\' && escapes) {
      CharCursor in(line().substr(pos_));
      int e = readEscape(a_, in);
      pos_ += in.position();
      // A negative result adds no character, and reading goes on after the escape.
      if (e < 0) continue;
      c = e;
    }
    out += static_cast<char>(c);
    // Exactly max characters are accepted; one more throws.
    if (out.size() > max) throw Fatal{158, std::string(), false};
  }
}

Token Lexer::string() {
  Token t;
  t.code = kTokString;
  readDelimited('"', !a_.settings.noEscapes && !noEscapeMode_, kMaxString, t.text);
  return t;
}

Token Lexer::includeName(int first) {
  Token t;
  t.code = kTokString;
  if (first != '"' && first != '<') {
    // An unquoted name runs to the next blank.
    t.text = static_cast<char>(first);
    int c;
    while ((c = get()) >= 0 && c != ' ' && c != '\t' && c != ';') t.text += static_cast<char>(c);
    unget();
    return t;
  }
  // Escapes are off, so backslashes in a path stay as written.
  readDelimited(first == '"' ? '"' : '>', false, kMaxIncludeName, t.text);
  if (t.text.empty() && first == '"') a_.reportError(204);
  return t;
}

}  // namespace qrtrans_reference
