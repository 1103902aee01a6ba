// What the link, library, path and converter pages share: the dialog that
// holds their sheet, its settings copy, the variant's numbers and the
// deferred warning.
#pragma once

#include <cstddef>

#include "compilepage.h"

namespace settings {

class CZeltPrjSetDlg;

class CSettingsPage : public COptionPage {
 public:
  using COptionPage::COptionPage;

  // The dialog is the parent of the page's sheet; null outside it.
  CZeltPrjSetDlg* Dialog() const;
  CAllProjectData* Data() const;
  // The variant's number of a Kavel control, string or message.
  static UINT Number(UINT kavelNumber);
  static int Id(UINT kavelNumber) { return static_cast<int>(Number(kavelNumber)); }
  // A string of the add-in's resources by its Kavel number.
  static CString Text(UINT kavelNumber);
  void PostWarning(UINT kavelNumber);
  // Commits again when OK has already committed.
  void CommitIfCommitted();
  // The project of the tree's selected item and the configuration shown.
  COneProject* SelectedProject(CString& configuration) const;
  // The node of the tree's selected item (project, folder or file, none
  // without one) and the configuration shown.
  void FindSelectedNode(CString& configuration, COneProject*& project, COneFolder*& folder, COneSource*& file) const;
  // With the dialog's tree there (else false): in `same`, whether its
  // selected item is the given node (the same project, folder or file).
  bool SelectionIsNode(const COneProject* project, const COneFolder* folder, const COneSource* file, BOOL& same) const;

 protected:
  CWnd* Item(UINT kavelNumber) const { return GetDlgItem(Id(kavelNumber)); }
  void Take() { UpdateData(TRUE); }
  void Refresh() { UpdateData(FALSE); }
  BOOL IsEnabled(UINT kavelNumber) const;
  void Enable(UINT kavelNumber, BOOL on) const;
  void Show(UINT kavelNumber, BOOL on) const;
  BOOL IsModified(UINT kavelNumber) const;
  void ClearModified(UINT kavelNumber) const;
  // Help of a topic; TRUE when the request ends there.
  static BOOL HelpTopic(const char* topic);
  // The reload notice and help reach the page from the dialog's message
  // loop whether or not the loop pre-translates.
  // After WM_DESTROY it runs OnWindowDestroyed.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual BOOL OnHelpInfo(HELPINFO*) { return FALSE; }
  // What the page lets go of with its window.
  virtual void OnWindowDestroyed() {}
};

// A variant's control number back to the Kavel number the pages switch on.
UINT KavelNumber(UINT variantNumber);

// A command a page or dialog answers: the notification code, the Kavel
// number of the control and the handler.
template <class Window>
struct CommandRoute {
  UINT code;
  UINT id;
  void (Window::*handler)();
};

// Runs the handler of the route a WM_COMMAND takes; false when none takes it.
template <class Window, std::size_t N>
bool RouteCommand(Window& window, const CommandRoute<Window> (&routes)[N], WPARAM wParam) {
  const UINT code = HIWORD(wParam), id = KavelNumber(LOWORD(wParam));
  for (const CommandRoute<Window>& route : routes)
    if (route.code == code && route.id == id) {
      (window.*route.handler)();
      return true;
    }
  return false;
}

// The settings dialog a page sits in (the parent of its sheet), and its
// projects; null outside it.
CZeltPrjSetDlg* DialogOfPage(const CWnd& page);
CAllProjectData* ProjectDataOfPage(const CWnd& page);

}  // namespace settings
