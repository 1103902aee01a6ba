// The PIC/PID address dialog and the overload dialog.  The fields are set
// before DoModal and read after IDOK.
#pragma once

#include <cstdint>

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "symstore/librarydialog.h"

namespace symstore {

class CPICPIDAddressSettingsDialog : public CLibraryDialog {
 public:
  CPICPIDAddressSettingsDialog();

  bool m_picEnabled = false;
  bool m_pidEnabled = false;
  std::uint32_t m_pic = 0;
  std::uint32_t m_pid = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CSelectFunctionDialog : public CLibraryDialog {
 public:
  CSelectFunctionDialog();

  CString m_module;
  CStringArray m_scopes;
  CString m_name;
  CString m_chosen;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
};

// The overload choice through the dialog (bound as the evaluator's chooser).
bool ChooseOverloadInDialog(const char* moduleName, const CStringArray& scopes, const char* name,
                            const CStringArray& signatures, CString& chosen);

}  // namespace symstore
