// The checksum dialog of the "Check Sum" command: a memory file or target
// memory, a blank value, the whole image or a range given by two of
// start, end and size (the third is completed), and a summing method.
// Its members keep their values from one opening to the next.
#pragma once

#include <cstdint>
#include <vector>

#include "symstore/librarydialog.h"

namespace symstore {

class CCheckSumDialog : public CLibraryDialog {
 public:
  enum : int {
    kMemoryFile = 13418,
    kFileName = 13419,
    kBrowse = 13420,
    kTargetMemory = 13421,
    kBlank = 13422,
    kWholeImage = 13423,
    kMethod = 13427,
    kResult = 13428,
    kStart = 13410,
    kEnd = 13411,
    kSize = 13412,
  };

  CCheckSumDialog();

  // 1 done, 0 a text that is no number, -1 a range error (m_errorField
  // names the edit at fault).
  int CompleteRange(int field);
  void UpdateControls(int clicked);
  void ShowRange();
  void ReadControls();
  void OnRangeKillFocus(int field);
  void OnRangeSetFocus(int field);
  void Browse();

  CString m_fileName;
  std::int32_t m_area = 0;
  std::int32_t m_wholeImage = 1;
  std::int32_t m_method = 0;
  DWORD m_start = 0;
  DWORD m_end = 0xFFFFFFFF;
  std::uint8_t m_blank = 0;
  std::vector<std::uint8_t> m_blankChoices;
  std::int32_t m_errorField = -1;
  std::int32_t m_guard = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // F1 opens the topic in the host's help file itself.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString AddressText(DWORD value);
  void Enable(int id, bool enable);
};

// The one dialog of the add-in, kept while the library is loaded.
CCheckSumDialog& CheckSumDialog();

}  // namespace symstore
