#include "expand.h"

#include <algorithm>
#include <vector>

#include "lexer.h"
#include "win/text.h"

namespace qrprep {

namespace {

std::string trimBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Reads the parenthesised arguments after a function-like macro's name.
// False when no complete argument list follows on the line.
bool collectArgs(const std::string& line, std::size_t p, bool doubleByte, std::size_t& end,
                 std::vector<std::string>& args) {
  while (p < line.size() && IsBlank(line[p])) ++p;
  if (p >= line.size() || line[p] != '(') return false;
  int depth = 1;
  std::size_t start = ++p;
  while (p < line.size()) {
    char c = line[p];
    if (c == '"' || c == '\'') {
      std::size_t q = ScanQuoted(line, p, doubleByte);
      p = q == std::string::npos ? p + 1 : q;
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        args.push_back(trimBlanks(std::string_view(line).substr(start, p - start)));
        end = p + 1;
        return true;
      }
    } else if (c == ',' && depth == 1) {
      args.push_back(trimBlanks(std::string_view(line).substr(start, p - start)));
      start = p + 1;
    }
    p += CharLen(line, p);
  }
  return false;
}

std::string substitute(const std::string& body, int params, const std::vector<std::string>& args) {
  std::string out;
  std::size_t p = 0;
  while (p < body.size()) {
    if (body.compare(p, 2, "@@") == 0 && p + 6 <= body.size() &&
        std::all_of(body.begin() + static_cast<std::ptrdiff_t>(p + 2),
                    body.begin() + static_cast<std::ptrdiff_t>(p + 6), [](char c) { return IsDigit(c); })) {
      int index = std::stoi(body.substr(p + 2, 4));
      if (index < params) {
        out += args[static_cast<std::size_t>(index)];
        p += 6;
        continue;
      }
    }
    out += body[p++];
  }
  return out;
}

struct Mark {
  Macro* macro;
  std::size_t end;  // where its replacement text ends in the line
};

}  // namespace

std::string ExpandLine(std::string line, MacroTable& macros, Reporter& reporter, bool doubleByte) {
  std::vector<Mark> marks;
  std::size_t pos = 0;
  auto popPassed = [&] {
    while (!marks.empty() && marks.back().end <= pos) {
      marks.back().macro->busy = false;
      marks.pop_back();
    }
  };
  for (;;) {
    popPassed();
    if (pos >= line.size()) break;
    char c = line[pos];
    if (c == '"' || c == '\'') {
      std::size_t q = ScanQuoted(line, pos, doubleByte);
      pos = q == std::string::npos ? pos + 1 : q;
      continue;
    }
    if (IsDigit(c)) {
      pos = ScanNumber(line, pos);
      continue;
    }
    if (!IsIdentStart(line, pos)) {
      pos += CharLen(line, pos);
      continue;
    }
    std::size_t nameEnd = ScanIdentifier(line, pos);
    Macro* m = macros.find(std::string_view(line).substr(pos, nameEnd - pos));
    if (!m || m->kind == MacroKind::Undefined) {
      pos = nameEnd;
      continue;
    }
    if (m->busy) {
      reporter.error(213, m->name);
      pos = marks.empty() ? nameEnd : std::max(nameEnd, marks.back().end);
      continue;
    }
    std::string replacement;
    std::size_t callEnd = nameEnd;
    if (m->kind == MacroKind::Object) {
      replacement = m->body;
    } else if (m->kind == MacroKind::Function) {
      std::vector<std::string> args;
      bool called = collectArgs(line, nameEnd, doubleByte, callEnd, args);
      if (called && m->params == 0 && args.size() == 1 && args[0].empty()) args.clear();
      if (!called || static_cast<int>(args.size()) != m->params) {
        reporter.warning(503, m->name);
        pos = nameEnd;
        continue;
      }
      replacement = substitute(m->body, m->params, args);
    }
    line.replace(pos, callEnd - pos, replacement);
    std::size_t replacedEnd = pos + replacement.size();
    for (Mark& mark : marks)
      mark.end = mark.end >= callEnd ? mark.end - (callEnd - pos) + replacement.size() : replacedEnd;
    if (!replacement.empty()) {
      m->busy = true;
      marks.push_back({m, replacedEnd});
    }
    if (line.size() > kMaxLine) {
      reporter.error(216);
      zw::SafeTruncate(line, kMaxLine);
      for (Mark& mark : marks) mark.end = std::min(mark.end, line.size());
    }
  }
  for (Mark& mark : marks) mark.macro->busy = false;
  return line;
}

}  // namespace qrprep
