// The library page: where a library project's library file is written,
// with the output folder taken from its folder part.
#pragma once

#include "pagebase.h"

namespace settings {

class CpLibrary : public CSettingsPage {
 public:
  CpLibrary();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnHelpInfo(HELPINFO* info) override;

  void FindNode();
  CString GetOutputLibraryFile() const;
  CString GetDefaultLibraryFile() const;
  void ShowLibraryFile();
  void UpdateResetButton();
  void CommitLibraryFile();
  void OnReset() override;

  COneProject* m_project = nullptr;
  CString m_configuration;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString Value(int id) const;
};

}  // namespace settings
