// Symbols, definitions, macro and string calls, recorded bodies and their
// replay, and the search of macro libraries.
#include <algorithm>

#include "run.h"
#include "toolchain/names.h"

namespace qrexpand {

namespace {

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

std::string key(const std::string& name) {
  return name.size() > static_cast<std::size_t>(kMaxNameLength) ? name.substr(0, kMaxNameLength) : name;
}

}  // namespace

Symbol* Run::findSymbol(const std::string& name) {
  auto it = symbolIndex_.find(key(name));
  return it == symbolIndex_.end() ? nullptr : &symbols_[it->second];
}

Symbol& Run::lookupMarked(const std::string& name, char mark, std::uint32_t listNo) {
  Symbol* sym = findSymbol(name);
  if (!sym) {
    Symbol s;
    s.id = static_cast<int>(symbols_.size());
    s.name = key(name);
    symbols_.push_back(std::move(s));
    symbolIndex_[key(name)] = symbols_.back().id;
    sym = &symbols_.back();
  }
  sym->referenced = true;
  if (xrefOn_) writeXref(*sym, mark, listNo);
  return *sym;
}

Symbol& Run::lookupRef(const std::string& name) { return lookupMarked(name, ' ', listNo_); }

Symbol& Run::lookupDef(const std::string& name, std::uint32_t listNo) { return lookupMarked(name, '#', listNo); }

void Run::defineValue(const std::string& name, std::int32_t value, bool xref) {
  bool on = xrefOn_;
  if (!xref) xrefOn_ = false;
  Symbol& sym = lookupDef(name, listNo_);
  xrefOn_ = on;
  sym.value = value;
  setDefinition(sym, kValue, std::string(), inputs_.empty() ? std::string() : currentFileName());
}

void Run::setDefinition(Symbol& sym, SymbolKind kind, std::string text, std::string file) {
  sym.kind = kind;
  sym.undefined = false;
  sym.text = std::move(text);
  sym.file = std::move(file);
  sym.params.clear();
  sym.locals.clear();
  sym.body.clear();
}

std::string Run::currentFileName() const {
  if (inputs_.empty()) return {};
  return inputs_.back().body ? std::string("Memfile") : inputs_.back().name;
}

bool Run::pushFrame(Line& line, int kind) {
  if (frames_.size() >= static_cast<std::size_t>(kMaxFrames)) {
    report(line, 212);
    return false;
  }
  frames_.push_back(Frame{kind, 1});
  return true;
}

// "?define(NAME) (text)" or "?define(NAME(P1, ...)) local L1 ... (" with
// its body on the following lines.
void Run::stmtDefine(Line& line, std::size_t& pos) {
  const std::string& s = line.raw;
  std::string name = nameOperand(line, pos);
  if (name.empty()) return;
  // A definition with an error is parsed to its end all the same, so that
  // its body is not taken for ordinary lines; it defines nothing.
  bool bad = false;
  if (Symbol* e = findSymbol(name); e && !e->undefined && e->kind <= kDefinedString) {
    report(line, 206);
    bad = true;
  }
  std::vector<std::string> params, locals;
  if (pos < s.size() && s[pos] == '(') {
    ++pos;
    for (;;) {
      while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == ',')) ++pos;
      if (pos >= s.size()) {
        report(line, 208);
        return;
      }
      if (s[pos] == ')') {
        ++pos;
        break;
      }
      std::string p = readWord(s, pos);
      if (p.empty()) {
        report(line, 201);
        return;
      }
      if (contains(params, p)) {
        report(line, 206);
        bad = true;
      }
      params.push_back(p);
    }
  }
  pos = skipBlanks(s, pos);
  if (pos >= s.size() || s[pos] != ')') {
    report(line, 208);
    return;
  }
  pos = skipBlanks(s, pos + 1);
  std::uint32_t defineListNo = line.listNo;
  std::string file = currentFileName();

  Line localLine;
  Line* holder = &line;
  if (pos < s.size() && s[pos] == '(' && !restIsBlank(s, pos + 1)) {
    // A string: the text up to the matching ")", kept as written.
    int depth = 1;
    std::size_t close = closingParen(s, pos + 1, depth);
    if (close == std::string::npos) {
      report(line, 208);
      return;
    }
    if (!params.empty() || !restIsBlank(s, close + 1)) {
      report(line, 201);
      return;
    }
    if (bad) return;
    setDefinition(lookupDef(name, defineListNo), kDefinedString, s.substr(pos + 1, close - pos - 1), file);
    pos = close + 1;
    return;
  }
  if (pos >= s.size() || s[pos] != '(') {
    // "local" here or at the start of the next line.
    std::size_t q = pos;
    if (restIsBlank(s, pos)) {
      const NextLineWord found = wordOnNextLine(line, localLine, "local", 201, q);
      if (found == NextLineWord::End) prematureEof();
      if (found != NextLineWord::Found) return;
      holder = &localLine;
    } else if (tc::lower_text(readWord(s, q)) != "local") {
      report(line, 201);
      return;
    }
    for (;;) {
      q = skipBlanks(holder->raw, q);
      if (restIsBlank(holder->raw, q)) {  // the list goes on on the next line
        holder->statement = true;
        emit(*holder);
        Line next;
        if (!readLine(next)) {
          prematureEof();
          return;
        }
        localLine = std::move(next);
        localLine.statement = true;
        holder = &localLine;
        q = 0;
        continue;
      }
      if (holder->raw[q] == '(') {
        if (restIsBlank(holder->raw, q + 1)) break;
        report(*holder, 201);  // a one-line text with local names
        emit(*holder);
        return;
      }
      std::string l = readWord(holder->raw, q);
      if (l.empty()) {
        report(*holder, 201);
        emit(*holder);
        return;
      }
      if (contains(params, l) || contains(locals, l)) {
        report(*holder, 206);
        bad = true;
      }
      locals.push_back(l);
    }
  }

  // The body: "(" ends the line that holds it.
  if (frames_.size() >= static_cast<std::size_t>(kMaxFrames)) {
    report(*holder, 212);
    emit(*holder);
    return;
  }
  holder->statement = true;
  emit(*holder);
  frames_.push_back(Frame{kFrameDefine, 1});
  ++recording_;
  std::vector<std::string> body;
  bool ok = recordBody(body);
  --recording_;
  popFrame();
  if (!ok || bad) return;
  Symbol& sym = lookupDef(name, defineListNo);
  sym.kind = params.empty() && locals.empty() ? kMacroPlain : kMacroArgs;
  sym.undefined = false;
  sym.params = std::move(params);
  sym.locals = std::move(locals);
  sym.body = std::move(body);
  sym.file = file;
  sym.text.clear();
}

// Records the lines up to the one whose ")" closes the top frame's body;
// false when the input ends first.
bool Run::recordBody(std::vector<std::string>& body) {
  frames_.back().depth = 1;
  for (;;) {
    Line r;
    if (!readLine(r)) {
      prematureEof();
      return false;
    }
    int depth = frames_.back().depth;
    std::size_t close = closingParen(r.raw, 0, depth);
    frames_.back().depth = depth;
    r.statement = true;
    if (close != std::string::npos) {
      if (firstNonBlank(r.raw) != close || !restIsBlank(r.raw, close + 1)) report(r, 201);
      emit(r);
      return true;
    }
    body.push_back(r.raw);
    emit(r);
  }
}

void Run::replay(const std::vector<std::string>& body) {
  Input in;
  in.entry = kEntryMemory;
  in.name = "Memfile";
  in.nameId = nameId(in.name);
  in.body = &body;
  inputs_.push_back(std::move(in));
  frames_.back().depth = 1;
  while (!exitFlag_) {
    Line b;
    if (!readLine(b)) break;
    if (runLine(b) == Scan::Closed) {
      b.statement = true;
      emit(b);
      break;
    }
  }
  pushback_.reset();  // a line peeked from this body goes with it
  inputs_.pop_back();
}

// A reference to a symbol: values and strings are put into out; a macro
// call (top level of a line only) takes the rest of the line.
void Run::reference(Line& line, std::size_t& pos, std::string& out, const std::string& name, bool top) {
  Symbol* sym = &lookupRef(name);
  if (sym->undefined && recording_ == 0 && !maclibs_.empty() && searchMaclibs(line, name)) sym = findSymbol(name);
  if (sym->undefined) {
    report(line, 205);
    out += trigger_;
    out += name;
    return;
  }
  switch (sym->kind) {
    case kValue:
      out += number(sym->value);
      return;
    case kAssignedString:
    case kDefinedString: {
      std::string text;
      int level = static_cast<int>(frames_.size());
      if (sym->kind == kDefinedString) {
        if (!pushFrame(line, kFrameCall)) return;
        expandString(line, sym->text, text);
        popFrame();
      } else {
        // An assigned string that names itself would never end.
        if (stringNesting_ >= kMaxFrames) {
          report(line, 212);
          return;
        }
        ++stringNesting_;
        expandString(line, sym->text, text);
        --stringNesting_;
      }
      if (level > kMaxFrames + 1) level = kMaxFrames + 1;
      if (line.budget[level] + static_cast<int>(text.size()) > kStringBudget) {
        report(line, 211);
        return;
      }
      line.budget[level] += static_cast<int>(text.size());
      out += text;
      return;
    }
    default:
      if (!top) {
        report(line, 201);
        out += trigger_;
        out += name;
        return;
      }
      callMacro(line, pos, *sym);
      return;
  }
}

void Run::expandString(Line& line, const std::string& text, std::string& out) {
  std::size_t p = 0;
  while (p < text.size()) {
    if (isLead(text, p)) {
      out.append(text, p, 2);
      p += 2;
    } else if (text[p] == trigger_) {
      expandItem(line, text, p, out);
    } else {
      out += text[p++];
    }
  }
}

void Run::callMacro(Line& line, std::size_t& pos, Symbol& sym) {
  const std::string& s = line.raw;
  line.statement = true;
  if (frames_.size() >= static_cast<std::size_t>(kMaxFrames)) {
    report(line, 212);
    return;
  }
  bool withNames = sym.kind == kMacroArgs;
  Substitution ctx;
  ctx.macro = &sym;
  int need = 0;
  if (withNames) {
    unsigned serial = serial_++;
    if (!sym.params.empty()) {
      if (pos >= s.size() || s[pos] != '(') {
        report(line, 207);
        return;
      }
      ++pos;
      for (std::size_t i = 0; i < sym.params.size(); ++i) {
        std::string arg;
        char t = readArg(line, s, pos, arg);
        if (t == 0) {
          report(line, 208);
          return;
        }
        ctx.paramText.push_back(std::move(arg));
        if (t == ')') break;
      }
    }
    ctx.paramText.resize(sym.params.size());
    for (const auto& l : sym.locals) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%03x", serial);
      ctx.localText.push_back(l + buf);
    }
    need = kHeaderBytes + kSlotBytes * static_cast<int>(sym.params.size() + sym.locals.size());
    if (expansionUsed_ + need > kExpansionStack) {
      report(line, 213);
      return;
    }
  }
  if (!restIsBlank(s, pos)) {
    report(line, 201);
    return;
  }
  std::size_t cut = macroCommentAt(s);
  if (cut != std::string::npos) line.stmt = s.substr(0, cut);
  emit(line);

  frames_.push_back(Frame{kFrameCall, 1});
  if (withNames) {
    expansionUsed_ += need;
    subst_.push_back(std::move(ctx));
  }
  replay(sym.body);
  if (withNames) {
    subst_.pop_back();
    expansionUsed_ -= need;
  }
  popFrame();
  exitFlag_ = false;
}

// Looks for "?define(NAME" in the named libraries and runs the first such
// definition, reading its body from the library.
bool Run::searchMaclibs(Line& line, const std::string& name) {
  for (std::size_t lib = 0; lib < maclibs_.size(); ++lib) {
    std::FILE* fp = tc::open_input(native(maclibs_[lib]));
    if (!fp) throw FatalError{20, maclibs_[lib]};
    Input in;
    in.entry = kEntryMaclib + static_cast<int>(lib);
    in.name = maclibs_[lib];
    in.nameId = nameId(in.name);
    in.fp = fp;
    inputs_.push_back(std::move(in));
    bool found = false;
    std::string text;
    bool tooLong = false;
    while (!found && readFileLine(inputs_.back(), text, tooLong)) {
      ++inputs_.back().lineNo;
      std::size_t p = firstNonBlank(text);
      if (p >= text.size() || text[p] != trigger_) continue;
      std::size_t q = p + 1;
      if (tc::lower_text(readWord(text, q)) != "define" || q >= text.size() || text[q] != '(') continue;
      std::size_t r = skipBlanks(text, q + 1);
      if (readWord(text, r) != name) continue;
      found = true;
      std::optional<Line> saved = std::move(pushback_);
      pushback_.reset();
      Line* savedTarget = silentTarget_;
      ++silent_;
      silentTarget_ = &line;
      Line d;
      d.raw = text;
      snapshot(d);
      d.statement = true;
      try {
        stmtDefine(d, q);
      } catch (...) {
        --silent_;
        silentTarget_ = savedTarget;
        throw;
      }
      --silent_;
      silentTarget_ = savedTarget;
      pushback_ = std::move(saved);
    }
    std::fclose(inputs_.back().fp);
    inputs_.pop_back();
    if (found) return true;
  }
  return false;
}

}  // namespace qrexpand
