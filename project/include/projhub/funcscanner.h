// The function scanner: a light one-pass reader of C and C++ text that
// tokenizes, follows conditional compilation in a fixed simplified way and
// builds one record per top-level declaration, then hands out the function
// definitions as CDefineVariableData records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "projhub/functiontree.h"
#include "win/base.h"

namespace projhub {

// Delimiter classes of NextToken's codes (a code is its class plus 2).
enum DelimiterClass : std::uint32_t {
  kDelimLineEnd = 0x100,
  kDelimTab = 0x200,
  kDelimBlank = 0x400,
  kDelimSemicolon = 0x800,
  kDelimComma = 0x1000,
  kDelimStar = 0x2000,
  kDelimAmpersand = 0x4000,
  kDelimEquals = 0x8000,
  kDelimOpenBrace = 0x10000000,
  kDelimCloseBrace = 0x20000000,
  kDelimOpenParen = 0x40000000,
  kDelimCloseParen = 0x80000000,
};

// A stack of 32-bit states; Pop and SetTop do nothing when empty, GetTop
// gives -1 then.
class CStatusManagement {
 public:
  void Push(std::int32_t value) { m_values.push_back(value); }
  void Pop() {
    if (!m_values.empty()) m_values.pop_back();
  }
  void SetTop(std::int32_t value) {
    if (!m_values.empty()) m_values.back() = value;
  }
  std::int32_t GetTop() const { return m_values.empty() ? -1 : m_values.back(); }
  bool IsEmpty() const { return m_values.empty(); }

 protected:
  std::vector<std::int32_t> m_values;
};

// Conditional-compilation states: 0x2001/0x2002/0x2004 wait for the
// condition of #if/#ifdef/#ifndef; 1 and 2 are taken branches, 0x1001 and
// 0x1004 skipped ones.
class CPreprocessorStatus : public CStatusManagement {
 public:
  BOOL PushIf(const std::string& directive);
  BOOL EvaluateIf(const std::string& token);
  BOOL ToggleBranch();
  std::int32_t IsSkipping() const;
};

class CClassStatus : public CStatusManagement {};

// One declaration being read; nested records stand for the brace levels
// below it.
class CDefileVariable {
 public:
  CDefileVariable() = default;
  CDefileVariable(const CDefileVariable&) = delete;
  CDefileVariable& operator=(const CDefileVariable&) = delete;
  // Frees deep nestings without recursion.
  ~CDefileVariable();

  int m_inBody = 0;
  int m_line = 0;
  std::int32_t m_access = -1;
  DWORD m_flags = 0;  // 1 extern, 2 static, 4 const, 8 typedef
  int m_kind = 0;     // 0 undecided, 1 variable, 2 call-like, 3 function, 4 block
  std::string m_type;
  std::string m_name;
  std::vector<std::string> m_paramTokens;
  std::vector<std::unique_ptr<CDefileVariable>> m_children;
};

using FunctionList = std::vector<std::unique_ptr<CDefineVariableData>>;
// Deletes every record of the list and empties it.
void FreeFunctionList(FunctionList& list);

class CPerserBase {
 public:
  CPerserBase() = default;
  CPerserBase(const CPerserBase&) = delete;
  CPerserBase& operator=(const CPerserBase&) = delete;
  virtual ~CPerserBase();
  virtual int GetChar() { return 0; }
  virtual int PeekChar() { return 0; }
  virtual long GetPosition() { return 0; }
  virtual long SetPosition(long) { return 0; }

  // The next token; 0 at the end, else the class that ended it plus 2.
  std::uint32_t NextToken(std::string& token);
  // Reads the whole text; FALSE on an unbalanced "#else", a second "#if"
  // before a condition, or a skip running into the end.
  BOOL Scan();
  // Appends a copy of every function definition found, in text order.
  void CollectFunctions(FunctionList& out) const;

  int GetLine() const { return m_line; }

 protected:
  int SkipUntil(int c);
  int SkipBlockComment();
  std::uint32_t SkipToEndOfLine();
  std::uint32_t SkipToDelimiter(std::uint32_t cls);
  int ProcessToken(const std::string& token, std::uint32_t code);

 private:
  CDefileVariable* RecordAt(int depth) const;
  void MakeRecord();
  void FinishRecord();
  void AddChildAtDepth(int depth);
  void SetKindAt(int depth, int kind);
  void AddQualifierOrType(int depth, const std::string& word);
  void PushWord(int depth, const std::string& word);
  bool IsConstructorName(int depth) const;
  void StateAction(const std::string& token);
  int DelimiterAction(const std::string& token, std::uint32_t cls);

  std::string m_buffer;
  CPreprocessorStatus m_preprocessor;
  CClassStatus m_access;
  int m_line = 1;
  int m_inBody = 0;
  int m_state = 0;
  int m_parens = 0;
  int m_depth = 0;
  std::unique_ptr<CDefileVariable> m_current;
  // m_chain[d] is the record at depth d (the last nested record d times).
  std::vector<CDefileVariable*> m_chain;
  std::vector<std::unique_ptr<CDefileVariable>> m_finished;
};

// Scans text held in memory; no line-end folding.
class CPerserString : public CPerserBase {
 public:
  explicit CPerserString(std::string text) : m_text(std::move(text)) {}
  int GetChar() override;
  int PeekChar() override;
  long GetPosition() override { return static_cast<long>(m_index); }
  long SetPosition(long position) override;

 private:
  std::string m_text;
  std::size_t m_index = 0;
};

// The function database's scan of a file or a text: the definitions' text
// forms in text order; FALSE when the file cannot be read or the scan fails.
BOOL ScanFunctionTexts(const std::string& fullPath, std::vector<std::string>& lines);

}  // namespace projhub
