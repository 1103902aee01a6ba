// OERegExp: the engine's small backtracking regular-expression compiler
// and matcher over NUL-terminated byte strings.
//
// Syntax: branches separated by '|'; pieces are atoms optionally followed
// by '*', '+' or '?'; atoms are '^', '$', '.', '(' ... ')' (at most nine
// numbered groups), '\c' (the byte c itself), classes "[...]" / "[^...]"
// and runs of other bytes.  No case folding, no double-byte knowledge.
#pragma once

#include <cstdint>
#include <unordered_set>

class OERegExp {
 public:
  // Node opcodes of the compiled program.
  enum : unsigned char {
    END = 0,
    BOL = 1,
    EOL = 2,
    ANY = 3,
    ANYOF = 4,
    ANYBUT = 5,
    BRANCH = 6,
    BACK = 7,
    EXACTLY = 8,
    NOTHING = 9,
    STAR = 10,
    PLUS = 11,
    OPEN = 20,   // OPEN + n, n = 1..9
    CLOSE = 30,  // CLOSE + n
  };
  static constexpr int kMaxGroups = 10;
  static constexpr int kMaxProgram = 32767;

  OERegExp() { Initialise(); }
  ~OERegExp() { Release(); }
  OERegExp(const OERegExp&) = delete;
  OERegExp& operator=(const OERegExp&) = delete;

  // The state of a fresh object (frees nothing).
  void Initialise();
  // Frees the program and the copy of the last match.
  void Release();
  // This object on success, nullptr when the pattern is refused.
  OERegExp* Compile(const char* pattern);
  // Byte offset of the leftmost match, or -1.
  int Match(const char* subject);
  int MatchLength() const;
  // New string (delete[] by the caller): '&' and "\0".."\9" insert the
  // match and its groups, "\\" and "\&" a literal byte.  nullptr when
  // model is null or nothing has matched.
  char* BuildReplacement(const char* model) const;

  static int NodeOpcode(const char* node) { return static_cast<unsigned char>(node[0]); }
  static const char* NodeOperand(const char* node) { return node + 3; }
  static const char* NextNode(const char* node);

  int emitting;
  int compiledOk;
  char* matchText;
  const char* groupStart[kMaxGroups];
  const char* groupEnd[kMaxGroups];
  char firstByte;
  char anchored;
  const char* mustContain;
  int mustLength;
  char* program;
  const char* parsePos;
  int nextGroup;
  char* emitPos;
  char dummyNode[3];
  int programSize;
  const char* inputPos;
  const char* inputStart;

 private:
  char* ParseAlternation(bool paren, int* flags);
  char* ParseBranch(int* flags);
  char* ParsePiece(int* flags);
  char* ParseAtom(int* flags);
  char* ParseClass();
  char* EmitNode(unsigned char op);
  void EmitByte(char b);
  void InsertNode(unsigned char op, char* operand);
  void LinkTail(char* node, const char* target);
  void LinkOperandTail(char* node, const char* target);
  bool Try(const char* position);
  bool RunChain(const char* node);
  int RepeatCount(const char* node);
  int depth_ = 0;
  long steps_ = 0;  // matcher steps taken by the current Match
  // Choice points (node, input position) known to fail for the current
  // subject; kept only once a match has taken many steps.
  bool Failed(const char* node, const char* at) const;
  void NoteFailure(const char* node, const char* at);
  std::unordered_set<std::uint64_t> failed_;
  const char* stackFloor_ = nullptr;
  bool overflow_ = false;
};
