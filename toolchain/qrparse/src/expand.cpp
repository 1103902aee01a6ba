// Macro expansion in place.  Each replacement is recorded as a region of
// the buffer with the macro that produced it; a name inside a region of its
// own macro is not expanded again.  Arguments carry the regions of the text
// they came from, so that what a macro produced stays marked through
// further calls.
#include <algorithm>

#include "charclass.h"
#include "front.h"
#include "macros.h"
#include "source.h"

namespace qrparse {

namespace {
// Stands for an open end in expand, and for a character without a buffer position in the argument
// origins.
constexpr std::size_t kNone = std::string::npos;
constexpr std::size_t kResultMax = 20480;

bool BlankOrNewline(int c) { return c == ' ' || c == '\t' || c == '\n'; }
}  // namespace

// Starts with no regions, so marks from an earlier call have no effect. The open end lets the scan
// follow the buffer as it grows, and mode 0 makes this the outermost scan, the one that drops the
// regions when it finishes.
std::size_t Macros::ExpandMacros(std::string& buffer, std::size_t pos, std::size_t limit, bool canRead, bool ifExpr) {
  std::vector<Region> regions;
  Text t{buffer, limit, canRead, ifExpr, regions};
  return expand(t, pos, kNone, 0);
}

bool Macros::insideRegion(const Text& t, std::size_t pos, const Macro* m) const {
  for (const Region& r : t.regions)
    if (r.macro == m && r.start <= pos && pos < r.end) return true;
  return false;
}

// Takes a whole preprocessing number, so that letters in it are not looked up as macro names: 10L
// is passed in one step, and so is 1e+5, because a sign directly after e or E belongs to the
// number.
std::size_t Macros::skipNumber(const std::string& text, std::size_t pos) const {
  ++pos;
  while (pos < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (IsIdentOrDigit(c) || c == '.') {
      ++pos;
    } else if ((c == '+' || c == '-') && (text[pos - 1] == 'e' || text[pos - 1] == 'E')) {
      ++pos;
    } else {
      break;
    }
  }
  return pos;
}

// Puts the new text over [start, oldEnd) and moves the regions to match. With start 4, oldEnd 7
// and 5 new characters, newEnd is 9 and a region [10, 12) becomes [12, 14). A region lying
// strictly within the replaced text matches no branch and vanishes with it.
void Macros::replace(Text& t, std::size_t start, std::size_t oldEnd, const std::string& with,
                     const std::vector<Region>& withRegions, const Macro* macro) {
  if (t.text.size() - (oldEnd - start) + with.size() > t.limit) f_.reporter.report(150);
  t.text.replace(start, oldEnd - start, with);
  std::size_t newEnd = start + with.size();
  auto shift = [&](std::size_t p) { return p - oldEnd + newEnd; };
  std::vector<Region> kept;
  for (Region r : t.regions) {
    if (r.end <= start) {
      kept.push_back(r);
    } else if (r.start >= oldEnd) {
      kept.push_back({shift(r.start), shift(r.end), r.macro});
    } else if (r.start <= start && r.end >= oldEnd) {
      kept.push_back({r.start, shift(r.end), r.macro});  // the edit lies inside: it grows or shrinks
    } else if (r.start < start) {
      kept.push_back({r.start, start, r.macro});  // only its head stays
    } else if (r.end > oldEnd) {
      kept.push_back({newEnd, shift(r.end), r.macro});  // only its tail stays
    }
  }
  // These regions count from the start of the new text and are moved to buffer positions here. A
  // null macro, as for the 0 and 1 of an #if, adds no mark of its own.
  for (const Region& r : withRegions) kept.push_back({start + r.start, start + r.end, r.macro});
  if (macro) kept.push_back({start, newEnd, macro});
  t.regions = std::move(kept);
}

// Reads the operand straight from the buffer, before the main scan could expand it, with or
// without parentheses. The whole operator becomes a single digit, which is why the scan resumes at
// start + 1.
std::size_t Macros::expandDefined(Text& t, std::size_t start, std::size_t pos) {
  const std::string& text = t.text;
  std::size_t i = pos;
  auto blanks = [&]() {
    while (i < text.size() && IsBlankOrTab(static_cast<unsigned char>(text[i]))) ++i;
  };
  blanks();
  bool paren = i < text.size() && text[i] == '(';
  if (paren) {
    ++i;
    blanks();
  }
  std::string name;
  std::size_t after = f_.source.ScanIdent(name, text, i, 10240, nullptr);
  bool value = false;
  if (name.empty()) {
    std::string found = i < text.size() ? text.substr(i, 1) : std::string();
    f_.reporter.report(311, found.c_str());
  } else {
    value = IsMacroDefined(name);
    i = after;
    if (paren) {
      blanks();
      if (i >= text.size()) {
        f_.reporter.report(332, text.c_str());
      } else if (text[i] != ')') {
        std::string found = text.substr(i, 1);
        f_.reporter.report(311, found.c_str());
      } else {
        ++i;
      }
    }
  }
  replace(t, start, i, value ? "1" : "0", {}, nullptr);
  return start + 1;
}

// Mode 0 is the outermost scan, 1 rescans a replacement and -1 expands an argument within the body
// being built. The answer is the position where scanning stopped, from which the calling scan goes
// on.
std::size_t Macros::expand(Text& t, std::size_t pos, std::size_t end, int mode) {
  // Worked out anew for each step, since replacements change both the text length and end.
  auto stop = [&]() { return end == kNone ? t.text.size() : std::min(end, t.text.size()); };
  while (pos < stop()) {
    unsigned char c = static_cast<unsigned char>(t.text[pos]);
    // The second byte of a double-byte character may have the code of a quote or a letter, so both
    // bytes are passed together.
    if (f_.settings.dbcs && IsLeadByte(c)) {
      pos += 2;
      continue;
    }
    if (c == '"' || c == '\'') {
      pos = f_.source.SkipQuoted(t.text, pos);
      continue;
    }
    if (c == '/' && f_.source.commentKeeping() && pos + 1 < t.text.size() &&
        (t.text[pos + 1] == '*' || t.text[pos + 1] == '/')) {
      // A kept comment: no names inside it.
      std::size_t close = t.text[pos + 1] == '*' ? t.text.find("*/", pos + 2) : t.text.find('\n', pos + 2);
      pos = close == kNone ? t.text.size() : close + (t.text[pos + 1] == '*' ? 2 : 0);
      continue;
    }
    if (IsDigitChar(c) ||
        (c == '.' && pos + 1 < t.text.size() && IsDigitChar(static_cast<unsigned char>(t.text[pos + 1])))) {
      pos = skipNumber(t.text, pos);
      continue;
    }
    if (!IsIdentStart(c)) {
      ++pos;
      continue;
    }
    std::size_t start = pos;
    std::string name;
    std::uint16_t hash = 0;
    pos = f_.source.ScanIdent(name, t.text, pos, 10240, &hash);
    const Macro* m = find(name);
    std::size_t before = t.text.size();
    if (!m) {
      // In an #if expression a name that is no macro counts as 0; elsewhere it stays as written.
      if (!t.ifExpr) continue;
      replace(t, start, pos, "0", {}, nullptr);
      pos = start + 1;
    } else if (m->kind == kMacroDefined) {
      if (!t.ifExpr) continue;
      pos = expandDefined(t, start, pos);
    } else if (insideRegion(t, start, m)) {
      continue;
    } else if (m->kind < 0) {
      std::string with = predefinedText(*m);
      replace(t, start, pos, with, {}, m);
      pos = expand(t, start, start + with.size(), 1);
    } else {
      pos = expandCall(t, *m, start, pos, end, mode);
    }
    // Keeps the end on the same text after a replacement: with end 10 and a buffer going from 20
    // to 17 characters, it becomes 7.
    if (end != kNone) end = end + t.text.size() - before;
  }
  // Inner scans must leave the regions alone, because the scan that called them still needs them
  // to stop a macro from expanding within its own result.
  if (mode == 0) t.regions.clear();
  return pos;
}

// The kind is the parameter count, 0 meaning a call with empty parentheses. Returning nameEnd
// leaves the name unexpanded; otherwise the call is replaced by the filled-in body and the result
// scanned again.
std::size_t Macros::expandCall(Text& t, const Macro& m, std::size_t start, std::size_t nameEnd, std::size_t end,
                               int mode) {
  Source& src = f_.source;
  std::string& text = t.text;
  auto append = [&](char c) {
    if (text.size() >= t.limit) f_.reporter.report(150);
    text.push_back(c);
  };

  // The call needs a "(" as the next non-blank character.
  std::size_t q = nameEnd;
  // The parenthesis may stand on a later line, so blanks and newlines are read into the buffer
  // until something else turns up. Any other character goes back to the source, and the name stays
  // plain text.
  for (;;) {
    while (q < text.size() && BlankOrNewline(static_cast<unsigned char>(text[q]))) ++q;
    if (q < text.size()) break;
    if (!t.canRead) return nameEnd;
    int c = src.GetChar();
    if (c < 0) {
      f_.reporter.report(326, m.name.c_str());
      return nameEnd;
    }
    if (!BlankOrNewline(c) && c != '(') {
      src.ungetChar(c);
      return nameEnd;
    }
    append(static_cast<char>(c));
  }
  if (text[q] != '(') return nameEnd;
  if (mode == -1 && end != kNone && q >= end) return nameEnd;

  // The arguments, each with the buffer position of every character.
  std::vector<std::string> args(1);
  std::vector<std::vector<std::size_t>> origin(1);
  std::size_t total = 0;
  // The text and its origins must grow in step, as the region mapping below pairs them by index.
  // The size limit is for all arguments of the call together.
  auto add = [&](char c, std::size_t from) {
    if (++total > kArgBuffer) f_.reporter.report(150);
    args.back().push_back(c);
    origin.back().push_back(from);
  };
  int depth = 0;
  std::size_t i = q + 1;
  for (;;) {
    if (i >= text.size()) {
      if (!t.canRead) {
        f_.reporter.report(326, m.name.c_str());
        return nameEnd;
      }
      int c = src.GetChar();
      if (c < 0) {
        f_.reporter.report(326, m.name.c_str());
        return nameEnd;
      }
      // A literal is read as a whole, so that a comma or parenthesis in it cannot split or end the
      // call.
      if (c == '"' || c == '\'') {
        src.ReadQuoted(c, text);
        if (text.size() > t.limit) f_.reporter.report(150);
      } else {
        append(static_cast<char>(c));
      }
      continue;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\'') {
      std::size_t close = src.SkipQuoted(text, i);
      for (std::size_t k = i; k < close; ++k) add(text[k], k);
      i = close;
      continue;
    }
    if (f_.settings.dbcs && IsLeadByte(c) && i + 1 < text.size()) {
      add(text[i], i);
      add(text[i + 1], i + 1);
      i += 2;
      continue;
    }
    // A run of white space becomes one blank and leading white space is dropped. The blank has no
    // origin and so lies in no region.
    if (IsWhite(c)) {
      if (!args.back().empty() && args.back().back() != ' ') add(' ', kNone);
      ++i;
      continue;
    }
    if (c == ')' && depth == 0) break;
    if (c == ',' && depth == 0) {
      args.emplace_back();
      origin.emplace_back();
      ++i;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    add(static_cast<char>(c), i);
    ++i;
  }
  std::size_t callEnd = i + 1;
  for (std::size_t a = 0; a < args.size(); ++a) {
    while (!args[a].empty() && args[a].back() == ' ') {
      args[a].pop_back();
      origin[a].pop_back();
    }
  }

  // Argument count checks.
  std::size_t count = static_cast<std::size_t>(m.kind);
  // A wrong count is reported, yet the expansion goes on: missing arguments are taken as empty and
  // surplus ones ignored. With two parameters, f(1,,3) reports twice, for the empty second and the
  // surplus third.
  if (count == 0) {
    if (args.size() > 1 || !args[0].empty()) f_.reporter.report(592, m.name.c_str());
  } else {
    for (std::size_t a = 0; a < args.size(); ++a)
      if (a >= count || args[a].empty()) f_.reporter.report(592, m.name.c_str());
    if (args.size() < count) f_.reporter.report(592, m.name.c_str());
  }

  // The regions over each argument, in argument positions.
  std::vector<std::vector<Region>> argRegions(args.size());
  for (std::size_t a = 0; a < args.size(); ++a) {
    for (const Region& r : t.regions) {
      std::size_t runStart = kNone;
      // Runs one step past the last character to close a run that reaches the end. Origins 5,
      // none, 7 under a region [5, 8) give the runs [0, 1) and [2, 3); no name is cut, since names
      // hold no blanks.
      for (std::size_t k = 0; k <= origin[a].size(); ++k) {
        bool in = k < origin[a].size() && origin[a][k] != kNone && origin[a][k] >= r.start && origin[a][k] < r.end;
        if (in && runStart == kNone) runStart = k;
        if (!in && runStart != kNone) {
          argRegions[a].push_back({runStart, k, r.macro});
          runStart = kNone;
        }
      }
    }
  }

  // The body with the arguments put in.
  std::string out;
  std::vector<Region> outRegions;
  const std::string& body = m.body;
  static const std::string kEmpty;
  auto arg = [&](std::size_t index) -> const std::string& {
    return index < args.size() && index < count ? args[index] : kEmpty;
  };
  auto isParam = [&](std::size_t k) {
    unsigned char b = static_cast<unsigned char>(body[k]);
    return b >= kParam0 && b < kParam0 + 31;
  };
  for (std::size_t k = 0; k < body.size(); ++k) {
    unsigned char b = static_cast<unsigned char>(body[k]);
    if (isParam(k)) {
      std::size_t index = b - kParam0;
      // An operand of a paste goes in unexpanded, so that the joined name is made from the
      // spelling in the call.
      bool asWritten = (k + 1 < body.size() && static_cast<unsigned char>(body[k + 1]) == kPaste) ||
                       (k >= 1 && static_cast<unsigned char>(body[k - 1]) == kPaste);
      std::size_t at = out.size();
      out += arg(index);
      if (index < argRegions.size() && index < count)
        for (const Region& r : argRegions[index]) outRegions.push_back({at + r.start, at + r.end, r.macro});
      if (!asWritten) {
        // Expands the argument where it stands at the tail of out, with its regions already in
        // place. Reading on is off, so a call cannot take text from behind the argument. The macro
        // being called is not marked yet, so f(f(1)) expands the inner call here.
        Text sub{out, kResultMax, false, t.ifExpr, outRegions};
        expand(sub, at, at + arg(index).size(), -1);
      }
    } else if (b == kStringize) {
      if (k + 1 < body.size() && isParam(k + 1)) {
        // Uses the argument unexpanded. Double quotes get a backslash everywhere, backslashes only
        // inside a literal: "a\n" becomes "\"a\\n\"". The character after a backslash is handled
        // with it, so an escaped quote does not end the literal.
        const std::string& a = arg(static_cast<unsigned char>(body[++k]) - kParam0);
        out += '"';
        char quote = 0;
        for (std::size_t p = 0; p < a.size(); ++p) {
          char c = a[p];
          if (c == '"') out += '\\';
          if (quote) {
            if (c == '\\') {
              out += "\\\\";
              if (p + 1 < a.size()) {
                char next = a[++p];
                if (next == '"' || next == '\\') out += '\\';
                out += next;
              }
              continue;
            }
            if (c == quote) quote = 0;
          } else if (c == '"' || c == '\'') {
            quote = c;
          }
          out += c;
        }
        out += '"';
      } else {
        out += '#';
      }
    } else if (b == kPaste) {
      // The neighbours join.
    } else if (b >= kCharLit && b <= kStrLit + 3 && k + 1 < body.size()) {
      // The marker and a length byte precede the literal: kStrLit + 1 with length byte 45 means
      // 255 + 45 = 300 characters. They are copied unexamined, so bytes in them that equal a
      // marker have no effect.
      std::size_t n = static_cast<unsigned char>(body[k + 1]);
      if (b != kCharLit) n += 255u * (b - kStrLit);
      out.append(body, k + 2, n);
      k += 1 + n;
    } else if (b == kRawByte && k + 1 < body.size()) {
      out += body[++k];
    } else {
      out += static_cast<char>(b);
    }
    if (out.size() > kResultMax) f_.reporter.report(150);
  }

  // Newlines inside the call are handed out after the line, so that the
  // preprocessed text keeps the line count.
  unsigned newlines = static_cast<unsigned>(std::count(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                       text.begin() + static_cast<std::ptrdiff_t>(callEnd), '\n'));
  if (newlines) src.addPendingNewlines(newlines);
  // Marks the whole result as coming from this macro before the rescan, so its own name in there
  // stays unexpanded. Mode 1 lets a function-like name at the end of the result take its
  // parenthesis from the text after the call.
  replace(t, start, callEnd, out, outRegions, &m);
  return expand(t, start, start + out.size(), 1);
}

}  // namespace qrparse
