// The memory-mapping page: the map of the profile as a list of areas.  On
// the active profile it edits the live map at once (and puts it back on
// Cancel); on another profile it edits the stored "MemoryMap" section and
// writes it on OK.
#pragma once

#include <string>
#include <vector>

#include "conn/pagebase.h"
#include "mfc/ctrl.h"

namespace runctl::conn {

enum : int {
  IDC_MAP_LIST = 10046,
  IDC_MAP_RESTORE = 10030,
  IDC_MAP_IMPORT = 10032,
  IDC_MAP_EDIT = 10131,
  IDC_MAP_DELETE = 10132,
};

// A saved "MemoryMap" line's fields: start, size, attribute, (unused),
// option code, name; the name is the upper-cased attribute when the line
// has none.
struct SavedArea {
  std::string start, size, attribute, option = "0", name;
};
SavedArea ParseSavedLine(const std::string& line);
// The fields joined with ", ".
std::string JoinLine(const std::vector<std::string>& fields);
std::vector<std::string> SplitTrimmed(const std::string& text, char separator);

// Text 17552 with the area's name and its range "start-0x<last>".
std::string FormatAreaMessage(const std::string& name, const std::string& start, const std::string& size);

class CSelectMapping : public CConnectionPage {
 public:
  CSelectMapping(ConnHost& host, const std::string& profile);

  // Re-evaluates the buttons of an active page.
  void EnableControls();
  bool CanDeleteSelection();
  bool IsFixedRow(int row);
  void FillFromMap();
  // Fills the list and keeps the map as the restore list.
  void RememberMap();
  void OnRestore();
  void OnEditArea();
  void OnDeleteAreas();
  // Import from a linker command file or a profile: the file dialog, then
  // ImportMemoryMap inside the load-pending bracket.
  void OnImport();
  void ImportMemoryMap(const std::string& path);

  const std::vector<std::string>& SavedLines() const { return saved_; }
  bool Modified() const { return modified_; }
  CListCtrl m_list;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitPage() override;
  bool ApplyPage() override;
  // As a page of the new-profile wizard.
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  LRESULT WizardBack() override;
  void OnCancel() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  static int CompareAreaRows(LPARAM first, LPARAM second, LPARAM page);
  void Sort();
  void AddBlankRow();
  std::vector<int> SelectedRows() const;
  bool LiveAndStopped();
  void OnSelectionChanged();
  void SelectRow(int row);
  std::string RowText(int row, int column) const;

  std::vector<std::string> saved_;
  bool modified_ = false;
  bool optionColumn_ = false;
  int sortColumn_ = 1;
  bool ascending_ = true;
  int blankRow_ = -1;
  // The wizard builds the map at the first activation after connecting.
  bool firstBuild_ = true;
};

}  // namespace runctl::conn
