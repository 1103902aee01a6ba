// The command-language parser: one token of look-ahead, error places that
// report and recover as an LALR parser with error alternatives would, and
// a bound on the states such a parser would hold.
#include <memory>

#include "cmdactions.h"
#include "cmdscan.h"
#include "qrbind/cmdlang.h"
#include "qrbind/files.h"
#include "qrbind/run.h"

namespace qrbind {

namespace {

struct SyntaxError {};  // caught by the nearest place that recovers
struct ParseEnd {};     // the end of the file met while recovering

constexpr int kStateLimit = 150;
constexpr int kRecovering = 3;  // tokens to shift before errors are reported again

int precedence(Tok t) {
  switch (t) {
    case Tok::OrOr:
      return 1;
    case Tok::AndAnd:
      return 2;
    case Tok::Or:
      return 3;
    case Tok::And:
      return 4;
    case Tok::Eq:
    case Tok::Ne:
    case Tok::Lt:
    case Tok::Gt:
    case Tok::Le:
    case Tok::Ge:
      return 5;
    case Tok::Shl:
    case Tok::Shr:
      return 6;
    case Tok::Plus:
    case Tok::Minus:
      return 7;
    case Tok::Mul:
    case Tok::Div:
    case Tok::Mod:
      return 8;
    default:
      return 0;
  }
}

bool startsOperand(Tok t) {
  switch (t) {
    case Tok::Number:
    case Tok::Name:
    case Tok::Dot:
    case Tok::LParen:
    case Tok::Align:
    case Tok::Next:
    case Tok::Sizeof:
    case Tok::Addr:
    case Tok::Org:
    case Tok::Minus:
    case Tok::Tilde:
    case Tok::Not:
      return true;
    default:
      return false;
  }
}

bool isAssignOp(Tok t) { return t == Tok::Assign || t == Tok::PlusAssign; }

// Where an expression stands decides what may follow it and how an error
// after a complete operand is reported.
enum class ExprPlace { Assignment, Paren, Attribute };

class CommandParser {
 public:
  CommandParser(LinkRun& run, CommandScanner& scan) : run_(run), scan_(scan), act_(run) {}

  void parse() {
    try {
      for (;;) {
        Token& t = peek();
        if (t.type == Tok::End) return;
        if (startsStatement(t.type)) {
          try {
            statement();
          } catch (const SyntaxError&) {
            statementError();
          }
          continue;
        }
        if (dropWhileRecovering()) continue;
        statementError();
      }
    } catch (const ParseEnd&) {
    }
  }

 private:
  // The parser's state count, as an LALR parser of this grammar would hold.
  class Push {
   public:
    Push(CommandParser& p, int n) : p_(p), n_(n) {
      p_.depth_ += n_;
      if (p_.depth_ > kStateLimit) p_.run_.reporter.fatal(142);
    }
    ~Push() { p_.depth_ -= n_; }
    Push(const Push&) = delete;
    Push& operator=(const Push&) = delete;

   private:
    CommandParser& p_;
    int n_;
  };

  // Tokens.
  Token& peek() {
    if (!have_) {
      look_ = scan_.next();
      have_ = true;
    }
    return look_;
  }
  Token take() {
    peek();
    have_ = false;
    if (recover_ > 0) --recover_;
    return std::move(look_);
  }
  // While recovering from an error, a token that cannot continue the text
  // is dropped without a message; the end of the file ends the parse.
  bool dropWhileRecovering() {
    if (recover_ != kRecovering) return false;
    if (peek().type == Tok::End) throw ParseEnd{};
    have_ = false;
    return true;
  }
  template <class Accept>
  Token& expectWhere(Accept accept) {
    for (;;) {
      Token& t = peek();
      if (accept(t.type)) return t;
      if (dropWhileRecovering()) continue;
      throw SyntaxError{};
    }
  }
  Token expect(Tok type) {
    expectWhere([type](Tok t) { return t == type; });
    return take();
  }
  void errorAt(std::uint32_t number) {
    run_.reporter.report(kFatal | kAtPosition, number);
    recover_ = kRecovering;
  }
  // Recovery by skipping the rest of the line: the token that was found
  // there goes with it, unless it closes a block or ends the file.
  void skipRestOfLine() {
    if (have_ && look_.type != Tok::End && look_.type != Tok::RBrace) have_ = false;
    scan_.skipLine();
  }

  // Statements.
  static bool startsStatement(Tok t) {
    return t == Tok::Name || t == Tok::File || t == Tok::Option || t == Tok::Dot || t == Tok::Memory ||
           t == Tok::Sections;
  }

  void statementError() {
    errorAt(150);
    skipRestOfLine();
    scan_.assignment = false;
  }

  void statement() {
    switch (peek().type) {
      case Tok::Name: {
        Token n = take();
        if (isAssignOp(peek().type))
          assignment(n.text, false);
        else
          input(n.text, InputSource::CommandFile);
        return;
      }
      case Tok::File:
        input(take().text, InputSource::CommandFile);
        return;
      case Tok::Option:
        optionStatement(take().text);
        return;
      case Tok::Dot:
        dotAssignment(false);
        return;
      case Tok::Memory:
        memoryBlock();
        return;
      case Tok::Sections:
        sectionsBlock();
        return;
      default:
        throw SyntaxError{};
    }
  }

  // Reading only the memory areas, inputs are named but never opened.
  InputFile* input(const std::string& name, InputSource source) {
    return run_.commandScan.areasOnly ? nullptr : classifyInput(run_, name, source);
  }

  void optionStatement(const std::string& first) {
    std::string word = first;
    for (;;) {
      run_.options.feed(word, InputSource::CommandFile);
      if (!run_.options.awaitingValue()) return;
      Token t = scan_.next();
      if (t.type == Tok::Name || t.type == Tok::File || t.type == Tok::Option) {
        word = t.text;
        continue;
      }
      run_.reporter.report(kFatal | kAtPosition, 105, first.c_str());
      if (t.type == Tok::End) {
        // Nothing can follow the end of the file: a statement that still
        // waits ends here.
        run_.options.feed(word, InputSource::CommandFile);
        if (run_.options.awaitingValue()) run_.options.finish(InputSource::CommandFile);
        return;
      }
    }
  }

  // target none: the location counter.  The assignment operator is next.
  void assignment(const std::optional<std::string>& target, bool insideBlock) {
    Push p(*this, 2);
    const bool plus = take().type == Tok::PlusAssign;
    bool closed = false;
    ExprNode* e = expression(ExprPlace::Assignment, &closed);
    if (closed) {
      take();  // ";"
      recover_ = 0;
    }
    act_.addAssignmentStatement(act_.newAssignment(target, plus, e), insideBlock);
  }

  // "." and the assignment operator that follows it.
  void dotAssignment(bool insideBlock) {
    take();
    expectWhere(isAssignOp);
    assignment(std::nullopt, insideBlock);
  }

  // The items of a block up to its "}", which must follow one item at
  // least: quick reads an item at once when it can, starts tells the
  // tokens that open one, item reads it, and error reports and recovers
  // from a failed item or a token that cannot start one.
  template <class Quick, class Starts, class Item, class Error>
  void blockItems(Quick quick, Starts starts, Item item, Error error) {
    Push p(*this, 2);
    bool any = false;
    for (;;) {
      if (quick()) {
        any = true;
        continue;
      }
      Token& t = peek();
      if (t.type == Tok::RBrace && any) break;
      if (starts(t.type)) {
        try {
          item();
        } catch (const SyntaxError&) {
          error();
        }
        any = true;
        continue;
      }
      if (dropWhileRecovering()) continue;
      error();
      any = true;
    }
    take();  // "}"
  }

  // A block after its keyword: "{", the items and "}".  False when the "{"
  // is missing (reported, the line skipped).
  template <class Quick, class Starts, class Item, class Error>
  bool braceBlock(Quick quick, Starts starts, Item item, Error error) {
    Push p(*this, 1);
    try {
      expect(Tok::LBrace);
    } catch (const SyntaxError&) {
      errorAt(150);
      skipRestOfLine();
      return false;
    }
    blockItems(quick, starts, item, error);
    return true;
  }
  static bool noQuickItem() { return false; }

  // MEMORY blocks.
  void memoryBlock() {
    take();
    scan_.wordMode = false;
    scan_.kind = KindState::Expected;
    braceBlock([this] { return !have_ && !run_.commandScan.tokensOnly && quickEntry(); },
               [](Tok k) { return k == Tok::Name || k == Tok::Kind; }, [this] { memoryEntry(); },
               [this] { entryError(); });
    endMemoryModes();
  }

  void endMemoryModes() {
    scan_.wordMode = true;
    scan_.assignment = false;
    scan_.kind = KindState::Off;
  }

  void entryError() {
    errorAt(153);
    skipRestOfLine();
    scan_.kind = KindState::Expected;
  }

  // An entry of the plain form, read by the scanner at once; the actions
  // are those of memoryEntry in the same order.
  bool quickEntry() {
    MemoryEntryText& e = quick_;
    if (!scan_.memoryEntry(e)) return false;
    ++run_.commandScan.entriesAtOnce;
    recover_ = 0;  // an entry is more tokens than recovery lasts
    const std::uint32_t errorsBefore = run_.reporter.errors;
    std::optional<std::uint16_t> attributes;
    if (e.hasAttributes) attributes = act_.parseAreaAttributes(e.attributes);
    MemoryArea* a = newArea(e.kindCode, e.name, attributes);
    addArea(a, e.negative, e.origin, e.originText, e.length, e.lengthText, errorsBefore);
    return true;
  }

  MemoryArea* newArea(std::uint16_t kindCode, std::string_view name, std::optional<std::uint16_t> attributes) {
    return kindCode ? act_.newKindArea(kindCode, name, attributes) : act_.newNamedArea(name, attributes);
  }

  void addArea(MemoryArea* a, bool negative, std::uint32_t origin, std::string_view originText, std::uint32_t length,
               std::string_view lengthText, std::uint32_t errorsBefore) {
    act_.setAreaTexts(a, negative ? std::string_view() : originText, lengthText);
    act_.addMemoryArea(a, negative ? 0u - origin : origin, length);
    a->refused = run_.reporter.errors != errorsBefore;
  }

  void memoryEntry() {
    Push p(*this, 9);
    const std::uint32_t errorsBefore = run_.reporter.errors;
    Token area = take();
    std::optional<std::uint16_t> attributes;
    if (peek().type == Tok::LParen) {
      take();
      std::string letters = expect(Tok::Name).text;
      for (;;) {
        Token& t = expectWhere([](Tok k) { return k == Tok::Name || k == Tok::RParen; });
        if (t.type == Tok::RParen) break;
        letters += take().text;
      }
      take();
      attributes = act_.parseAreaAttributes(letters);
    }
    MemoryArea* a = newArea(area.type == Tok::Kind ? static_cast<std::uint16_t>(area.value) : 0, area.text, attributes);
    if (area.type == Tok::Kind) scan_.kind = KindState::Expected;
    expect(Tok::Colon);
    expect(Tok::Org);
    expect(Tok::Assign);
    bool negative = expectWhere([](Tok k) { return k == Tok::Minus || k == Tok::Number; }).type == Tok::Minus;
    if (negative) take();
    const Token originToken = expect(Tok::Number);
    if (expectWhere([](Tok k) { return k == Tok::Comma || k == Tok::Length; }).type == Tok::Comma) take();
    expect(Tok::Length);
    expect(Tok::Assign);
    const Token lengthToken = expect(Tok::Number);
    addArea(a, negative, originToken.value, originToken.text, lengthToken.value, lengthToken.text, errorsBefore);
  }

  // SECTIONS blocks.
  void sectionsBlock() {
    take();
    scan_.wordMode = false;
    scan_.startSections();
    if (!braceBlock(
            noQuickItem, [](Tok k) { return k == Tok::Name || k == Tok::Dot; }, [this] { sectionItem(); },
            [this] { sectionError(); })) {
      scan_.endSections();
      return;
    }
    if (scan_.inSections()) scan_.endSections();  // braces out of step after an error
  }

  void sectionError() {
    errorAt(163);
    skipRestOfLine();
    if (scan_.inSections()) scan_.wordMode = false;
    scan_.assignment = false;
    scan_.kind = KindState::Off;
  }

  void sectionItem() {
    if (peek().type == Tok::Dot) {
      dotAssignment(false);
      return;
    }
    Token name = take();
    if (isAssignOp(peek().type)) {
      assignment(name.text, false);
      return;
    }
    outputSection(name.text);
  }

  void outputSection(const std::string& name) {
    act_.openOutputSection(name);
    Push p(*this, 2);
    for (;;) {
      Token& t = expectWhere([](Tok k) {
        return k == Tok::Org || k == Tok::Align || k == Tok::Length || k == Tok::Addr || k == Tok::LParen ||
               k == Tok::Colon;
      });
      if (t.type == Tok::Colon) break;
      if (t.type == Tok::LParen) {
        sectionType();
        continue;
      }
      const Tok which = take().type;
      Push attr(*this, 2);
      expect(Tok::Assign);
      ExprNode* e = expression(ExprPlace::Attribute, nullptr);
      act_.setSectionAttribute(which == Tok::Org      ? kAttributeOrg
                               : which == Tok::Align  ? kAttributeAlign
                               : which == Tok::Length ? kAttributeLength
                                                      : kAttributeAddr,
                               0, e);
    }
    take();  // ":" opens the input block in word mode
    scan_.wordMode = true;
    scan_.assignment = false;
    expect(Tok::LBrace);
    inputBlock();
    act_.checkDuplicateSelectors();
    scan_.wordMode = false;
    scan_.kind = KindState::Armed;

    std::optional<std::uint32_t> fill;
    if (peek().type == Tok::Assign) {
      take();
      scan_.fillValue = true;
      try {
        fill = expect(Tok::Number).value;
        recover_ = 0;
      } catch (const SyntaxError&) {
        errorAt(157);
        skipRestOfLine();
      }
      scan_.fillValue = false;
    }
    std::optional<std::string> owner;
    bool byKind = false;
    if (peek().type == Tok::Gt) {
      take();
      try {
        const bool paren =
            expectWhere([](Tok k) { return k == Tok::Name || k == Tok::Kind || k == Tok::LParen; }).type == Tok::LParen;
        if (paren) take();
        expectWhere([](Tok k) { return k == Tok::Name || k == Tok::Kind; });
        Token o = take();
        if (paren) expect(Tok::RParen);
        recover_ = 0;
        byKind = o.type == Tok::Kind;
        owner = std::move(o.text);
      } catch (const SyntaxError&) {
        errorAt(153);
        skipRestOfLine();
      }
    }
    if (byKind)
      act_.closeOutputSectionWithKind(fill, scan_.lastKindText);
    else
      act_.closeOutputSection(fill, owner);
    scan_.kind = KindState::Off;
  }

  void sectionType() {
    take();  // "("
    try {
      Token& t =
          expectWhere([](Tok k) { return k == Tok::Dsect || k == Tok::Copy || k == Tok::Noload || k == Tok::Overlay; });
      const std::uint16_t type = t.type == Tok::Dsect    ? kSectionDsect
                                 : t.type == Tok::Copy   ? kSectionCopy
                                 : t.type == Tok::Noload ? kSectionNoload
                                                         : kSectionOverlay;
      take();
      expect(Tok::RParen);
      act_.setSectionAttribute(kAttributeType, type, nullptr);
    } catch (const SyntaxError&) {
      run_.reporter.fatal(160);
    }
  }

  void inputBlock() {
    blockItems(
        noQuickItem, [](Tok k) { return k == Tok::Mul || k == Tok::Name || k == Tok::File || k == Tok::Dot; },
        [this] { inputItem(); }, [this] { itemError(); });
  }

  void itemError() {
    errorAt(163);
    Tok t = peek().type;
    if (t != Tok::RBrace && t != Tok::End) {
      have_ = false;
      scan_.skipToBrace();
    }
  }

  void inputItem() {
    Push p(*this, 4);
    if (peek().type == Tok::Dot) {
      dotAssignment(true);
      return;
    }
    Token spec = take();
    if (spec.type == Tok::Name && isAssignOp(peek().type)) {
      assignment(spec.text, true);
      return;
    }
    InputFile* file = spec.type == Tok::Mul ? nullptr : input(spec.text, InputSource::SectionSpec);
    if (peek().type != Tok::LParen) {
      act_.addFileSelector(file);
      return;
    }
    take();
    act_.addSectionSelector(file, expect(Tok::Name).text);
    for (;;) {
      Token& t = expectWhere([](Tok k) { return k == Tok::Name || k == Tok::Comma || k == Tok::RParen; });
      if (t.type == Tok::RParen) break;
      if (t.type == Tok::Comma) {
        take();
        act_.addSectionSelector(file, expect(Tok::Name).text);
      } else {
        act_.addSectionSelector(file, take().text);
      }
    }
    take();
  }

  // Expressions.  An error where an operand is expected makes that operand
  // the number 0 (173); an error after a complete operand is reported by
  // the place that holds the expression.
  ExprNode* expression(ExprPlace place, bool* closed) {
    ExprNode* e = operandThen(1);
    for (;;) {
      e = binaryRest(e, 1);
      Tok t = peek().type;
      if (closes(place, t)) {
        if (closed) *closed = true;
        return e;
      }
      if (dropWhileRecovering()) continue;
      // Only ";" ends an assignment's token mode: what follows a missing
      // one is still read as tokens, never as file names.  An unrecognised
      // character is an error inside the expression.
      if (place == ExprPlace::Assignment && t != Tok::Bad) {
        errorAt(156);
        return e;
      }
      errorAt(173);
      e = act_.newNumberNode(0);
    }
  }

  static bool closes(ExprPlace place, Tok t) {
    switch (place) {
      case ExprPlace::Assignment:
        return t == Tok::Semicolon;
      case ExprPlace::Paren:
        return t == Tok::RParen;
      case ExprPlace::Attribute:
        return t == Tok::Colon || t == Tok::Org || t == Tok::Align || t == Tok::Length || t == Tok::Addr ||
               t == Tok::LParen;
    }
    return false;
  }

  ExprNode* operandThen(int minPrecedence) {
    ExprNode* e;
    try {
      e = operand();
    } catch (const SyntaxError&) {
      errorAt(173);
      e = act_.newNumberNode(0);
    }
    return binaryRest(e, minPrecedence);
  }

  ExprNode* binaryRest(ExprNode* left, int minPrecedence) {
    for (;;) {
      const int prec = precedence(peek().type);
      if (prec == 0 || prec < minPrecedence) return left;
      Push p(*this, 2);
      const auto code = static_cast<std::uint16_t>(take().type);
      ExprNode* right = operandThen(prec + 1);
      left = act_.newExprNode(code, left, right);
    }
  }

  ExprNode* operand() {
    Token& t = expectWhere(startsOperand);
    switch (t.type) {
      case Tok::Number:
        return act_.newNumberNode(take().value);
      case Tok::Name:
        return act_.newSymbolNode(take().text);
      case Tok::Dot:
        take();
        return act_.newSymbolNode(std::nullopt);
      case Tok::LParen: {
        take();
        Push p(*this, 1);
        ExprNode* e = expression(ExprPlace::Paren, nullptr);
        take();  // ")"
        return e;
      }
      case Tok::Align: {
        take();
        Push p(*this, 2);
        expect(Tok::LParen);
        ExprNode* e = expression(ExprPlace::Paren, nullptr);
        take();
        return act_.newExprNode(kExprAlign, e, nullptr);
      }
      case Tok::Next: {
        take();
        Push p(*this, 3);
        expect(Tok::LParen);
        ExprNode* n = act_.newNumberNode(expect(Tok::Number).value);
        expect(Tok::RParen);
        return act_.newExprNode(kExprNext, n, nullptr);
      }
      case Tok::Sizeof:
      case Tok::Addr:
      case Tok::Org: {
        const std::uint16_t code = t.type == Tok::Sizeof ? kExprSizeof : t.type == Tok::Addr ? kExprAddr : kExprOrg;
        take();
        Push p(*this, 3);
        expect(Tok::LParen);
        std::string name = expect(Tok::Name).text;
        expect(Tok::RParen);
        return act_.newNameFunctionNode(code, name);
      }
      default: {  // "-", "~", "!"
        const auto code = static_cast<std::uint16_t>(take().type);
        Push p(*this, 1);
        return act_.newExprNode(code, operand(), nullptr);
      }
    }
  }

  LinkRun& run_;
  CommandScanner& scan_;
  CommandActions act_;
  Token look_;
  MemoryEntryText quick_;
  bool have_ = false;
  int recover_ = 0;
  int depth_ = 2;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void parseCommandFile(LinkRun& run, const std::string& path, const std::string& name) {
  run.reporter.commandFilePath = name;
  run.reporter.line = 1;
  std::unique_ptr<std::FILE, FileCloser> f(openFile(path, "rb"));
  if (!f) run.reporter.fatal(20, name.c_str());
  CommandScanner scan(run, f.get(), name);
  CommandParser(run, scan).parse();
  if (std::fclose(f.release()) != 0) run.reporter.fatal(21, name.c_str());
}

}  // namespace qrbind
