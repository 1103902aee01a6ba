// The macro table, the options that change it, #define and #undef.
#include "macros.h"

#include <algorithm>
#include <ctime>

#include "charclass.h"
#include "front.h"
#include "irtext.h"
#include "preproc.h"
#include "source.h"
#include "toolchain/programtime.h"

namespace qrparse {

namespace {
constexpr std::size_t kBodyMax = 10240;
constexpr std::size_t kParamMax = 31;

void trimTrailingBlank(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}
}  // namespace

Macro* Macros::findMutable(std::string_view name, std::uint16_t hash) {
  for (Macro* m : chains_[hash & 31])
    if (m->hash == hash && m->name == name) return m;
  return nullptr;
}

const Macro* Macros::find(std::string_view name) const {
  std::uint16_t hash = HashName(name);
  for (const Macro* m : chains_[hash & 31])
    if (m->hash == hash && m->name == name) return m;
  return nullptr;
}

bool Macros::IsMacroDefined(std::string_view name) const { return find(name) != nullptr; }

Macro& Macros::enter(const std::string& name, int kind) {
  Macro& m = store_.emplace_back();
  m.name = name;
  m.hash = HashName(name);
  m.kind = kind;
  auto& chain = chains_[m.hash & 31];
  chain.insert(chain.begin(), &m);
  return m;
}

void Macros::EnterMacro(int kind, const std::string& name, const std::optional<std::string>& text) {
  if (Macro* old = findMutable(name, HashName(name))) {
    if (old->kind != kind || !old->hasText || !text || old->body != *text) f_.reporter.report(322, name.c_str());
    return;
  }
  Macro& m = enter(name, kind);
  m.hasText = text.has_value();
  if (text) m.body = *text;
}

void Macros::EnterFirstGroup() {
  EnterMacro(kMacroDefined, "defined", std::nullopt);
  EnterMacro(kMacroDate, "__DATE__", std::nullopt);
  EnterMacro(kMacroTime, "__TIME__", std::nullopt);
  EnterMacro(kMacroFile, "__FILE__", std::nullopt);
  EnterMacro(kMacroLine, "__LINE__", std::nullopt);
  EnterMacro(kMacroFixed, "__Xmsdos__", std::string("1"));
  EnterMacro(kMacroFixed, "__VANTORI__", std::string("1"));
}

void Macros::EnterLateGroup() {
  EnterMacro(kMacroFixed, "__STDC__", std::string(f_.settings.strictAnsi ? "1" : "0"));
  EnterMacro(kMacroFixed, "__Vorn__", std::string("1"));
}

void Macros::DefineOptionMacro(const std::string& arg) {
  if (arg.empty() || !IsIdentStart(static_cast<unsigned char>(arg[0]))) {
    f_.reporter.report(313);
    return;
  }
  std::size_t end = 0;
  while (end < arg.size() && IsIdentOrDigit(static_cast<unsigned char>(arg[end]))) ++end;
  std::string name = arg.substr(0, end);
  if (name.size() >= kNameWarn) f_.reporter.reportLongIdentifier(name);
  std::string text;
  if (end == arg.size()) {
    text = "1";
  } else if (arg[end] == '=') {
    text = arg.substr(end + 1);
  } else {
    f_.reporter.report(313);
    return;
  }
  EnterMacro(kMacroObject, name, text);
}

void Macros::UndefineMacro(std::string_view name, bool forced) {
  std::uint16_t hash = HashName(name);
  auto& chain = chains_[hash & 31];
  for (auto it = chain.begin(); it != chain.end(); ++it) {
    if ((*it)->hash != hash || (*it)->name != name) continue;
    if (!forced && (*it)->kind < kMacroObject) return;
    chain.erase(it);
    return;
  }
}

void Macros::UndefineOptionMacro(bool forced, const std::optional<std::string>& name) {
  if (forced) {
    if (!name || name->empty()) {
      f_.reporter.report(313);
      return;
    }
    UndefineMacro(*name, true);
    return;
  }
  for (const char* n : {"__LINE__", "__FILE__", "__DATE__", "__TIME__", "__STDC__", "__Xmsdos__"})
    UndefineMacro(n, true);
}

std::string Macros::predefinedText(const Macro& m) {
  switch (m.kind) {
    case kMacroFile: {
      std::string text = "\"";
      for (char c : f_.source.currentName()) {
        if (c == '\\') text += '\\';
        text += c;
      }
      return text + "\"";
    }
    case kMacroLine:
      return std::to_string(f_.source.logicalLine());
    case kMacroDate:
    case kMacroTime: {
      if (!date_) {
        const std::tm local = tc::program_local_time();
        char text[64];
        std::strftime(text, sizeof text, "\"%b %d %Y\"", &local);
        date_ = text;
        std::strftime(text, sizeof text, "\"%H:%M:%S\"", &local);
        time_ = text;
      }
      return m.kind == kMacroDate ? *date_ : *time_;
    }
    default:
      return m.body;
  }
}

int Macros::nextNonBlank() {
  int c;
  do c = f_.source.GetChar();
  while (IsBlankOrTab(c));
  return c;
}

void Macros::putBody(std::string& body, char c) {
  if (body.size() >= kBodyMax) f_.reporter.report(150);
  body.push_back(c);
}

bool Macros::bodyWhite(int& c, std::string& body) {
  if (!IsWhite(c)) return false;
  if (!body.empty() && body.back() != ' ') putBody(body, ' ');
  c = f_.source.GetChar();
  return true;
}

void Macros::pasteLeft(std::string& body) {
  trimTrailingBlank(body);
  if (body.empty()) f_.reporter.report(596);
}

int Macros::pasteRight() {
  int c = nextNonBlank();
  if (c < 0 || c == '\n') f_.reporter.report(597);
  return c;
}

// The rest of a #define line after an object-like name: white space runs
// as one blank, literals whole, "##" joining its neighbours.
std::string Macros::readObjectBody() {
  Source& src = f_.source;
  std::string body;
  auto put = [&](char c) { putBody(body, c); };
  int c = nextNonBlank();
  while (c >= 0 && c != '\n') {
    if (bodyWhite(c, body)) continue;
    if (c == '"' || c == '\'') {
      src.ReadQuoted(c, body);
      if (body.size() > kBodyMax) f_.reporter.report(150);
      c = src.GetChar();
      continue;
    }
    if (c == '#') {
      int next = src.GetChar();
      if (next != '#') {
        put('#');
        c = next;
        continue;
      }
      pasteLeft(body);
      c = pasteRight();
      continue;
    }
    put(static_cast<char>(c));
    c = src.GetChar();
  }
  trimTrailingBlank(body);
  return body;
}

// The parameter list after "("; false when the line ended inside it.
bool Macros::readParameters(std::vector<std::string>& params) {
  Source& src = f_.source;
  auto addParam = [&](const std::string& name) {
    if (params.size() >= kParamMax) {
      f_.reporter.report(364);
      params.back() = name;
      return;
    }
    params.push_back(name);
  };
  int c = nextNonBlank();
  if (c == ')') return true;
  for (;;) {
    while (IsBlankOrTab(c)) c = src.GetChar();
    std::string word;
    while (IsIdentOrDigit(c)) {
      word.push_back(static_cast<char>(c));
      c = src.GetChar();
    }
    while (IsBlankOrTab(c)) c = src.GetChar();
    bool bad = word.empty() || IsDigitChar(static_cast<unsigned char>(word[0])) ||
               std::find(params.begin(), params.end(), word) != params.end();
    if (!bad && c != ',' && c != ')' && c >= 0 && c != '\n') {
      // Other text where a comma or ")" belongs: on to the next one.
      std::string junk = word;
      while (c >= 0 && c != '\n' && c != ',' && c != ')') {
        junk.push_back(static_cast<char>(c));
        c = src.GetChar();
      }
      f_.reporter.report(314, junk.c_str());
    } else if (bad) {
      if (word.empty() && c >= 0 && c != '\n' && c != ',' && c != ')') word.push_back(static_cast<char>(c));
      f_.reporter.report(314, word.c_str());
      while (c >= 0 && c != '\n' && c != ',' && c != ')') c = src.GetChar();
    } else {
      addParam(word);
    }
    if (c == ',') {
      c = src.GetChar();
      continue;
    }
    if (c == ')') return true;
    if (!bad) f_.reporter.report(314, "");
    src.ungetChar(c);
    return false;
  }
}

// The coded body of a function-like macro, up to the end of the line.
std::string Macros::readFunctionBody(const std::vector<std::string>& params) {
  Source& src = f_.source;
  std::string body;
  auto put = [&](unsigned char b) { putBody(body, static_cast<char>(b)); };
  auto paramIndex = [&](const std::string& word) -> int {
    auto it = std::find(params.begin(), params.end(), word);
    return it == params.end() ? -1 : static_cast<int>(it - params.begin());
  };
  bool expectParam = false;  // after "#"
  int c = nextNonBlank();
  while (c >= 0 && c != '\n') {
    if (bodyWhite(c, body)) continue;
    bool wasExpecting = expectParam;
    expectParam = false;
    if (IsIdentOrDigit(c)) {
      std::string word;
      while (IsIdentOrDigit(c)) {
        word.push_back(static_cast<char>(c));
        c = src.GetChar();
      }
      int index = word.size() <= kNameWarn ? paramIndex(word) : -1;
      if (index >= 0) {
        put(static_cast<unsigned char>(kParam0 + index));
      } else {
        if (wasExpecting) f_.reporter.report(598);
        for (char w : word) put(static_cast<unsigned char>(w));
      }
      continue;
    }
    if (wasExpecting) f_.reporter.report(598);
    if (c == '"' || c == '\'') {
      std::string literal;
      src.ReadQuoted(c, literal);
      std::size_t n = literal.size();
      if (c == '\'') {
        if (n > 255) f_.reporter.report(150);
        put(kCharLit);
        put(static_cast<unsigned char>(n));
      } else {
        if (n > 1020) f_.reporter.report(150);
        std::size_t extra = n <= 255 ? 0 : (n - 1) / 255;
        put(static_cast<unsigned char>(kStrLit + extra));
        put(static_cast<unsigned char>(n - 255 * extra));
      }
      for (char l : literal) put(static_cast<unsigned char>(l));
      c = src.GetChar();
      continue;
    }
    if (c == '#') {
      int next = src.GetChar();
      if (next == '#') {
        pasteLeft(body);
        put(kPaste);
        c = pasteRight();
        continue;
      }
      put(kStringize);
      c = next;
      while (IsBlankOrTab(c)) c = src.GetChar();
      expectParam = true;
      continue;
    }
    // A byte of the code range stands for itself behind a marker.
    if (c >= kParam0) put(kRawByte);
    put(static_cast<unsigned char>(c));
    c = src.GetChar();
  }
  if (expectParam) f_.reporter.report(598);
  trimTrailingBlank(body);
  return body;
}

void Macros::writeDefineRecord(const std::string& name, const std::string& body) {
  if (!(f_.settings.debugBits & kDebugDefines) || body.empty() || body.find('"') != std::string::npos) return;
  if (f_.settings.preprocessOnly())
    f_.ir.writeRecord("#pragma define %.*s %s", 1023, name.c_str(), body.c_str());
  else if (f_.initializerMode == 0)
    f_.ir.writeRecord("DEFINE,%.*s,%s\n", 1023, name.c_str(), body.c_str());
}

void Macros::DoDefine() {
  Source& src = f_.source;
  if (!f_.pp.active()) {
    src.SkipLine();
    return;
  }
  src.PeekNonBlank();
  std::string name;
  std::size_t length = src.ReadWord(name, 10240);
  if (length > kNameWarn) f_.reporter.reportLongIdentifier(name);
  if (name.empty() || IsDigitChar(static_cast<unsigned char>(name[0]))) {
    f_.reporter.report(313);
    src.SkipLine();
    return;
  }
  Macro* old = findMutable(name, HashName(name));
  if (src.lookahead() == '(') {
    src.GetChar();
    std::vector<std::string> params;
    bool complete = readParameters(params);
    std::string body = complete ? readFunctionBody(params) : std::string();
    if (!complete) src.SkipLine();
    std::string paramText;
    for (const std::string& p : params) paramText += (paramText.empty() ? "" : ",") + p;
    int kind = static_cast<int>(params.size());
    if (old) {
      if (old->kind != kind || old->params != paramText || old->body != body) f_.reporter.report(322, name.c_str());
      return;
    }
    Macro& m = enter(name, kind);
    m.params = paramText;
    m.body = body;
    return;
  }
  if (!IsWhite(src.lookahead())) {
    f_.reporter.report(313);
    src.SkipLine();
    return;
  }
  std::string body = readObjectBody();
  if (old) {
    if (old->kind != kMacroObject || old->body != body) f_.reporter.report(322, name.c_str());
    return;
  }
  enter(name, kMacroObject).body = body;
  writeDefineRecord(name, body);
}

void Macros::DoUndef() {
  Source& src = f_.source;
  if (!f_.pp.active()) {
    src.SkipLine();
    return;
  }
  std::optional<std::string> name = f_.pp.ReadDirectiveName();
  if (name) UndefineMacro(*name, false);
}

}  // namespace qrparse
