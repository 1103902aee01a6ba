// The directive table, the include list and search, #line, #error, #pragma
// in the preprocess-only run, and that run itself.
#include "preproc.h"

#include "charclass.h"
#include "front.h"
#include "irtext.h"
#include "macros.h"
#include "source.h"

namespace qrparse {

namespace {

bool EndsWithSeparator(const std::string& dir) { return !dir.empty() && (dir.back() == '\\' || dir.back() == '/'); }

struct DirectiveEntry {
  const char* name;
  void (*handler)(Front&);
};

// In the order in which the table is searched.
const DirectiveEntry kDirectives[] = {
    {"define", [](Front& f) { f.macros.DoDefine(); }}, {"include", [](Front& f) { f.pp.doInclude(); }},
    {"ifdef", [](Front& f) { f.pp.doIfdef(false); }},  {"ifndef", [](Front& f) { f.pp.doIfdef(true); }},
    {"endif", [](Front& f) { f.pp.doEndif(); }},       {"if", [](Front& f) { f.pp.doIf(); }},
    {"else", [](Front& f) { f.pp.doElse(); }},         {"elif", [](Front& f) { f.pp.doElif(); }},
    {"pragma", [](Front& f) { f.pp.doPragma(); }},     {"undef", [](Front& f) { f.macros.DoUndef(); }},
    {"line", [](Front& f) { f.pp.doLine(); }},         {"error", [](Front& f) { f.pp.doError(); }},
};

}  // namespace

Preprocessor::Preprocessor(Front& f) : f_(f) { includeDirs_.emplace_back(); }

void Preprocessor::AddIncludeDir(const std::string& dir) {
  if (static_cast<int>(includeDirs_.size()) >= kMaxIncludeDirs) {
    if (!includeLimitReported_) f_.reporter.report(365);
    includeLimitReported_ = true;
    return;
  }
  std::string entry = IsAbsolute(dir) ? dir : f_.settings.currentDir + dir;
  if (!EndsWithSeparator(entry)) entry += '\\';
  includeDirs_.push_back(entry);
}

void Preprocessor::SetupIncludePath() {
  const std::string& source = f_.settings.sourcePath;
  std::size_t cut = source.find_last_of("\\/");
  includeDirs_[0] = cut == std::string::npos ? std::string() : source.substr(0, cut + 1);
  // The home folders are entered even when the -I options filled the list.
  bool entered = false;
  for (const char* name : {"QRHOMEVorn", "QRHOME"}) {
    std::optional<std::string> home = f_.home(name);
    if (!home || home->empty()) continue;
    includeDirs_.push_back(*home + (EndsWithSeparator(*home) ? "" : "\\") + "include\\");
    entered = true;
  }
  if (!entered) includeDirs_.push_back(f_.settings.currentDir);
}

void Preprocessor::DoDirective() {
  Source& src = f_.source;
  src.PeekNonBlank();
  std::string name;
  src.ReadWord(name, kDirectiveBuffer);
  if (name.empty() && src.lookahead() == '\n') {
    src.GetChar();
    return;
  }
  std::uint16_t hash = HashName(name);
  for (const DirectiveEntry& d : kDirectives) {
    if (HashName(d.name) == hash && name == d.name) {
      d.handler(f_);
      return;
    }
  }
  if (active_) f_.reporter.report(329);
  src.SkipLine();
}

std::optional<std::string> Preprocessor::ReadDirectiveName() {
  Source& src = f_.source;
  src.PeekNonBlank();
  std::string name;
  src.ReadWord(name, kDirectiveBuffer);
  bool valid = !name.empty() && !IsDigitChar(static_cast<unsigned char>(name[0]));
  if (!valid) f_.reporter.report(591);
  if (src.PeekNonBlank() != '\n') f_.reporter.report(599);
  src.SkipLine();
  return valid ? std::optional<std::string>(name) : std::nullopt;
}

bool Preprocessor::tryInclude(const std::string& path) {
  std::string content;
  Source::Load load = Source::LoadFile(path, content);
  if (load == Source::Load::kMissing) return false;
  // Found but not readable as a source file: no other folder is tried.
  if (load == Source::Load::kUnusable) f_.reporter.report(121, path.c_str());
  f_.source.PushInclude(path, std::move(content));
  return true;
}

bool Preprocessor::readDirectiveLine(LineText how) {
  Source& src = f_.source;
  if (!active_) {
    src.SkipLine();
    return false;
  }
  const bool name = how == LineText::IncludeName;
  if (name) src.PeekNonBlank();
  directive_.clear();
  if (name) src.setAngleMode(true);
  src.ReadLineText(directive_, kDirectiveBuffer);
  if (name) src.setAngleMode(false);
  if (how == LineText::Expanded) f_.macros.ExpandMacros(directive_, 0, kDirectiveBuffer, false);
  return true;
}

void Preprocessor::doInclude() {
  Source& src = f_.source;
  if (!readDirectiveLine(LineText::IncludeName)) return;
  std::size_t p = 0;
  if (directive_.empty() || directive_[0] != '<') {
    f_.macros.ExpandMacros(directive_, 0, kDirectiveBuffer, false);
    p = src.SkipBlanks(directive_, 0);
  }
  if (p >= directive_.size() || (directive_[p] != '"' && directive_[p] != '<')) {
    f_.reporter.report(318);
    return;
  }
  bool angle = directive_[p] == '<';
  std::size_t close = directive_.find(angle ? '>' : '"', p + 1);
  std::string name;
  if (close == std::string::npos) {
    f_.reporter.report(318);
    name = directive_.substr(p + 1);
  } else {
    name = directive_.substr(p + 1, close - p - 1);
    if (src.SkipBlanks(directive_, close + 1) < directive_.size()) f_.reporter.report(599);
  }
  if (name.empty()) {
    f_.reporter.report(318);
    return;
  }
  if (IsAbsolute(name)) {
    if (!tryInclude(name)) f_.reporter.report(121, name.c_str());
    return;
  }
  for (std::size_t i = angle ? 1 : 0; i < includeDirs_.size(); ++i)
    if (tryInclude(includeDirs_[i] + name)) return;
  f_.reporter.report(310, name.c_str());
}

void Preprocessor::doLine() {
  Source& src = f_.source;
  if (!readDirectiveLine(LineText::Plain)) return;
  std::string& text = directive_;
  std::size_t p = src.SkipBlanks(text, 0);
  unsigned long number = 0;
  bool digits = false;
  bool expanded = false;
  bool readDigits = true;
  for (;;) {
    if (readDigits) {
      while (p < text.size() && IsDigitChar(static_cast<unsigned char>(text[p]))) {
        number = number * 10 + static_cast<unsigned>(text[p++] - '0');
        digits = true;
        if (number > Source::kMaxLine) {
          f_.reporter.report(320);
          return;
        }
      }
    }
    p = src.SkipBlanks(text, p);
    if (p >= text.size()) {
      if (!digits || number == 0)
        f_.reporter.report(320);
      else
        src.setPhysicalLine(static_cast<std::uint32_t>(number));
      return;
    }
    if (text[p] == '"') {
      if (number == 0) {
        f_.reporter.report(320);
        return;
      }
      std::size_t close = text.find('"', p + 1);
      if (close == std::string::npos) {
        f_.reporter.report(319);
      } else {
        std::string name = text.substr(p + 1, close - p - 1);
        if (src.SkipBlanks(text, close + 1) < text.size()) f_.reporter.report(599);
        if (name != src.currentName()) src.setCurrentName(name);
      }
      src.setPhysicalLine(static_cast<std::uint32_t>(number));
      return;
    }
    if (expanded) {
      if (number == 0) {
        f_.reporter.report(320);
      } else {
        f_.reporter.report(319);
        src.setPhysicalLine(static_cast<std::uint32_t>(number));
      }
      return;
    }
    // Something else: once, the rest is macro-expanded and read again.
    expanded = true;
    f_.macros.ExpandMacros(text, p, kDirectiveBuffer, false);
    readDigits = !digits;
    if (readDigits) p = src.SkipBlanks(text, p);
  }
}

void Preprocessor::doError() {
  if (!readDirectiveLine(LineText::Expanded)) return;
  std::size_t p = f_.source.SkipBlanks(directive_, 0);
  f_.reporter.report(331, directive_.c_str() + p);
}

void Preprocessor::doPragma() {
  if (!readDirectiveLine(LineText::Expanded)) return;
  if (f_.settings.preprocessOnly()) {
    // The directive's own newline ends the line, which keeps the count.
    f_.ir.writeRecord("#pragma%s", directive_.c_str());
    return;
  }
  if (f_.pragmaHandler) f_.pragmaHandler(f_, directive_);
}

void Preprocessor::DoPreprocessOnly() {
  Source& src = f_.source;
  IrWriter& ir = f_.ir;
  if (f_.settings.mode & 0x80) src.setCommentKeeping(true);
  std::string line;
  for (;;) {
    src.followPhysicalLine();
    bool inComment = src.inKeptComment();
    int c = src.GetChar();
    if (c < 0) break;
    if (c == '\n' || inComment) {
      ir.PutIrChar(c);
      continue;
    }
    if (!active_) {
      if (IsBlankOrTab(c)) {
        ir.PutIrChar(c);
        continue;
      }
      bool processing = src.commentProcessing();
      src.setCommentProcessing(false);
      src.SkipLine();
      src.setCommentProcessing(processing);
      ir.PutIrChar('\n');
      continue;
    }
    if (IsIdentOrDigit(c) || c == '"' || c == '\'' || (f_.settings.dbcs && IsLeadByte(c))) {
      src.ungetChar(c);
      line.clear();
      int last = src.ReadLineText(line, kLineBuffer);
      if (last == '\n') src.ungetChar('\n');
      f_.macros.ExpandMacros(line, 0, kLineBuffer, true);
      ir.write(line);
      continue;
    }
    ir.PutIrChar(c);
  }
  if (depth_ > 0) f_.reporter.report(327, "#if/#ifdef/#ifndef");
}

}  // namespace qrparse
