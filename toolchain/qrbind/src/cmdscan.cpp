/*
 * Splits a command file into tokens, one for each call of next(). Bytes come from a block buffer
 * through fileByte(), nextByte() and get(), which also keep the line and position used in
 * messages; one pushed-back byte gives a character of lookahead. In word mode next() hands the
 * text to word(), which keeps file names and options whole. Outside it, and from an assignment
 * operator up to the semicolon, name(), number() and op() split the text as an expression. The
 * mode, brace depth and area kind change as tokens are scanned, so scanning ahead can read text in
 * the wrong mode.
 */
#include "cmdscan.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "qrbind/numbers.h"
#include "qrbind/run.h"
#include "toolchain/names.h"
#include "win/crtpath.h"

namespace qrbind {

namespace {

bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isAlnum(int c) { return isLetter(c) || isDigit(c); }
bool isNameChar(int c) { return isAlnum(c) || c == '$' || c == '_' || c == '.'; }
bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isGrouping(int c) { return c == '{' || c == '}' || c == '(' || c == ')'; }

struct Keyword {
  std::string_view text;
  Tok token;
};
constexpr Keyword kKeywords[] = {
    {"MEMORY", Tok::Memory}, {"SECTIONS", Tok::Sections}, {"DSECT", Tok::Dsect}, {"NOLOAD", Tok::Noload},
    {"COPY", Tok::Copy},     {"OVERLAY", Tok::Overlay},   {"ORG", Tok::Org},     {"ORIGIN", Tok::Org},
    {"LEN", Tok::Length},    {"LENGTH", Tok::Length},     {"ADDR", Tok::Addr},   {"ALIGN", Tok::Align},
    {"NEXT", Tok::Next},     {"SIZEOF", Tok::Sizeof},
};

struct AreaKind {
  std::string_view text;
  std::uint16_t code;
};
// The low hex digit goes with the word and the high one with the suffix, a bare word sharing the
// code of its ".L" form: DATA.M is 0x21, DATA and DATA.L are 0x41. No code is zero, which lets
// areaKindCode() return 0 for "not found".
constexpr AreaKind kAreaKinds[] = {
    {"CODE", 0x44},    {"CODE.L", 0x44},    {"CODE.M", 0x24},    {"CODE.S", 0x14},
    {"DATA", 0x41},    {"DATA.L", 0x41},    {"DATA.M", 0x21},    {"DATA.S", 0x11},
    {"ROMDATA", 0x42}, {"ROMDATA.L", 0x42}, {"ROMDATA.M", 0x22}, {"ROMDATA.S", 0x12},
};

Token simple(Tok t) {
  Token k;
  k.type = t;
  return k;
}

}  // namespace

// The tables' lengths and first letters are known: a word is compared only
// with the keywords of its first letter and length.
namespace {
// Sets bit n of a letter's entry for each table word of n characters: SIZEOF and SECTIONS give S
// the mask 0x140. Table words must start with a capital letter and be shorter than 32 characters,
// or the index or shift goes out of range.
template <class Table>
constexpr std::array<std::uint32_t, 26> scanLengthsByLetter(const Table& table) {
  std::array<std::uint32_t, 26> lengths{};
  for (const auto& k : table) lengths[static_cast<std::size_t>(k.text[0] - 'A')] |= 1u << k.text.size();
  return lengths;
}
constexpr auto kKeywordLengths = scanLengthsByLetter(kKeywords);
constexpr auto kAreaKindLengths = scanLengthsByLetter(kAreaKinds);
constexpr std::array<std::uint32_t, 26> bothLengths() {
  std::array<std::uint32_t, 26> lengths{};
  for (std::size_t i = 0; i < lengths.size(); ++i) lengths[i] = kKeywordLengths[i] | kAreaKindLengths[i];
  return lengths;
}

// A true result says only that the length fits the first letter: "SAMPLE" passes on the bit of
// SIZEOF and is turned down by the comparison in findWord(). The size limit keeps the shift below
// the 32 bits of the mask.
bool scanMayBe(const std::array<std::uint32_t, 26>& lengths, std::string_view word) {
  if (word.empty() || word.size() >= 32) return false;
  const char first = tc::upper_char(word[0]);
  if (first < 'A' || first > 'Z') return false;
  return (lengths[static_cast<std::size_t>(first - 'A')] >> word.size()) & 1u;
}

// The entry of table that word spells in any case, or null.
template <class Entry, std::size_t N>
const Entry* findWord(const Entry (&table)[N], const std::array<std::uint32_t, 26>& lengths, std::string_view word) {
  if (!scanMayBe(lengths, word)) return nullptr;
  const char first = tc::upper_char(word[0]);
  for (const Entry& k : table)
    if (word.size() == k.text.size() && first == k.text[0] && tc::equal_nocase(word, k.text)) return &k;
  return nullptr;
}
}  // namespace

// The union of both tables' masks: D has bits 4, 5 and 6, from DATA, DSECT and DATA.L.
const std::array<std::uint32_t, 26> kWordLengthsByLetter = bothLengths();

Tok keywordToken(std::string_view word) {
  const Keyword* k = findWord(kKeywords, kKeywordLengths, word);
  return k ? k->token : Tok::Name;
}

std::uint16_t areaKindCode(std::string_view word) {
  const AreaKind* k = findWord(kAreaKinds, kAreaKindLengths, word);
  return k ? k->code : 0;
}

// The modes and brace depth start from the run's scan state, so a file can begin inside a SECTIONS
// block.
CommandScanner::CommandScanner(LinkRun& run, std::FILE* f, const std::string& name)
    : wordMode(run.commandScan.wordMode),
      kind(run.commandScan.kind),
      run_(run),
      f_(f),
      name_(name),
      inSections_(run.commandScan.inSections),
      braces_(run.commandScan.braces) {
  run_.reporter.line = line_;
  // left_ is the number of bytes not yet taken and limits what fill() asks for; a failed length
  // query, which gives -1, leaves it unchanged.
  long long length = _filelengthi64(fileno(f_));
  if (length >= 0) left_ = static_cast<std::uint64_t>(length);
}

void CommandScanner::line(int delta) {
  line_ = static_cast<std::uint32_t>(line_ + delta);
  run_.reporter.line = line_;
}

// A carriage return before a line feed never reaches the scanner; 0xFF
// ends the text like the end of the file.  The stream is read by this
// scanner alone, a block at a time.
int CommandScanner::fileByte() {
  if (ended_ || left_ == 0) return -1;
  int c = nextRaw();
  --left_;
  // Both bytes of the pair come off left_, but the caller sees and counts one. A lone carriage
  // return is passed on, and get() then refuses it.
  if (c == '\r' && left_ > 0) {
    int d = peekRaw();
    if (d == '\n') {
      c = '\n';
      ++at_;
      --left_;
    }
  }
  if (c < 0 || c == 0xFF) {
    // Latched, so later calls keep returning -1 even though bytes may remain after the 0xFF.
    ended_ = true;
    return -1;
  }
  return c;
}

// Replaces the block only once it is used up. False means that nothing is left or that the read
// delivered nothing.
bool CommandScanner::fill() {
  if (at_ < end_) return true;
  const std::size_t want = left_ < kBlockSize ? static_cast<std::size_t>(left_) : kBlockSize;
  at_ = 0;
  end_ = want ? std::fread(block_.get(), 1, want, f_) : 0;
  return end_ > 0;
}

// The bytes of the block from the cursor for which keep() holds, taken as
// get() would take them one by one (they are neither line feeds, carriage
// returns nor bytes get() refuses); up to room of them are appended to w.
// False when more were taken than there was room for.
template <class Keep>
bool CommandScanner::takeRun(std::string* w, std::size_t room, Keep keep) {
  bool fits = true;
  // A pushed-back byte comes before the block's bytes, so no run is taken while one is waiting.
  while (!pushed_ && !ended_ && left_ > 0 && fill()) {
    const std::size_t avail = left_ < end_ - at_ ? static_cast<std::size_t>(left_) : end_ - at_;
    const unsigned char* p = block_.get() + at_;
    std::size_t k = 0;
    while (k < avail && keep(p[k])) ++k;
    if (w) {
      const std::size_t space = room > w->size() ? room - w->size() : 0;
      // Bytes beyond room are dropped but still consumed: with room 4 and w holding "abc", the run
      // "defg" adds only "d" and the result is false.
      if (k > space) fits = false;
      w->append(reinterpret_cast<const char*>(p), k < space ? k : space);
    }
    at_ += k;
    left_ -= k;
    position_ += static_cast<std::uint32_t>(k);
    // Stopping short of avail means keep() refused a byte; otherwise the run may continue in the
    // next block.
    if (k < avail) break;
  }
  return fits;
}

void CommandScanner::badCharacter() {
  run_.reporter.position = position_;
  run_.reporter.fatal(120, name_.c_str());
}

int CommandScanner::get() {
  // A printable byte of the block: as fileByte and the checks below would
  // take it, without them.
  if (!pushed_ && !ended_ && left_ != 0 && at_ < end_) {
    const int b = block_[at_];
    if (b >= 0x20 && b < 0x80) {
      ++at_;
      --left_;
      ++position_;
      return b;
    }
  }
  return nextByte(true);
}

int CommandScanner::getInComment() { return nextByte(false); }

// position_ advances only for checked bytes, so comments do not move it. A pushed-back byte was
// counted when first read and is not counted again, but its line feed is, because unget() took the
// line back.
int CommandScanner::nextByte(bool checked) {
  int c;
  if (pushed_) {
    c = pushed_;
    pushed_ = 0;
  } else {
    c = fileByte();
    if (c < 0) return -1;
    if (checked) {
      ++position_;
      if ((c < 0x20 && c != '\t' && c != '\n') || c >= 0x80) badCharacter();
    }
  }
  if (c == '\n') line(+1);
  return c;
}

// There is a single slot, so a second unget() before the next read would overwrite the first. Zero
// marks it empty. The end of the file needs no pushing back, since fileByte() reports it again.
void CommandScanner::unget(int c) {
  if (c <= 0) return;
  pushed_ = c;
  if (c == '\n') line(-1);
}

void CommandScanner::skipComment() {
  const std::uint32_t opened = position_ >= 1 ? position_ - 1 : 0;  // the count at its "/"
  int prev = 0;
  for (;;) {
    int c = getInComment();
    if (c < 0) {
      // Still open at the end of the file: the rest of the file would be lost without a word.
      run_.reporter.position = opened;
      // The loop relies on fatal() not returning: reading on would give -1 again without end.
      run_.reporter.fatal(120, name_.c_str());
    }
    if (prev == '*' && c == '/') return;
    prev = c;
  }
}

// Consumes the next character only if it matches. After a false result that character occupies the
// pushback slot, so the caller must not unget() its own.
bool CommandScanner::followedBy(int second) {
  int d = get();
  if (d == second) return true;
  unget(d);
  return false;
}

bool CommandScanner::skippedComment(int c) {
  if (c != '/' || !followedBy('*')) return false;
  skipComment();
  return true;
}

void CommandScanner::skipLine() { skipTo('\n', false); }

void CommandScanner::skipToBrace() { skipTo('}', true); }

// Comments are skipped whole, so a stop character inside one does not count. skipToBrace() leaves
// the "}" unread for op(), which keeps the brace depth; it stops at the first one, without regard
// to nesting.
void CommandScanner::skipTo(int stop, bool keepStop) {
  for (;;) {
    int c = get();
    if (c < 0) return;
    if (c == stop) {
      if (keepStop) unget(c);
      return;
    }
    skippedComment(c);
  }
}

// Has to run before the block's "{" is scanned: op() raises the depth to 1 there, and the "}" that
// returns it to 0 calls endSections().
void CommandScanner::startSections() {
  inSections_ = true;
  braces_ = 0;
}

void CommandScanner::endSections() {
  inSections_ = false;
  braces_ = 0;
  wordMode = true;
  assignment = false;
  kind = KindState::Off;
}

Token CommandScanner::next() {
  // The second token of a word that ended in "+=". For "x+=4", word() returns the name x and saves
  // PlusAssign; assignment is already set, so the 4 that follows goes to number().
  if (haveSaved_) {
    haveSaved_ = false;
    return std::move(saved_);
  }
  for (;;) {
    int c = get();
    while (isBlank(c)) {
      takeRun(nullptr, 0, [](int b) { return b == ' ' || b == '\t'; });
      c = get();
    }
    if (skippedComment(c)) continue;
    if (wordMode && !assignment) {
      Token t = word(c);
      if (t.type == Tok::End && c >= 0) continue;  // the word was only a comment
      return t;
    }
    if (c < 0) return simple(Tok::End);
    if (isLetter(c) || c == '$' || c == '_' || c == '.') return name(c);
    if (isDigit(c)) return number(c);
    return op(c);
  }
}

Token CommandScanner::word(int c) {
  // These stand apart only where a word would begin. Inside a word "=" and ";" still end it, but a
  // comma or bracket does not: "a,b" is one File token.
  if (c < 0 || c == '=' || c == ';' || c == ',' || c == '[' || c == ']') return op(c);
  if (inSections_ && isGrouping(c)) return op(c);
  if (c == '"') return quotedWord();

  std::string w;
  for (;;) {
    if (c == '+' && followedBy('=')) {
      assignment = true;
      if (w.empty()) return simple(Tok::PlusAssign);
      saved_ = simple(Tok::PlusAssign);
      haveSaved_ = true;
      break;
    } else if (skippedComment(c)) {
      if (w.empty()) return simple(Tok::End);  // nothing but a comment: scan again
      break;
    }
    if (w.size() < kWordMax) w.push_back(static_cast<char>(c));
    // Outside a SECTIONS block "{" is an ordinary word byte, so "MEMORY{" would run on as one
    // word. Looking one character ahead after 6 or 8 letters cuts it before the brace.
    if (w.size() == 6 || w.size() == 8) {
      if (tc::equal_nocase(w, "MEMORY") || tc::equal_nocase(w, "SECTIONS")) {
        int d = get();
        unget(d);
        if (d == '{') break;
      }
    } else if (w.size() > 8) {
      // Past the keywords' lengths: the bytes that only lengthen the word
      // are taken as a run.
      takeRun(&w, kWordMax, [this](int b) {
        // "+" and "/" are left to the loop, which has to check them for "+=" and the start of a
        // comment.
        return b > ' ' && b < 0x80 && b != '+' && b != '/' && b != '=' && b != ';' && !(inSections_ && isGrouping(b));
      });
    }
    c = get();
    if (c < 0 || isBlank(c) || c == '=' || c == ';' || (inSections_ && isGrouping(c))) {
      unget(c);
      break;
    }
  }
  return classify(std::move(w));
}

// Blanks are kept and the quotes dropped. A missing closing quote ends the word at a line feed,
// tab, "=" or ";", which stays unread. The result is classified like a bare word, so a quoted
// keyword is still a keyword.
Token CommandScanner::quotedWord() {
  std::string w;
  for (;;) {
    int c = get();
    if (c < 0 || c == '"') break;
    if (c == '\n' || c == '\t' || c == '=' || c == ';') {
      unget(c);
      break;
    }
    if (w.size() < kWordMax) w.push_back(static_cast<char>(c));
  }
  return classify(std::move(w));
}

// Text made only of name characters is a keyword or Name, and one leading dot is allowed: ".bss"
// is a Name, "a.b" a File and "-x" an Option.
Token CommandScanner::classify(std::string w) {
  if (w == "*") return simple(Tok::Mul);
  if (w == ".") return simple(Tok::Dot);
  bool plain = true;
  if (w.size() > 1 && w[0] == '.') {
    for (std::size_t i = 1; i < w.size() && plain; ++i) plain = isAlnum(static_cast<unsigned char>(w[i]));
  } else {
    for (char ch : w) {
      int u = static_cast<unsigned char>(ch);
      if (!(isAlnum(u) || u == '$' || u == '_')) {
        plain = false;
        break;
      }
    }
  }
  Token t;
  t.text = std::move(w);
  if (!plain) {
    t.type = (!t.text.empty() && t.text[0] == '-') ? Tok::Option : Tok::File;
    return t;
  }
  t.type = keywordToken(t.text);
  return t;
}

Token CommandScanner::name(int c) {
  Token t;
  std::string& w = t.text;  // the text is gathered where the token keeps it
  while (isNameChar(c)) {
    if (w.size() < kNameMax) w.push_back(static_cast<char>(c));
    takeRun(&w, kNameMax, [](int b) { return isNameChar(b); });
    c = get();
  }
  unget(c);
  if (w == ".") {
    w.clear();
    t.type = Tok::Dot;
    return t;
  }
  // Must come before the check for an inner dot, which would report "DATA.M" as an error. A name
  // that is no area kind leaves the state at Expected and is handled as usual.
  if (kind == KindState::Expected) {
    if (std::uint16_t code = areaKindCode(w)) {
      lastKindText = w;
      kind = KindState::Off;
      t.type = Tok::Kind;
      t.value = code;
      return t;
    }
  }
  if (w[0] != '.' && w.find('.') != std::string::npos) run_.reporter.report(kFatal | kAtPosition, 108, ".");
  t.type = keywordToken(w);
  return t;
}

Token CommandScanner::number(int c) {
  Token t;
  std::string& w = t.text;  // the text is gathered where the token keeps it
  bool tooLong = false;
  // Letters and dots are gathered too, so "12ab" reaches parseLinkNumber() whole instead of
  // splitting into a number and a name. Unlike an overlong name, which is cut silently, an
  // overlong number is reported.
  while (isNameChar(c)) {
    if (w.size() < kWordMax)
      w.push_back(static_cast<char>(c));
    else
      tooLong = true;
    if (!takeRun(&w, kWordMax, [](int b) { return isNameChar(b); })) tooLong = true;
    c = get();
  }
  unget(c);
  std::uint32_t v = 0;
  if (tooLong || parseLinkNumber(w, run_.settings.suffixNumbers, v) != NumberStatus::Ok) {
    run_.reporter.report(kFatal | kAtPosition, fillValue ? 157 : 111);
    v = 0;
  }
  t.type = Tok::Number;
  t.value = v;
  return t;
}

// Characters that are a token alone, whatever follows them.
constexpr std::pair<char, Tok> kOneCharTokens[] = {{'%', Tok::Mod}, {'(', Tok::LParen}, {')', Tok::RParen},
                                                   {'*', Tok::Mul}, {',', Tok::Comma},  {'-', Tok::Minus},
                                                   {'/', Tok::Div}, {':', Tok::Colon},  {'~', Tok::Tilde}};

Token CommandScanner::op(int c) {
  // A "/" can be taken as division here because next() has already skipped any comment it opens.
  for (const auto& [ch, token] : kOneCharTokens)
    if (c == ch) return simple(token);
  switch (c) {
    case -1:
      return simple(Tok::End);
    case '!':
      return simple(followedBy('=') ? Tok::Ne : Tok::Not);
    case '&':
      return simple(followedBy('&') ? Tok::AndAnd : Tok::And);
    case '+':
      if (followedBy('=')) {
        assignment = true;
        return simple(Tok::PlusAssign);
      }
      return simple(Tok::Plus);
    case ';':
      assignment = false;
      return simple(Tok::Semicolon);
    case '<':
      if (followedBy('<')) return simple(Tok::Shl);
      return simple(followedBy('=') ? Tok::Le : Tok::Lt);
    case '=':
      if (followedBy('=')) return simple(Tok::Eq);
      assignment = true;
      return simple(Tok::Assign);
    case '>':
      if (followedBy('>')) return simple(Tok::Shr);
      if (followedBy('=')) return simple(Tok::Ge);
      // Only a plain ">" gets here, after ">>" and ">=" are ruled out; name() then tries the
      // following names as area kinds.
      if (kind == KindState::Armed) kind = KindState::Expected;
      return simple(Tok::Gt);
    case '{':
      if (inSections_) ++braces_;
      return simple(Tok::LBrace);
    case '}':
      // The modes are reset before the closing brace is returned, so the text after it is already
      // read in word mode.
      if (inSections_ && --braces_ == 0) endSections();
      return simple(Tok::RBrace);
    case '|':
      return simple(followedBy('|') ? Tok::OrOr : Tok::Or);
    default: {
      Token t;
      t.type = Tok::Bad;
      // Everything up to the next blank goes into one Bad token, so a stray character does not
      // produce a series of them.
      while (c >= 0 && !isBlank(c)) {
        if (t.text.size() < kWordMax) t.text.push_back(static_cast<char>(c));
        c = get();
      }
      unget(c);
      return t;
    }
  }
}

}  // namespace qrbind
