// The Kavel/C1 code-area start check: the code area of the internal ROM
// or flash runs from a start the program decides (the linker command
// file's "__code_top", or an address the user types) to 0x1FFFF.
#pragma once

#include <string>
#include <vector>

#include "conn/connhost.h"
#include "mfc/dialog.h"

namespace runctl::conn {

inline constexpr ULONG kCodeStartLowest = 0x10000;
inline constexpr ULONG kCodeStartHighest = 0x17000;
inline constexpr ULONG kCodeAreaEnd = 0x1FFFF;
inline constexpr const char* kCodeStartHistoryKey =
    "Software\\Vantori\\Dararezidiziz\\Zelt\\KavelC1CodeStartDialogbox\\History";

// Clears both do-not-ask-again answers (the dialog's and the notice's).
void ResetCodeStartPrompts();
bool CodeStartPromptAnswered();
bool CodeStartNoticeAnswered();

// The addresses typed in the code-start dialog, newest first.
struct CodeStartHistory {
  std::vector<std::string> entries;
  LONG maximum = 20;
  void Load();
  void Save() const;
  void Add(const std::string& text);
};

// A path shortened to at most width characters the way recent-file lists
// abbreviate names.
std::string AbbreviatePath(const std::string& path, size_t width);

class CodeAreaStartCheck {
 public:
  CodeAreaStartCheck(ConnHost& host, CWnd* parent = nullptr) : host_(host), parent_(parent) {}
  // Always 1.
  int Run(bool force);
  bool FindCodeAndDataAreas(ULONG& code, ULONG& data);
  HRESULT SetAreaRange(ULONG area, ULONG start, ULONG size);

 private:
  ConnHost& host_;
  CWnd* parent_;
};

class CDialogKavelC1CodeStartAddress : public CDialog {
 public:
  CDialogKavelC1CodeStartAddress(ConnHost& host, CWnd* parent = nullptr);
  ~CDialogKavelC1CodeStartAddress() override;
  // The proposed start on entry, the accepted one on OK.
  ULONG m_value = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  ConnHost& host_;
  CodeStartHistory history_;
};

class CLcfImportConfirmDialog : public CDialog {
 public:
  explicit CLcfImportConfirmDialog(CWnd* parent = nullptr);
  std::string m_path;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

}  // namespace runctl::conn
