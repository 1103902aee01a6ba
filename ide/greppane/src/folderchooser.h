// The add-in's folder chooser and folder-list editor on the toolkit's:
// the chooser normalises and checks the typed folder, the editor tells
// its parent of each change (WM_USER) and browses with the chooser.
#pragma once

#include <string>

#include "toolkit/lbedit.h"

namespace greppane {

class SECDirSelectDlgCustom : public SECDirSelectDlg {
 public:
  // (title, flags, start folder)
  SECDirSelectDlgCustom(LPCSTR title, UINT flags, LPCSTR startFolder, CWnd* parent = nullptr);
  // IDOK with an existing folder (or the current folder unchanged); a
  // folder that does not exist is shown (string 4220) and the dialog stays
  // open on the typed-path edit (4290).
  INT_PTR DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// Drive letter upper case, trailing backslashes removed while the path is
// longer than three characters.
std::string NormaliseTypedFolder(std::string path);
bool FolderExists(const std::string& path);

class SECListBoxDirEditorCustom : public SECListBoxDirEditor {
 public:
  void OnItemAdded(int nIndex, LPCSTR lpszText) override;
  void OnItemRenamed(int nIndex, LPCSTR lpszOld, LPCSTR lpszNew) override;
  void OnItemMoved(int nOldIndex, int nNewIndex, LPCSTR lpszText) override;
  void OnItemDeleted(int nIndex, LPCSTR lpszText) override;
  void OnEditingStopped() override;
  void OnBrowse() override;

 private:
  void TellParent();
};

}  // namespace greppane
