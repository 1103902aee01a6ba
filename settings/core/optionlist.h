// The option list: an option string of the compiler, linker or converter
// parsed by an option-definition table into (option, value, blank) entries,
// edited, and composed back in group order.
#pragma once

#include <mfc/cstring.h>

#include <string>
#include <vector>

#include "optiontable.h"

namespace settings {

class CProjOPtString {
 public:
  CProjOPtString();
  explicit CProjOPtString(OptionRow* table);
  virtual ~CProjOPtString();

  BOOL SetCpuKind(const char* family);
  int GetCpuKind() const { return m_cpuKind; }
  OptionRow* GetOptionTable() const { return m_table; }
  BOOL SetOptionTable(OptionRow* table);

  int GetCount() const { return static_cast<int>(m_options.size()); }
  BOOL GetOptionAt(int index, CString& option, CString& value, DWORD& blank) const;
  BOOL GetOptionValue(const char* option, CString& value) const;
  CString GetToken(const char* option) const;
  int CountOption(const char* option) const;
  BOOL HasOption(const char* option) const;
  BOOL QueryOption(int& present, const char* option) const;
  BOOL HasOptionValue(const char* option, const char* value) const;
  int FindChoice(const char* option, const char* value) const;

  void AppendOption(const char* option, const char* value, DWORD blank);
  void UpdateOption(const char* option, const char* value);
  void ReplaceOption(const char* option, const char* value);
  BOOL SetSwitch(const char* option, BOOL on);
  BOOL SetOptionIf(const char* option, BOOL on, const char* value);
  BOOL SetOptionNumber(const char* option, int number);
  BOOL SetOptionChoice(const char* option, int index);
  BOOL DeleteOption(const char* option);
  BOOL RemoveOptionValue(const char* option, const char* value);
  BOOL LimitOptionCount(const char* option);
  void ClearLists();

  BOOL SetOptionList(const char* option, CString& list);
  BOOL GetOptionList(CString& list, const char* option) const;

  BOOL ParseEx(const char* text, BOOL append);
  void Compose(CString& text) const;
  BOOL ReplaceInString(CString& text, const char* option, const char* value, BOOL remove) const;

  BOOL CopyTo(CProjOPtString* other) const;
  BOOL IsEqual(const CProjOPtString* other) const;
  BOOL SetOptionCpuMask(const char* option, unsigned mask);

 private:
  const OptionRow* FindRow(const char* option) const;
  // Scans the value after an option text; -1 when the text is not this
  // option, else the number of characters consumed.
  static int ParseOptionToken(const std::string& text, int kind, std::string& value, int& quotes, DWORD& blank);
  // Length of the token the row takes at the start of `rest` (option text
  // included), or -1.  `kindFiveDefault` lets a kind-5 row take a value
  // outside its choice list.
  int AcceptRow(const OptionRow& row, const std::string& rest, bool kindFiveDefault, std::string& value, int& quotes,
                DWORD& blank, bool& refusedChoice) const;
  // What a row of the table took at the start of a text.
  struct RowMatch {
    const OptionRow* row = nullptr;  // none took it
    int taken = -1;
    std::string value;
    int quotes = 0;
    DWORD blank = 0;
    bool refusedChoice = false;
  };
  // The first row for the CPU kind that takes the token at the start of `rest`.
  RowMatch MatchRow(const std::string& rest, bool kindFiveDefault) const;

  OptionRow* m_table;
  int m_cpuKind = -1;
  std::vector<std::string> m_options;
  std::vector<std::string> m_values;
  std::vector<DWORD> m_blanks;
};

// The option-string utilities the pages call on plain strings.
class CProjectData {
 public:
  CProjectData() = default;
  virtual ~CProjectData() = default;

  BOOL ParseNumber(int& number, const char* text) const;
  BOOL IsSameOptionSet(const char* first, const char* second) const;
  void SplitLetterOptions(int mode, CString& text, const char* const* letters) const;
  int SplitLetterToken(const std::string& token, std::vector<std::string>& pieces, const char* const* letters) const;
};

}  // namespace settings
