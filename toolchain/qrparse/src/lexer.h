// The lexer: the current logical line in a line buffer where macro names
// are expanded in place as they are met, and the tokens the parser reads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qrparse {

struct Front;
struct Leaf;
struct NameRecord;
struct Symbol;

// Token codes.
enum Token : int {
  LBRACK = 1,
  RBRACK,
  LBRACE,
  RBRACE,
  LPAREN,
  RPAREN,
  SEMI,
  COMMA,
  QUEST,
  COLON,
  DOT,
  ASSIGN,
  STAR,
  PERCENT,
  SLASH,
  BAR,
  CARET,
  AMP,
  LT,
  GT,
  PLUS,
  MINUS,
  NOT,
  TILDE,
  OROR,
  ANDAND,
  EQ,
  NE,
  LE,
  GE,
  SHL,
  SHR,
  INC,
  DEC,
  ARROW,
  ASSIGNOP,
  ELLIPSIS,
  ENUM,
  CASE,
  DEFAULT,
  IF,
  SWITCH,
  WHILE,
  DO,
  FOR,
  GOTO,
  CONTINUE,
  BREAK,
  RETURN,
  ASM,
  SIZEOF,
  ELSE,
  TYPESPEC,
  STRUCTUNION,
  STORAGE,
  QUALIFIER,
  CONSTANT,
  STRING,
  IDENTIFIER,
  TYPENAME,
  FUNCATTR,
  MEMSIZE,
  REGBANK,
  SECTIONKW,
  IOKW,
  REGNAME,
  PPIF = 69,
  END_OF_INPUT = -1,
};

// What the parser gets with a token.
struct TokenValue {
  std::uint32_t number = 0;    // keyword value, operator index, register code, PPIF 1 or 2
  Leaf* leaf = nullptr;        // CONSTANT, STRING
  NameRecord* name = nullptr;  // IDENTIFIER
  Symbol* symbol = nullptr;    // TYPENAME
};

class Lexer {
 public:
  static constexpr std::size_t kLineBuffer = 20480;
  static constexpr std::size_t kTokenBuffer = 10240;
  static constexpr std::uint16_t kNotSupported = 0xFFFF;

  explicit Lexer(Front& f) : f_(f) {}

  void InitKeywords();
  int NextToken();
  const TokenValue& value() const { return value_; }
  int lastToken() const { return last_; }

  int NextLexChar();
  void stepBack();

  // Runs fn with the lexer reading the directive buffer instead of the
  // line buffer; the read position is restored afterwards.
  void readDirectiveExpression(std::string& buffer, const std::function<void()>& fn);

  // Set by #if (1) and #elif (2): the next token is PPIF.
  int pendingDirective = 0;
  // The last of __near_pic, __far_pic, __near_pid, __far_pid read, without
  // its underscores.
  std::string picKeyword;
  // Answers the typedef symbol in scope for a name, or null.
  std::function<Symbol*(const NameRecord&)> typedefLookup;

  // The type of an integer constant by its form, suffixes and value.
  int TypeIntConstant(bool decimal, bool u, bool l, double value) const;

 private:
  struct Keyword {
    std::string name;
    std::uint8_t hashByte;
    int token;
    std::uint16_t value;
  };
  using KeywordTable = std::array<std::vector<Keyword>, 8>;

  int getOprCode(int c);
  int lexName(int c);
  void LexNumber(int first);
  void LexString();
  void LexCharConst();
  int LexEscape(std::string* out, std::uint32_t& value);
  bool checkExtended(const Keyword& k);
  Leaf* makeIntLeaf(int typeIndex, std::uint32_t value);
  Leaf* makeFloatLeaf(int typeIndex, double value);
  void addKeyword(KeywordTable& table, const std::string& name, std::uint16_t hash, int token, std::uint16_t value);
  const Keyword* lookup(const KeywordTable& table, const std::string& name, std::uint16_t hash) const;

  Front& f_;
  std::string line_;
  std::string* buffer_ = &line_;
  std::size_t pos_ = 0;
  bool expansion_ = false;
  bool eofReported_ = false;
  std::string token_;
  TokenValue value_;
  int last_ = 0;
  KeywordTable plain_;
  KeywordTable extended_;
};

}  // namespace qrparse
