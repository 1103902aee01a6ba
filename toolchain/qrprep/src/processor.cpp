#include "processor.h"

#include "expand.h"
#include "ifexpr.h"
#include "lexer.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace qrprep {

namespace {

std::size_t skipBlanks(const std::string& s, std::size_t p) {
  while (p < s.size() && IsBlank(s[p])) ++p;
  return p;
}

bool onlyBlanks(const std::string& s, std::size_t from) { return skipBlanks(s, from) >= s.size(); }

std::string folderPart(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  char last = folder.back();
  if (last == '\\' || last == '/' || last == ':') return folder + name;
  bool native = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
  return folder + (native ? '/' : '\\') + name;
}

// Whether a name, number or quoted text of a joined directive line is longer
// than a token may be.
bool hasLongToken(const std::string& text) {
  constexpr std::size_t kMaxToken = 4097;
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t end = p + CharLen(text, p);
    if (text[p] == '"' || text[p] == '\'') {
      std::size_t q = ScanQuoted(text, p, false);
      if (q != std::string::npos) end = q;
    } else if (IsDigit(text[p])) {
      end = ScanNumber(text, p);
    } else if (IsIdentStart(text, p)) {
      end = ScanIdentifier(text, p);
    }
    if (end - p > kMaxToken) return true;
    p = end;
  }
  return false;
}

bool isAbsolute(const std::string& name) {
  return !name.empty() && (name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos);
}

// The text up to the first 0x1A, which ends a file.
std::string untilEnd(std::string data) {
  std::size_t eof = data.find('\x1A');
  if (eof != std::string::npos) data.resize(eof);
  return data;
}

}  // namespace

Processor::Processor(const Settings& settings, Reporter& reporter, MacroTable& macros, AtomicOutput& output,
                     Listing* listing)
    : settings_(settings), reporter_(reporter), macros_(macros), output_(output), listing_(listing) {}

void Processor::run(const std::string& reportName, std::string data) {
  mainFolder_ = folderPart(settings_.source);
  files_.push_back({reportName, untilEnd(std::move(data)), 0, 0});
  while (!files_.empty()) {
    std::string raw;
    bool cut = false;
    if (!readLine(files_.back(), raw, cut)) {
      if (files_.size() == 1) break;
      files_.pop_back();
      inComment_ = false;  // a comment ends with its file
      continue;
    }
    Level& level = files_.back();
    reporter_.beginLine();
    reporter_.setPosition(level.name, level.line);
    list(level, raw);
    if (cut) reporter_.error(216);
    std::size_t first = skipBlanks(raw, 0);
    if (inComment_ || first >= raw.size() || raw[first] != '#') {
      ordinary(raw);
      continue;
    }
    while (continues(raw)) {
      raw.pop_back();
      std::string more;
      if (!readLine(level, more, cut)) break;
      reporter_.setPosition(level.name, level.line);
      list(level, more);
      if (cut) reporter_.error(216);
      raw += more;
    }
    directive(raw);
  }
  reporter_.beginLine();
  reporter_.setPosition(files_.front().name, files_.front().line);
  if (!conds_.empty()) reporter_.error(219);
}

bool Processor::readLine(Level& level, std::string& line, bool& cut) {
  if (level.pos >= level.data.size()) return false;
  std::size_t nl = level.data.find('\n', level.pos);
  std::size_t end = nl == std::string::npos ? level.data.size() : nl;
  line.assign(level.data, level.pos, end - level.pos);
  if (!line.empty() && line.back() == '\r' && nl != std::string::npos) line.pop_back();
  level.pos = nl == std::string::npos ? level.data.size() : nl + 1;
  ++level.line;
  cut = line.size() > kMaxLine;
  if (cut) zw::SafeTruncate(line, kMaxLine);
  return true;
}

void Processor::list(const Level& level, const std::string& line) {
  if (!listing_) return;
  if (files_.size() > 1 && !settings_.listIncludes) return;
  listing_->sourceLine(level.name + " " + std::to_string(level.line) + ": ", line);
}

bool Processor::continues(const std::string& line) const {
  if (line.empty() || line.back() != '\\') return false;
  if (!settings_.doubleByte) return true;
  // The backslash must be a character of its own, not a trail byte.
  std::size_t p = 0;
  while (p < line.size()) {
    std::size_t n = CharLen(line, p);
    if (p + n == line.size()) return n == 1;
    p += n;
  }
  return false;
}

// Removes C comments; in a directive each becomes a blank.  A comment that
// is still open at the line end goes on in the following lines.
std::string Processor::stripComments(const std::string& line, bool blank) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (inComment_) {
      std::size_t close = line.find("*/", i);
      if (close == std::string::npos) return out;
      inComment_ = false;
      i = close + 2;
      continue;
    }
    char c = line[i];
    if (c == '"' || c == '\'') {
      std::size_t q = ScanQuoted(line, i, settings_.doubleByte);
      if (q != std::string::npos) {
        out.append(line, i, q - i);
        i = q;
        continue;
      }
    }
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      inComment_ = true;
      if (blank) out += ' ';
      i += 2;
      continue;
    }
    std::size_t n = CharLen(line, i);
    out.append(line, i, n);
    i += n;
  }
  return out;
}

// A further "#" outside a double-quoted string and before any "/*" ends a
// directive.
std::string Processor::cutDirective(const std::string& line) const {
  std::size_t i = skipBlanks(line, 0) + 1;
  bool quoted = false;
  while (i < line.size()) {
    char c = line[i];
    std::size_t n = settings_.doubleByte ? CharLen(line, i) : 1;
    if (quoted && c == '\\' && n == 1) {
      i += 2;
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted) {
      if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') break;
      if (c == '#') return line.substr(0, i);
    }
    i += n;
  }
  return line;
}

void Processor::writeLine(const std::string& text) {
  output_.write(text);
  output_.write("\r\n");
}

void Processor::ordinary(const std::string& line) {
  std::string text = stripComments(line, false);
  if (skipping()) return;
  writeLine(ExpandLine(std::move(text), macros_, reporter_, settings_.doubleByte));
}

void Processor::directive(const std::string& line) {
  std::string text = stripComments(cutDirective(line), true);
  std::size_t p = skipBlanks(text, skipBlanks(text, 0) + 1);
  std::string keyword;
  std::string rest;
  if (p < text.size() && IsIdentStart(text, p)) {
    std::size_t end = ScanIdentifier(text, p);
    keyword = text.substr(p, end - p);
    rest = text.substr(end);
  }
  if (skipping()) {
    skippedDirective(keyword, rest);
    return;
  }
  writeLine("");
  if (hasLongToken(text)) reporter_.error(216);
  if (keyword.empty()) {
    if (p < text.size()) reporter_.error(221);
  } else if (keyword == "define") {
    define(rest);
  } else if (keyword == "undef") {
    undef(rest);
  } else if (keyword == "include") {
    include(rest);
  } else if (keyword == "if") {
    openConditional(condition(rest));
  } else if (keyword == "ifdef") {
    openConditional(ifdefTest(rest));
  } else if (keyword == "ifndef") {
    openConditional(!ifdefTest(rest));
  } else if (keyword == "elif") {
    if (conds_.empty())
      reporter_.error(209);
    else if (conds_.back().elseSeen)
      reporter_.error(208);
    else
      conds_.back().active = false;
  } else if (keyword == "else") {
    trailing(rest);
    if (conds_.empty()) {
      reporter_.error(209);
    } else if (conds_.back().elseSeen) {
      reporter_.error(217);
    } else {
      conds_.back().elseSeen = true;
      conds_.back().active = false;
    }
  } else if (keyword == "endif") {
    trailing(rest);
    if (conds_.empty())
      reporter_.error(220);
    else
      conds_.pop_back();
  } else {
    reporter_.error(221);
  }
}

// In a skipped group only the conditionals are followed.
void Processor::skippedDirective(const std::string& keyword, const std::string& rest) {
  if (keyword == "if" || keyword == "ifdef" || keyword == "ifndef") {
    ++skipNest_;
    return;
  }
  if (keyword == "endif") {
    if (skipNest_ > 0) {
      --skipNest_;
      return;
    }
    trailing(rest);
    conds_.pop_back();
    return;
  }
  if (skipNest_ > 0) return;
  Conditional& c = conds_.back();
  if (keyword == "else") {
    trailing(rest);
    if (c.elseSeen) {
      reporter_.error(217);
      return;
    }
    c.elseSeen = true;
    if (!c.taken) c.taken = c.active = true;
  } else if (keyword == "elif") {
    if (c.elseSeen) {
      reporter_.error(208);
      return;
    }
    if (!c.taken && condition(rest)) c.taken = c.active = true;
  }
}

void Processor::openConditional(bool taken) {
  // A conditional beyond the limit is still followed, so that its #endif
  // matches it.
  if (conds_.size() >= kMaxConditionals) reporter_.error(225);
  conds_.push_back({taken, false, taken});
}

bool Processor::condition(const std::string& expression) {
  std::string expanded = ExpandLine(expression, macros_, reporter_, settings_.doubleByte);
  return EvaluateCondition(expanded, reporter_, settings_.doubleByte);
}

// Whether the name after #ifdef or #ifndef is a defined macro; a missing
// or malformed name, or text after it, counts as not defined (502).
bool Processor::ifdefTest(const std::string& rest) {
  std::size_t p = skipBlanks(rest, 0);
  if (!IsIdentStart(rest, p)) {
    reporter_.warning(502);
    return false;
  }
  std::size_t end = ScanIdentifier(rest, p);
  if (!onlyBlanks(rest, end)) {
    reporter_.warning(502);
    return false;
  }
  const Macro* m = macros_.find(std::string_view(rest).substr(p, end - p));
  return m && m->kind != MacroKind::Undefined;
}

void Processor::trailing(const std::string& rest) {
  if (!onlyBlanks(rest, 0)) reporter_.warning(510);
}

bool Processor::macroName(const std::string& rest, std::size_t& p, std::size_t& end) {
  p = skipBlanks(rest, 0);
  if (!IsIdentStart(rest, p)) {
    reporter_.error(205);
    return false;
  }
  end = ScanIdentifier(rest, p);
  return true;
}

void Processor::define(const std::string& rest) {
  std::size_t p, end;
  if (!macroName(rest, p, end)) return;
  std::string name = rest.substr(p, end - p);
  bool function = end < rest.size() && rest[end] == '(';
  std::vector<std::string> params;
  p = end;
  if (function) {
    p = skipBlanks(rest, p + 1);
    if (p < rest.size() && rest[p] == ')') {
      ++p;
    } else {
      for (;;) {
        p = skipBlanks(rest, p);
        if (!IsIdentStart(rest, p)) {
          reporter_.error(202);
          return;
        }
        std::size_t e = ScanIdentifier(rest, p);
        params.push_back(rest.substr(p, e - p));
        if (params.size() > static_cast<std::size_t>(kMaxParams)) {
          reporter_.error(227);
          macros_.entry(name);
          return;
        }
        p = skipBlanks(rest, e);
        if (p < rest.size() && rest[p] == ',') {
          ++p;
          continue;
        }
        if (p < rest.size() && rest[p] == ')') {
          ++p;
          break;
        }
        reporter_.error(202);
        return;
      }
    }
  }
  // The body, with each parameter name replaced by its marker.
  std::string text = rest.substr(skipBlanks(rest, p));
  std::string body;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    std::size_t next = i + CharLen(text, i);
    if (c == '"' || c == '\'') {
      std::size_t q = ScanQuoted(text, i, settings_.doubleByte);
      if (q != std::string::npos) next = q;
    } else if (IsDigit(c)) {
      next = ScanNumber(text, i);
    } else if (IsIdentStart(text, i)) {
      next = ScanIdentifier(text, i);
      std::string_view word = std::string_view(text).substr(i, next - i);
      bool replaced = false;
      for (std::size_t k = 0; k < params.size() && !replaced; ++k) {
        if (word == params[k]) {
          body += ParamMarker(static_cast<int>(k));
          replaced = true;
        }
      }
      if (replaced) {
        i = next;
        continue;
      }
    }
    body.append(text, i, next - i);
    i = next;
  }
  while (!body.empty() && IsBlank(body.back())) body.pop_back();
  if (body.size() > kMaxBody) {
    reporter_.error(216);
    zw::SafeTruncate(body, kMaxBody);
  }
  MacroKind kind = function ? MacroKind::Function : body.empty() ? MacroKind::Empty : MacroKind::Object;
  int depth = static_cast<int>(files_.size()) - 1;
  Macro* before = macros_.find(name);
  if (!macros_.define(name, kind, static_cast<int>(params.size()), body, depth))
    reporter_.error(214, before ? before->name : name);
}

void Processor::undef(const std::string& rest) {
  std::size_t p, end;
  if (!macroName(rest, p, end)) return;
  trailing(rest.substr(end));
  macros_.undefine(std::string_view(rest).substr(p, end - p), static_cast<int>(files_.size()) - 1);
}

void Processor::include(const std::string& rest) {
  std::size_t p = skipBlanks(rest, 0);
  if (p >= rest.size() || (rest[p] != '"' && rest[p] != '<')) {
    reporter_.error(210);
    return;
  }
  bool quoted = rest[p] == '"';
  std::size_t close = rest.find(quoted ? '"' : '>', p + 1);
  if (close == std::string::npos || close == p + 1) {
    reporter_.error(210);
    return;
  }
  std::string name = rest.substr(p + 1, close - p - 1);
  trailing(rest.substr(close + 1));
  if (files_.size() > kMaxIncludeNesting) {
    reporter_.error(226);
    return;
  }
  std::string found, data;
  if (!findInclude(name, quoted, found, data)) reporter_.fatal(20, name);
  files_.push_back({found, untilEnd(std::move(data)), 0, 0});
}

bool Processor::findInclude(const std::string& name, bool quoted, std::string& found, std::string& data) const {
  std::vector<std::string> candidates;
  if (isAbsolute(name)) {
    candidates.push_back(name);
  } else {
    if (quoted) candidates.push_back(joinPath(mainFolder_, name));
    for (const IncludeDir& d : settings_.userDirs) candidates.push_back(joinPath(d.folder, name));
    for (const IncludeDir& d : settings_.otherDirs) candidates.push_back(joinPath(joinPath(d.folder, "include"), name));
  }
  for (const std::string& c : candidates) {
    std::string native = zw::ToNative(c);
    if (!native.empty() && zw::ReadWholeFile(native, data)) {
      found = c;
      return true;
    }
  }
  return false;
}

}  // namespace qrprep
