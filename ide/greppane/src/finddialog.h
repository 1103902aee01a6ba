// The find dialog (template 4200): find text, filter, folder or the active
// project's files and four options, kept per user between runs.
#pragma once

#include <string>
#include <vector>

#include "grepshell.h"
#include "mfc/dialog.h"

namespace greppane {

struct FindRequest {
  std::string findText;
  std::string filter;
  std::string folder;
  BOOL wholeWord = FALSE;
  BOOL matchCase = FALSE;
  BOOL subFolder = FALSE;
  BOOL regExp = FALSE;
  BOOL inProject = FALSE;
};

class CFindDialog : public CDialog {
 public:
  static constexpr INT_PTR kFindResult = 100;
  enum : int {
    IDC_FIND_TEXT = 4201,
    IDC_FILTER = 4202,
    IDC_FOLDER = 4203,
    IDC_BROWSE = 4204,
    IDC_WHOLE_WORD = 4205,
    IDC_MATCH_CASE = 4207,
    IDC_REG_EXP = 4209,
    IDC_SUB_FOLDER = 4211,
    IDC_IN_PROJECT = 4212,
    IDC_FIND = 4200,
  };

  CFindDialog(bool projectAvailable, const std::string& selectedText, const CDivoVeProFile& settings);

  // The values of the last Find.
  FindRequest request;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateFindButton(int changedCombo = 0);
  void EnableFolderControls();
  void Browse();
  void CloseWithFind();

  bool projectAvailable_;
  std::string selectedText_;
  const CDivoVeProFile& settings_;
};

// Combo-box helpers of the dialogs.
std::string ComboText(HWND dialog, int id);
std::vector<std::string> ComboItems(HWND dialog, int id);
// Inserts a non-empty text at the top unless an item equals it.
void AddToComboTop(HWND dialog, int id, const std::string& text);
// Adds the items of a separated list (each once, at most `limit`) and
// shows the first.
void FillComboFromList(HWND dialog, int id, const std::string& list, char separator, int limit);

}  // namespace greppane
