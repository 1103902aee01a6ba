// Inline functions and builtin libraries.  The recorded texts are kept in
// memory (no file of their own); a builtin file read from disk is appended
// to them with its line ends made plain.
#include "inline.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "arena.h"
#include "charclass.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "irtext.h"
#include "outstream.h"
#include "preproc.h"
#include "source.h"
#include "toolchain/names.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"

namespace qrparse {

namespace {

constexpr std::size_t kIndexName = 1023;
constexpr std::size_t kHeaderBytes = 10;   // "%08lu" CR LF
constexpr std::size_t kIndexBytes = 1035;  // name, " ,", "%08lu", CR LF

// Keyword classes of recorded records.
int IlClass(std::string_view k) {
  static const char* const kRenumbered[] = {
      "=",  "+=", "-=", "*=",  "/=",   "%=",    "&=",    "|=",    "^=",    ">>=",    "<<=",  "+",    "-",  "*",
      "/",  "%",  "&",  "|",   "^",    "<<",    ">>",    "~",     "UPLUS", "UMINUS", "ADDR", "==",   "!=", "<",
      "<=", ">",  ">=", "JMP", "TRUE", "FALSE", "CCALL", "CCALP", "ACALL", "ACALP",  "CARG", "AARG", "LAB"};
  for (const char* w : kRenumbered)
    if (k == w) return 0;
  if (k == "asm" || k == "ASM" || k == "DISINT") return 1;
  if (k == "BEGIN") return 2;
  if (k == "END") return 3;
  if (k == "{" || k == "}") return 4;
  if (k == "FILE" || k == "LINE" || k == "DEFINE" || k == "STACK" || k == "OPT" || k == "LOOP") return 5;
  return -1;
}

std::vector<std::string> IlSplit(std::string_view line) {
  std::vector<std::string> out;
  std::size_t s = 0;
  for (;;) {
    std::size_t c = line.find(',', s);
    out.emplace_back(line.substr(s, c == std::string_view::npos ? std::string_view::npos : c - s));
    if (c == std::string_view::npos) break;
    s = c + 1;
  }
  return out;
}

std::string IlJoin(const std::vector<std::string>& f, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < f.size(); ++i) {
    if (i > from) out += ',';
    out += f[i];
  }
  return out;
}

bool IlNumber(std::string_view s, unsigned long& v) {
  if (s.empty()) return false;
  v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  return true;
}

// One expansion: the maps from recorded numbers to the caller's.
class IlExpansion {
 public:
  IlExpansion(Front& f, TypeTable* types, InlineEntry& e, const std::vector<std::string>& args,
              std::uint16_t resultTemp)
      : f_(f), types_table_(types), entry_(e), args_(args), resultTemp_(resultTemp) {}

  // Returns false at the end of the function's text.
  void line(std::string_view l);
  bool done() const { return done_; }
  bool assigned() const { return assigned_; }
  std::uint16_t exitLabel = 0;
  std::uint16_t block = 0;
  bool ownSeen = false;
  // Names the caller's scopes are asked for; null asks nothing.
  Declarations* decls = nullptr;
  std::set<std::string>* undefined = nullptr;

 private:
  std::uint16_t mapped(std::map<unsigned long, std::uint16_t>& m, unsigned long old,
                       std::uint16_t (IlExpansion::*take)());
  std::uint16_t takeLabel() { return f_.ir.newLabel(); }
  std::uint16_t takeTemp();
  std::uint16_t takeAuto() { return f_.ir.newAuto(); }
  std::uint16_t takeStatic() { return f_.ir.newStatic(); }
  std::uint16_t takeCall() { return f_.ir.newAdeclCall(); }
  std::uint16_t takeType();
  std::uint16_t takeBlock() { return f_.ir.newBlock(); }
  // The block that table lines name: the innermost bracket kept, else the
  // expansion's own.
  std::uint16_t lineBlock() const { return inner_.empty() ? block : inner_.back(); }
  std::string type(std::string_view field);
  std::string operand(const std::string& field);
  void typeLine(std::string_view l);
  void tableLine(std::string_view l);
  void record(std::string_view l);
  void dataLine(std::string_view l);

  Front& f_;
  TypeTable* types_table_;
  InlineEntry& entry_;
  const std::vector<std::string>& args_;
  std::uint16_t resultTemp_;
  std::map<unsigned long, std::uint16_t> temps_, labels_, autos_, params_, statics_, calls_, types_, blocks_;
  // Inner block brackets kept under the type-debug letter.
  std::vector<std::uint16_t> inner_;
  bool begun_ = false;
  bool assigned_ = false;
  bool done_ = false;
  int depth_ = 0;
  // What "\t," lines belong to: 0 data, 1 members, 2 enumerators, 3
  // parameters, 4 skipped data.
  int follow_ = 0;
  int param_ = 0;
  int paramCount_ = -1;
};

// The number only: the recorded table line is written renumbered.
std::uint16_t IlExpansion::takeTemp() { return f_.ir.takeTemporaryNumber(); }

std::uint16_t IlExpansion::takeType() { return types_table_ ? types_table_->takeLocalIndex() : 0; }

std::uint16_t IlExpansion::mapped(std::map<unsigned long, std::uint16_t>& m, unsigned long old,
                                  std::uint16_t (IlExpansion::*take)()) {
  auto it = m.find(old);
  if (it != m.end()) return it->second;
  std::uint16_t n = (this->*take)();
  m[old] = n;
  return n;
}

std::string IlExpansion::type(std::string_view field) {
  unsigned long v;
  if (!IlNumber(field, v) || v < 64) return std::string(field);
  return std::to_string(mapped(types_, v, &IlExpansion::takeType));
}

std::string IlExpansion::operand(const std::string& field) {
  if (field.empty()) return field;
  std::string star = field[0] == '*' ? "*" : "";
  std::string_view f = std::string_view(field).substr(star.size());
  if (f.empty()) return field;
  unsigned long n = 0;
  bool num = IlNumber(f.substr(1), n);
  switch (f[0]) {
    case '@':
      // A function or file-scope object the body names must be known here.
      // A static of a recorded body ("@..S%u") is no name of the caller's.
      if (decls && f.size() > 2 && (f[1] == '_' || f[1] == '.') && f.substr(1, 3) != "..S") {
        std::string name(f.substr(2));
        if (!decls->declaredOutside(name.c_str()) && undefined && undefined->insert(name).second)
          f_.reporter.report(256, name.c_str());
      }
      break;
    case 'A':
      assigned_ = true;
      return star + IrFormat("T%u", unsigned{resultTemp_});
    case 'C':
      if (num) return star + std::to_string(mapped(calls_, n, &IlExpansion::takeCall));
      break;
    case 'I':
      if (num) return star + IrFormat("I%u", unsigned{mapped(autos_, n, &IlExpansion::takeAuto)});
      break;
    case 'L':
      if (num) return star + IrFormat("L%u", unsigned{mapped(labels_, n, &IlExpansion::takeLabel)});
      break;
    case 'P':
      if (num) {
        auto it = params_.find(n);
        return star + IrFormat("I%u", static_cast<unsigned>(it != params_.end() ? it->second : 0));
      }
      break;
    case 'S':
      if (num && !(entry_.state & 2))
        return star + IrFormat("S%u", unsigned{mapped(statics_, n, &IlExpansion::takeStatic)});
      break;
    case 'T':
      if (num) return star + IrFormat("T%u", unsigned{mapped(temps_, n, &IlExpansion::takeTemp)});
      break;
    default:
      break;
  }
  return field;
}

void IlExpansion::typeLine(std::string_view l) {
  std::vector<std::string> f = IlSplit(l.substr(1));
  if (f.size() < 2) return;
  unsigned long old;
  if (!IlNumber(f[0], old)) return;
  std::uint16_t n = mapped(types_, old, &IlExpansion::takeType);
  char letter = f[1].empty() ? ' ' : f[1][0];
  follow_ = 0;
  if (letter == 'x') {
    // A function type; the function's own line brings its parameters.
    bool own = begun_ && !ownSeen && f.size() >= 6 && f[2] != "\"\"";
    std::string conv = f.size() >= 4 ? f[3] : "c";
    std::string result = f.size() >= 5 ? type(f[4]) : "6";
    f_.ir.writeRecord("\t%u,x,\"\",%s,%s,-1\n", unsigned{n}, conv.c_str(), result.c_str());
    if (own) {
      ownSeen = true;
      unsigned long count = 0;
      IlNumber(f[5], count);
      paramCount_ = static_cast<int>(count);
      if (args_.size() < count) f_.reporter.report(380, entry_.name.c_str());
      if (args_.size() > count && f[5] != "-1") f_.reporter.report(381, entry_.name.c_str());
      follow_ = 3;
      param_ = 0;
    }
    return;
  }
  if (letter == 't') {
    std::string target = type(f.back());
    f.back() = target;
    f[0] = std::to_string(n);
    f_.ir.writeRecord("\t%s\n", IlJoin(f).c_str());
    return;
  }
  if (letter == 'n' || letter == 's' || letter == 'u') {
    f[0] = std::to_string(n);
    f_.ir.writeRecord("\t%s\n", IlJoin(f).c_str());
    follow_ = letter == 'n' ? 2 : 1;
    return;
  }
  f[0] = std::to_string(n);
  if (f.size() >= 3) f[2] = type(f[2]);
  f_.ir.writeRecord("\t%s\n", IlJoin(f).c_str());
}

void IlExpansion::dataLine(std::string_view l) {
  if (follow_ == 4) return;
  if (follow_ == 2) {
    f_.ir.writeRecord("%.*s\n", static_cast<int>(l.size()), l.data());
    return;
  }
  std::vector<std::string> f = IlSplit(l.substr(2));
  if (follow_ == 1 && f.size() >= 2) {
    f[1] = type(f[1]);
    f_.ir.writeRecord("\t,%s\n", IlJoin(f).c_str());
    return;
  }
  if (follow_ == 3 && f.size() >= 2) {
    // A parameter becomes an automatic, assigned from its argument.
    std::uint16_t a = f_.ir.newAuto();
    ++param_;
    params_[static_cast<unsigned long>(param_)] = a;
    std::string storage = f.size() >= 3 ? f[2] : "1";
    f_.ir.writeRecord("\tI%u,%s,%s,%s,%u\n", unsigned{a}, f[0].c_str(), type(f[1]).c_str(), storage.c_str(),
                      unsigned{block});
    if (static_cast<std::size_t>(param_) <= args_.size())
      f_.ir.writeRecord("=,I%u,%s,I%u\n", unsigned{a}, args_[static_cast<std::size_t>(param_ - 1)].c_str(),
                        unsigned{a});
    return;
  }
  // Data items: references to statics follow the statics' numbers.
  std::string text(l.substr(2));
  if (!text.empty() && std::strchr("SZFDX", text[0])) {
    f_.ir.writeRecord("\t,%s\n", text.c_str());
    return;
  }
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == 'S' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
        (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))) && !(entry_.state & 2)) {
      std::size_t j = i + 1;
      unsigned long v = 0;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
        v = v * 10 + static_cast<unsigned long>(text[j++] - '0');
      out += IrFormat("S%u", unsigned{mapped(statics_, v, &IlExpansion::takeStatic)});
      i = j;
      continue;
    }
    out.push_back(text[i++]);
  }
  f_.ir.writeRecord("\t,%s\n", out.c_str());
}

void IlExpansion::tableLine(std::string_view l) {
  std::vector<std::string> f = IlSplit(l.substr(1));
  char c = f[0].empty() ? ' ' : f[0][0];
  follow_ = 0;
  if (c == '@' && f.size() >= 5) {
    bool skip = (entry_.state & 0x22) == 0x22;
    if (skip) {
      follow_ = 4;
      return;
    }
    std::string storage = f[3] == "5" ? "5" : "6";
    f[2] = type(f[2]);
    f[3] = storage;
    f[4] = std::to_string(lineBlock());
    f_.ir.writeRecord("\t%s\n", IlJoin(f).c_str());
    return;
  }
  unsigned long n = 0;
  bool num = !f[0].empty() && IlNumber(std::string_view(f[0]).substr(1), n);
  if (c == 'I' && num && f.size() >= 4) {
    std::uint16_t a = mapped(autos_, n, &IlExpansion::takeAuto);
    f_.ir.writeRecord("\tI%u,%s,%s,%s,%u\n", unsigned{a}, f[1].c_str(), type(f[2]).c_str(), f[3].c_str(),
                      unsigned{lineBlock()});
    return;
  }
  if (c == 'S' && num && f.size() >= 5) {
    std::uint16_t s = mapped(statics_, n, &IlExpansion::takeStatic);
    f[0] = IrFormat("S%u", unsigned{s});
    f[2] = type(f[2]);
    f[3] = "3";
    f[4] = std::to_string(lineBlock());
    f_.ir.writeRecord("\t%s\n", IlJoin(f).c_str());
    return;
  }
  if (c == 'T' && num && f.size() >= 2) {
    std::uint16_t t = mapped(temps_, n, &IlExpansion::takeTemp);
    f_.ir.writeRecord("\tT%u,%s\n", unsigned{t}, type(f[1]).c_str());
    return;
  }
  f_.ir.writeRecord("%.*s\n", static_cast<int>(l.size()), l.data());
}

void IlExpansion::record(std::string_view l) {
  std::vector<std::string> f = IlSplit(l);
  int cls = IlClass(f[0]);
  switch (cls) {
    case 0:
      for (std::size_t i = 1; i < f.size(); ++i) f[i] = operand(f[i]);
      f_.ir.writeRecord("%s\n", IlJoin(f).c_str());
      return;
    case 1:
    case 5:
      f_.ir.writeRecord("%.*s\n", static_cast<int>(l.size()), l.data());
      return;
    case 2:
      begun_ = true;
      return;
    case 3:
      f_.ir.writeRecord("JMP,L%u\n", unsigned{exitLabel});
      return;
    case 4: {
      // The function's own brackets end the text; inner ones are kept,
      // renumbered, under the type-debug letter only.
      bool keep = (f_.settings.debugBits & kDebugTypes) != 0;
      if (f[0] == "{") {
        unsigned long n = 0;
        if (++depth_ > 1 && keep && f.size() >= 2 && IlNumber(f[1], n)) {
          std::uint16_t b = mapped(blocks_, n, &IlExpansion::takeBlock);
          inner_.push_back(b);
          f_.ir.writeRecord("{,%u\n", unsigned{b});
        }
        return;
      }
      if (--depth_ <= 0) {
        done_ = true;
      } else if (keep && !inner_.empty()) {
        f_.ir.writeRecord("},%u\n", unsigned{inner_.back()});
        inner_.pop_back();
      }
      return;
    }
    default:
      f_.reporter.report(701, "inline");
      return;
  }
}

void IlExpansion::line(std::string_view l) {
  if (l.empty()) return;
  if (l[0] == '\t') {
    if (l.size() > 1 && std::isdigit(static_cast<unsigned char>(l[1]))) {
      typeLine(l);
      return;
    }
    if (l.size() > 1 && l[1] == ',') {
      dataLine(l);
      return;
    }
    tableLine(l);
    return;
  }
  record(l);
}

}  // namespace

struct InlineLibrary::Store : public OutStream {
  bool failed() const override { return false; }
  std::string text;

 protected:
  void put(std::string_view bytes) override { text.append(bytes); }
};

InlineLibrary::InlineLibrary(Front& f) : f_(f), store_(std::make_unique<Store>()) {}
InlineLibrary::~InlineLibrary() = default;

bool InlineLibrary::builtinLibraryMode() const { return f_.settings.builtinLibrary; }

Symbol* InlineLibrary::functionSymbol(const char* name, bool create) {
  if (!decls) return nullptr;
  Symbol* s = decls->fileScopeObject(name);
  if (!s && create) s = decls->implicitFunction(name, HashName(name), nullptr, false);
  return s;
}

bool InlineLibrary::usable(Symbol* s, const char* name) {
  if (s->cls != kClassFunction || (s->flags & kSymInitialized)) {
    f_.reporter.report(262, name);
    return false;
  }
  const Type* t = Stripped(s->type);
  if (t && t->kind != kKindFunctionA && t->kind != kKindFunctionC) {
    f_.reporter.report(385, name);
    return false;
  }
  return true;
}

void InlineLibrary::bind(Symbol* s, InlineEntry* e, const char* name) {
  if (s && usable(s, name)) bound_[s] = e;
}

void InlineLibrary::declareInline(const char* name) {
  if (builtinLibraryMode() || !decls) return;
  Symbol* s = functionSymbol(name, true);
  if (s && usable(s, name)) s->inlineMarked = true;
}

void InlineLibrary::switchInline(bool on, const char* name) {
  std::uint16_t hash = name ? HashName(name) : 0;
  for (auto& e : entries_) {
    if (name && (e->hash != hash || e->name != name)) continue;
    if (on)
      e->state = static_cast<std::uint8_t>(e->state & ~0x08);
    else
      e->state |= 0x08;
  }
}

InlineEntry* InlineLibrary::entryOf(const Symbol* fn) const {
  auto it = bound_.find(fn);
  if (it == bound_.end() || (it->second->state & 0x08) || !(it->second->state & 3)) return nullptr;
  return it->second;
}

void InlineLibrary::functionStart(Symbol* fn, const char* name) {
  if (builtinLibraryMode()) {
    if (index_.empty()) index_.push_back(IndexNode{"", 0});
    index_.back().name = name ? name : "";
    return;
  }
  if (!fn || !fn->inlineMarked) return;
  const Type* t = fn->type ? TypeTable::strip(const_cast<Type*>(fn->type)) : nullptr;
  if (t && t->kind != kKindFunctionA && t->kind != kKindFunctionC) {
    f_.reporter.report(385, fn->name ? fn->name : "");
    return;
  }
  auto e = std::make_unique<InlineEntry>();
  e->name = fn->name ? fn->name : "";
  e->hash = HashName(e->name);
  e->offset = store_->text.size();
  current_ = e.get();
  bound_[fn] = e.get();
  entries_.push_back(std::move(e));
  recording_ = true;
  f_.ir.collectingInline = true;
  saved_ = f_.ir.stream();
  f_.ir.setStream(store_.get());
}

void InlineLibrary::functionEnd() {
  if (builtinLibraryMode()) {
    index_.push_back(IndexNode{"", store_->text.size()});
    return;
  }
  if (!recording_) return;
  if (current_) current_->state = 2;
  recording_ = false;
  f_.ir.collectingInline = false;
  f_.ir.setStream(saved_);
  current_ = nullptr;
}

void InlineLibrary::libraryStart() {
  saved_ = f_.ir.stream();
  f_.ir.setStream(store_.get());
  index_.clear();
  index_.push_back(IndexNode{"", 0});
}

std::string InlineLibrary::libraryText() const {
  // The last node is the one opened after the last function.
  std::size_t n = index_.empty() ? 0 : index_.size() - 1;
  const std::string& q = store_->text;
  std::string out = IrFormat("%08lu\r\n", static_cast<unsigned long>(n));
  std::size_t base = kHeaderBytes + kIndexBytes * n;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t at = index_[i].offset;
    std::size_t lines = 0;
    for (std::size_t j = 0; j < at && j < q.size(); ++j)
      if (q[j] == '\n') ++lines;
    std::string name = index_[i].name.substr(0, kIndexName);
    out += IrFormat("%-*s ,%08lu\r\n", static_cast<int>(kIndexName), name.c_str(),
                    static_cast<unsigned long>(base + at + lines));
  }
  tc::append_crlf(out, q);
  return out;
}

void InlineLibrary::libraryEnd() {
  f_.ir.setStream(saved_);
  if (saved_) saved_->writeBinary(libraryText());
}

void InlineLibrary::readBuiltinFile(int search, const std::string& name) {
  std::string bytes;
  bool found = false;
  auto tryRead = [&bytes](const std::string& path) {
    std::string native = zw::ToNative(path);
    return !native.empty() && zw::ReadWholeFile(native, bytes);
  };
  if (search == 0 || (!name.empty() && name[0] == '\\') || name.find(':') != std::string::npos) {
    found = tryRead(name);
  } else {
    const std::vector<std::string>& dirs = f_.pp.includeDirs();
    for (std::size_t i = search == 1 ? 0 : 1; i < dirs.size() && !found; ++i) found = tryRead(dirs[i] + name);
  }
  if (!found) {
    f_.reporter.report(383, name.c_str());
    return;
  }
  // The header tells the line end the file was written with: CR LF, or a
  // plain LF; anything else is refused rather than misread.
  std::size_t lineEnd = 0;
  if (bytes.size() >= 10 && bytes[8] == '\r' && bytes[9] == '\n')
    lineEnd = 2;
  else if (bytes.size() >= 9 && bytes[8] == '\n')
    lineEnd = 1;
  if (!lineEnd) {
    f_.reporter.report(124);
    return;
  }
  if (!std::isdigit(static_cast<unsigned char>(bytes[0]))) {
    f_.reporter.report(383, name.c_str());
    return;
  }
  unsigned long n = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(bytes[i]))) {
      f_.reporter.report(124);
      return;
    }
    n = n * 10 + static_cast<unsigned long>(bytes[i] - '0');
  }
  std::size_t header = 8 + lineEnd;
  std::size_t indexLine = kIndexName + 2 + 8 + lineEnd;
  if (n > (bytes.size() - header) / indexLine) {
    f_.reporter.report(124);
    return;
  }
  std::size_t region = header + indexLine * n;
  std::string_view text = std::string_view(bytes).substr(region);
  struct Item {
    std::string name;
    std::size_t offset;
  };
  std::vector<Item> items;
  for (unsigned long i = 0; i < n; ++i) {
    std::string_view l = std::string_view(bytes).substr(header + indexLine * i, indexLine);
    bool endOk = lineEnd == 2 ? l.substr(indexLine - 2) == "\r\n" : l.back() == '\n';
    std::string_view digits = l.substr(kIndexName + 2, 8);
    unsigned long offset = 0;
    if (!endOk || l.substr(kIndexName, 2) != " ," || !IlNumber(digits, offset) || offset < region ||
        offset > bytes.size()) {
      f_.reporter.report(124);
      return;
    }
    std::string_view nm = l.substr(0, kIndexName);
    std::size_t blank = nm.find(' ');
    // The offset counts the file's bytes: without its CRs in the store.
    // It must point at the start of a line of the texts.
    std::size_t rel = offset - region;
    if (rel > text.size() || (rel > 0 && text[rel - 1] != '\n')) {
      f_.reporter.report(124);
      return;
    }
    std::size_t crs = 0;
    for (std::size_t j = 0; j + 1 < rel && j + 1 < text.size(); ++j)
      if (text[j] == '\r' && text[j + 1] == '\n') ++crs;
    items.push_back(Item{std::string(nm.substr(0, blank)), rel - crs});
  }
  std::size_t base = store_->text.size();
  // Append the texts with plain line ends.
  for (std::size_t j = 0; j < text.size(); ++j) {
    if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') continue;
    store_->text.push_back(text[j]);
  }
  if (!store_->text.empty() && store_->text.back() != '\n') store_->text.push_back('\n');
  for (const Item& it : items) {
    auto e = std::make_unique<InlineEntry>();
    e->state = 1;
    e->name = it.name;
    e->hash = HashName(it.name);
    e->offset = base + it.offset;
    InlineEntry* raw = e.get();
    entries_.push_back(std::move(e));
    if (Symbol* s = functionSymbol(it.name.c_str(), true)) bind(s, raw, it.name.c_str());
  }
}

void InlineLibrary::expand(const Symbol* fn, const std::vector<std::string>& args, Leaf* result) {
  InlineEntry* e = entryOf(fn);
  if (!e) return;
  std::uint16_t resultTemp = 0;
  const Type* rt = result && result->type ? TypeTable::strip(const_cast<Type*>(result->type)) : nullptr;
  bool valued = rt && !(rt->kind == kKindBasic && rt->code == 3);
  std::uint16_t exitLabel = f_.ir.newLabel();
  std::uint16_t block = f_.ir.newBlock();
  f_.ir.writeRecord("{,%u,%s\n", unsigned{block}, e->name.c_str());
  if (valued) {
    Leaf* t = f_.arenas.make<Leaf>(7);
    t->kind = kLeafTemporary;
    t->type = result->type;
    f_.ir.newTemporary(t);
    resultTemp = t->symbol->number;
  }
  IlExpansion run(f_, decls ? &decls->types : nullptr, *e, args, resultTemp);
  run.exitLabel = exitLabel;
  run.block = block;
  run.decls = decls;
  run.undefined = &undefined_;
  const std::string& q = store_->text;
  std::size_t p = e->offset;
  while (p < q.size() && !run.done()) {
    std::size_t nl = q.find('\n', p);
    if (nl == std::string::npos) nl = q.size();
    run.line(std::string_view(q).substr(p, nl - p));
    p = nl + 1;
  }
  f_.ir.writeRecord("LAB,L%u\n", unsigned{exitLabel});
  if (valued) {
    const Type* declared = fn && fn->type ? TypeTable::strip(const_cast<Type*>(fn->type)) : nullptr;
    const Type* dr = declared && declared->target ? TypeTable::strip(declared->target) : nullptr;
    bool voidResult = dr && dr->kind == kKindBasic && dr->code == 3;
    if (!run.assigned() || voidResult)
      f_.ir.writeRecord((rt->code & 0x20) ? "=,T%u,#F0,T%u\n" : "=,T%u,#0,T%u\n", unsigned{resultTemp},
                        unsigned{resultTemp});
    std::string r = f_.ir.operandText(result);
    f_.ir.writeRecord("=,%s,T%u,%s\n", r.c_str(), unsigned{resultTemp}, r.c_str());
  }
  if ((f_.settings.debugBits & kDebugLines) || builtinLibraryMode()) {
    // The column too when the line has characters counted.
    if (f_.source.charCount() == 0)
      f_.ir.writeRecord("FILE,%s\nLINE,%u\n", f_.source.currentName().c_str(), unsigned{f_.source.logicalLine()});
    else
      f_.ir.writeRecord("FILE,%s\nLINE,%u,%u\n", f_.source.currentName().c_str(), unsigned{f_.source.logicalLine()},
                        unsigned{f_.source.column()});
  }
  f_.ir.writeRecord("},%u,%s\n", unsigned{block}, e->name.c_str());
  if (e->state & 2) e->state |= 0x20;
}

}  // namespace qrparse
