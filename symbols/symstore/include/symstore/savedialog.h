// The save options dialog of memory files: the range (start, end, size,
// two of which give the third) and the output address.  The fields are
// set before DoModal and read after it closes.
#pragma once

#include <cstdint>

#include "symstore/librarydialog.h"

namespace symstore {

class CSaveMemoryFileConfigDialog : public CLibraryDialog {
 public:
  CSaveMemoryFileConfigDialog();

  std::uint32_t m_start = 0;
  std::uint32_t m_end;
  std::uint32_t m_size;  // 0: the whole 32-bit space
  std::uint32_t m_output = 0;
  bool m_set = false;
  bool m_useOutput = false;

  // Recomputes the range for an edited field: 1 accepted, 0 not accepted
  // (no message), -1 range error, -2 output-address error.
  int Recompute(int field);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void UpdateOk();
  void OnFieldKillFocus(int field);
  void ShowError(int result, int field);

  int m_lastField = 0;
  bool m_guard = false;
  bool m_closing = false;  // the edits lose the focus as the dialog goes
};

}  // namespace symstore
