// The statement loop: one line at a time, its trigger items, statements,
// directives and the block statements "if", "while" and "repeat".
#include "expr.h"
#include "keywords.h"
#include "run.h"
#include "toolchain/names.h"

namespace qrexpand {

namespace {

// Digits may continue a word but not begin it, which readWord() checks with isWordStart().
bool isWordChar(char c) { return isWordStart(c) || tc::is_digit(c); }

}  // namespace

// May answer s.size(), so callers test the position before they use it as an index.
std::size_t Run::skipBlanks(const std::string& s, std::size_t pos) {
  while (pos < s.size() && isBlank(s[pos])) ++pos;
  return pos;
}

// Tells whether a two-byte character starts at pos. Its second byte can have the value of '@' or a
// backslash, so scanners must step over both bytes at once. A lead byte at the very end of the
// line counts as a single character, which keeps a step of two inside the text.
bool Run::isLead(const std::string& s, std::size_t pos) const {
  if (!settings().dbcs || pos + 1 >= s.size()) return false;
  unsigned char c = static_cast<unsigned char>(s[pos]);
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Answers an empty string and leaves pos alone when no word starts there; callers use that as
// their test for a missing name.
std::string Run::readWord(const std::string& s, std::size_t& pos) const {
  std::size_t start = pos;
  if (pos < s.size() && isWordStart(s[pos]))
    while (pos < s.size() && isWordChar(s[pos])) ++pos;
  return s.substr(start, pos - start);
}

// A ";" ends the text as well, so a comment may follow any statement checked this way.
bool Run::restIsBlank(const std::string& s, std::size_t pos) const {
  pos = skipBlanks(s, pos);
  return pos >= s.size() || s[pos] == ';';
}

// Only reports; it does not stop the caller. What a statement did before this call stays done.
void Run::requireEnd(Line& line, const std::string& s, std::size_t pos) {
  if (!restIsBlank(s, pos)) report(line, 201);
}

// "?n" copies the next n characters, "?(...)" the text up to ")" (with
// "?n" inside); pos is at the trigger.  False when ")" is missing.
bool Run::copyLiteral(const std::string& s, std::size_t& pos, std::string& out, Line& line) {
  // Counts characters, not bytes: a two-byte character uses up one of n. A count larger than the
  // rest of the line stops at its end.
  auto copyCount = [&](std::size_t& p, int n) {
    for (int k = 0; k < n && p < s.size(); ++k) {
      if (isLead(s, p)) {
        out.append(s, p, 2);
        p += 2;
      } else {
        out += s[p++];
      }
    }
  };
  // The caller has made sure that a character follows the trigger.
  char n = s[pos + 1];
  if (tc::is_digit(n)) {
    pos += 2;
    copyCount(pos, n - '0');
    return true;
  }
  // The first plain ")" closes the text, as inner parentheses are not matched. "?(a?1)b)" yields
  // "a)b", because "?1" takes the first ")" as an ordinary character.
  pos += 2;
  while (pos < s.size()) {
    if (isLead(s, pos)) {
      out.append(s, pos, 2);
      pos += 2;
    } else if (s[pos] == trigger_ && pos + 1 < s.size() && tc::is_digit(s[pos + 1])) {
      int count = s[pos + 1] - '0';
      pos += 2;
      copyCount(pos, count);
    } else if (s[pos] == ')') {
      ++pos;
      return true;
    } else {
      out += s[pos++];
    }
  }
  // The rest of the line has been copied by now and pos is at its end, so a scan that goes on
  // finds nothing more.
  report(line, 208);
  return false;
}

// Past the literal item ("?n" or "?(...)") at i; i itself when none is there.
std::size_t Run::skipLiteral(const std::string& s, std::size_t i) const {
  // Follows the same grammar as copyLiteral() without output or messages; the two must be changed
  // together, or a body would be matched differently from how it runs. A "?(" without its ")"
  // reaches to the end of the line.
  if (i + 1 >= s.size() || s[i] != trigger_) return i;
  auto skipCount = [&](std::size_t p, int n) {
    for (int k = 0; k < n && p < s.size(); ++k) p += isLead(s, p) ? 2 : 1;
    return p;
  };
  if (tc::is_digit(s[i + 1])) return skipCount(i + 2, s[i + 1] - '0');
  if (s[i + 1] != '(') return i;
  std::size_t p = i + 2;
  while (p < s.size() && s[p] != ')') {
    if (isLead(s, p))
      p += 2;
    else if (s[p] == trigger_ && p + 1 < s.size() && tc::is_digit(s[p + 1]))
      p = skipCount(p + 2, s[p + 1] - '0');
    else
      ++p;
  }
  return p < s.size() ? p + 1 : p;
}

// Counts parentheses from `from` the way a body being recorded or skipped
// is matched (not inside literal items or comments); answers the position
// of the ")" that brings depth to zero, or npos.
std::size_t Run::closingParen(const std::string& s, std::size_t from, int& depth) const {
  // depth belongs to the caller and carries over from line to line. Starting with depth 1, "a (b)
  // ) x" goes to 2, back to 1, then to 0, and answers 6.
  std::size_t i = from;
  while (i < s.size()) {
    // Literal items go first, so the ")" in "?1)" is not counted.
    std::size_t next = skipLiteral(s, i);
    if (next != i) {
      i = next;
      continue;
    }
    if (isLead(s, i)) {
      i += 2;
      continue;
    }
    char c = s[i];
    // Parentheses in a comment do not count, but those before it have already changed depth.
    if (c == ';') return std::string::npos;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return i;
    }
    ++i;
  }
  return std::string::npos;
}

// Where a ";;" macro comment begins, or npos (an assembler comment ";"
// first means there is none).
std::size_t Run::macroCommentAt(const std::string& s) const {
  std::size_t i = 0;
  while (i < s.size()) {
    // A semicolon inside a literal item is text: in "x ?1; ;; note" the comment begins at 6, not
    // at 4.
    std::size_t next = skipLiteral(s, i);
    if (next != i) {
      i = next;
      continue;
    }
    if (isLead(s, i)) {
      i += 2;
      continue;
    }
    if (s[i] == ';') return i + 1 < s.size() && s[i + 1] == ';' ? i : std::string::npos;
    ++i;
  }
  return std::string::npos;
}

Run::NextLineWord Run::wordOnNextLine(Line& line, Line& next, std::string_view word, int error, std::size_t& after) {
  // At the end of the input line is neither reported nor shown; that is left to the caller.
  if (!readLine(next)) return NextLineWord::End;
  std::size_t r = firstNonBlank(next.raw);
  if (tc::lower_text(readWord(next.raw, r)) != word) {
    // The report has to come before emit(), which decides from line.msg how the line is shown. The
    // line that was read goes back to be handled in its own right.
    report(line, error);
    emit(line);
    pushBack(std::move(next));
    return NextLineWord::Missing;
  }
  // Shown before the next line is worked on, so that the output keeps the order of the source.
  emit(line);
  next.statement = true;
  after = r;
  return NextLineWord::Found;
}

// Handles one line from its leading blanks to its output. When the line closes the innermost frame
// it is returned unshown, because the caller still has to read what follows the ")".
Scan Run::runLine(Line& line) {
  const std::string& s = line.raw;
  std::size_t pos = 0;
  while (pos < s.size() && isBlank(s[pos])) line.out += s[pos++];
  line.firstNonBlank = pos;
  // A line that starts with "-" gets warning 504 here and is treated as a statement, so its text
  // does not pass into the output as code.
  if (pos < s.size() && s[pos] == '-') {
    report(line, 504);
    line.statement = true;
    emit(line);
    return Scan::Done;
  }
  // Directly inside a while, repeat or define frame, ";;" is not looked for, and the comment is
  // then copied like any other.
  int top = frames_.empty() ? 0 : frames_.back().kind;
  if (top != kFrameWhile && top != kFrameRepeat && top != kFrameDefine) {
    std::size_t at = macroCommentAt(s);
    if (at != std::string::npos) {
      line.macroComment = true;
      line.cut = at;
    }
  }
  if (scanLine(line, pos) == Scan::Closed) return Scan::Closed;
  emit(line);
  return Scan::Done;
}

// Copies plain text to line.out and hands each trigger to item(). Parentheses are counted for the
// innermost frame alone, and not at all when none is open.
Scan Run::scanLine(Line& line, std::size_t pos) {
  const std::string& s = line.raw;
  while (pos < s.size()) {
    if (isLead(s, pos)) {
      line.out.append(s, pos, 2);
      pos += 2;
      continue;
    }
    char c = s[pos];
    if (c == ';') {
      // An ordinary comment is copied whole and its triggers are left alone; a macro comment is
      // dropped.
      if (!(line.macroComment && pos == line.cut)) line.out.append(s, pos, std::string::npos);
      break;
    }
    if (c == '(' && !frames_.empty()) {
      ++frames_.back().depth;
    } else if (c == ')' && !frames_.empty()) {
      // A frame starts at depth 1 for the "(" that opened it. "(a)" inside a branch goes to 2 and
      // back to 1; the next ")" reaches 0 and closes it.
      if (--frames_.back().depth == 0) {
        line.at = pos + 1;
        return Scan::Closed;
      }
    } else if (c == trigger_) {
      if (!item(line, pos)) break;
      continue;
    }
    line.out += c;
    ++pos;
  }
  return Scan::Done;
}

// One trigger item of a line; false when the rest of the line is not to be
// scanned (a statement took it).
bool Run::item(Line& line, std::size_t& pos) {
  const std::string& s = line.raw;
  std::size_t at = pos;
  // A trigger with nothing after it is reported but kept in the text.
  if (pos + 1 >= s.size()) {
    report(line, 202);
    line.out += s[pos++];
    return true;
  }
  char n = s[pos + 1];
  if (isBlank(n)) {
    line.statement = true;  // a macro comment line
    return false;
  }
  if (tc::is_digit(n) || n == '(') {
    // The result needs no test: when the ")" is missing, the error is reported and pos is already
    // at the end of the line.
    copyLiteral(s, pos, line.out, line);
    return true;
  }
  if (isWordStart(n)) {
    std::size_t p = pos + 1;
    std::string w = readWord(s, p);
    // Keywords are looked up in lower case and ahead of symbols, so a symbol with the same
    // spelling is not reached from here.
    const Keyword* kw = FindKeyword(tc::lower_text(w));
    if (kw && kw->kindClass() == 0xB0) {
      // A clause word behind a trigger is an error, yet it stays in the text and the scan goes on.
      if (kw->kind() == kKindClause) {
        report(line, 201);
        line.out.append(s, at, p - at);
        pos = p;
        return true;
      }
      if (kw->kind() == kKindFunction) {
        if (line.macroComment)
          line.out.append(s, at, p - at);
        else
          function(line, s, p, line.out, kw->number());
        pos = p;
        return true;
      }
      statement(line, p, kw->number());
      pos = p;
      return false;
    }
    if (kw && kw->kindClass() == 0xC0) {
      // The last argument tells whether the trigger was the first thing on the line, which
      // directive() insists on.
      directive(line, p, kw->number(), at == line.firstNonBlank);
      pos = p;
      return false;
    }
    if (line.macroComment) {
      // References before a ";;" comment stay as written; macro calls still run.
      Symbol* sym = findSymbol(w);
      if (!sym || sym->undefined || sym->kind > kMacroArgs) {
        line.out.append(s, at, p - at);
        pos = p;
        return true;
      }
    }
    reference(line, p, line.out, w, true);
    pos = p;
    // The scan stops when the reference has already written the line or turned it into a
    // statement; going on would add text to a finished line.
    return !(line.written || line.statement);
  }
  report(line, n == ')' || n == ',' ? 201 : 202);
  // Copies the trigger together with the character after it, or both bytes of a two-byte one. A
  // ")" taken this way does not lower the depth of the frame.
  line.out += s[pos++];
  if (isLead(s, pos)) line.out += s[pos++];
  line.out += s[pos++];
  return true;
}

void Run::statement(Line& line, std::size_t& pos, int number) {
  // Set before the checks, so a malformed statement is still handled as one.
  line.statement = true;
  const std::string& s = line.raw;
  // The "(" must follow the word at once; a blank between them gives 207. The handlers depend on
  // this when they step over s[pos] without looking.
  if (number != kExit && number != kMaclib && (pos >= s.size() || s[pos] != '(')) {
    report(line, 207);
    return;
  }
  switch (number) {
    case kDefine:
      stmtDefine(line, pos);
      break;
    case kWhile:
      stmtWhileRepeat(line, pos, true);
      break;
    case kRepeat:
      stmtWhileRepeat(line, pos, false);
      break;
    case kIf:
      stmtIf(line, pos);
      break;
    case kSet:
      stmtSet(line, pos);
      break;
    case kAssign:
      stmtAssign(line, pos);
      break;
    case kExit:
      stmtExit(line, pos);
      break;
    case kTrigger:
      stmtTrigger(line, pos);
      break;
    case kMaclib:
      stmtMaclib(line, pos);
      break;
    case kOut:
      stmtOut(line, pos);
      break;
    default:
      report(line, 201);
      break;
  }
}

void Run::directive(Line& line, std::size_t& pos, int number, bool first) {
  line.statement = true;
  const std::string& s = line.raw;
  if (!first) {
    report(line, 201);
    return;
  }
  switch (number) {
    case kDirGen:
    case kDirGenonly:
      if (!restIsBlank(s, pos)) {
        report(line, 201);
        return;
      }
      // Takes effect on this very line, because emit() runs later: the directive that turns the
      // echo on is itself echoed, the one that turns it off is not.
      echo_ = number == kDirGen ? kEchoGen : kEchoGenonly;
      break;
    case kDirList:
    case kDirNolist:
    case kDirEject:
      requireEnd(line, s, pos);  // the listing acts on these
      break;
    case kDirTitle: {
      std::string text;
      int error = 0;
      if (!parseQuoted(s, pos, text, error)) {
        report(line, error);
        return;
      }
      if (!restIsBlank(s, pos)) {
        report(line, 201);
        return;
      }
      // With a family suffix the title is still checked for errors, but not stored.
      if (!eff_.familySuffix) {
        title_ = text;
        titleSet_ = true;
      }
      break;
    }
    case kDirInclude:
      stmtInclude(line, pos);
      break;
    default:
      break;
  }
}

// A text in double quotes with the escapes of character constants.
bool Run::parseQuoted(const std::string& s, std::size_t& pos, std::string& out, int& error) const {
  // Answers the text in out and pos past the closing quote. On failure error is 207 when no quote
  // opens the text and 201 when it breaks off; reporting is up to the caller.
  pos = skipBlanks(s, pos);
  if (pos >= s.size() || s[pos] != '"') {
    error = 207;
    return false;
  }
  ++pos;
  for (;;) {
    if (pos >= s.size()) {
      error = 201;
      return false;
    }
    char c = s[pos++];
    if (c == '"') return true;
    // In suffix style a backslash is an ordinary character. Otherwise one more character has to be
    // there before it is decoded.
    if (c == '\\' && !settings().suffixStyle) {
      if (pos >= s.size()) {
        error = 201;
        return false;
      }
      c = static_cast<char>(DecodeEscape(s, pos));
    }
    out += c;
  }
}

// Accepts a name in double quotes or angle brackets and notes which in quoted, for findInclude().
// An empty name or a missing closing mark answers false without a message; fileOperand() reports
// it.
bool Run::readFileOperand(Line& line, std::size_t& pos, std::string& name, bool& quoted) {
  const std::string& s = line.raw;
  pos = skipBlanks(s, pos);
  if (pos >= s.size() || (s[pos] != '"' && s[pos] != '<')) return false;
  char close = s[pos] == '"' ? '"' : '>';
  quoted = close == '"';
  std::size_t end = s.find(close, pos + 1);
  if (end == std::string::npos || end == pos + 1) return false;
  name = s.substr(pos + 1, end - pos - 1);
  pos = end + 1;
  return true;
}

bool Run::fileOperand(Line& line, std::size_t& pos, std::string& file) {
  std::string name;
  bool quoted = false;
  if (!readFileOperand(line, pos, name, quoted) || !restIsBlank(line.raw, pos)) {
    report(line, 201);
    return false;
  }
  file = findInclude(name, quoted);
  return true;
}

void Run::stmtInclude(Line& line, std::size_t& pos) {
  // Counts the include files now open. The count is also added to kEntryInclude, so with the limit
  // of 8 the roles run from 6 to 13 and stay below kEntryMaclib. With two files open, the next
  // gets role 8.
  int depth = 0;
  for (const auto& in : inputs_) {
    if (in.body) {
      report(line, 216);  // not inside a replayed body
      return;
    }
    if (in.entry >= kEntryInclude && in.entry < kEntryMaclib) ++depth;
  }
  if (depth >= kMaxIncludeDepth) {
    report(line, 216);
    return;
  }
  std::string file;
  if (fileOperand(line, pos, file)) pushFile(kEntryInclude + depth, file);
}

void Run::stmtMaclib(Line& line, std::size_t& pos) {
  // Allowed at the outermost level alone: an open frame or a replayed body anywhere in the input
  // stack gives 210.
  bool base = frames_.empty();
  for (const auto& in : inputs_)
    if (in.body) base = false;
  if (!base) {
    report(line, 210);
    return;
  }
  if (maclibs_.size() >= static_cast<std::size_t>(kMaxMaclibs)) {
    report(line, 215);
    return;
  }
  std::string file;
  // The file is put on the list here and not read.
  if (fileOperand(line, pos, file)) maclibs_.push_back(file);
}

std::string Run::nameOperand(Line& line, std::size_t& pos) {
  // The first step goes over the "(" that statement() has checked.
  pos = skipBlanks(line.raw, pos + 1);
  std::string name = readWord(line.raw, pos);
  if (name.empty()) report(line, 201);
  return name;
}

void Run::stmtSet(Line& line, std::size_t& pos) {
  const std::string& s = line.raw;
  std::string name = nameOperand(line, pos);
  if (name.empty()) return;
  pos = skipBlanks(s, pos);
  if (pos >= s.size() || s[pos] != ',') {
    report(line, 207);
    return;
  }
  ++pos;
  std::string e;
  char t = readArg(line, s, pos, e);
  // readArg() answers the character that ended the argument. An expression that is missing, blank
  // or not ended gives 207; one followed by a further argument gives 201.
  if (t == 0 || skipBlanks(e, 0) >= e.size()) {
    report(line, 207);
    return;
  }
  if (t != ')') {
    report(line, 201);
    return;
  }
  Symbol* sym = findSymbol(name);
  // A value may be set again, but a name in use as a macro or string is refused before the
  // expression is evaluated.
  if (sym && !sym->undefined && sym->kind != kValue) {
    report(line, 206);
    return;
  }
  std::int32_t v = evaluate(line, e);
  defineValue(name, v, true);
  requireEnd(line, s, pos);
}

void Run::stmtAssign(Line& line, std::size_t& pos) {
  const std::string& s = line.raw;
  // Expects two names in one pair of parentheses and a text in a second pair, with blanks allowed
  // between the parts.
  pos = skipBlanks(s, pos + 1);
  std::string first = readWord(s, pos);
  pos = skipBlanks(s, pos);
  if (first.empty() || pos >= s.size() || s[pos] != ',') {
    report(line, 207);
    return;
  }
  pos = skipBlanks(s, pos + 1);
  std::string second = readWord(s, pos);
  pos = skipBlanks(s, pos);
  if (second.empty() || pos >= s.size() || s[pos] != ')') {
    report(line, 207);
    return;
  }
  pos = skipBlanks(s, pos + 1);
  if (pos >= s.size() || s[pos] != '(') {
    report(line, 207);
    return;
  }
  ++pos;
  std::string text;
  if (!readText(line, s, pos, text)) {
    report(line, 208);
    return;
  }
  // Both names are checked before either is changed, so error 206 leaves the two as they were.
  for (const std::string* n : {&first, &second}) {
    Symbol* sym = findSymbol(*n);
    if (sym && !sym->undefined && sym->kind != kDefinedString && sym->kind != kAssignedString) {
      report(line, 206);
      return;
    }
  }
  // Splits at the first comma: "(a,b)(x,y,z)" sets a to "x" and b to "y,z". Without a comma the
  // second name gets an empty text.
  std::size_t comma = text.find(',');
  std::string parts[2] = {comma == std::string::npos ? text : text.substr(0, comma),
                          comma == std::string::npos ? std::string() : text.substr(comma + 1)};
  const std::string* names[2] = {&first, &second};
  for (int k = 0; k < 2; ++k)
    setDefinition(lookupDef(*names[k], line.listNo), kAssignedString, parts[k], currentFileName());
  requireEnd(line, s, pos);
}

void Run::stmtTrigger(Line& line, std::size_t& pos) {
  const std::string& s = line.raw;
  pos = skipBlanks(s, pos + 1);
  char c = pos < s.size() ? s[pos] : '\0';
  // "@" and "?" are the accepted characters. The old trigger stays in force until the whole
  // statement has been checked, so a faulty one changes nothing.
  if (c != '@' && c != '?') {
    report(line, 202);
    return;
  }
  pos = skipBlanks(s, pos + 1);
  if (pos >= s.size() || s[pos] != ')' || !restIsBlank(s, pos + 1)) {
    report(line, 201);
    return;
  }
  ++pos;
  trigger_ = c;
}

void Run::stmtExit(Line& line, std::size_t& pos) {
  const std::string& s = line.raw;
  // Without a condition the exit is taken. A condition of zero leaves the loop running, but the
  // checks below are still made.
  bool leave = true;
  if (pos < s.size() && s[pos] == '(') {
    ++pos;
    std::string e;
    char t = readArg(line, s, pos, e);
    if (t != ')') {
      report(line, t == ',' ? 201 : 207);
      return;
    }
    leave = evaluate(line, e) != 0;
  }
  bool found = false;
  // Passes over define frames and lets the first other one decide: while, repeat and call frames
  // accept the exit, an if frame or no frame gives 201.
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    if (it->kind == kFrameDefine) continue;
    found = it->kind != kFrameIf;
    break;
  }
  if (!found || !restIsBlank(s, pos)) {
    report(line, 201);
    return;
  }
  // Just raises a flag; stmtWhileRepeat() tests it between rounds and clears it when the loop
  // ends.
  if (leave) exitFlag_ = true;
}

void Run::stmtOut(Line& line, std::size_t& pos) {
  const std::string& s = line.raw;
  ++pos;
  std::string text;
  if (!readText(line, s, pos, text)) {
    report(line, 208);
    return;
  }
  // Text after the ")" is reported, yet the message is still printed. It goes to out_, not to the
  // output file.
  requireEnd(line, s, pos);
  std::fprintf(out_, "%s\n", text.c_str());
}

bool Run::openCondition(Line& line, std::size_t& pos, std::int32_t& value) {
  // Tested before the condition is evaluated, so that the frame pushed by the caller stays within
  // kMaxFrames.
  if (frames_.size() >= static_cast<std::size_t>(kMaxFrames)) {
    report(line, 212);
    return false;
  }
  ++pos;
  std::string e;
  char t = readArg(line, line.raw, pos, e);
  if (t != ')') {
    // A comma means one argument too many; another ending means the ")" was not found.
    report(line, t == ',' ? 201 : 207);
    return false;
  }
  value = evaluate(line, e);
  return true;
}

bool Run::opensAtEnd(const std::string& s, std::size_t pos) const {
  pos = skipBlanks(s, pos);
  // The body has to begin on the next line; blanks or a comment may follow the "(".
  return pos < s.size() && s[pos] == '(' && restIsBlank(s, pos + 1);
}

void Run::stmtWhileRepeat(Line& line, std::size_t& pos, bool isWhile) {
  const std::string& s = line.raw;
  // Marks the text between the parentheses. With "(" at 6 and ")" at 8, condStart is 7 and pos
  // ends at 9, so one character is saved. It is kept as written, so that each round works it out
  // with the values of that moment.
  const std::size_t condStart = pos + 1;
  std::int32_t v = 0;
  if (!openCondition(line, pos, v)) return;
  std::string condition = s.substr(condStart, pos - 1 - condStart);
  if (!opensAtEnd(s, pos)) {
    report(line, 201);
    return;
  }
  // The statement line must go out before anything its body produces.
  emit(line);
  frames_.push_back(Frame{isWhile ? kFrameWhile : kFrameRepeat, 1});
  ++recording_;
  std::vector<std::string> body;
  // The body is recorded even when it will not run, since its lines have to be taken from the
  // input. If recording fails, nothing is replayed.
  bool ok = recordBody(body);
  --recording_;
  if (ok) {
    if (isWhile) {
      // v was worked out when the statement was read, so a condition that is zero from the start
      // skips the body altogether.
      while (v != 0 && !exitFlag_) {
        replay(body);
        // An exit skips the new evaluation too, along with any message or echo it would give.
        if (exitFlag_) break;
        // The condition again, from its saved text.
        Line c;
        c.raw = condition;
        snapshot(c);
        c.statement = true;
        std::size_t p = 0;
        std::string expanded;
        readArg(c, condition, p, expanded);
        v = evaluate(c, expanded);
        emit(c);
      }
    } else {
      // The low eight bits give the count: 257 runs once, 256 not at all and -1 runs 255 times.
      int rounds = static_cast<int>(static_cast<std::uint32_t>(v) & 0xFFu);
      for (int i = 0; i < rounds && !exitFlag_; ++i) replay(body);
    }
  }
  // Cleared so that the exit ends this loop and not the one around it.
  exitFlag_ = false;
  popFrame();
}

// The lines of one branch up to the ")" that closes it, processed (active)
// or only matched and echoed; closing receives the line of the ")".
bool Run::branch(bool active, Line& closing) {
  for (;;) {
    Line b;
    if (!readLine(b)) {
      prematureEof();
      return false;
    }
    if (active) {
      // runLine() leaves the closing line unshown and has set line.at, which clauseAfter() needs.
      if (runLine(b) == Scan::Closed) {
        b.statement = true;
        closing = std::move(b);
        return true;
      }
    } else {
      // A skipped branch is not run, so its parentheses are counted by closingParen() instead.
      // Nested blocks balance out, and depth is stored back in the frame for the next line.
      int depth = frames_.back().depth;
      std::size_t close = closingParen(b.raw, 0, depth);
      frames_.back().depth = depth;
      b.statement = true;
      if (close != std::string::npos) {
        // The same position scanLine() would have set: just past the ")".
        b.at = close + 1;
        closing = std::move(b);
        return true;
      }
      emit(b);
    }
  }
}

// The clause after the ")" of a branch, on the same line or the next:
// "fi", or "else" when allowed.  Answers the line that holds it, or nullptr
// after error 209.
Line* Run::clauseAfter(Line& closing, Line& next, std::size_t& pos, std::string& word, bool elseAllowed) {
  auto accepted = [&](const std::string& w) { return w == "fi" || (elseAllowed && w == "else"); };
  // On success pos is past the word in the line that is answered. A line that holds both the ")"
  // and the clause is not shown yet, since the caller may still have an error to report on it.
  std::size_t q = skipBlanks(closing.raw, closing.at);
  if (!restIsBlank(closing.raw, q)) {
    std::string w = tc::lower_text(readWord(closing.raw, q));
    if (accepted(w)) {
      word = w;
      pos = q;
      return &closing;
    }
    report(closing, 209);
    emit(closing);
    return nullptr;
  }
  if (!readLine(next)) {
    report(closing, 209);
    emit(closing);
    return nullptr;
  }
  q = firstNonBlank(next.raw);
  std::string w = tc::lower_text(readWord(next.raw, q));
  // The line read ahead is not part of this statement and is put back to be run normally.
  if (!accepted(w)) {
    report(closing, 209);
    emit(closing);
    pushBack(std::move(next));
    return nullptr;
  }
  // The ")" line is finished and goes out before the clause line.
  emit(closing);
  next.statement = true;
  word = w;
  pos = q;
  return &next;
}

void Run::stmtIf(Line& line, std::size_t& pos) {
  const std::string& s = line.raw;
  std::int32_t v = 0;
  if (!openCondition(line, pos, v)) return;

  // "then" and "(" at the end of its line, here or on the next line.
  Line thenLine;
  // Points to the line that holds "then", so later errors are reported where they occur.
  Line* holder = &line;
  std::size_t q = skipBlanks(s, pos);
  if (restIsBlank(s, q)) {
    const NextLineWord found = wordOnNextLine(line, thenLine, "then", 209, q);
    // A missing word has been reported and shown already; at the end of the input the report is
    // made here and runLine() shows the line.
    if (found == NextLineWord::End) report(line, 209);
    if (found != NextLineWord::Found) return;
    holder = &thenLine;
  } else if (tc::lower_text(readWord(s, q)) != "then") {
    report(line, 209);
    return;
  }
  if (!opensAtEnd(holder->raw, q)) {
    report(*holder, 209);
    emit(*holder);
    return;
  }
  // Shown before the frame is pushed, so this line keeps the level of the surrounding code.
  emit(*holder);

  frames_.push_back(Frame{kFrameIf, 1});
  Line closing, next;
  std::string word;
  std::size_t cp = 0;
  // From here on every way out has to pop the frame, or later lines would be counted against it.
  if (!branch(v != 0, closing)) {
    popFrame();
    return;
  }
  Line* k = clauseAfter(closing, next, cp, word, true);
  if (!k) {
    popFrame();
    return;
  }
  Line closing2, next2;
  // Without an else, k already holds "fi" and the block is done.
  if (word == "else") {
    if (!opensAtEnd(k->raw, cp)) {
      report(*k, 209);
      emit(*k);
      popFrame();
      return;
    }
    emit(*k);
    // The ")" of the first branch brought the depth to 0; the new "(" makes it 1 again.
    frames_.back().depth = 1;
    // The tests v != 0 and v == 0 exclude each other, so at most one branch runs; the other is
    // only matched.
    if (!branch(v == 0, closing2)) {
      popFrame();
      return;
    }
    // A second "else" is not accepted and gives 209.
    k = clauseAfter(closing2, next2, cp, word, false);
    if (!k) {
      popFrame();
      return;
    }
  }
  // Popped before the last line is shown, so "fi" gets the level of the "if" line: for an
  // outermost block the branch lines are at level 1 and "fi" is at 0.
  popFrame();
  requireEnd(*k, k->raw, cp);
  k->statement = true;
  emit(*k);
}

}  // namespace qrexpand
