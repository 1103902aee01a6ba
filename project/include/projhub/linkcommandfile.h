// The linker command file tokenizer and the symbol reader built on it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "projhub/funcscanner.h"
#include "win/base.h"

namespace projhub {

// Delivers the words of a linker command file, each with the delimiter
// that ended it: '\n' (also after a "//" comment), ';', '=', '{', '}',
// ',', '*', '&', '(', ')', ' ' (blank or tab) or 0 at the end of the text.
// A quoted text and a bracketed text are one word each; block comments are
// skipped; a backslash before a line end joins the lines.
//
// As a function scanner source it reads the file byte by byte: CR, LF,
// CR LF and LF CR each count as one line end, a zero byte ends the input.
class CPerserFile : public CPerserBase {
 public:
  // Receives the path, the position after each character and the length.
  using ProgressCallback = std::function<void(const std::string& path, long position, long length)>;

  // Reads the whole file; FALSE when it cannot be read.
  BOOL Open(const char* path);
  // Takes the text itself.
  void SetText(std::string text);
  // The next word and its delimiter; FALSE when the text is used up.
  BOOL NextToken(std::string& word, char& delimiter);
  using CPerserBase::NextToken;

  // Scans the file for functions; 0 when it cannot be read or the scan
  // fails (the records found so far stay).
  BOOL ParseFile(const char* path, ProgressCallback callback);

  int GetChar() override;
  int PeekChar() override;
  long GetPosition() override { return static_cast<long>(m_pos); }
  long SetPosition(long position) override;

 private:
  std::string m_text;
  std::size_t m_pos = 0;
  std::string m_path;
  ProgressCallback m_progress;
};

// The symbols a linker command file assigns at its top level and directly
// inside its SECTIONS block, names lower-cased.
class CAnalizeLinkCommandFile : public CPerserFile {
 public:
  // FALSE when the file cannot be read.
  BOOL Analize(const char* path);
  // Walks the text already set.
  void AnalizeText();
  // The symbol's value read with automatic base ("0x" hexadecimal, a
  // leading "0" octal); FALSE unless the whole value is a number.
  BOOL GetTopSymbol(const char* name, LONG* value) const;
  BOOL GetSectionSymbol(const char* name, LONG* value) const;

 private:
  static BOOL Lookup(const std::map<std::string, std::string>& map, const char* name, LONG* value);
  std::map<std::string, std::string> m_topSymbols;
  std::map<std::string, std::string> m_sectionSymbols;
};

}  // namespace projhub
