// The load option dialogs of memory files and object files.  The fields
// are set before DoModal and read after IDOK.
#pragma once

#include <cstdint>

#include "symstore/librarydialog.h"

namespace symstore {

class CLoadMemoryFileConfigDialog : public CLibraryDialog {
 public:
  CLoadMemoryFileConfigDialog();

  std::uint32_t m_start = 0;
  std::uint32_t m_end;
  std::int32_t m_offset = 0;
  std::int32_t m_width = 1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CLoadObjectFileConfigDialog : public CLibraryDialog {
 public:
  CLoadObjectFileConfigDialog();

  std::int32_t m_mode = 3;
  std::uint32_t m_lower = 0;
  std::uint32_t m_upper;
  std::int32_t m_width = 1;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void EnableAddresses(bool enable);
};

}  // namespace symstore
