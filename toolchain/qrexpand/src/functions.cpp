// Arguments, expressions and the built-in functions.
#include "expr.h"
#include "keywords.h"
#include "run.h"
#include "toolchain/names.h"

namespace qrexpand {

std::string Run::number(std::int32_t v) const { return FormatNumber(v, settings().suffixStyle); }

std::size_t Run::charCount(const std::string& text) const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += isLead(text, i) ? 2 : 1) ++n;
  return n;
}

std::int32_t Run::evaluate(Line& line, const std::string& text) {
  ExprResult r = Evaluate(text, settings().suffixStyle);
  if (r.error) report(line, r.error);
  return r.value;
}

// One argument: the text up to a "," or ")" outside parentheses, with its
// references expanded.  Answers the character that ended it, or 0 at the
// end of s.
char Run::readArg(Line& line, const std::string& s, std::size_t& pos, std::string& out) {
  int depth = 0;
  while (pos < s.size()) {
    if (isLead(s, pos)) {
      out.append(s, pos, 2);
      pos += 2;
      continue;
    }
    char c = s[pos];
    if (c == trigger_) {
      expandItem(line, s, pos, out);
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) {
        ++pos;
        return ')';
      }
      --depth;
    } else if (c == ',' && depth == 0) {
      ++pos;
      return ',';
    }
    out += c;
    ++pos;
  }
  return 0;
}

// The text up to the matching ")", commas included, expanded; false when
// the line ends first.
bool Run::readText(Line& line, const std::string& s, std::size_t& pos, std::string& out) {
  for (;;) {
    char t = readArg(line, s, pos, out);
    if (t == ')') return true;
    if (t == 0) return false;
    out += ',';
  }
}

// A trigger item inside an argument or a string: literal items, functions
// and references to values and strings.
void Run::expandItem(Line& line, const std::string& s, std::size_t& pos, std::string& out) {
  std::size_t at = pos;
  if (pos + 1 >= s.size()) {
    report(line, 202);
    out += s[pos++];
    return;
  }
  char n = s[pos + 1];
  if (tc::is_digit(n) || n == '(') {
    copyLiteral(s, pos, out, line);
    return;
  }
  if (isWordStart(n)) {
    std::size_t p = pos + 1;
    std::string w = readWord(s, p);
    const Keyword* kw = FindKeyword(tc::lower_text(w));
    if (kw && kw->kind() == kKindFunction) {
      function(line, s, p, out, kw->number());
    } else if (kw && (kw->kindClass() == 0xB0 || kw->kindClass() == 0xC0)) {
      report(line, 201);  // statements do not run inside a text
      out.append(s, at, p - at);
    } else {
      reference(line, p, out, w, false);
    }
    pos = p;
    return;
  }
  report(line, n == ')' || n == ',' ? 201 : 202);
  out += s[pos++];
  if (isLead(s, pos)) out += s[pos++];
  out += s[pos++];
}

void Run::function(Line& line, const std::string& s, std::size_t& pos, std::string& out, int which) {
  if (which == kIn) {
    std::fputs(">", out_);
    std::fflush(out_);
    std::string text;
    int c;
    while (text.size() < 127 && (c = std::fgetc(in_)) != EOF) {
      if (c == '\n') break;
      text += static_cast<char>(c);
    }
    checkInterrupt();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    out += text;
    return;
  }
  if (pos >= s.size() || s[pos] != '(') {
    report(line, 207);
    return;
  }
  ++pos;
  std::vector<std::string> args;
  char t;
  do {
    std::string a;
    t = readArg(line, s, pos, a);
    args.push_back(std::move(a));
  } while (t == ',');
  bool closed = t == ')';
  auto blank = [&](const std::string& a) { return skipBlanks(a, 0) >= a.size(); };

  switch (which) {
    case kLen:
    case kEval: {
      if (!closed) {
        report(line, 207);
        return;
      }
      if (args.size() > 1) report(line, 201);
      out += number(which == kLen ? static_cast<std::int32_t>(charCount(args[0])) : evaluate(line, args[0]));
      return;
    }
    case kSubstr: {
      if (!closed || args.size() < 3 || args[0].empty() || blank(args[1]) || blank(args[2])) {
        report(line, 207);
        return;
      }
      if (args.size() > 3) report(line, 201);
      std::int32_t start = evaluate(line, args[1]);
      std::int32_t count = evaluate(line, args[2]);
      const std::string& text = args[0];
      if (start < 1 || count < 1) return;
      // Characters, not bytes, when double-byte text is on.
      std::size_t i = 0;
      for (std::int32_t k = 1; k < start && i < text.size(); ++k) i += isLead(text, i) ? 2 : 1;
      if (i >= text.size()) return;
      std::size_t j = i;
      for (std::int32_t k = 0; k < count && j < text.size(); ++k) j += isLead(text, j) ? 2 : 1;
      out.append(text, i, j - i);
      return;
    }
    default: {  // the comparisons
      if (!closed || args.size() < 2) {
        report(line, 207);
        out += number(0);
        return;
      }
      if (args.size() > 2) report(line, 201);
      int c = args[0].compare(args[1]);
      bool r = false;
      switch (which) {
        case kEqs:
          r = c == 0;
          break;
        case kNes:
          r = c != 0;
          break;
        case kGts:
          r = c > 0;
          break;
        case kGes:
          r = c >= 0;
          break;
        case kLts:
          r = c < 0;
          break;
        case kLes:
          r = c <= 0;
          break;
        default:
          break;
      }
      out += number(r ? -1 : 0);
      return;
    }
  }
}

}  // namespace qrexpand
